// The main window's commands that open the lookup-table editors and the about box.
#include "Main_frm.h"

#include "Daten_unt.h"
#include "Info_frm.h"
#include "Kategorie_dlg.h"
#include "Standort_frm.h"
#include "Typ_dlg.h"
#include "ui/WindowFacade.h"

namespace {

// The editor opens its table itself; the data source is switched on only for the time the
// dialog is shown. The connection is restarted afterwards, which closes whatever was left open
// on it. A failure leaves at once, the dialog destroyed on the way out.
template <class Editor>
void runLookupEditor(Tfrm_main& window, void (Daten::*open)(), void (Daten::*close)())
{
    Daten* daten = window.daten;
    if (daten == nullptr)
        return;
    Editor dialog(&window);
    (daten->*open)();
    windowFacade().runModal(dialog);
    (daten->*close)();
    daten->db_stop();
    daten->db_start();
}

} // namespace

void Tfrm_main::act_katExecute()
{
    runLookupEditor<Tdlg_kategorie>(*this, &Daten::kategorie_open, &Daten::kategorie_close);
}

void Tfrm_main::act_standExecute()
{
    runLookupEditor<Tfrm_standort>(*this, &Daten::standort_open, &Daten::standort_close);
}

void Tfrm_main::act_typneuExecute()
{
    runLookupEditor<Tdlg_typ>(*this, &Daten::typ_open, &Daten::typ_close);
}

void Tfrm_main::act_infoneuExecute()
{
    Tfrm_info dialog(this);
    windowFacade().runModal(dialog);
}
