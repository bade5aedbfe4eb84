#include "Daten_unt.h"
#include "FailureOf.h"
#include "Medium_unt.h"
#include "sys/Exception.h"

#include <gtest/gtest.h>

#include <functional>

TEST(MediumRecord, Defaults)
{
    const MediumRecord r;
    EXPECT_EQ(r.getKey(), 0);
    EXPECT_EQ(r.getOrtKey(), 0);
    EXPECT_EQ(r.getTypKey(), 0);
    EXPECT_EQ(r.getKategorieKey(), 0);
    EXPECT_EQ(r.getTage(), 0);
    EXPECT_TRUE(r.getTitel().empty());
    EXPECT_TRUE(r.getBeschreibung().empty());
    EXPECT_TRUE(r.getStichworte().empty());
    EXPECT_EQ(r.getDatum().value(), 36526.0) << "1 January 2000, whatever the locale";
    EXPECT_EQ(r.getDatum().date(), QDate(2000, 1, 1));
}

TEST(MediumRecord, TextSettersAcceptTheirLimitAndRefuseOneByteMore)
{
    struct Case {
        const char* field;
        std::function<void(MediumRecord&, const AnsiString&)> set;
        std::function<AnsiString(const MediumRecord&)> get;
        size_t limit;
        const char* message;
    };
    const Case cases[] = {
        {"titel", &MediumRecord::setTitel, &MediumRecord::getTitel, 200,
         "Titel ist zu lang. Es sind Maximal 200 Zeichen möglich"},
        {"autor", &MediumRecord::setAutor, &MediumRecord::getAutor, 100, "Der Autor kann maximal 100 Zeichen lang sein"},
        {"jahr", &MediumRecord::setJahr, &MediumRecord::getJahr, 30, "Es sind maximal 30 Zeichen möglich"},
        {"ausgeliehen", &MediumRecord::setAusgeliehen, &MediumRecord::getAusgeliehen, 150,
         "Text zum Auslei darf nicht länger als 150 Zeichen sein"},
    };
    for (const Case& c : cases) {
        MediumRecord r;
        // An umlaut is one byte of 8-bit text.
        const AnsiString atLimit = "\xFC" + AnsiString(c.limit - 1, 'a');
        c.set(r, atLimit);
        EXPECT_EQ(c.get(r), atLimit) << c.field;
        EXPECT_EQ(failureOf([&] { c.set(r, atLimit + "\xE4"); }), QString::fromUtf8(c.message)) << c.field;
        EXPECT_EQ(c.get(r), atLimit) << c.field << ": a refused value leaves the field";
        c.set(r, "");
        EXPECT_EQ(c.get(r), "") << c.field;
    }
}

TEST(MediumRecord, KeySettersAcceptOnlyPositiveKeys)
{
    struct Case {
        std::function<void(MediumRecord&, int32_t)> set;
        std::function<int32_t(const MediumRecord&)> get;
        const char* message;
    };
    const Case cases[] = {
        {&MediumRecord::setKey, &MediumRecord::getKey, "Ungültiger Schlüssel"},
        {&MediumRecord::setOrtKey, &MediumRecord::getOrtKey, "Schlüssel für Ort ist ungültig"},
        {&MediumRecord::setTypKey, &MediumRecord::getTypKey, "Schlüssel für Typ ist ungültig"},
        {&MediumRecord::setKategorieKey, &MediumRecord::getKategorieKey, "Schlüssel für Kategorie ist ungültig"},
    };
    for (const Case& c : cases) {
        MediumRecord r;
        c.set(r, 1);
        EXPECT_EQ(c.get(r), 1);
        for (int32_t bad : {0, -1, INT32_MIN}) {
            EXPECT_EQ(failureOf([&] { c.set(r, bad); }), QString::fromUtf8(c.message)) << bad;
            EXPECT_EQ(c.get(r), 1);
        }
        c.set(r, INT32_MAX);
        EXPECT_EQ(c.get(r), INT32_MAX);
    }
}

TEST(MediumRecord, LendingDateMustLieAfterTheFirstOfJanuary1900)
{
    const QString message = QStringLiteral("Datum liegt zu weit in der Vergangenheit");
    MediumRecord r;
    EXPECT_EQ(failureOf([&] { r.setDatum(DateTime(2.0)); }), message);
    EXPECT_EQ(failureOf([&] { r.setDatum(DateTime(0.0)); }), message);
    EXPECT_EQ(failureOf([&] { r.setDatum(DateTime(-1.0)); }), message);
    EXPECT_EQ(r.getDatum().value(), 36526.0);
    r.setDatum(DateTime(2.5));
    EXPECT_EQ(r.getDatum().value(), 2.5);
}

TEST(MediumRecord, ListsAndUncheckedFields)
{
    MediumRecord r;
    r.setStichworte({"a", "b"});
    r.setStichworte({});
    EXPECT_EQ(r.getStichworte(), (AnsiStringList{"a", "b"})) << "an empty keyword list is ignored";
    r.setBeschreibung({"x"});
    r.setBeschreibung({});
    EXPECT_TRUE(r.getBeschreibung().empty()) << "an empty description empties it";
    r.setIsbn(AnsiString(60, '9'));
    EXPECT_EQ(r.getIsbn().size(), 60u);
    r.setTage(-3);
    EXPECT_EQ(r.getTage(), -3);

    MediumRecord copy = r;
    copy.setStichworte({"c"});
    EXPECT_EQ(r.getStichworte(), (AnsiStringList{"a", "b"}));
    AnsiStringList words = r.getStichworte();
    words.push_back("d");
    EXPECT_EQ(r.getStichworte().size(), 2u);
}

// Two states of a medium differ in a field as the user sees it: letter case and trailing blanks
// count, which the tables' collation would overlook; the CR of a stored line end, the order of the
// keywords and the time of day of the lending date do not, which the editor does not show.
TEST(MediumRecord, FieldsDifferAsTheEditorShowsThem)
{
    MediumRecord read;
    read.setTitel("Titel");
    read.setBeschreibung({"Zeile\r"});
    read.setStichworte({"a", "b"});
    read.setDatum(DateTime::fromDate(QDate(2024, 3, 1)));
    const struct {
        const char* name;
        std::function<void(MediumRecord&)> change;
        MediumFields differing;
    } cases[] = {
        {"the same", [](MediumRecord&) {}, {}},
        {"title in other letter case", [](MediumRecord& m) { m.setTitel("TITEL"); }, MediumField::Titel},
        {"title with a trailing blank", [](MediumRecord& m) { m.setTitel("Titel "); }, MediumField::Titel},
        {"description without its CR", [](MediumRecord& m) { m.setBeschreibung({"Zeile"}); }, {}},
        {"description with a trailing blank", [](MediumRecord& m) { m.setBeschreibung({"Zeile \r"}); },
         MediumField::Beschreibung},
        {"keywords in another order", [](MediumRecord& m) { m.replaceStichworte({"b", "a"}); }, {}},
        {"a keyword in other letter case", [](MediumRecord& m) { m.replaceStichworte({"A", "b"}); },
         MediumField::Stichworte},
        {"no keywords", [](MediumRecord& m) { m.replaceStichworte({}); }, MediumField::Stichworte},
        {"lending date later that day", [](MediumRecord& m) { m.setDatum(DateTime(m.getDatum().value() + 0.7)); }, {}},
        {"lending date a day later", [](MediumRecord& m) { m.setDatum(DateTime(m.getDatum().value() + 1)); },
         MediumField::Datum},
    };
    const MediumFields all = mediumData | lendingData | MediumField::Stichworte;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MediumRecord other = read;
        c.change(other);
        EXPECT_EQ(differingFields(read, other, all), c.differing);
        EXPECT_EQ(differingFields(read, other, all & ~c.differing), MediumFields()) << "only the fields asked for";
    }
}

TEST(DescriptionText, WritingAndSplitting)
{
    struct Case {
        const char* name;
        AnsiStringList lines;
        AnsiString stored;
        AnsiStringList readBack;
    };
    const Case cases[] = {
        {"no lines", {}, "", {}},
        {"one line", {"abc"}, "abc\r\n", {"abc\r"}},
        {"two lines", {"a", "b"}, "a\r\nb\r\n", {"a\r", "b\r"}},
        {"an empty line", {"sechs!", ""}, "sechs!\r\n\r\n", {"sechs!\r", "\r"}},
        {"a line read back keeps its CR", {"a\r"}, "a\r\r\n", {"a\r\r"}},
        {"0xFC stays one byte", {"gr\xFCn"}, "gr\xFCn\r\n", {"gr\xFCn\r"}},
        {"LF inside a line", {"a\nb"}, "a\nb\r\n", {"a", "b\r"}},
    };
    Daten daten;
    for (const Case& c : cases) {
        EXPECT_EQ(descriptionText(c.lines), c.stored) << c.name;
        EXPECT_EQ(daten.text_zerlegen(c.stored), c.readBack) << c.name;
    }
}

TEST(DescriptionText, SplittingTextOfOtherClients)
{
    struct Case {
        AnsiString text;
        AnsiStringList lines;
    };
    const Case cases[] = {
        {"\n", {""}},
        {"\r\n", {"\r"}},
        {"a\n\n", {"a", ""}},
        {"ohne Umbruch", {"ohne Umbruch"}},
        {"a\nRest", {"a", "Rest"}},
        {AnsiString("a\0b\n", 4), {AnsiString("a\0b", 3)}},
    };
    Daten daten;
    for (const Case& c : cases)
        EXPECT_EQ(daten.text_zerlegen(c.text), c.lines);
}
