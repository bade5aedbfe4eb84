#include "TestDb.h"

#include "sys/Exception.h"

#include <mysql.h>

#include <algorithm>
#include <future>

namespace {

struct Lists {
    QStringList ids, titel, autor, standort, typ, kategorie;
    int rows() const { return ids.size(); }
};

} // namespace

class ListTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        lookups = addLookups();
    }

    Lists list()
    {
        Lists l;
        daten.get_mediumListe(l.ids, l.titel, l.autor, l.standort, l.typ, l.kategorie);
        return l;
    }
    Lists sorted(const AnsiString& column, bool descending)
    {
        Lists l;
        daten.medlist_sort(l.ids, l.titel, l.autor, l.standort, l.typ, l.kategorie, column, descending);
        return l;
    }
    Lists titleSearch(const AnsiString& pattern)
    {
        Lists l;
        daten.med_such(l.ids, l.titel, l.autor, l.standort, l.typ, l.kategorie, pattern);
        return l;
    }
    Lists keywordSearch(const AnsiString& pattern)
    {
        Lists l;
        daten.stichwort_such(l.ids, l.titel, l.autor, l.standort, l.typ, l.kategorie, pattern);
        return l;
    }
    void keyword(int32_t medium, const std::string& wort)
    {
        exec("INSERT INTO stichwort VALUES (" + std::to_string(medium) + ", '" + wort + "')");
    }

    Lookups lookups{};
};

TEST_F(ListTest, AnEmptyCatalogueGivesOneRowOfEmptyStrings)
{
    const Lists l = list();
    ASSERT_EQ(l.rows(), 1);
    for (const QStringList* column : {&l.ids, &l.titel, &l.autor, &l.standort, &l.typ, &l.kategorie})
        EXPECT_EQ(*column, QStringList{QString()});
    EXPECT_FALSE(dat_medium->qry_get_mediumListe->active());
}

TEST_F(ListTest, TheCatalogueInTitleOrderAppendedBehindWhatTheListsHold)
{
    const int32_t b = addMedium("B\xFC" "cher \x80 Preis", lookups, std::nullopt);
    const int32_t a = addMedium("Anfang", lookups);
    exec("INSERT INTO medium (titel, typ_fk, kategorie_fk) VALUES ('Ohne Ort', 1, 1)");
    Lists l;
    l.ids << QStringLiteral("alt");
    l.titel << QStringLiteral("alt");
    daten.get_mediumListe(l.ids, l.titel, l.autor, l.standort, l.typ, l.kategorie);
    EXPECT_EQ(l.ids, (QStringList{"alt", QString::number(a), QString::number(b)}));
    EXPECT_EQ(l.titel, (QStringList{"alt", "Anfang", QStringLiteral("Bücher € Preis")}));
    EXPECT_EQ(l.autor, (QStringList{"Autor", ""}));
    EXPECT_EQ(l.standort, (QStringList{"Regal", "Regal"}));
    EXPECT_EQ(l.typ, (QStringList{"Buch", "Buch"}));
    EXPECT_EQ(l.kategorie, (QStringList{"Roman", "Roman"}));
}

TEST_F(ListTest, ListeOpenLeavesAResultThatTheNextReadTakes)
{
    addMedium("Eins", lookups);
    daten.liste_open();
    daten.liste_open();
    addMedium("Zwei", lookups);
    EXPECT_EQ(list().titel, QStringList{"Eins"}) << "the result opened before";
    EXPECT_EQ(list().titel, (QStringList{"Eins", "Zwei"}));
    daten.liste_close();
    daten.liste_close();
}

TEST_F(ListTest, EachSortColumnInBothDirections)
{
    // Ten media so that keys 9 and 10 exist; names vary per column.
    exec("INSERT INTO standort (ort) VALUES ('Keller')");
    exec("INSERT INTO mediumtyp (typ) VALUES ('CD')");
    exec("INSERT INTO kategorie (name) VALUES ('Musik')");
    for (int i = 1; i <= 10; ++i)
        exec("INSERT INTO medium (titel, autor, ort_fk, typ_fk, kategorie_fk) VALUES ('T" + std::to_string(i % 3)
             + "', 'A" + std::to_string(i % 4) + "', " + std::to_string(i % 2 + 1) + ", " + std::to_string(i % 2 + 1)
             + ", " + std::to_string(i % 2 + 1) + ")");
    struct Case {
        const char* column;
        QStringList Lists::*field;
        bool numeric;
    };
    const Case cases[] = {
        {"ID", &Lists::ids, true},          {"Titel", &Lists::titel, false},
        {"Autor", &Lists::autor, false},    {"Standort", &Lists::standort, false},
        {"Typ", &Lists::typ, false},        {"KATEGORIE", &Lists::kategorie, false},
    };
    for (const Case& c : cases) {
        for (bool descending : {false, true}) {
            const Lists l = sorted(c.column, descending);
            ASSERT_EQ(l.rows(), 10) << c.column;
            const QStringList values = l.*c.field;
            for (int i = 1; i < values.size(); ++i) {
                const bool inOrder = c.numeric ? (descending ? values[i - 1].toInt() >= values[i].toInt()
                                                             : values[i - 1].toInt() <= values[i].toInt())
                                               : (descending ? values[i - 1] >= values[i] : values[i - 1] <= values[i]);
                EXPECT_TRUE(inOrder) << c.column << (descending ? " desc " : " asc ") << values.join(',').toStdString();
            }
        }
    }
    const QStringList ids = sorted("id", false).ids;
    EXPECT_EQ(ids.indexOf("9") + 1, ids.indexOf("10")) << "9 before 10";
    EXPECT_EQ(dat_medium->qry_medlist_sort->sql().at(8), QStringLiteral("order by id asc"));
}

TEST_F(ListTest, SortColumnsOutsideTheListAreRefusedWithoutSql)
{
    addMedium("Bleibt", lookups);
    const QString before = dat_medium->qry_medlist_sort->sql().at(8);
    for (const AnsiString column : {"titel; DROP TABLE medium", "titel desc, (select 1)", "beschreibung", "", "`titel`"}) {
        Lists l;
        const QString message = failureOf([&] {
            daten.medlist_sort(l.ids, l.titel, l.autor, l.standort, l.typ, l.kategorie, column, false);
        });
        EXPECT_TRUE(message.endsWith(QStringLiteral(". Medien können nicht sortiert werden."))) << message.toStdString();
        EXPECT_EQ(l.rows(), 0);
        EXPECT_EQ(dat_medium->qry_medlist_sort->sql().at(8), before) << "no SQL was written";
    }
    EXPECT_EQ(count("medium"), 1);
}

TEST_F(ListTest, SearchPatternsAreBoundNotPasted)
{
    const int32_t plain = addMedium("Die Insel", lookups);
    const int32_t quote = addMedium("O'Brien erz\xE4hlt", lookups);
    const int32_t percent = addMedium("100% Baumwolle", lookups);
    const int32_t underscore = addMedium("_", lookups);
    keyword(plain, "Meer");
    keyword(plain, "Meerblick");
    keyword(quote, "Irland");
    keyword(percent, "100%");
    keyword(underscore, "");
    struct Case {
        AnsiString pattern;
        QStringList titles;
        QStringList keywordTitles;
    };
    const QString o = QStringLiteral("O'Brien erzählt");
    const Case cases[] = {
        {"%%", {"Die Insel", o, "100% Baumwolle", "_"}, {"Die Insel", o, "100% Baumwolle", "_"}},
        {"Die Insel", {"Die Insel"}, {""}},
        {"_", {"_"}, {""}},
        {"", {""}, {"_"}},
        {"O'Brien%", {o}, {""}},
        {"100%%", {"100% Baumwolle"}, {"100% Baumwolle"}},
        {"Meer%", {""}, {"Die Insel"}},
        {"' OR '1'='1", {""}, {""}},
        {"nichts", {""}, {""}},
    };
    for (const Case& c : cases) {
        QStringList titles = titleSearch(c.pattern).titel;
        QStringList keywordTitles = keywordSearch(c.pattern).titel;
        titles.sort();
        keywordTitles.sort();
        QStringList expectedTitles = c.titles;
        QStringList expectedKeywordTitles = c.keywordTitles;
        expectedTitles.sort();
        expectedKeywordTitles.sort();
        EXPECT_EQ(titles, expectedTitles) << c.pattern;
        EXPECT_EQ(keywordTitles, expectedKeywordTitles) << c.pattern;
    }
    EXPECT_EQ(count("medium"), 4);
}

TEST_F(ListTest, AnUnreachableServerGivesTheSuffixesAndTheNextCallWorks)
{
    addMedium("Da", lookups);
    Connection& c = *dat_medium->myc_medium;
    const unsigned port = c.port();
    daten.db_stop();
    c.setPort(1);
    struct Case {
        std::function<void(Lists&)> call;
        const char* suffix;
    };
    const Case cases[] = {
        {[&](Lists& l) { daten.get_mediumListe(l.ids, l.titel, l.autor, l.standort, l.typ, l.kategorie); },
         ". Medium kann nicht gelesen werden"},
        {[&](Lists& l) { daten.medlist_sort(l.ids, l.titel, l.autor, l.standort, l.typ, l.kategorie, "titel", true); },
         ". Medien können nicht sortiert werden."},
        {[&](Lists& l) { daten.med_such(l.ids, l.titel, l.autor, l.standort, l.typ, l.kategorie, "%%"); },
         ". Medien können nicht sortiert werden."},
        {[&](Lists& l) { daten.stichwort_such(l.ids, l.titel, l.autor, l.standort, l.typ, l.kategorie, "%%"); },
         ". Es wurde kein Suchergebnis gefunden."},
        {[&](Lists&) { daten.liste_open(); }, ". Liste kann nicht geöffnet werden"},
    };
    for (const Case& k : cases) {
        Lists l;
        const QString message = failureOf([&] { k.call(l); });
        EXPECT_EQ(message, QStringLiteral("Auf dem Rechner „%1“ antwortet kein Datenbankserver (Port 1) (Fehler 2002)")
                               .arg(QString::fromStdString(c.server()))
                               + QString::fromUtf8(k.suffix));
    }
    c.setPort(port);
    EXPECT_EQ(list().titel, QStringList{"Da"});
}

// The server ends a list after its columns went out (an administrator's KILL QUERY, its time limit):
// before the first row, while a sorted list is still being sorted, or after the first rows were
// sent. The list cut off is the operation's failure, never taken for a whole one, and the
// connection serves the next call.
TEST_F(ListTest, AListTheServerCutsOffIsAFailureNeverAShortList)
{
    for (const char* titel : {"Anfang", "Mitte", "Langsam", "Danach"})
        keyword(addMedium(titel, lookups), "Wort");
    slowDown("medlist", "Langsam", 60);
    struct Case {
        const char* what;
        std::function<void(Lists&)> call;
        const char* suffix;
    };
    const Case cases[] = {
        {"the whole list, cut off before its first row",
         [&](Lists& l) { daten.get_mediumListe(l.ids, l.titel, l.autor, l.standort, l.typ, l.kategorie); },
         ". Medium kann nicht gelesen werden"},
        {"a sorted list, cut off before its first row",
         [&](Lists& l) { daten.medlist_sort(l.ids, l.titel, l.autor, l.standort, l.typ, l.kategorie, "titel", false); },
         ". Medien können nicht sortiert werden."},
        {"a title search, cut off after its first rows",
         [&](Lists& l) { daten.med_such(l.ids, l.titel, l.autor, l.standort, l.typ, l.kategorie, "%%"); },
         ". Medien können nicht sortiert werden."},
        {"a keyword search, cut off after its first rows",
         [&](Lists& l) { daten.stichwort_such(l.ids, l.titel, l.autor, l.standort, l.typ, l.kategorie, "%%"); },
         ". Es wurde kein Suchergebnis gefunden."},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        std::future<bool> killed = std::async(std::launch::async, [&] { return killQueryWhenRunning("%from medlist%"); });
        Lists l;
        const QString message = failureOf([&] { k.call(l); });
        ASSERT_TRUE(killed.get());
        EXPECT_TRUE(message.endsWith(QStringLiteral(" (Fehler 1317)") + QString::fromUtf8(k.suffix))) << message.toStdString();
    }
    std::vector<int32_t> keys;
    EXPECT_EQ(daten.get_typ(keys), AnsiStringList{"Buch"});
}

TEST_F(ListTest, ABackslashIsACharacterOfThePatternLikeAnyOther)
{
    const int32_t path = addMedium("C:\\Daten\\Briefe", lookups);
    addMedium("C:Daten", lookups);
    const int32_t escaped = addMedium("100\\% echt", lookups);
    addMedium("100% Baumwolle", lookups);
    keyword(path, "C:\\\\Daten");
    keyword(escaped, "100\\\\%");
    struct Case {
        AnsiString pattern;
        QStringList titles;
    };
    const Case cases[] = {
        {"C:\\Daten%", {"C:\\Daten\\Briefe"}},
        {"%\\Briefe", {"C:\\Daten\\Briefe"}},
        {"C:\\Daten\\Briefe", {"C:\\Daten\\Briefe"}},
        {"C:_Daten%", {"C:\\Daten\\Briefe"}},
        {"C:Daten", {"C:Daten"}},
        {"100\\%%", {"100\\% echt"}},
        {"%\\%", {"100\\% echt", "C:\\Daten\\Briefe"}},
    };
    for (const Case& c : cases) {
        QStringList titles = titleSearch(c.pattern).titel;
        titles.sort();
        EXPECT_EQ(titles, c.titles) << c.pattern;
    }
    EXPECT_EQ(keywordSearch("C:\\Daten").titel, QStringList{"C:\\Daten\\Briefe"});
    EXPECT_EQ(keywordSearch("100\\%").titel, QStringList{"100\\% echt"});
}

TEST_F(ListTest, ALinkTheServerClosedIsReplacedBeforeTheNextCall)
{
    addMedium("Da", lookups);
    daten.liste_close();
    const std::string id = *scalarOnProgram("SELECT CONNECTION_ID()");
    exec("KILL CONNECTION " + id);
    EXPECT_EQ(list().titel, QStringList{"Da"});
    EXPECT_NE(*scalarOnProgram("SELECT CONNECTION_ID()"), id);
}

TEST_F(ListTest, GermanOrderInTheListEveryHeaderSortAndTheLookupLists)
{
    // Each discriminates: latin1_swedish puts umlauts and ß after Z, latin1_german1 takes ß for s,
    // latin1_german2 takes Ä for AE.
    const QStringList german = {"Adler", "Affe", QStringLiteral("Ärger"), "Fusion", QStringLiteral("Fußball"),
                                "Fussel", "Oder", "Ofen", QStringLiteral("Öl"), "Ozean", QStringLiteral("Übung"), "Udo",
                                "Uhr", QStringLiteral("Zauberflöte")};
    // Stored out of order, each word also as a location, type and category of its own.
    for (const int i : {13, 2, 7, 0, 11, 5, 9, 3, 12, 1, 8, 4, 10, 6}) {
        const std::string word = toAnsi(german[i]);
        exec("INSERT INTO standort (ort) VALUES ('" + word + "')");
        const std::string ort = *scalar("SELECT LAST_INSERT_ID()");
        exec("INSERT INTO mediumtyp (typ) VALUES ('" + word + "')");
        const std::string typ = *scalar("SELECT LAST_INSERT_ID()");
        exec("INSERT INTO kategorie (name) VALUES ('" + word + "')");
        const std::string kategorie = *scalar("SELECT LAST_INSERT_ID()");
        exec("INSERT INTO medium (titel, autor, ort_fk, typ_fk, kategorie_fk) VALUES ('" + word + "', '" + word + "', "
             + ort + ", " + typ + ", " + kategorie + ")");
    }
    QStringList reversed = german;
    std::reverse(reversed.begin(), reversed.end());

    EXPECT_EQ(list().titel, german);
    const struct {
        const char* column;
        QStringList Lists::*field;
    } columns[] = {{"Titel", &Lists::titel}, {"Autor", &Lists::autor}, {"Standort", &Lists::standort},
                   {"Typ", &Lists::typ}, {"Kategorie", &Lists::kategorie}};
    for (const auto& c : columns) {
        EXPECT_EQ(sorted(c.column, false).*c.field, german) << c.column;
        EXPECT_EQ(sorted(c.column, true).*c.field, reversed) << c.column;
    }
    // The lookup lists the editor offers, behind the names of SetUp's own rows.
    for (const auto& [lookup, own] : std::initializer_list<std::pair<AnsiStringList (Daten::*)(std::vector<int32_t>&), QString>>{
             {&Daten::get_standort, "Regal"}, {&Daten::get_typ, "Buch"}, {&Daten::get_kategorie, "Roman"}}) {
        std::vector<int32_t> keys;
        QStringList names = fromAnsi((daten.*lookup)(keys));
        names.removeOne(own);
        EXPECT_EQ(names, german);
    }
    // Keys and uniqueness still compare as the tables always did: only the order changed.
    EXPECT_EQ(*scalar("SELECT COLLATION(titel) FROM `" + schema + "`.medlist LIMIT 1"), "latin1_swedish_ci");
}

TEST_F(ListTest, TheCallerHearsWhenTheServerHasAnsweredBeforeAnyRow)
{
    addMedium("Eins", lookups);
    addMedium("Zwei", lookups);
    struct Case {
        const char* name;
        std::function<void(Lists&, const Daten::Answered&)> call;
    };
    const Case cases[] = {
        {"list", [&](Lists& l, const Daten::Answered& a) {
             daten.get_mediumListe(l.ids, l.titel, l.autor, l.standort, l.typ, l.kategorie, a);
         }},
        {"sort", [&](Lists& l, const Daten::Answered& a) {
             daten.medlist_sort(l.ids, l.titel, l.autor, l.standort, l.typ, l.kategorie, "titel", true, a);
         }},
        {"title search", [&](Lists& l, const Daten::Answered& a) {
             daten.med_such(l.ids, l.titel, l.autor, l.standort, l.typ, l.kategorie, "%", a);
         }},
        {"keyword search", [&](Lists& l, const Daten::Answered& a) {
             daten.stichwort_such(l.ids, l.titel, l.autor, l.standort, l.typ, l.kategorie, "%", a);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lists l;
        std::vector<int> rowsWhenAnswered;
        c.call(l, [&] { rowsWhenAnswered.push_back(l.rows()); });
        EXPECT_EQ(rowsWhenAnswered, std::vector<int>{0});
        EXPECT_GE(l.rows(), 1);
    }
    // A statement the server never answered tells nothing.
    Lists l;
    bool answered = false;
    failureOf([&] {
        daten.medlist_sort(l.ids, l.titel, l.autor, l.standort, l.typ, l.kategorie, "beschreibung", false,
                           [&] { answered = true; });
    });
    Connection& c = *dat_medium->myc_medium;
    const unsigned port = c.port();
    daten.db_stop();
    c.setPort(1);
    failureOf([&] { daten.get_mediumListe(l.ids, l.titel, l.autor, l.standort, l.typ, l.kategorie, [&] { answered = true; }); });
    c.setPort(port);
    EXPECT_FALSE(answered);
}

TEST_F(ListTest, AnUnreadListGivesWayToTheNextStatement)
{
    addMedium("Eins", lookups);
    daten.liste_open();
    // Another statement on the one connection while the opened list waits unread.
    std::vector<int32_t> keys;
    EXPECT_EQ(daten.get_typ(keys), AnsiStringList{"Buch"});
    EXPECT_FALSE(dat_medium->qry_get_mediumListe->active());
    addMedium("Zwei", lookups);
    EXPECT_EQ(list().titel, (QStringList{"Eins", "Zwei"})) << "read afresh";
    // Opened and closed unread: the next read works as ever.
    daten.liste_open();
    daten.liste_close();
    EXPECT_EQ(list().titel, (QStringList{"Eins", "Zwei"}));
}

TEST_F(ListTest, BothSearchesMatchAsAGermanReaderDoes)
{
    // The tables' own collation (latin1_swedish_ci) takes Y for Ü, "\" for Ä, "]" for Ö and "[" for Å.
    const struct {
        QString titel;
        QString keyword;  // as written inside an SQL literal
    } media[] = {
        {QStringLiteral("Über den Wolken"), QStringLiteral("Über")},
        {QStringLiteral("Ärger im Paradies"), QStringLiteral("Ärger")},
        {QStringLiteral("Öl"), QStringLiteral("Öl")},
        {QStringLiteral("Åland"), QStringLiteral("Åland")},
        {QStringLiteral("Yacht"), QStringLiteral("Yacht")},
        {QStringLiteral("C:\\Daten"), QStringLiteral("C:\\\\Daten")},
        {QStringLiteral("[eckig]"), QStringLiteral("[eckig]")},
        {QStringLiteral("Märchen"), QStringLiteral("Märchen")},
        {QStringLiteral("Straße"), QStringLiteral("Straße")},
    };
    for (const auto& m : media)
        keyword(addMedium(toAnsi(m.titel), lookups), toAnsi(m.keyword));
    struct Case {
        QString pattern;
        QStringList titles;  // found by either search
    };
    const Case cases[] = {
        {QStringLiteral("%y%"), {"Yacht"}},
        {QStringLiteral("%\\%"), {"C:\\Daten"}},
        {QStringLiteral("%]%"), {"[eckig]"}},
        {QStringLiteral("%[%"), {"[eckig]"}},
        {QStringLiteral("%ü%"), {QStringLiteral("Über den Wolken")}},
        {QStringLiteral("ÜBER%"), {QStringLiteral("Über den Wolken")}},
        {QStringLiteral("ärger%"), {QStringLiteral("Ärger im Paradies")}},
        {QStringLiteral("m_rchen"), {QStringLiteral("Märchen")}},
        {QStringLiteral("_l"), {QStringLiteral("Öl")}},
        {QStringLiteral("%ß%"), {QStringLiteral("Straße")}},
        // As in the order, accents aside: u finds Ü as a dictionary files it beside U.
        {QStringLiteral("%u%"), {QStringLiteral("Über den Wolken")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern.toStdString());
        QStringList titles = titleSearch(toAnsi(c.pattern)).titel;
        QStringList keywordTitles = keywordSearch(toAnsi(c.pattern)).titel;
        titles.sort();
        keywordTitles.sort();
        EXPECT_EQ(titles, c.titles);
        EXPECT_EQ(keywordTitles, c.titles);
    }
    // Keys and uniqueness still compare as the tables always did: only the searches changed.
    EXPECT_EQ(*scalar("SELECT COLLATION(wort) FROM `" + schema + "`.stichwort LIMIT 1"), "latin1_swedish_ci");
}

// A search word is taken as keywords are stored: the blanks around it typed by chance find
// nothing less.
TEST_F(ListTest, BothSearchesTakeTheWordWithoutTheBlanksAroundIt)
{
    keyword(addMedium("Berg", lookups), "Berg");
    addMedium("See", lookups);
    for (const char* pattern : {"Berg", " Berg", "Berg  ", "\tBerg \t"}) {
        SCOPED_TRACE(pattern);
        EXPECT_EQ(titleSearch(pattern).titel, QStringList{"Berg"});
        EXPECT_EQ(keywordSearch(pattern).titel, QStringList{"Berg"});
    }
}
