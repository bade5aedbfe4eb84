#include "TestDb.h"

#include "sys/Exception.h"

using namespace std::string_literals;

class SchemaTest : public DbTest {
protected:
    std::vector<std::string> columnsOf(const std::string& table)
    {
        std::vector<std::string> columns;
        for (const SqlRow& row : rows("SELECT COLUMN_NAME, COLUMN_TYPE, IS_NULLABLE, COLUMN_KEY, EXTRA, "
                                      "COALESCE(COLUMN_DEFAULT, 'none') FROM INFORMATION_SCHEMA.COLUMNS "
                                      "WHERE TABLE_SCHEMA = '" + schema + "' AND TABLE_NAME = '" + table
                                      + "' ORDER BY ORDINAL_POSITION"))
            columns.push_back(str(row[0]) + " " + str(row[1]) + " " + str(row[2]) + " " + str(row[3]) + " "
                              + str(row[4]) + " " + str(row[5]));
        return columns;
    }
};

TEST_F(SchemaTest, TablesHaveTheirColumnsTypesAndKeys)
{
    EXPECT_EQ(columnsOf("kategorie"), (std::vector<std::string>{
        "kategorie_pk int(10) unsigned NO PRI auto_increment none", "name varchar(100) NO   none"}));
    EXPECT_EQ(columnsOf("mediumtyp"), (std::vector<std::string>{
        "mediumtyp_pk int(10) unsigned NO PRI auto_increment none", "typ varchar(100) YES   NULL"}));
    EXPECT_EQ(columnsOf("standort"), (std::vector<std::string>{
        "standort_pk int(10) unsigned NO PRI auto_increment none", "ort varchar(150) YES   NULL"}));
    EXPECT_EQ(columnsOf("medium"), (std::vector<std::string>{
        "medium_pk int(10) unsigned NO PRI auto_increment none",
        "titel varchar(200) NO   none",
        "autor varchar(100) YES   NULL",
        "ort_fk int(10) unsigned YES MUL  NULL",
        "beschreibung text YES   NULL",
        "jahr varchar(30) YES   NULL",
        "typ_fk int(10) unsigned NO MUL  none",
        "kategorie_fk int(10) unsigned NO MUL  none",
        "ausgeliehen varchar(150) YES   NULL",
        "datum datetime YES   NULL",
        "isbn varchar(50) YES   NULL",
        "tage int(4) YES   NULL"}));
    EXPECT_EQ(columnsOf("stichwort"), (std::vector<std::string>{
        "medium_fk int(10) unsigned NO PRI  none", "wort varchar(50) NO PRI  none"}));
}

TEST_F(SchemaTest, TablesAreLatin1InnoDbWithTheirComment)
{
    const auto tables = rows("SELECT TABLE_NAME, ENGINE, TABLE_COLLATION, TABLE_COMMENT, TABLE_TYPE FROM "
                             "INFORMATION_SCHEMA.TABLES WHERE TABLE_SCHEMA = '" + schema + "' ORDER BY TABLE_NAME");
    std::vector<std::string> seen;
    for (const SqlRow& t : tables)
        seen.push_back(str(t[0]) + " " + str(t[1]) + " " + str(t[2]) + " " + str(t[3]) + " " + str(t[4]));
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::string>{
        "infentar NULL NULL VIEW VIEW",
        "kategorie InnoDB latin1_swedish_ci  BASE TABLE",
        "medium InnoDB latin1_swedish_ci  BASE TABLE",
        "mediumtyp InnoDB latin1_swedish_ci  BASE TABLE",
        "medlist NULL NULL VIEW VIEW",
        "standort InnoDB latin1_swedish_ci Liste der Standorte BASE TABLE",
        "stichwort InnoDB latin1_swedish_ci  BASE TABLE"}));
}

TEST_F(SchemaTest, IndexesAndForeignKeys)
{
    std::vector<std::string> indexes;
    for (const SqlRow& r : rows("SELECT TABLE_NAME, INDEX_NAME, GROUP_CONCAT(COLUMN_NAME ORDER BY SEQ_IN_INDEX) "
                                "FROM INFORMATION_SCHEMA.STATISTICS WHERE TABLE_SCHEMA = '" + schema
                                + "' GROUP BY TABLE_NAME, INDEX_NAME ORDER BY TABLE_NAME, INDEX_NAME"))
        indexes.push_back(str(r[0]) + "." + str(r[1]) + "(" + str(r[2]) + ")");
    std::sort(indexes.begin(), indexes.end());
    EXPECT_EQ(indexes, (std::vector<std::string>{
        "kategorie.PRIMARY(kategorie_pk)", "medium.PRIMARY(medium_pk)", "medium.kategorie_fk(kategorie_fk)",
        "medium.ort_fk(ort_fk)", "medium.typ_fk(typ_fk)", "mediumtyp.PRIMARY(mediumtyp_pk)",
        "standort.PRIMARY(standort_pk)", "stichwort.PRIMARY(medium_fk,wort)", "stichwort.medium_fk(medium_fk)"}));

    std::vector<std::string> foreignKeys;
    for (const SqlRow& r : rows("SELECT k.CONSTRAINT_NAME, k.TABLE_NAME, k.COLUMN_NAME, k.REFERENCED_TABLE_NAME, "
                                "k.REFERENCED_COLUMN_NAME, c.DELETE_RULE FROM INFORMATION_SCHEMA.KEY_COLUMN_USAGE k "
                                "JOIN INFORMATION_SCHEMA.REFERENTIAL_CONSTRAINTS c ON c.CONSTRAINT_SCHEMA = "
                                "k.TABLE_SCHEMA AND c.CONSTRAINT_NAME = k.CONSTRAINT_NAME WHERE k.TABLE_SCHEMA = '"
                                + schema + "' ORDER BY k.CONSTRAINT_NAME"))
        foreignKeys.push_back(str(r[0]) + ": " + str(r[1]) + "." + str(r[2]) + " -> " + str(r[3]) + "."
                              + str(r[4]) + " " + str(r[5]));
    EXPECT_EQ(foreignKeys, (std::vector<std::string>{
        "kategorie_fk: medium.kategorie_fk -> kategorie.kategorie_pk RESTRICT",
        "medium_fk: stichwort.medium_fk -> medium.medium_pk RESTRICT",
        "ort_fk: medium.ort_fk -> standort.standort_pk RESTRICT",
        "typ_fk: medium.typ_fk -> mediumtyp.mediumtyp_pk RESTRICT"}));
}

TEST_F(SchemaTest, ViewsHaveTheirColumnsAndSkipMediaWithoutLocation)
{
    auto names = [&](const std::string& view) {
        std::vector<std::string> columns;
        for (const SqlRow& r : rows("SELECT COLUMN_NAME FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_SCHEMA = '"
                                    + schema + "' AND TABLE_NAME = '" + view + "' ORDER BY ORDINAL_POSITION"))
            columns.push_back(str(r[0]));
        return columns;
    };
    EXPECT_EQ(names("medlist"), (std::vector<std::string>{"id", "titel", "autor", "standort", "typ", "kategorie"}));
    EXPECT_EQ(names("infentar"), (std::vector<std::string>{"titel", "autor", "ort", "beschreibung", "jahr",
                                                            "ausgeliehen", "datum", "typ", "kategorie",
                                                            "ausleifrist", "r\xFC" "ckgabe"}));

    const Lookups l = addLookups();
    const int32_t lent = addMedium("Mit Ort", l);
    exec("UPDATE medium SET datum = '2024-03-01 10:00:00', tage = 60 WHERE medium_pk = " + std::to_string(lent));
    addMedium("Nie verliehen", l);
    exec("INSERT INTO medium (titel, typ_fk, kategorie_fk) VALUES ('Ohne Ort', " + std::to_string(l.typ) + ", "
         + std::to_string(l.kategorie) + ")");
    EXPECT_EQ(count("medium"), 3);
    EXPECT_EQ(count("medlist"), 2);
    const auto inventory = rows("SELECT titel, datum, `r\xFC" "ckgabe` FROM infentar ORDER BY titel");
    ASSERT_EQ(inventory.size(), 2u);
    EXPECT_EQ(str(inventory[0][1]), "01.03.2024");
    EXPECT_EQ(str(inventory[0][2]), "30.04.2024");
    EXPECT_EQ(str(inventory[1][1]), "06.01.2018");
    EXPECT_EQ(str(inventory[1][2]), "NULL");
}

TEST_F(SchemaTest, FirstKeysAreOne)
{
    EXPECT_EQ(daten.standort_in("Keller"), 1);
    EXPECT_EQ(daten.typ_in("CD"), 1);
    EXPECT_EQ(daten.kategorie_in("Musik"), 1);
    exec("INSERT INTO medium (titel, typ_fk, kategorie_fk, ort_fk) VALUES ('a', 1, 1, 1)");
    EXPECT_EQ(str(scalar("SELECT MAX(medium_pk) FROM medium")), "1");
}

TEST_F(SchemaTest, SchemaExistAnswersForPresentMissingAndQuotedNames)
{
    EXPECT_TRUE(daten.schema_exist(schema));
    EXPECT_FALSE(daten.schema_exist(schema + "_missing"));
    EXPECT_FALSE(daten.schema_exist("it's"));
    EXPECT_FALSE(daten.schema_exist(""));
}

TEST_F(SchemaTest, HostileSchemaNamesCreateExactlyThatSchema)
{
    const std::string base = "h" + schema.substr(schema.rfind('_') + 1);
    for (const std::string& hostile : {base + "_a`b"s, base + "_c'd"s, base + "`; DROP DATABASE `" + schema}) {
        daten.db_create(hostile);
        EXPECT_TRUE(scriptFailures.empty());
        EXPECT_TRUE(daten.schema_exist(hostile)) << hostile;
        exec("DROP DATABASE `" + std::string(QString::fromStdString(hostile).replace("`", "``").toStdString()) + "`");
    }
    EXPECT_TRUE(daten.schema_exist(schema));
    EXPECT_EQ(count("medium"), 0);
}

TEST_F(SchemaTest, CreateRefusesASchemaThatHoldsCatalogueTables)
{
    const Lookups l = addLookups();
    addMedium("bleibt", l);
    exec("INSERT INTO stichwort VALUES (1, 'wort')");
    try {
        daten.db_create(schema);
        FAIL() << "no failure";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.message().endsWith(QStringLiteral(". DB kann nicht angelegt werden."))) << e.message().toStdString();
    }
    EXPECT_EQ(count("stichwort"), 1);
    EXPECT_EQ(count("medium"), 1);
}

TEST_F(SchemaTest, AFailingCreateStatementRunsNoTableScript)
{
    // The program's connection stands in a catalogue with keywords; a table script run here
    // would drop them.
    const Lookups l = addLookups();
    exec("INSERT INTO stichwort VALUES (" + std::to_string(addMedium("m", l)) + ", 'wort')");
    try {
        daten.db_create("");
        FAIL() << "no failure";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.message().endsWith(QStringLiteral(". DB kann nicht angelegt werden.")));
    }
    EXPECT_TRUE(scriptFailures.empty());
    EXPECT_EQ(count("stichwort"), 1);
}

namespace {

std::string hexLiteral(const AnsiString& text)
{
    return "x'" + QByteArray::fromStdString(text).toHex().toStdString() + "'";
}

} // namespace

TEST_F(SchemaTest, KeywordsCompareAsTheKeywordTablesKeyDoes)
{
    const std::string medium = std::to_string(addMedium("m", addLookups()));
    // Every byte a keyword of its own: the key keeps the first of each group it takes for one.
    for (int byte = 1; byte < 256; ++byte)
        exec("INSERT IGNORE INTO stichwort VALUES (" + medium + ", " + hexLiteral(AnsiString(1, char(byte))) + ")");
    std::vector<AnsiString> keptFor(256);
    for (int byte = 1; byte < 256; ++byte)
        keptFor[byte] = *scalar("SELECT wort FROM stichwort WHERE medium_fk = " + medium + " AND wort = _latin1 "
                                + hexLiteral(AnsiString(1, char(byte))));
    for (int a = 1; a < 256; ++a)
        for (int b = a + 1; b < 256; ++b)
            EXPECT_EQ(stichwortKey(AnsiString(1, char(a))) == stichwortKey(AnsiString(1, char(b))),
                      keptFor[a] == keptFor[b])
                << std::hex << a << " " << b;

    struct Case {
        QString first;
        QString second;
        bool same;  // for the table's key
    };
    const Case cases[] = {
        {QStringLiteral("Über"), QStringLiteral("Yber"), true},
        {QStringLiteral("Ärger"), QStringLiteral("\\rger"), true},
        {QStringLiteral("Café"), QStringLiteral("cafe"), true},
        {QStringLiteral("Krimi  "), QStringLiteral("Krimi"), true},
        {QStringLiteral("Krimi\t"), QStringLiteral("Krimi"), false},
        {QStringLiteral("Öl"), QStringLiteral("Ol"), false},
        {QStringLiteral("Straße"), QStringLiteral("Strasse"), false},
        {QStringLiteral("Œuvre"), QStringLiteral("œuvre"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first.toStdString() + " / " + c.second.toStdString());
        exec("DELETE FROM stichwort");
        exec("INSERT INTO stichwort VALUES (" + medium + ", " + hexLiteral(toAnsi(c.first)) + ")");
        exec("INSERT IGNORE INTO stichwort VALUES (" + medium + ", " + hexLiteral(toAnsi(c.second)) + ")");
        EXPECT_EQ(count("stichwort") == 1, c.same);
        EXPECT_EQ(stichwortKey(toAnsi(c.first)) == stichwortKey(toAnsi(c.second)), c.same);
    }
}
