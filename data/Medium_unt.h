#pragma once

#include "sys/AnsiText.h"
#include "sys/DateTime.h"

#include <QFlags>

#include <cstdint>
#include <vector>

// The stored form of a description: every line followed by CR LF; no lines, no bytes (NULL).
AnsiString descriptionText(const AnsiStringList& lines);

// A keyword as it is stored and searched for: the line without leading and trailing blanks and
// control characters. A blank line gives the empty text, which is no keyword.
AnsiString stichwortText(const AnsiString& line);

// Whether a medium with this borrower is lent: a borrower of blanks alone is none.
bool isLent(const AnsiString& ausgeliehen);

// The fields of a stored medium that a change writes; the others keep what the database holds.
enum class MediumField {
    Titel = 0x1,
    Autor = 0x2,
    Ort = 0x4,
    Beschreibung = 0x8,
    Jahr = 0x10,
    Typ = 0x20,
    Kategorie = 0x40,
    Isbn = 0x80,
    Tage = 0x100,
    Ausgeliehen = 0x200,
    Datum = 0x400,
    // The keyword list, which a change writes as a whole.
    Stichworte = 0x800,
};
Q_DECLARE_FLAGS(MediumFields, MediumField)
Q_DECLARE_OPERATORS_FOR_FLAGS(MediumFields)

// The medium's own data and its lending data: what a change of the medium and a change of its
// lending write.
constexpr MediumFields mediumData = MediumField::Titel | MediumField::Autor | MediumField::Ort
                                    | MediumField::Beschreibung | MediumField::Jahr | MediumField::Typ
                                    | MediumField::Kategorie | MediumField::Isbn | MediumField::Tage;
constexpr MediumFields lendingData = MediumField::Ausgeliehen | MediumField::Datum;

// The fields one by one, in the order of their flags.
std::vector<MediumField> eachField(MediumFields fields);

// One medium in memory. The setters are the only checks on its texts and keys: a refused
// value raises an Exception with a fixed German message and leaves the record as it was.
class MediumRecord {
public:
    MediumRecord() = default;

    int32_t getKey() const { return key; }
    AnsiString getTitel() const { return titel; }
    AnsiString getAutor() const { return autor; }
    int32_t getOrtKey() const { return ortKey; }
    AnsiString getOrt() const { return ort; }
    AnsiStringList getBeschreibung() const { return beschreibung; }
    AnsiString getJahr() const { return jahr; }
    int32_t getTypKey() const { return typKey; }
    int32_t getKategorieKey() const { return kategorieKey; }
    AnsiString getTyp() const { return typ; }
    AnsiString getKategorie() const { return kategorie; }
    AnsiString getAusgeliehen() const { return ausgeliehen; }
    DateTime getDatum() const { return datum; }
    AnsiStringList getStichworte() const { return stichworte; }
    AnsiString getIsbn() const { return isbn; }
    int32_t getTage() const { return tage; }

    void setKey(int32_t value);
    void setTitel(const AnsiString& value);
    void setAutor(const AnsiString& value);
    void setOrtKey(int32_t value);
    void setOrt(const AnsiString& value) { ort = value; }
    void setBeschreibung(const AnsiStringList& value);
    void setJahr(const AnsiString& value);
    void setTypKey(int32_t value);
    void setKategorieKey(int32_t value);
    void setTyp(const AnsiString& value) { typ = value; }
    void setKategorie(const AnsiString& value) { kategorie = value; }
    void setAusgeliehen(const AnsiString& value);
    void setDatum(DateTime value);
    // An empty list is ignored: the record keeps the keywords it had.
    void setStichworte(const AnsiStringList& value);
    // The keywords as the list holds them, none for an empty one: what a change of them stores.
    void replaceStichworte(const AnsiStringList& value) { stichworte = value; }
    // The fields of another record, the names of its lookup entries with their keys.
    void takeFields(const MediumRecord& other, MediumFields fields);
    void setIsbn(const AnsiString& value) { isbn = value; }
    void setTage(int32_t value) { tage = value; }

    // The default lending date, 1 January 2000, and the date a lending date must lie after.
    static constexpr DateTime defaultDatum{36526.0};
    static constexpr DateTime earliestDatum{2.0};

private:
    int32_t key = 0;
    AnsiString titel;
    AnsiString autor;
    int32_t ortKey = 0;
    AnsiString ort;
    AnsiStringList beschreibung;
    AnsiString jahr;
    int32_t typKey = 0;
    int32_t kategorieKey = 0;
    AnsiString typ;
    AnsiString kategorie;
    AnsiString ausgeliehen;
    DateTime datum = defaultDatum;
    AnsiStringList stichworte;
    AnsiString isbn;
    int32_t tage = 0;
};

// The fields among `fields` in which two records differ as the editor shows them: texts byte for
// byte (letter case and blanks count, where the tables' collation would not), lookup entries by
// key, the description by its lines without the CR that ends them, the lending date by its day,
// the keywords as a set of words.
MediumFields differingFields(const MediumRecord& a, const MediumRecord& b, MediumFields fields);
