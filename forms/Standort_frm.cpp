#include "Standort_frm.h"

#include "Medium_db.h"

Tfrm_standort::Tfrm_standort(QWidget* owner)
    : LookupEditor(owner, *dat_medium->myds_standort,
                   {"frm_standort", "Standorte verwalten", QSize(296, 702), 608, "dbn_standort", "dbg_standort",
                    "btn_close", QPoint(48, 656), QPoint(160, 656), "ort"}),
      dbn_standort(navigator()),
      dbg_standort(grid()),
      btn_close(closeButton()),
      btn_help(helpButton())
{
}
