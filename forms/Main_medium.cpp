// The main window's commands on one medium: new, edit and delete. New and edit run the medium
// editor, which stores what its OK confirms before it closes; every confirmed command refreshes
// the grid.
#include "Main_frm.h"

#include "Daten_unt.h"
#include "LookupCombo.h"
#include "MediumInput.h"
#include "Medium_frm.h"
#include "Medium_unt.h"
#include "sys/IntegerText.h"
#include "ui/HelpKey.h"
#include "ui/MemoLines.h"
#include "ui/StringGrid.h"
#include "ui/WindowFacade.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <memory>
#include <optional>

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

// Runs a step on a stored medium. When another PC has deleted the medium, the user is told and
// the grid reads the list again, so that the medium goes from it; the result is then false.
bool onStoredMedium(Tfrm_main& window, const std::function<void()>& step)
{
    try {
        step();
        return true;
    } catch (const Exception& failure) {
        if (failure.cause() != Exception::Cause::RowGone)
            throw;
        window.onAppException(failure);
        refresh(window);
        return false;
    }
}

void fillEditor(Tfrm_medium& editor, const MediumRecord& medium)
{
    editor.edt_name->setText(fromAnsi(medium.getTitel()));
    editor.edt_autor->setText(fromAnsi(medium.getAutor()));
    selectKey(*editor.cbo_standort, editor.standort_pks, medium.getOrtKey(), fromAnsi(medium.getOrt()));
    editor.edt_jahr->setText(fromAnsi(medium.getJahr()));
    editor.edt_isbn->setText(fromAnsi(medium.getIsbn()));
    setMemoLines(*editor.mem_beschrieb, fromAnsi(medium.getBeschreibung()));
    editor.edt_auslei->setText(fromAnsi(medium.getAusgeliehen()));
    selectKey(*editor.cbo_typ, editor.typ_pks, medium.getTypKey(), fromAnsi(medium.getTyp()));
    selectKey(*editor.cbo_kategorie, editor.kategorie_pks, medium.getKategorieKey(), fromAnsi(medium.getKategorie()));
    // The date before the period: the period's change handler computes the return date from it.
    editor.dat_datum->setDate(medium.getDatum().date());
    editor.edt_tage->setText(QString::number(medium.getTage()));
    setMemoLines(*editor.mem_stichwort, fromAnsi(medium.getStichworte()));
}

// The medium's keywords replaced by those of the record.
void replaceKeywords(Daten& daten, const MediumRecord& medium)
{
    daten.del_stichwort(medium.getKey());
    daten.stichwort_in(medium);
}

} // namespace

// A new medium and its keywords are stored together or not at all. Should the commit have
// reached the server although its answer was lost, the next OK finds the medium under the key its
// insert was given and writes into it instead of storing it a second time.
void Tfrm_main::storeNewMedium(const Tfrm_medium& editor, std::optional<int32_t>& landed)
{
    MediumRecord medium = newMedium(editor);
    if (daten == nullptr)
        return;
    daten->in_transaction([&] {
        if (landed && daten->medium_exists(*landed)) {
            medium.setKey(*landed);
            daten->up_medium(*landed, medium, mediumData & ~MediumFields(MediumField::Tage));
            replaceKeywords(*daten, medium);
            return;
        }
        daten->medium_in(medium);
        medium.setKey(daten->get_maxpk());
        landed = medium.getKey();
        if (!medium.getStichworte().empty())
            daten->stichwort_in(medium);
    });
}

// One OK, one change: the fields the user changed, the keywords among them, all stored or none;
// none either when another PC has changed one of them since the editor's base was read.
void Tfrm_main::storeChanges(const Tfrm_medium& editor)
{
    MediumRecord medium = editor.base;
    const MediumFields fields = changeMedium(editor, medium);
    if (daten == nullptr || !fields)
        return;
    daten->in_medium_change(editor.base, medium, fields, [&] {
        daten->up_medium(medium.getKey(), medium, fields);
        daten->up_leihe(medium.getKey(), medium, fields & lendingData);
        if (fields.testFlag(MediumField::Stichworte))
            replaceKeywords(*daten, medium);
    });
}

void Tfrm_main::act_neuExecute()
{
    auto editor = std::make_unique<Tfrm_medium>(this);
    editor->setWindowTitle(QStringLiteral("Medium erfassen"));
    editor->prepareNew();
    std::optional<int32_t> landed;
    editor->store = [&] { storeNewMedium(*editor, landed); };
    if (windowFacade().runModal(*editor) != QDialog::Accepted)
        return;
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
    if (daten != nullptr) {
        if (!onStoredMedium(*this, [&] { editor->base = daten->get_medium(key); }))
            return;
        fillEditor(*editor, editor->base);
    }
    editor->store = [&] { storeChanges(*editor); };
    if (windowFacade().runModal(*editor) != QDialog::Accepted)
        return;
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
        // The keyword rows before the medium's: they refer to it.
        const bool deleted = onStoredMedium(*this, [&] {
            daten->in_medium_change(key, [&] {
                daten->del_stichwort(key);
                daten->del_medium(key);
            });
        });
        if (!deleted)
            return;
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
