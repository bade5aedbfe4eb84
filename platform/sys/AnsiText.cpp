#include "AnsiText.h"

#include "Exception.h"

#include <algorithm>
#include <array>

namespace {

// Windows-1252 as a decoding table. 0x00-0x7F and 0xA0-0xFF equal Latin-1; the five bytes the
// code page leaves undefined keep their C1 control value so they survive a round trip.
constexpr std::array<char16_t, 256> makeDecodeTable()
{
    constexpr char16_t region80[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
        0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    };
    std::array<char16_t, 256> table{};
    for (int byte = 0; byte < 256; ++byte)
        table[byte] = static_cast<char16_t>(byte);
    for (int i = 0; i < 32; ++i)
        table[0x80 + i] = region80[i];
    return table;
}

constexpr std::array<char16_t, 256> decodeTable = makeDecodeTable();

bool isLatin1Identity(char16_t unit)
{
    return unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF);
}

// The byte for a character of the 0x80-0x9F region, or -1 if the code page has none.
int encodeRegion80(char16_t unit)
{
    const auto begin = decodeTable.begin() + 0x80;
    const auto end = decodeTable.begin() + 0xA0;
    const auto found = std::find(begin, end, unit);
    return found == end ? -1 : static_cast<int>(found - decodeTable.begin());
}

[[noreturn]] void refuseCharacter(const QString& text, qsizetype index)
{
    const QChar unit = text.at(index);
    const bool pair = unit.isHighSurrogate() && index + 1 < text.size()
        && text.at(index + 1).isLowSurrogate();
    const char32_t codePoint = pair
        ? QChar::surrogateToUcs4(unit, text.at(index + 1))
        : char32_t(unit.unicode());
    const QString character = text.mid(index, pair ? 2 : 1);
    const QString hex = QString::number(codePoint, 16).toUpper().rightJustified(4, u'0');
    throw EConvertError(
        QStringLiteral("Das Zeichen „%1“ (U+%2) kann nicht als Text im Zeichensatz "
                       "Windows-1252 gespeichert werden.")
            .arg(character, hex));
}

} // namespace

QString fromAnsi(std::string_view text)
{
    // Exactly the size needed: resize() would round the block up for growth that never comes.
    QString result(static_cast<qsizetype>(text.size()), Qt::Uninitialized);
    QChar* out = result.data();
    for (const char byte : text)
        *out++ = QChar(decodeTable[static_cast<unsigned char>(byte)]);
    return result;
}

AnsiString toAnsi(const QString& text)
{
    AnsiString result(static_cast<size_t>(text.size()), '\0');
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text.at(i).unicode();
        const int byte = isLatin1Identity(unit) ? unit : encodeRegion80(unit);
        if (byte < 0)
            refuseCharacter(text, i);
        result[static_cast<size_t>(i)] = static_cast<char>(byte);
    }
    return result;
}

QStringList fromAnsi(const AnsiStringList& lines)
{
    QStringList result;
    result.reserve(static_cast<qsizetype>(lines.size()));
    for (const AnsiString& line : lines)
        result.append(fromAnsi(line));
    return result;
}

AnsiStringList toAnsi(const QStringList& lines)
{
    AnsiStringList result;
    result.reserve(static_cast<size_t>(lines.size()));
    for (const QString& line : lines)
        result.push_back(toAnsi(line));
    return result;
}
