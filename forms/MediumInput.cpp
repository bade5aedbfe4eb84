#include "MediumInput.h"

#include "LookupCombo.h"
#include "Medium_db.h"
#include "Medium_frm.h"
#include "sys/DateTime.h"
#include "sys/IntegerText.h"
#include "ui/MemoLines.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <functional>
#include <map>
#include <set>

namespace {

// Column sizes of the schema that the record does not check itself.
constexpr size_t isbnLimit = 50;
constexpr size_t keywordLimit = 50;
constexpr size_t descriptionLimit = 65535;

void checkSize(const AnsiString& text, size_t limit, const QString& message)
{
    if (text.size() > limit)
        throw Exception(message);
}

AnsiString text(const QLineEdit& edit)
{
    return toAnsi(edit.text());
}

// Trailing blanks and control characters off.
AnsiString trimRight(AnsiString text)
{
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ')
        text.pop_back();
    return text;
}

AnsiStringList description(const Tfrm_medium& editor, bool trimmed)
{
    AnsiStringList lines;
    onField(editor.mem_beschrieb, [&] {
        lines = toAnsi(memoLines(*editor.mem_beschrieb));
        if (trimmed) {
            for (AnsiString& line : lines)
                line = trimRight(line);
        }
        checkSize(descriptionText(lines), descriptionLimit,
                  QStringLiteral("Die Beschreibung ist zu lang. Es sind maximal %1 Zeichen möglich").arg(descriptionLimit));
    });
    return lines;
}

// The key of the entry the combo box shows; a typed name that is no entry is refused, since the
// entries are the lookup list and only the add button extends it.
int32_t chosenKey(const QComboBox& combo, const std::vector<int32_t>& keys)
{
    const int entry = entryNamed(combo, combo.currentText());
    if (entry >= 0 && static_cast<size_t>(entry) < keys.size())
        return keys[static_cast<size_t>(entry)];
    if (combo.currentText().trimmed().isEmpty())
        throw Exception(QStringLiteral("Bitte einen Eintrag aus der Liste auswählen"));
    throw Exception(QStringLiteral("„%1“ steht nicht in der Liste. Einen neuen Eintrag legt die Schaltfläche "
                                   "neben der Liste an")
                        .arg(combo.currentText()));
}

void readIsbn(const Tfrm_medium& e, MediumRecord& medium)
{
    const AnsiString isbn = text(*e.edt_isbn);
    checkSize(isbn, isbnLimit, QStringLiteral("Es sind maximal %1 Zeichen möglich").arg(isbnLimit));
    medium.setIsbn(isbn);
}

void readKey(QComboBox* combo, const std::vector<int32_t>& keys, void (MediumRecord::*set)(int32_t),
             MediumRecord& medium)
{
    (medium.*set)(chosenKey(*combo, keys));
}

// One field of a medium as a control shows it, read into the record by a step that refuses
// what the record or the database would not take.
struct FieldReader {
    QWidget* control;
    MediumField field;
    std::function<void(MediumRecord&)> read;
};

// Every field of a stored medium, in the order in which a change checks them.
std::vector<FieldReader> fieldReaders(const Tfrm_medium& e)
{
    return {
        {e.edt_name, MediumField::Titel, [&e](MediumRecord& m) { m.setTitel(text(*e.edt_name)); }},
        {e.edt_autor, MediumField::Autor, [&e](MediumRecord& m) { m.setAutor(text(*e.edt_autor)); }},
        {e.edt_isbn, MediumField::Isbn, [&e](MediumRecord& m) { readIsbn(e, m); }},
        {e.cbo_standort, MediumField::Ort,
         [&e](MediumRecord& m) { readKey(e.cbo_standort, e.standort_pks, &MediumRecord::setOrtKey, m); }},
        {e.edt_jahr, MediumField::Jahr, [&e](MediumRecord& m) { m.setJahr(text(*e.edt_jahr)); }},
        {e.mem_beschrieb, MediumField::Beschreibung, [&e](MediumRecord& m) { m.setBeschreibung(description(e, true)); }},
        {e.edt_tage, MediumField::Tage, [&e](MediumRecord& m) { m.setTage(lendingPeriod(e)); }},
        {e.cbo_typ, MediumField::Typ,
         [&e](MediumRecord& m) { readKey(e.cbo_typ, e.typ_pks, &MediumRecord::setTypKey, m); }},
        {e.cbo_kategorie, MediumField::Kategorie,
         [&e](MediumRecord& m) { readKey(e.cbo_kategorie, e.kategorie_pks, &MediumRecord::setKategorieKey, m); }},
        {e.edt_auslei, MediumField::Ausgeliehen, [&e](MediumRecord& m) { m.setAusgeliehen(text(*e.edt_auslei)); }},
        {e.dat_datum, MediumField::Datum,
         [&e](MediumRecord& m) { m.setDatum(DateTime::fromDate(e.dat_datum->date())); }},
        {e.mem_stichwort, MediumField::Stichworte, [&e](MediumRecord& m) { m.replaceStichworte(keywords(e)); }},
    };
}

} // namespace

void onField(QWidget* field, const std::function<void()>& step)
{
    try {
        step();
    } catch (const FieldRefusal&) {
        throw;
    } catch (const Exception& e) {
        throw FieldRefusal(field, e.message());
    }
}

// A new medium is read in its own order, and its description as typed.
MediumRecord newMedium(const Tfrm_medium& e)
{
    const std::vector<FieldReader> readers = fieldReaders(e);
    MediumRecord medium;
    auto read = [&](MediumField field) {
        for (const FieldReader& reader : readers)
            if (reader.field == field)
                onField(reader.control, [&] { reader.read(medium); });
    };
    for (const MediumField field : {MediumField::Titel, MediumField::Autor, MediumField::Jahr, MediumField::Isbn})
        read(field);
    medium.setBeschreibung(description(e, false));
    for (const MediumField field : {MediumField::Typ, MediumField::Kategorie, MediumField::Ort})
        read(field);
    medium.setStichworte(keywords(e));
    return medium;
}

MediumFields changeMedium(const Tfrm_medium& e, MediumRecord& medium)
{
    MediumFields changed;
    for (const FieldReader& reader : fieldReaders(e)) {
        if (!e.isChanged(reader.control))
            continue;
        onField(reader.control, [&] { reader.read(medium); });
        changed |= reader.field;
    }
    return changed;
}

void readLending(const Tfrm_medium& e, MediumRecord& medium)
{
    onField(e.edt_auslei, [&] { medium.setAusgeliehen(text(*e.edt_auslei)); });
    onField(e.dat_datum, [&] { medium.setDatum(DateTime::fromDate(e.dat_datum->date())); });
}

int32_t lendingPeriod(const Tfrm_medium& e)
{
    int32_t days = 0;
    onField(e.edt_tage, [&] {
        try {
            days = parseInteger(e.edt_tage->text());
        } catch (const EConvertError& failure) {
            throw Exception(failure.message() + QStringLiteral(". Es werden nur ganze Zahlen erlaubt"));
        }
        if (days < 0)
            throw Exception(QStringLiteral("Die Ausleihfrist kann nicht negativ sein"));
    });
    return days;
}

AnsiStringList keywords(const Tfrm_medium& e)
{
    AnsiStringList words;
    std::set<QString> seen;
    // The line of each keyword kept, by the form in which the keyword table's key compares it.
    std::map<AnsiString, QString> kept;
    for (const QString& line : memoLines(*e.mem_stichwort)) {
        onField(e.mem_stichwort, [&] {
            const AnsiString word = stichwortText(toAnsi(line));
            if (word.empty())
                return;
            const QString shown = fromAnsi(word);
            checkSize(word, keywordLimit,
                      QStringLiteral("Das Stichwort „%1“ ist zu lang. Es sind maximal %2 Zeichen möglich")
                          .arg(shown, QString::number(keywordLimit)));
            if (!seen.insert(shown.toCaseFolded()).second)
                return;
            // Words a reader tells apart that the table's key takes for one ("Über" and "Yber"):
            // dropping either would lose what the user meant, so the user chooses.
            const auto [earlier, added] = kept.emplace(stichwortKey(word), shown);
            if (!added)
                throw Exception(QStringLiteral("Die Stichwörter „%1“ und „%2“ gelten in der Datenbank als gleich. "
                                               "Bitte nur eines davon eintragen")
                                    .arg(earlier->second, shown));
            words.push_back(word);
        });
    }
    return words;
}

void checkInput(const Tfrm_medium& e)
{
    if (e.isNew()) {
        newMedium(e);
        return;
    }
    MediumRecord medium;
    changeMedium(e, medium);
}

QWidget* fieldControl(const Tfrm_medium& e, MediumField field)
{
    for (const FieldReader& reader : fieldReaders(e))
        if (reader.field == field)
            return reader.control;
    return nullptr;
}
