#include "Typ_dlg.h"

#include "Medium_db.h"

Tdlg_typ::Tdlg_typ(QWidget* owner)
    : LookupEditor(owner, *dat_medium->myds_typ,
                   {"dlg_typ", "Medientypen", QSize(358, 655), 576, "dbn_typ", "dbg_typ", "btn_typ",
                    QPoint(96, 622), QPoint(177, 622), "typ"}),
      dbn_typ(navigator()),
      dbg_typ(grid()),
      btn_typ(closeButton()),
      btn_help(helpButton())
{
}
