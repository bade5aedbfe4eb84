#include "sys/AnsiText.h"
#include "sys/Exception.h"

#include <gtest/gtest.h>

namespace {

AnsiString allBytes()
{
    AnsiString bytes;
    for (int byte = 0; byte < 256; ++byte)
        bytes.push_back(static_cast<char>(byte));
    return bytes;
}

QString refusalMessage(const QString& character, const QString& hex)
{
    return QStringLiteral("Das Zeichen „%1“ (U+%2) kann nicht als Text im Zeichensatz "
                          "Windows-1252 gespeichert werden.")
        .arg(character, hex);
}

} // namespace

TEST(AnsiText, EveryByteSurvivesARoundTrip)
{
    const AnsiString bytes = allBytes();
    const QString text = fromAnsi(bytes);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(toAnsi(text), bytes);
}

TEST(AnsiText, EmptyTextStaysEmpty)
{
    EXPECT_TRUE(fromAnsi(AnsiString()).isEmpty());
    EXPECT_TRUE(toAnsi(QString()).empty());
}

struct Mapping {
    unsigned char byte;
    char16_t unicode;
};

class AnsiTextMapping : public ::testing::TestWithParam<Mapping> {};

TEST_P(AnsiTextMapping, DecodesAndEncodes)
{
    const Mapping m = GetParam();
    const AnsiString byte(1, static_cast<char>(m.byte));
    EXPECT_EQ(fromAnsi(byte), QString(QChar(m.unicode)));
    EXPECT_EQ(toAnsi(QString(QChar(m.unicode))), byte);
}

INSTANTIATE_TEST_SUITE_P(WellKnown, AnsiTextMapping, ::testing::Values(
    Mapping{0x00, 0x0000}, Mapping{0x41, u'A'}, Mapping{0x7F, 0x007F},
    Mapping{0x80, 0x20AC}, Mapping{0x82, 0x201A}, Mapping{0x84, 0x201E},
    Mapping{0x85, 0x2026}, Mapping{0x8A, 0x0160}, Mapping{0x8C, 0x0152},
    Mapping{0x8E, 0x017D}, Mapping{0x93, 0x201C}, Mapping{0x94, 0x201D},
    Mapping{0x96, 0x2013}, Mapping{0x97, 0x2014}, Mapping{0x99, 0x2122},
    Mapping{0x9E, 0x017E}, Mapping{0x9F, 0x0178},
    Mapping{0xA0, 0x00A0}, Mapping{0xDF, u'ß'}, Mapping{0xFC, u'ü'}, Mapping{0xFF, u'ÿ'}));

INSTANTIATE_TEST_SUITE_P(UndefinedKeepTheirValue, AnsiTextMapping, ::testing::Values(
    Mapping{0x81, 0x0081}, Mapping{0x8D, 0x008D}, Mapping{0x8F, 0x008F},
    Mapping{0x90, 0x0090}, Mapping{0x9D, 0x009D}));

TEST(AnsiText, ConvertsAMixedText)
{
    const AnsiString bytes = "Gr\xFC\xDF" "e \x84" "f\xFC" "r\x93 5 \x80";
    const QString text = QStringLiteral("Grüße „für“ 5 €");
    EXPECT_EQ(fromAnsi(bytes), text);
    EXPECT_EQ(toAnsi(text), bytes);
}

struct Refusal {
    const char* name;
    QString text;
    QString character;
    QString hex;
};

class AnsiTextRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(AnsiTextRefusal, NamesTheCharacter)
{
    const Refusal r = GetParam();
    try {
        toAnsi(r.text);
        FAIL() << "no EConvertError";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.message(), refusalMessage(r.character, r.hex));
    }
}

INSTANTIATE_TEST_SUITE_P(Characters, AnsiTextRefusal, ::testing::Values(
    Refusal{"Cjk", QStringLiteral("中"), QStringLiteral("中"), QStringLiteral("4E2D")},
    Refusal{"Emoji", QStringLiteral("😀"), QStringLiteral("😀"), QStringLiteral("1F600")},
    Refusal{"C1WithoutByte", QString(QChar(0x0080)), QString(QChar(0x0080)), QStringLiteral("0080")},
    Refusal{"C1Control9F", QString(QChar(0x009F)), QString(QChar(0x009F)), QStringLiteral("009F")},
    Refusal{"LatinExtended", QStringLiteral("Ā"), QStringLiteral("Ā"), QStringLiteral("0100")},
    Refusal{"FirstOfSeveralInText", QStringLiteral("Preis 5 € – 中文 😀"),
            QStringLiteral("中"), QStringLiteral("4E2D")},
    Refusal{"EmojiAfterText", QStringLiteral("ok 😀"), QStringLiteral("😀"), QStringLiteral("1F600")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AnsiText, LoneSurrogateIsRefused)
{
    const QString lone(QChar(0xD800));
    try {
        toAnsi(QStringLiteral("a") + lone);
        FAIL() << "no EConvertError";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.message(), refusalMessage(lone, QStringLiteral("D800")));
    }
}

TEST(AnsiText, ListsConvertElementByElement)
{
    const AnsiStringList bytes{"K\xE4se", "", "\x80 10"};
    const QStringList texts{QStringLiteral("Käse"), QString(), QStringLiteral("€ 10")};
    EXPECT_EQ(fromAnsi(bytes), texts);
    EXPECT_EQ(toAnsi(texts), bytes);
}

TEST(AnsiText, ListRefusesACharacterInAnyElement)
{
    const QStringList texts{QStringLiteral("gut"), QStringLiteral("nicht 中")};
    EXPECT_THROW(toAnsi(texts), EConvertError);
}
