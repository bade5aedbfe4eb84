#include "ScriptedFacade.h"
#include "ServerControl.h"
#include "TestDb.h"

#include "db/Transaction.h"
#include "sys/Exception.h"

#include <QFile>
#include <QTemporaryDir>

#include <thread>

namespace {

const QString noFailure = QStringLiteral("<no failure>");

QString timedOut(unsigned seconds)
{
    return QStringLiteral("Der Datenbankserver „%1“ hat %2 Sekunden lang nicht geantwortet; die Verbindung wurde "
                          "getrennt (Fehler 2013)")
        .arg(QString::fromStdString(TestServer::get().host))
        .arg(seconds);
}

// Runs `whenCounted` once a report has counted its rows, before it reads the first.
class CountingFacade : public ScriptedFacade {
public:
    std::function<void()> whenCounted;

    std::unique_ptr<Progress> progress(QWidget*, const QString&) override
    {
        struct Counted : Progress {
            std::function<void()> counted;
            void setMaximum(int) override
            {
                if (counted)
                    std::exchange(counted, {})();
            }
            void setValue(int) override {}
            void show() override {}
            bool cancelled() override { return false; }
        };
        auto progress = std::make_unique<Counted>();
        progress->counted = std::exchange(whenCounted, {});
        return progress;
    }
};

} // namespace

// Each test may stop, restart or freeze the server it has to itself; before and after each
// test the server runs and answers, and the program waits for it as long as it usually does.
class OutageTest : public DbTest {
protected:
    void SetUp() override
    {
        ServerControl::restore();
        DbTest::SetUp();
    }
    void TearDown() override
    {
        ServerControl::restore();
        connection().setIoTimeout(Connection::defaultIoTimeoutSeconds);
        DbTest::TearDown();
    }

    Connection& connection() { return *dat_medium->myc_medium; }
    void restart()
    {
        ServerControl::down();
        ServerControl::up();
    }
    // The media types answer only after the server has slept a while, time enough to freeze it.
    void slowTypes()
    {
        exec("INSERT INTO mediumtyp (typ) VALUES ('langsam')");
        exec("RENAME TABLE mediumtyp TO mediumtyp_daten");
        exec("CREATE VIEW mediumtyp AS SELECT mediumtyp_pk, typ FROM mediumtyp_daten WHERE SLEEP(2) = 0");
    }
    void quickTypes()
    {
        exec("DROP VIEW mediumtyp");
        exec("RENAME TABLE mediumtyp_daten TO mediumtyp");
    }
};

TEST_F(OutageTest, TheFirstCallAfterARestartWorks)
{
    exec("INSERT INTO mediumtyp (typ) VALUES ('Buch')");
    struct Case {
        const char* what;
        std::function<void()> call;
    };
    const Case cases[] = {
        {"a read", [&] {
             std::vector<int32_t> keys;
             EXPECT_EQ(daten.get_typ(keys), (AnsiStringList{"Buch"}));
         }},
        {"a write", [&] { daten.kategorie_in("neu"); }},
        {"a table", [&] {
             daten.typ_open();
             EXPECT_EQ(dat_medium->myt_typ->rowCount(), 1);
             daten.typ_close();
         }},
        {"a schema change", [&] { connectProgram(schema); }},
    };
    for (const Case& c : cases) {
        daten.db_start();
        restart();
        EXPECT_EQ(failureOf(c.call), noFailure) << c.what;
    }
    EXPECT_EQ(count("kategorie"), 1);
}

TEST_F(OutageTest, WhileTheServerIsDownCallsFailAndTheFirstAfterItsReturnWorks)
{
    daten.db_start();
    ServerControl::down();
    std::vector<int32_t> keys;
    for (int i = 0; i < 2; ++i) {
        const QString message = failureOf([&] { daten.get_typ(keys); });
        EXPECT_EQ(message, QStringLiteral("Auf dem Rechner „%1“ antwortet kein Datenbankserver (Port %2) (Fehler 2002). "
                                          "Type Daten können nicht gelesen werden")
                               .arg(QString::fromStdString(TestServer::get().host))
                               .arg(TestServer::get().port));
        EXPECT_FALSE(connection().connected());
    }
    ServerControl::up();
    EXPECT_EQ(daten.get_typ(keys), (AnsiStringList{""}));
}

TEST_F(OutageTest, InsideATransactionALostLinkIsNeverReplaced)
{
    const QString lost =
        QStringLiteral("Die Verbindung zur Datenbank ist während einer Änderung abgebrochen; die Änderung wurde nicht "
                       "gespeichert (Fehler 2006)");
    {
        Transaction transaction(connection());
        daten.kategorie_in("vorher");
        restart();
        EXPECT_EQ(failureOf([&] { daten.kategorie_in("nachher"); }),
                  lost + QStringLiteral(". Neue Kategorie kann nicht in die DB geschrieben werden"));
        EXPECT_FALSE(connection().connected());
        EXPECT_EQ(failureOf([&] { transaction.commit(); }), lost + QStringLiteral(". Die Änderung kann nicht abgeschlossen werden"));
        EXPECT_FALSE(connection().connected());
    }
    daten.kategorie_in("danach");
    EXPECT_EQ(rows("SELECT name FROM kategorie"), (std::vector<SqlRow>{{"danach"}}));
}

TEST_F(OutageTest, AReportWhoseReadingLosesItsLinkSaysSoAndTheNextReportWorks)
{
    addMedium("Eins", addLookups());
    auto owned = std::make_unique<CountingFacade>();
    CountingFacade& facade = *owned;
    setWindowFacade(std::move(owned));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("inventar.pdf"));
    auto exportInventory = [&] {
        facade.pdfTitleAnswers.push_back(QStringLiteral("Infentar"));
        facade.saveAnswers.push_back(pdf);
        return failureOf([&] { daten.infentar_print(true); });
    };
    // Counted in the report's snapshot; the link is gone before the rows are read in it.
    facade.whenCounted = [&] { restart(); };
    EXPECT_EQ(exportInventory(), QStringLiteral("Die Verbindung zur Datenbank ist während des Lesens abgebrochen; "
                                                "bitte noch einmal versuchen (Fehler 2006). Infentar kann nicht gedruckt werden"));
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_FALSE(connection().connected());
    EXPECT_EQ(exportInventory(), noFailure);
    EXPECT_TRUE(QFile::exists(pdf));
    setWindowFacade(std::make_unique<ScriptedFacade>());
}

TEST_F(OutageTest, AServerFrozenDuringACallEndsItAfterTheTimeout)
{
    slowTypes();
    connection().setIoTimeout(3);
    daten.db_start();
    // Frozen as soon as the server works on the program's read.
    const std::string program = *scalarOnProgram("SELECT CONNECTION_ID()");
    std::thread freezer([&] {
        EXPECT_TRUE(waitUntilWorkingOn(program, "mediumtyp")) << "the read never reached the server";
        ServerControl::freeze();
    });
    std::vector<int32_t> keys;
    const QString message = failureOf([&] { daten.get_typ(keys); });
    freezer.join();
    ServerControl::thaw();
    EXPECT_EQ(message, timedOut(3) + QStringLiteral(". Type Daten können nicht gelesen werden"));
    EXPECT_FALSE(connection().connected());
    quickTypes();
    EXPECT_EQ(daten.get_typ(keys), (AnsiStringList{"langsam"}));
}

TEST_F(OutageTest, AWriteCutOffByAFrozenServerIsNotSentAgain)
{
    connection().setIoTimeout(2);
    daten.db_start();
    ServerControl::freeze();
    const QString message = failureOf([&] { daten.kategorie_in("einmal"); });
    ServerControl::thaw();
    EXPECT_EQ(message, timedOut(2) + QStringLiteral(". Neue Kategorie kann nicht in die DB geschrieben werden"));
    EXPECT_FALSE(connection().connected());
    daten.kategorie_in("danach");
    // The server may still run the write it received before it froze, but only once.
    EXPECT_LE(std::stoi(*scalar("SELECT COUNT(*) FROM kategorie WHERE name = 'einmal'")), 1);
    EXPECT_EQ(*scalar("SELECT COUNT(*) FROM kategorie WHERE name = 'danach'"), "1");
}

TEST_F(OutageTest, AnOpenTableKeepsItsRowsAndItsChangesReachTheServerAfterARestart)
{
    exec("INSERT INTO kategorie (name) VALUES ('Roman'), ('Krimi'), ('Lyrik')");
    daten.kategorie_open();
    Table& table = *dat_medium->myt_kategorie;
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"an edit", [&] {
             table.moveTo(1);
             table.setValue(1, AnsiString("Sachbuch"));
             table.post();
         }},
        {"an insert", [&] {
             table.insert();
             table.setValue(1, AnsiString("Neu"));
             table.post();
         }},
        {"a delete", [&] {
             table.moveTo(table.rowCount() - 1);
             table.deleteRecord();
         }},
    };
    for (const Case& c : cases) {
        restart();
        EXPECT_EQ(failureOf(c.change), noFailure) << c.what;
        EXPECT_TRUE(table.active()) << c.what;
    }
    std::vector<AnsiString> names;
    for (int row = 0; row < table.rowCount(); ++row)
        names.push_back(table.value(row, 1).value_or("NULL"));
    EXPECT_EQ(names, (std::vector<AnsiString>{"Roman", "Neu", "Sachbuch"}));
    EXPECT_EQ(rows("SELECT name FROM kategorie ORDER BY kategorie_pk"),
              (std::vector<SqlRow>{{"Roman"}, {"Sachbuch"}, {"Neu"}}));
    daten.kategorie_close();
}

TEST_F(OutageTest, AResultStillReadFromALostLinkGoesWithItAndOneHeldInMemoryStays)
{
    exec("INSERT INTO kategorie (name) VALUES ('a'), ('b'), ('c')");
    Query stored(connection(), {QStringLiteral("select name from kategorie order by name")});
    stored.open();
    Query streamed(connection(), {QStringLiteral("select name from kategorie order by name")});
    streamed.setStreaming(true);
    streamed.open();
    restart();
    std::vector<int32_t> keys;
    EXPECT_EQ(daten.get_kategorie(keys), (AnsiStringList{"a", "b", "c"}));
    EXPECT_FALSE(streamed.active());
    ASSERT_TRUE(stored.active());
    stored.next();
    EXPECT_EQ(stored.field(0).asAnsiString(), "b");
}
