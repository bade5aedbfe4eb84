#include "Medium_unt.h"

#include "sys/Exception.h"

#include <algorithm>

namespace {

void checkKey(int32_t value, const char* message)
{
    if (value < 1)
        throw Exception(QString::fromUtf8(message));
}

void checkLength(const AnsiString& value, size_t limit, const char* message)
{
    if (value.size() > limit)
        throw Exception(QString::fromUtf8(message));
}

bool isBlank(char byte)
{
    return static_cast<unsigned char>(byte) <= ' ';
}

// The lines as the memo shows them: the CR of a stored line end is no part of the text.
AnsiStringList shownLines(AnsiStringList lines)
{
    for (AnsiString& line : lines)
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
    return lines;
}

AnsiStringList sorted(AnsiStringList words)
{
    std::sort(words.begin(), words.end());
    return words;
}

bool sameField(MediumField field, const MediumRecord& a, const MediumRecord& b)
{
    switch (field) {
    case MediumField::Titel: return a.getTitel() == b.getTitel();
    case MediumField::Autor: return a.getAutor() == b.getAutor();
    case MediumField::Ort: return a.getOrtKey() == b.getOrtKey();
    case MediumField::Beschreibung: return shownLines(a.getBeschreibung()) == shownLines(b.getBeschreibung());
    case MediumField::Jahr: return a.getJahr() == b.getJahr();
    case MediumField::Typ: return a.getTypKey() == b.getTypKey();
    case MediumField::Kategorie: return a.getKategorieKey() == b.getKategorieKey();
    case MediumField::Isbn: return a.getIsbn() == b.getIsbn();
    case MediumField::Tage: return a.getTage() == b.getTage();
    case MediumField::Ausgeliehen: return a.getAusgeliehen() == b.getAusgeliehen();
    case MediumField::Datum: return a.getDatum().date() == b.getDatum().date();
    case MediumField::Stichworte: return sorted(a.getStichworte()) == sorted(b.getStichworte());
    }
    return false;
}

} // namespace

AnsiString stichwortText(const AnsiString& line)
{
    const auto first = std::find_if_not(line.begin(), line.end(), isBlank);
    const auto last = std::find_if_not(line.rbegin(), line.rend(), isBlank).base();
    return first < last ? AnsiString(first, last) : AnsiString();
}

// As the reports decide it: their borrower column compares equal to '' when it holds blanks alone.
bool isLent(const AnsiString& ausgeliehen)
{
    return ausgeliehen.find_first_not_of(' ') != AnsiString::npos;
}

AnsiString descriptionText(const AnsiStringList& lines)
{
    AnsiString text;
    for (const AnsiString& line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

std::vector<MediumField> eachField(MediumFields fields)
{
    std::vector<MediumField> each;
    for (unsigned bit = 1; bit <= unsigned(fields.toInt()); bit <<= 1)
        if (fields.testFlag(MediumField(bit)))
            each.push_back(MediumField(bit));
    return each;
}

MediumFields differingFields(const MediumRecord& a, const MediumRecord& b, MediumFields fields)
{
    MediumFields differing;
    for (const MediumField field : eachField(fields))
        if (!sameField(field, a, b))
            differing |= field;
    return differing;
}

void MediumRecord::takeFields(const MediumRecord& other, MediumFields fields)
{
    auto take = [&](MediumField field, auto member) {
        if (fields.testFlag(field))
            this->*member = other.*member;
    };
    take(MediumField::Titel, &MediumRecord::titel);
    take(MediumField::Autor, &MediumRecord::autor);
    take(MediumField::Ort, &MediumRecord::ortKey);
    take(MediumField::Ort, &MediumRecord::ort);
    take(MediumField::Beschreibung, &MediumRecord::beschreibung);
    take(MediumField::Jahr, &MediumRecord::jahr);
    take(MediumField::Typ, &MediumRecord::typKey);
    take(MediumField::Typ, &MediumRecord::typ);
    take(MediumField::Kategorie, &MediumRecord::kategorieKey);
    take(MediumField::Kategorie, &MediumRecord::kategorie);
    take(MediumField::Isbn, &MediumRecord::isbn);
    take(MediumField::Tage, &MediumRecord::tage);
    take(MediumField::Ausgeliehen, &MediumRecord::ausgeliehen);
    take(MediumField::Datum, &MediumRecord::datum);
    take(MediumField::Stichworte, &MediumRecord::stichworte);
}

void MediumRecord::setKey(int32_t value)
{
    checkKey(value, "Ungültiger Schlüssel");
    key = value;
}

void MediumRecord::setTitel(const AnsiString& value)
{
    checkLength(value, 200, "Titel ist zu lang. Es sind Maximal 200 Zeichen möglich");
    titel = value;
}

void MediumRecord::setAutor(const AnsiString& value)
{
    checkLength(value, 100, "Der Autor kann maximal 100 Zeichen lang sein");
    autor = value;
}

void MediumRecord::setOrtKey(int32_t value)
{
    checkKey(value, "Schlüssel für Ort ist ungültig");
    ortKey = value;
}

void MediumRecord::setBeschreibung(const AnsiStringList& value)
{
    beschreibung = value;
}

void MediumRecord::setJahr(const AnsiString& value)
{
    checkLength(value, 30, "Es sind maximal 30 Zeichen möglich");
    jahr = value;
}

void MediumRecord::setTypKey(int32_t value)
{
    checkKey(value, "Schlüssel für Typ ist ungültig");
    typKey = value;
}

void MediumRecord::setKategorieKey(int32_t value)
{
    checkKey(value, "Schlüssel für Kategorie ist ungültig");
    kategorieKey = value;
}

void MediumRecord::setAusgeliehen(const AnsiString& value)
{
    checkLength(value, 150, "Text zum Auslei darf nicht länger als 150 Zeichen sein");
    ausgeliehen = value;
}

void MediumRecord::setDatum(DateTime value)
{
    if (!(value > earliestDatum))
        throw Exception(QStringLiteral("Datum liegt zu weit in der Vergangenheit"));
    datum = value;
}

void MediumRecord::setStichworte(const AnsiStringList& value)
{
    if (!value.empty())
        stichworte = value;
}
