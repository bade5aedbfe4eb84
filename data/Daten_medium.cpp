#include "Daten_unt.h"

#include "Medium_db.h"
#include "sys/Exception.h"
#include "sys/Failure.h"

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

} // namespace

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

int32_t Daten::get_maxpk()
{
    Query& q = *dat_medium->qry_get_maxpk;
    return guarded(QStringLiteral(". Schlüssel kann nicht ermittelt werden"), [&] {
        q.open();
        const int32_t key = q.fieldByName(QStringLiteral("max_pk")).asInteger();
        q.close();
        return key;
    }, [&] { q.close(); });
}

MediumRecord Daten::get_medium(int32_t key)
{
    MediumRecord medium;
    Query& q = *dat_medium->qry_get_medium;
    guarded(QStringLiteral(". Multimedia Daten können nicht aus der Datenbank gelesen werden"), [&] {
        q.paramByName(QStringLiteral("pk")).setAsInteger(key);
        medium.setKey(key);
        q.open();
        auto text = [&](const char* name) { return q.fieldByName(QString::fromLatin1(name)).asAnsiString(); };
        auto number = [&](const char* name) { return q.fieldByName(QString::fromLatin1(name)).asInteger(); };
        medium.setTitel(text("titel"));
        medium.setAutor(text("autor"));
        medium.setIsbn(text("isbn"));
        medium.setOrtKey(number("ort_fk"));
        medium.setOrt(text("ort"));
        medium.setBeschreibung(text_zerlegen(text("beschreibung")));
        medium.setJahr(text("jahr"));
        medium.setAusgeliehen(text("ausgeliehen"));
        medium.setDatum(q.fieldByName(QStringLiteral("datum")).asDateTime());
        medium.setTypKey(number("typ_fk"));
        medium.setTyp(text("typ"));
        medium.setKategorieKey(number("kategorie_fk"));
        medium.setKategorie(text("name"));
        medium.setTage(number("tage"));
        q.close();
        medium.setStichworte(get_stichwort(key));
    }, [&] { q.close(); });
    return medium;
}

void Daten::up_medium(int32_t key, const MediumRecord& medium)
{
    Command& c = *dat_medium->myco_upmedium;
    runCommand(c, QStringLiteral(". Multimedia Eintrag kann nicht upgedatet werden"), [&] {
        c.paramByName(QStringLiteral("key")).setAsInteger(key);
        c.paramByName(QStringLiteral("titel")).setAsAnsiString(medium.getTitel());
        c.paramByName(QStringLiteral("autor")).setAsAnsiString(medium.getAutor());
        c.paramByName(QStringLiteral("ort")).setAsAnsiString(std::to_string(medium.getOrtKey()));
        c.paramByName(QStringLiteral("jahr")).setAsAnsiString(medium.getJahr());
        bindDescription(c, medium);
        c.paramByName(QStringLiteral("typ")).setAsInteger(medium.getTypKey());
        c.paramByName(QStringLiteral("kat")).setAsInteger(medium.getKategorieKey());
        c.paramByName(QStringLiteral("isbn")).setAsAnsiString(medium.getIsbn());
        c.paramByName(QStringLiteral("tage")).setAsInteger(medium.getTage());
    });
}

namespace {

void writeLending(int32_t key, const AnsiString& name, DateTime datum, int32_t tage, const QString& suffix)
{
    Command& c = *dat_medium->myco_upleihe;
    runCommand(c, suffix, [&] {
        c.paramByName(QStringLiteral("name")).setAsAnsiString(name);
        c.paramByName(QStringLiteral("dat")).setAsDate(datum);
        c.paramByName(QStringLiteral("tage")).setAsInteger(tage);
        c.paramByName(QStringLiteral("key")).setAsInteger(key);
    });
}

} // namespace

void Daten::up_leihe(int32_t key, const MediumRecord& medium)
{
    writeLending(key, medium.getAusgeliehen(), medium.getDatum(), medium.getTage(),
                 QStringLiteral(". Ausleihdaten können nicht in DB geschrieben werden"));
}

void Daten::up_leihe(int32_t key, AnsiString name, DateTime datum, int32_t tage)
{
    writeLending(key, name, datum, tage, QStringLiteral(". Ausleihdaten können nicht in die DB geschrieben werden"));
}

void Daten::stichwort_in(const MediumRecord& medium)
{
    Command& c = *dat_medium->myco_stichwortIn;
    guarded(QStringLiteral(". Stichworte können nicht in die Datenbank gelegt werden"), [&] {
        const int32_t key = medium.getKey();
        for (const AnsiString& wort : medium.getStichworte()) {
            // An empty keyword (trailing blanks aside) is no keyword: it would store a junk row.
            if (wort.find_last_not_of(' ') == AnsiString::npos)
                continue;
            c.paramByName(QStringLiteral("pk")).setAsInteger(key);
            c.paramByName(QStringLiteral("text")).setAsAnsiString(wort);
            c.execute();
        }
    });
}

AnsiStringList Daten::get_stichwort(int32_t key)
{
    Query& q = *dat_medium->qry_get_stichwort;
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

void Daten::del_stichwort(int32_t key)
{
    Command& c = *dat_medium->myco_delstichwort;
    runCommand(c, QStringLiteral(". Stichworte können nicht gelöscht werden"),
               [&] { c.paramByName(QStringLiteral("key")).setAsInteger(key); });
}

void Daten::del_medium(int32_t key)
{
    Command& c = *dat_medium->myco_delmedia;
    runCommand(c, QStringLiteral(". Multimediaeintrag kann nicht gelöscht werden"),
               [&] { c.paramByName(QStringLiteral("pk")).setAsInteger(key); });
}
