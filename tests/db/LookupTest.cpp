/*
 * Tests the lookup functions of Daten for the typ, kategorie and standort tables against a live
 * database through the DbTest fixture. Readers return names and append keys, inserters return the
 * new key, and open/close drives the Table and DataSource objects on dat_medium. Each test acts
 * through daten and checks the result with SQL run by exec, scalar, rows and count on the
 * fixture's own connection. One test runs the program's insert on a second thread while that
 * connection holds a lock, to show the returned key is the program's own.
 */
#include "TestDb.h"
#include "Waiting.h"

#include "sys/Exception.h"

#include <algorithm>
#include <chrono>
#include <thread>

class LookupTest : public DbTest {};

TEST_F(LookupTest, EmptyTablesGiveOneEntryOfKeyZeroAndNoName)
{
    using Reader = AnsiStringList (Daten::*)(std::vector<int32_t>&);
    // Each reader is called through a member pointer. On an empty table it yields one entry, an
    // empty name, with key 0.
    for (Reader read : {&Daten::get_typ, &Daten::get_kategorie, &Daten::get_standort}) {
        std::vector<int32_t> keys;
        EXPECT_EQ((daten.*read)(keys), (AnsiStringList{""}));
        EXPECT_EQ(keys, (std::vector<int32_t>{0}));
    }
}

TEST_F(LookupTest, NamesInNameOrderKeysAppendedBehindTheCallersOwn)
{
    // The rows get keys 1 to 4 in insert order: Regal 1, Keller 2, NULL 3, Regal 4. The NULL name
    // sorts first and reads as empty, so keys come back 3, 2, then 1 and 4.
    exec("INSERT INTO standort (ort) VALUES ('Regal'), ('Keller'), (NULL), ('Regal')");
    std::vector<int32_t> keys = {99};
    EXPECT_EQ(daten.get_standort(keys), (AnsiStringList{"", "Keller", "Regal", "Regal"}));
    ASSERT_EQ(keys.size(), 5u);
    EXPECT_EQ(keys[0], 99);
    EXPECT_EQ(keys[1], 3);
    EXPECT_EQ(keys[2], 2);
    EXPECT_EQ((std::vector<int32_t>{keys[3], keys[4]}), (std::vector<int32_t>{1, 4})) << "server order of equal names";
    // A second read appends its four keys again rather than replacing: 5 plus 4 gives 9.
    daten.get_standort(keys);
    EXPECT_EQ(keys.size(), 9u);
}

TEST_F(LookupTest, NewEntriesReturnTheirOwnKeyEvenWithASecondWriter)
{
    // The first insert into an empty typ table returns key 1.
    EXPECT_EQ(daten.typ_in("Buch"), 1);
    // A second writer locks the end of the table: our insert takes its key, then waits. Meanwhile
    // the second writer adds a row under a larger key and, committing, lets ours through.
    exec("START TRANSACTION");
    exec("SELECT * FROM standort FOR UPDATE");
    // Only our connection's wait counts: other tests share the server and wait for their own locks.
    const std::string ourWait = "SELECT COUNT(*) FROM INFORMATION_SCHEMA.INNODB_TRX WHERE trx_state = 'LOCK WAIT'"
                                " AND trx_mysql_thread_id = " + *scalarOnProgram("SELECT CONNECTION_ID()");
    int32_t ours = 0;
    QString failure;
    // failureOf turns a thrown failure into its text, or "<no failure>" when none is thrown.
    std::thread program([&] { failure = failureOf([&] { ours = daten.standort_in("Unser Ort"); }); });
    // InnoDB renews what that table shows only once nobody has read it for a tenth of a second.
    EXPECT_TRUE(pollUntil([&] { return *scalar(ourWait) == "1"; }, std::chrono::milliseconds(200)))
        << "our insert never waited for the second writer";
    exec("INSERT INTO standort (ort) VALUES ('Fremder Ort')");
    exec("COMMIT");
    // The thread writes ours and failure through references, so both are read only after the join.
    program.join();
    EXPECT_EQ(failure, QStringLiteral("<no failure>"));
    // The returned key must name our row even though a larger key now exists.
    EXPECT_EQ(*scalar("SELECT ort FROM standort WHERE standort_pk = " + std::to_string(ours)), "Unser Ort");
    EXPECT_EQ(*scalar("SELECT ort FROM standort ORDER BY standort_pk DESC LIMIT 1"), "Fremder Ort");
}

TEST_F(LookupTest, TextIsSentUnchangedAndRefusalsCarryTheSuffix)
{
    // The text holds quotes, a backslash, a colon name, a semicolon, a comment dash and blanks at
    // both ends. It also holds a NUL, which is appended as a char because a literal would end
    // there. It must read back byte for byte.
    const AnsiString hostile = std::string("  O'Brien \\ \"x\" :name; DROP TABLE kategorie; -- ") + '\0' + "z  ";
    const int32_t key = daten.kategorie_in(hostile);
    std::vector<int32_t> keys;
    EXPECT_EQ(daten.get_kategorie(keys), (AnsiStringList{hostile}));
    EXPECT_EQ(keys, (std::vector<int32_t>{key}));

    try {
        // 151 characters is longer than the column, so the server refuses the insert and the
        // message ends with the inserter's suffix.
        daten.standort_in(std::string(151, 'x'));
        FAIL() << "a location longer than its column was stored";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.message().endsWith(QStringLiteral(". Neuer Standort kann nicht in die DB geschrieben werden")));
    }
}

TEST_F(LookupTest, EveryByteRoundTripsThroughALatin1Column)
{
    std::string all;
    // Bytes 0x20 to 0xFF make 224 characters, cut into chunks of 100, 100 and 24.
    for (int b = 0x20; b <= 0xFF; ++b)
        all += static_cast<char>(b);
    std::vector<std::string> chunks;
    for (size_t at = 0; at < all.size(); at += 100)
        chunks.push_back(all.substr(at, 100));
    for (const std::string& chunk : chunks)
        daten.kategorie_in(chunk);
    std::vector<int32_t> keys;
    AnsiStringList names = daten.get_kategorie(keys);
    std::sort(names.begin(), names.end());
    std::sort(chunks.begin(), chunks.end());
    EXPECT_EQ(names, chunks);
    // The third chunk gets key 3 and holds all.substr(200). Comparing hex proves its 24 bytes were
    // stored unchanged.
    EXPECT_EQ(*scalar("SELECT HEX(name) FROM kategorie WHERE kategorie_pk = 3"),
              QByteArray::fromStdString(all.substr(200)).toHex().toUpper().toStdString());
}

TEST_F(LookupTest, TableOpenCloseAndEditing)
{
    Table& table = *dat_medium->myt_kategorie;
    DataSource& source = *dat_medium->myds_kategorie;
    exec("INSERT INTO kategorie (name) VALUES ('Roman'), ('Sachbuch')");
    // Opening makes both the table and its data source active.
    daten.kategorie_open();
    EXPECT_TRUE(table.active());
    EXPECT_TRUE(source.enabled());
    table.moveTo(1);
    // A second open on an open table keeps the cursor where it was.
    daten.kategorie_open();
    EXPECT_EQ(table.currentRow(), 1) << "an open table stays as it is";

    // Column 1 holds the name and column 0 the key. Row 1 is key 2 here.
    table.setValue(1, AnsiString("Lyrik"));
    table.post();
    EXPECT_EQ(*scalar("SELECT name FROM kategorie WHERE kategorie_pk = 2"), "Lyrik");
    table.insert();
    table.setValue(1, AnsiString("Krimi"));
    table.post();
    // After post, the new row carries its server key 3 in column 0.
    EXPECT_EQ(*table.value(table.currentRow(), 0), "3");
    EXPECT_EQ(count("kategorie"), 3);

    table.moveTo(0);
    // This edit is never posted, so closing discards it and key 1 keeps its name.
    table.setValue(1, AnsiString("verworfen"));
    daten.kategorie_close();
    EXPECT_FALSE(table.active());
    EXPECT_FALSE(source.enabled());
    EXPECT_EQ(*scalar("SELECT name FROM kategorie WHERE kategorie_pk = 1"), "Roman");
    // Closing an already closed table does no harm.
    daten.kategorie_close();
    EXPECT_FALSE(source.enabled());
}

// Another PC works on the same table meanwhile: a row it deleted fails the change that meets it,
// and the table reads its rows anew; a column it added keeps its default.
TEST_F(LookupTest, AnOpenTableMeetsWhatAnotherWriterDid)
{
    exec("INSERT INTO kategorie (name) VALUES ('Roman'), ('Krimi')");
    // The added column is not set by the table. An appended row must still get its default of 7.
    exec("ALTER TABLE kategorie ADD COLUMN neu int NOT NULL DEFAULT 7");
    daten.kategorie_open();
    Table& table = *dat_medium->myt_kategorie;
    const std::function<void()> changes[] = {
        [&] {
            table.moveTo(1);
            table.setValue(1, AnsiString("Thriller"));
            table.post();
        },
        [&] {
            table.moveTo(1);
            table.deleteRecord();
        },
    };
    for (const auto& change : changes) {
        // Row 2 is put back before each pass (the previous pass deleted it), and refresh shows it
        // to the table before it vanishes again behind the table's back.
        exec("INSERT INTO kategorie (kategorie_pk, name) VALUES (2, 'Krimi') ON DUPLICATE KEY UPDATE name = 'Krimi'");
        table.refresh();
        exec("DELETE FROM kategorie WHERE kategorie_pk = 2");
        exec("INSERT INTO kategorie (name) VALUES ('Sachbuch')");
        try {
            change();
            ADD_FAILURE() << "a change that reached no row passed as done";
        } catch (const Exception& gone) {
            EXPECT_EQ(gone.cause(), Exception::Cause::RowGone);
            EXPECT_EQ(gone.message(),
                      QStringLiteral("Der Datensatz ist nicht mehr vorhanden: er wurde inzwischen an einem anderen PC gelöscht"));
        }
        // After the failure the table is back in Browse state, and it has reread the rows, which
        // now include Sachbuch.
        EXPECT_EQ(table.state(), Table::State::Browse);
        std::vector<AnsiString> names;
        for (int row = 0; row < table.rowCount(); ++row)
            names.push_back(*table.value(row, 1));
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<AnsiString>{"Roman", "Sachbuch"})) << "the table reads its rows anew";
        EXPECT_EQ(rows("SELECT name FROM kategorie ORDER BY name"), (std::vector<SqlRow>{{"Roman"}, {"Sachbuch"}}));
        // Removing Sachbuch lets the next pass start from the same two rows.
        exec("DELETE FROM kategorie WHERE name = 'Sachbuch'");
    }
    table.append();
    table.setValue(1, AnsiString("Lyrik"));
    table.post();
    EXPECT_EQ(rows("SELECT name, neu FROM kategorie WHERE name = 'Lyrik'"), (std::vector<SqlRow>{{"Lyrik", "7"}}));
    daten.kategorie_close();
}

TEST_F(LookupTest, DeletingAnEntryInUseIsRefusedByTheServer)
{
    // addMedium uses the one standort row, so the server refuses its deletion. The database and
    // the table both keep the row.
    const Lookups l = addLookups();
    addMedium("m", l);
    daten.standort_open();
    Table& table = *dat_medium->myt_standort;
    EXPECT_THROW(table.deleteRecord(), Exception);
    EXPECT_EQ(count("standort"), 1);
    EXPECT_EQ(table.rowCount(), 1);
    daten.standort_close();
}

TEST_F(LookupTest, TableSuffixesBeginWithABlankAndAPoint)
{
    // The views and tables that refer to mediumtyp go first, then mediumtyp itself.
    exec("DROP VIEW medlist");
    exec("DROP VIEW infentar");
    exec("DROP TABLE stichwort");
    exec("DROP TABLE medium");
    exec("DROP TABLE mediumtyp");
    try {
        daten.typ_open();
        FAIL();
    } catch (const Exception& e) {
        // The server's text comes first, then a blank, then the suffix that starts with a point.
        EXPECT_EQ(e.message(), QStringLiteral("Tabelle '%1.mediumtyp' existiert nicht (Fehler 1146) .Tabelle Typ kann "
                                              "nicht geöffnet werden")
                                   .arg(QString::fromStdString(schema)));
    }
    // A failed open leaves the table inactive.
    EXPECT_FALSE(dat_medium->myt_typ->active());
}
