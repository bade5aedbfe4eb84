// The main window's commands on one medium: new, edit and delete. New and edit run the medium
// editor and turn its controls into a record after OK; every confirmed command refreshes the grid.
#include "Main_frm.h"

#include "Daten_unt.h"
#include "Medium_db.h"
#include "MediumInput.h"
#include "Medium_frm.h"
#include "Medium_unt.h"
#include "db/Transaction.h"
#include "sys/IntegerText.h"
#include "ui/HelpKey.h"
#include "ui/MemoLines.h"
#include "ui/StringGrid.h"
#include "ui/WindowFacade.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <algorithm>
#include <memory>

namespace {

// The key cell of the grid's current row; empty when the catalogue is.
QString currentKeyText(const StringGrid& grid)
{
    return grid.cell(0, grid.currentRow());
}

void refresh(Tfrm_main& window)
{
    if (window.daten != nullptr) {
        window.daten->liste_close();
        window.daten->liste_open();
    }
    window.fillList();
    window.applyColumnWidths();
}

// The stored entry is the selected one, so that a name that two entries share still stands for
// the stored key; a key the list lacks shows its name only.
void showEntry(QComboBox& combo, const std::vector<int32_t>& keys, int32_t key, const AnsiString& name)
{
    const auto entry = std::find(keys.begin(), keys.end(), key);
    if (entry != keys.end() && entry - keys.begin() < combo.count())
        combo.setCurrentIndex(static_cast<int>(entry - keys.begin()));
    else
        combo.setEditText(fromAnsi(name));
}

void fillEditor(Tfrm_medium& editor, const MediumRecord& medium)
{
    editor.edt_name->setText(fromAnsi(medium.getTitel()));
    editor.edt_autor->setText(fromAnsi(medium.getAutor()));
    showEntry(*editor.cbo_standort, editor.standort_pks, medium.getOrtKey(), medium.getOrt());
    editor.edt_jahr->setText(fromAnsi(medium.getJahr()));
    editor.edt_isbn->setText(fromAnsi(medium.getIsbn()));
    setMemoLines(*editor.mem_beschrieb, fromAnsi(medium.getBeschreibung()));
    editor.edt_auslei->setText(fromAnsi(medium.getAusgeliehen()));
    showEntry(*editor.cbo_typ, editor.typ_pks, medium.getTypKey(), medium.getTyp());
    showEntry(*editor.cbo_kategorie, editor.kategorie_pks, medium.getKategorieKey(), medium.getKategorie());
    // The date before the period: the period's change handler computes the return date from it.
    editor.dat_datum->setDate(medium.getDatum().date());
    editor.edt_tage->setText(QString::number(medium.getTage()));
    setMemoLines(*editor.mem_stichwort, fromAnsi(medium.getStichworte()));
}

} // namespace

void Tfrm_main::act_neuExecute()
{
    auto editor = std::make_unique<Tfrm_medium>(this);
    editor->setWindowTitle(QStringLiteral("Medium erfassen"));
    editor->prepareNew();
    if (windowFacade().runModal(*editor) != QDialog::Accepted)
        return;
    MediumRecord medium = newMedium(*editor);
    if (daten != nullptr) {
        // The medium and its keywords are stored together or not at all.
        Transaction transaction(*dat_medium->myc_medium);
        daten->medium_in(medium);
        medium.setKey(daten->get_maxpk());
        if (!medium.getStichworte().empty())
            daten->stichwort_in(medium);
        transaction.commit();
    }
    refresh(*this);
}

void Tfrm_main::act_offenExecute()
{
    auto editor = std::make_unique<Tfrm_medium>(this);
    const QString keyText = currentKeyText(*strg_main);
    if (keyText.isEmpty())
        return;
    const int32_t key = parseInteger(keyText);
    editor->clearFields();
    editor->edt_pk->setText(keyText);
    editor->setWindowTitle(QStringLiteral("Medium bearbeiten"));
    setHelpContext(editor.get(), 105);
    MediumRecord medium;
    if (daten != nullptr) {
        medium = daten->get_medium(key);
        fillEditor(*editor, medium);
    }
    if (windowFacade().runModal(*editor) != QDialog::Accepted)
        return;
    changeMedium(*editor, medium);
    const AnsiStringList stichworte = editor->stichwort_changed ? keywords(*editor) : AnsiStringList();
    const bool changed = editor->medium_changed || editor->leihe_changed || editor->stichwort_changed;
    if (daten != nullptr && changed) {
        // One OK, one change: the medium data, the lending data and the keywords are all
        // stored, or the medium stays as it was.
        Transaction transaction(*dat_medium->myc_medium);
        if (editor->medium_changed)
            daten->up_medium(key, medium);
        if (editor->leihe_changed)
            daten->up_leihe(key, medium);
        if (editor->stichwort_changed) {
            daten->del_stichwort(key);
            if (!stichworte.empty()) {
                medium.setStichworte(stichworte);
                daten->stichwort_in(medium);
            }
        }
        transaction.commit();
    }
    refresh(*this);
}

void Tfrm_main::act_loeschenExecute()
{
    const QString keyText = currentKeyText(*strg_main);
    if (keyText.isEmpty())
        return;
    const int32_t key = parseInteger(keyText);
    if (!windowFacade().confirm(this, QStringLiteral("Soll Multimediaobjekt mit Schlüssel ") + QString::number(key)
                                          + QStringLiteral(" wirklich gelöscht werden?")))
        return;
    if (daten != nullptr) {
        // The keyword rows first: they refer to the medium.
        Transaction transaction(*dat_medium->myc_medium);
        daten->del_stichwort(key);
        daten->del_medium(key);
        transaction.commit();
    }
    refresh(*this);
}

void Tfrm_main::quick_neuExecute()
{
    act_neuExecute();
}

void Tfrm_main::quick_berbeitenExecute()
{
    act_offenExecute();
}
