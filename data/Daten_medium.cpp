#include "Daten_unt.h"

#include "Medium_db.h"
#include "sys/Exception.h"
#include "sys/Failure.h"

#include <utility>

namespace {

void bindDescription(Command& command, const MediumRecord& medium)
{
    command.paramByName(QStringLiteral("beschrieb")).loadBlob(descriptionText(medium.getBeschreibung()));
}

void runCommand(Command& command, const QString& suffix, const std::function<void()>& bind)
{
    guarded(suffix, [&] {
        bind();
        command.execute();
    });
}

void bindField(Command& c, MediumField field, const MediumRecord& medium)
{
    Param& param = c.paramByName(mediumParam(field));
    switch (field) {
    case MediumField::Titel: param.setAsAnsiString(medium.getTitel()); break;
    case MediumField::Autor: param.setAsAnsiString(medium.getAutor()); break;
    case MediumField::Ort: param.setAsAnsiString(std::to_string(medium.getOrtKey())); break;
    case MediumField::Beschreibung: bindDescription(c, medium); break;
    case MediumField::Jahr: param.setAsAnsiString(medium.getJahr()); break;
    case MediumField::Typ: param.setAsInteger(medium.getTypKey()); break;
    case MediumField::Kategorie: param.setAsInteger(medium.getKategorieKey()); break;
    case MediumField::Isbn: param.setAsAnsiString(medium.getIsbn()); break;
    case MediumField::Tage: param.setAsInteger(medium.getTage()); break;
    case MediumField::Ausgeliehen: param.setAsAnsiString(medium.getAusgeliehen()); break;
    case MediumField::Datum: param.setAsDate(medium.getDatum()); break;
    // Rows of a table of their own, no column.
    case MediumField::Stichworte: break;
    }
}

// A statement on one medium that finds no row of it found a medium that another PC deleted.
void writeMedium(Command& c, int32_t key, const QString& suffix, const std::function<void()>& bind)
{
    guarded(suffix, [&] {
        bind();
        c.execute();
        if (c.rowsReached() == 0)
            throw mediumGone(key);
    });
}

// The columns the fields name, and nothing else: what the user left alone stays as stored, also
// when another PC changed it meanwhile.
void writeFields(Command& c, int32_t key, const MediumRecord& medium, MediumFields fields, const QString& suffix)
{
    if (!fields)
        return;
    writeMedium(c, key, suffix, [&] {
        c.setSql(mediumUpdateSql(fields));
        for (const MediumField field : eachField(fields))
            bindField(c, field, medium);
        c.paramByName(QStringLiteral("key")).setAsInteger(key);
    });
}

AnsiStringList readKeywords(Query& q, int32_t key)
{
    return guarded(QStringLiteral(". Stichworte können nicht aus der Datenbank gelesen werden"), [&] {
        AnsiStringList words;
        q.paramByName(QStringLiteral("pk")).setAsInteger(key);
        q.open();
        // A medium without keywords has an empty list, not one empty keyword.
        for (; !q.eof(); q.next())
            words.push_back(q.fieldByName(QStringLiteral("wort")).asAnsiString());
        q.close();
        return words;
    }, [&] { q.close(); });
}

MediumRecord readMedium(Daten& daten, int32_t key, Query& keywords)
{
    MediumRecord medium;
    Query& q = *dat_medium->qry_get_medium;
    guarded(QStringLiteral(". Multimedia Daten können nicht aus der Datenbank gelesen werden"), [&] {
        q.paramByName(QStringLiteral("pk")).setAsInteger(key);
        medium.setKey(key);
        q.open();
        if (q.eof())
            throw mediumGone(key);
        auto text = [&](const char* name) { return q.fieldByName(QString::fromLatin1(name)).asAnsiString(); };
        auto number = [&](const char* name) { return q.fieldByName(QString::fromLatin1(name)).asInteger(); };
        medium.setTitel(text("titel"));
        medium.setAutor(text("autor"));
        medium.setIsbn(text("isbn"));
        medium.setOrtKey(number("ort_fk"));
        medium.setOrt(text("ort"));
        medium.setBeschreibung(daten.text_zerlegen(text("beschreibung")));
        medium.setJahr(text("jahr"));
        medium.setAusgeliehen(text("ausgeliehen"));
        medium.setDatum(q.fieldByName(QStringLiteral("datum")).asDateTime());
        medium.setTypKey(number("typ_fk"));
        medium.setTyp(text("typ"));
        medium.setKategorieKey(number("kategorie_fk"));
        medium.setKategorie(text("name"));
        medium.setTage(number("tage"));
        q.close();
        medium.setStichworte(readKeywords(keywords, key));
    }, [&] { q.close(); });
    return medium;
}

} // namespace

Exception mediumGone(int32_t key)
{
    return Exception(QStringLiteral("Das Medium mit dem Schlüssel %1 gibt es nicht mehr: es wurde inzwischen an einem "
                                    "anderen PC gelöscht")
                         .arg(key),
                     Exception::Cause::RowGone);
}

ChangedElsewhere::ChangedElsewhere(MediumRecord stored, MediumFields fields)
    : Exception(QStringLiteral("Das Medium wurde inzwischen an einem anderen PC geändert"), Cause::ChangedElsewhere),
      stored_(std::move(stored)),
      fields_(fields)
{
}

// Nothing here can raise an Exception, so there is no failure to report with a suffix.
AnsiStringList Daten::text_zerlegen(AnsiString text)
{
    AnsiStringList lines;
    AnsiString line;
    for (char byte : text) {
        if (byte == '\n') {
            lines.push_back(std::move(line));
            line.clear();
        } else {
            line += byte;
        }
    }
    // Text written by another client may lack the final LF; its last line is kept.
    if (!line.empty())
        lines.push_back(std::move(line));
    return lines;
}

void Daten::medium_in(const MediumRecord& medium)
{
    Command& c = *dat_medium->myco_mediumIn;
    runCommand(c, QStringLiteral(". Mediandaten können nicht in die DB geschrieben werden"), [&] {
        c.paramByName(QStringLiteral("titel")).setAsAnsiString(medium.getTitel());
        c.paramByName(QStringLiteral("autor")).setAsAnsiString(medium.getAutor());
        c.paramByName(QStringLiteral("standort")).setAsInteger(medium.getOrtKey());
        bindDescription(c, medium);
        c.paramByName(QStringLiteral("jahr")).setAsAnsiString(medium.getJahr());
        c.paramByName(QStringLiteral("typ")).setAsInteger(medium.getTypKey());
        c.paramByName(QStringLiteral("kat")).setAsInteger(medium.getKategorieKey());
        c.paramByName(QStringLiteral("isbn")).setAsAnsiString(medium.getIsbn());
    });
}

// From the server's reply to the insert itself: a second statement could reach another link,
// or find another writer's row.
int32_t Daten::get_maxpk()
{
    return guarded(QStringLiteral(". Schlüssel kann nicht ermittelt werden"),
                   [] { return dat_medium->myco_mediumIn->insertedKey(); });
}

bool Daten::medium_exists(int32_t key)
{
    Query& q = *dat_medium->qry_medium_exists;
    return guarded(QStringLiteral(". Es kann nicht festgestellt werden, ob das Medium noch vorhanden ist"), [&] {
        q.paramByName(QStringLiteral("pk")).setAsInteger(key);
        q.open();
        const bool exists = q.fieldByName(QStringLiteral("anzahl")).asInteger() != 0;
        q.close();
        return exists;
    }, [&] { q.close(); });
}

void Daten::in_medium_change(int32_t key, const std::function<void()>& steps)
{
    in_transaction([&] {
        if (!medium_exists(key))
            throw mediumGone(key);
        steps();
    });
}

// The medium's row is held from the change's first statement on, so it reads as the latest
// stored; its keywords are read with locks of their own, since a writer of them need not hold the
// medium's row first.
void Daten::in_medium_change(const MediumRecord& base, const MediumRecord& wanted, MediumFields fields,
                             const std::function<void()>& steps)
{
    const int32_t key = wanted.getKey();
    in_medium_change(key, [&] {
        const MediumRecord stored = readMedium(*this, key, *dat_medium->qry_held_stichwort);
        const MediumFields elsewhere = differingFields(base, stored, fields) & differingFields(wanted, stored, fields);
        if (elsewhere)
            throw ChangedElsewhere(stored, elsewhere);
        steps();
    });
}

MediumRecord Daten::get_medium(int32_t key)
{
    return readMedium(*this, key, *dat_medium->qry_get_stichwort);
}

void Daten::up_medium(int32_t key, const MediumRecord& medium, MediumFields fields)
{
    writeFields(*dat_medium->myco_upmedium, key, medium, fields & mediumData,
                QStringLiteral(". Multimedia Eintrag kann nicht upgedatet werden"));
}

void Daten::up_leihe(int32_t key, const MediumRecord& medium, MediumFields fields)
{
    writeFields(*dat_medium->myco_upleihe, key, medium, fields & (lendingData | MediumField::Tage),
                QStringLiteral(". Ausleihdaten können nicht in DB geschrieben werden"));
}

void Daten::up_leihe(int32_t key, AnsiString name, DateTime datum, int32_t tage)
{
    Command& c = *dat_medium->myco_upleihe;
    writeMedium(c, key, QStringLiteral(". Ausleihdaten können nicht in die DB geschrieben werden"), [&] {
        c.setSql(mediumUpdateSql(lendingData | MediumField::Tage));
        c.paramByName(QStringLiteral("name")).setAsAnsiString(name);
        c.paramByName(QStringLiteral("dat")).setAsDate(datum);
        c.paramByName(QStringLiteral("tage")).setAsInteger(tage);
        c.paramByName(QStringLiteral("key")).setAsInteger(key);
    });
}

// Keywords are stored as they are searched for: without blanks around them. The table's one
// reference is to the medium, so a missing referenced row is a deleted medium.
void Daten::stichwort_in(const MediumRecord& medium)
{
    Command& c = *dat_medium->myco_stichwortIn;
    guarded(QStringLiteral(". Stichworte können nicht in die Datenbank gelegt werden"), [&] {
        const int32_t key = medium.getKey();
        for (const AnsiString& line : medium.getStichworte()) {
            const AnsiString wort = stichwortText(line);
            if (wort.empty())
                continue;
            c.paramByName(QStringLiteral("pk")).setAsInteger(key);
            c.paramByName(QStringLiteral("text")).setAsAnsiString(wort);
            try {
                c.execute();
            } catch (const Exception& failure) {
                if (failure.cause() == Exception::Cause::ReferenceGone)
                    throw mediumGone(key);
                throw;
            }
        }
    });
}

AnsiStringList Daten::get_stichwort(int32_t key)
{
    return readKeywords(*dat_medium->qry_get_stichwort, key);
}

void Daten::del_stichwort(int32_t key)
{
    Command& c = *dat_medium->myco_delstichwort;
    runCommand(c, QStringLiteral(". Stichworte können nicht gelöscht werden"),
               [&] { c.paramByName(QStringLiteral("key")).setAsInteger(key); });
}

void Daten::del_medium(int32_t key)
{
    Command& c = *dat_medium->myco_delmedia;
    writeMedium(c, key, QStringLiteral(". Multimediaeintrag kann nicht gelöscht werden"),
                [&] { c.paramByName(QStringLiteral("pk")).setAsInteger(key); });
}
