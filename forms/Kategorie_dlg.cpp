#include "Kategorie_dlg.h"

#include "Medium_db.h"

Tdlg_kategorie::Tdlg_kategorie(QWidget* owner)
    : LookupEditor(owner, *dat_medium->myds_kategorie,
                   {"dlg_kategorie", "Kategorien", QSize(409, 675), 584, "dbn_kategorie", "dbg_kategorie",
                    "btn_kategorie", QPoint(120, 632), QPoint(216, 632), "name"}),
      dbn_kategorie(navigator()),
      dbg_kategorie(grid()),
      btn_kategorie(closeButton()),
      btn_help(helpButton())
{
}
