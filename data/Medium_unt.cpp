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
