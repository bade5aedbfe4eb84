// The main window's commands on one medium: new, edit and delete. New and edit run the medium
// editor and turn its controls into a record after OK; every confirmed command refreshes the grid.
#include "Main_frm.h"

#include "Daten_unt.h"
#include "Medium_db.h"
#include "Medium_frm.h"
#include "Medium_unt.h"
#include "db/Transaction.h"
#include "sys/DateTime.h"
#include "sys/Exception.h"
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

// The key of the combo box's selected item, none when no item is selected.
std::optional<int32_t> selectedKey(const QComboBox& combo, const std::vector<int32_t>& keys)
{
    const int index = combo.currentIndex();
    if (index < 0 || static_cast<size_t>(index) >= keys.size())
        return std::nullopt;
    return keys[static_cast<size_t>(index)];
}

// A new medium needs an entry of every list; the record's setter then refuses the key 0 of an
// empty list.
int32_t requiredKey(const QComboBox& combo, const std::vector<int32_t>& keys, const QString& list)
{
    const std::optional<int32_t> key = selectedKey(combo, keys);
    if (!key)
        throw Exception(QStringLiteral("Bitte einen Eintrag für %1 auswählen").arg(list));
    return *key;
}

// Trailing blanks and control characters off.
AnsiString trimRight(AnsiString text)
{
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ')
        text.pop_back();
    return text;
}

AnsiStringList lines(const QPlainTextEdit& memo)
{
    return toAnsi(memoLines(memo));
}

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

void fillEditor(Tfrm_medium& editor, const MediumRecord& medium)
{
    editor.edt_name->setText(fromAnsi(medium.getTitel()));
    editor.edt_autor->setText(fromAnsi(medium.getAutor()));
    editor.cbo_standort->setEditText(fromAnsi(medium.getOrt()));
    editor.edt_jahr->setText(fromAnsi(medium.getJahr()));
    editor.edt_isbn->setText(fromAnsi(medium.getIsbn()));
    setMemoLines(*editor.mem_beschrieb, fromAnsi(medium.getBeschreibung()));
    editor.edt_auslei->setText(fromAnsi(medium.getAusgeliehen()));
    editor.cbo_typ->setEditText(fromAnsi(medium.getTyp()));
    editor.cbo_kategorie->setEditText(fromAnsi(medium.getKategorie()));
    // The date before the period: the period's change handler computes the return date from it.
    editor.dat_datum->setDate(medium.getDatum().date());
    editor.edt_tage->setText(QString::number(medium.getTage()));
    setMemoLines(*editor.mem_stichwort, fromAnsi(medium.getStichworte()));
}

void readMediumData(const Tfrm_medium& editor, MediumRecord& medium)
{
    medium.setTitel(toAnsi(editor.edt_name->text()));
    medium.setAutor(toAnsi(editor.edt_autor->text()));
    medium.setIsbn(toAnsi(editor.edt_isbn->text()));
    if (const auto key = selectedKey(*editor.cbo_standort, editor.standort_pks))
        medium.setOrtKey(*key);
    medium.setJahr(toAnsi(editor.edt_jahr->text()));
    AnsiStringList beschreibung = lines(*editor.mem_beschrieb);
    for (AnsiString& line : beschreibung)
        line = trimRight(line);
    medium.setBeschreibung(beschreibung);
    medium.setTage(parseIntegerOr(editor.edt_tage->text(), 0));
    const auto typ = selectedKey(*editor.cbo_typ, editor.typ_pks);
    const auto kategorie = selectedKey(*editor.cbo_kategorie, editor.kategorie_pks);
    if (typ)
        medium.setTypKey(*typ);
    if (kategorie)
        medium.setKategorieKey(*kategorie);
}

} // namespace

void Tfrm_main::act_neuExecute()
{
    auto editor = std::make_unique<Tfrm_medium>(this);
    editor->setWindowTitle(QStringLiteral("Medium erfassen"));
    editor->prepareNew();
    if (windowFacade().runModal(*editor) != QDialog::Accepted)
        return;
    const AnsiString titel = toAnsi(editor->edt_name->text());
    const AnsiString autor = toAnsi(editor->edt_autor->text());
    const AnsiString jahr = toAnsi(editor->edt_jahr->text());
    const AnsiString isbn = toAnsi(editor->edt_isbn->text());
    const int32_t typ = requiredKey(*editor->cbo_typ, editor->typ_pks, QStringLiteral("Typ"));
    const int32_t kategorie = requiredKey(*editor->cbo_kategorie, editor->kategorie_pks, QStringLiteral("Kategorie"));
    const int32_t standort = requiredKey(*editor->cbo_standort, editor->standort_pks, QStringLiteral("Standort"));
    MediumRecord medium;
    medium.setTitel(titel);
    medium.setAutor(autor);
    medium.setJahr(jahr);
    medium.setIsbn(isbn);
    medium.setBeschreibung(lines(*editor->mem_beschrieb));
    medium.setTypKey(typ);
    medium.setKategorieKey(kategorie);
    medium.setOrtKey(standort);
    if (daten != nullptr) {
        // The medium and its keywords are stored together or not at all.
        Transaction transaction(*dat_medium->myc_medium);
        daten->medium_in(medium);
        medium.setKey(daten->get_maxpk());
        const AnsiStringList stichworte = lines(*editor->mem_stichwort);
        if (!stichworte.empty()) {
            medium.setStichworte(stichworte);
            daten->stichwort_in(medium);
        }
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
    if (daten != nullptr && editor->medium_changed) {
        readMediumData(*editor, medium);
        daten->up_medium(key, medium);
    }
    if (editor->leihe_changed) {
        medium.setAusgeliehen(toAnsi(editor->edt_auslei->text()));
        medium.setDatum(DateTime::fromDate(editor->dat_datum->date()));
        if (daten != nullptr)
            daten->up_leihe(key, medium);
    }
    if (editor->stichwort_changed) {
        // An empty memo leaves the keywords read before, which are then written again.
        medium.setStichworte(lines(*editor->mem_stichwort));
        if (daten != nullptr) {
            Transaction transaction(*dat_medium->myc_medium);
            daten->del_stichwort(key);
            daten->stichwort_in(medium);
            transaction.commit();
        }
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
