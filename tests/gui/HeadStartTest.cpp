// The start as the entry point makes it (see StartTest), with the list asked for ahead and without.
// The list sent ahead is the connection's first attempt, not an extra one: the window shows what
// it showed without it, every failure gives the same boxes in the same order after the same
// waits, and the server sees as many logins and statements; the server may stop or hang while
// the program starts.
#include "ServerControl.h"
#include "StartTest.h"
#include "Waiting.h"

#include "ui/WindowSettings.h"

#include <QDir>

#include <atomic>
#include <future>

namespace {

const QStringList catalogue{QStringLiteral("Abendland"), QStringLiteral("München"), QStringLiteral("Zauberberg")};

} // namespace

class HeadStartTest : public StartTest {
protected:
    void SetUp() override
    {
        ServerControl::restore();
        StartTest::SetUp();
        addCatalogue();
        writeSettings(testSettings());
    }
    void TearDown() override
    {
        ServerControl::restore();
        StartTest::TearDown();
    }

    // What the server counted: logins tried, logins refused, statements that read.
    struct Counted {
        long long connections = 0;
        long long refused = 0;
        long long selects = 0;
        bool operator==(const Counted&) const = default;
    };
    Counted counted()
    {
        const auto value = [this](const char* name) {
            return std::stoll(*scalar(std::string("SELECT VARIABLE_VALUE FROM information_schema.GLOBAL_STATUS "
                                                  "WHERE VARIABLE_NAME = '")
                                      + name + "'"));
        };
        return {value("CONNECTIONS"), value("ACCESS_DENIED_ERRORS"), value("COM_SELECT")};
    }
    // A start and what the server counted of it.
    std::pair<Seen, Counted> countedStart(bool ahead)
    {
        const Counted before = counted();
        const Seen seen = start(ahead);
        const Counted after = counted();
        return {seen, {after.connections - before.connections, after.refused - before.refused,
                       after.selects - before.selects}};
    }

    // The TCP connections to the test server that its machine has accepted, whether the server has
    // taken them up or not.
    static int linksToTheServer()
    {
        QFile table(QStringLiteral("/proc/net/tcp"));
        if (!table.open(QIODevice::ReadOnly))
            return 0;
        const QByteArray server = QByteArray::number(TestServer::get().port, 16).toUpper().rightJustified(4, '0');
        int links = 0;
        for (const QByteArray& line : table.readAll().split('\n')) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            // Established, from this machine's side: the remote address ends in the server's port.
            if (fields.size() > 3 && fields[3] == "01" && fields[2].endsWith(":" + server))
                ++links;
        }
        return links;
    }

};

// Every way a start can go wrong gives the boxes it gave without the head start, in their order,
// and the window the same grid and status bar; the server sees the same logins and statements.
TEST_F(HeadStartTest, EveryFailedStartShowsTheSameBoxesAsWithoutIt)
{
    const QStringList settings = testSettings();
    const QString windowSettingsPath = home.path() + QStringLiteral("/config/kornadyne/multimedia.ini");
    const auto withLine = [&](int line, const QString& value) {
        QStringList changed = settings;
        changed[line] = value;
        writeSettings(changed);
    };
    const auto asStored = [&] { writeSettings(settings); };
    const struct {
        const char* what;
        std::function<void()> prepare;
        std::function<void()> undo;
        bool serverRuns = true;
    } cases[] = {
        {"no settings file", [&] { QFile::remove(settingsPath()); }, asStored},
        {"a file of three lines", [&] { writeSettings(settings.mid(0, 3)); }, asStored},
        {"a folder in the file's place",
         [&] {
             QFile::remove(settingsPath());
             QDir().mkpath(settingsPath());
         },
         [&] {
             QDir(settingsPath()).removeRecursively();
             writeSettings(settings);
         }},
        {"a password the server refuses", [&] { withLine(1, QStringLiteral("falsch")); }, asStored},
        // The client library would cut the name at the NUL byte and log in as what is left.
        {"a user name with a NUL byte", [&] { withLine(0, settings[0] + QChar(0) + QStringLiteral("x")); }, asStored},
        {"an unknown server", [&] { withLine(2, QStringLiteral("gibtsnicht.invalid")); }, asStored},
        {"a schema the server lacks", [&] { withLine(3, QStringLiteral("gibtsnicht")); }, asStored},
        {"a schema without its list", [&] { exec("RENAME TABLE medlist TO medlist_weg"); },
         [&] { exec("RENAME TABLE medlist_weg TO medlist"); }},
        {"a schema without its list, window settings without their values",
         [&] {
             exec("RENAME TABLE medlist TO medlist_weg");
             QFile::remove(windowSettingsPath);
             WindowSettings().createKey();
         },
         [&] { exec("RENAME TABLE medlist_weg TO medlist"); }},
        {"a server that is down", [] { ServerControl::down(); }, [] { ServerControl::up(); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare();
        const auto [without, countedWithout] = c.serverRuns ? countedStart(false) : std::pair{start(false), Counted{}};
        c.undo();
        c.prepare();
        const auto [with, countedWith] = c.serverRuns ? countedStart(true) : std::pair{start(true), Counted{}};
        c.undo();
        EXPECT_EQ(with.boxes, without.boxes);
        EXPECT_FALSE(with.boxes.isEmpty());
        EXPECT_EQ(with.titles, without.titles);
        EXPECT_EQ(with.schema, without.schema);
        EXPECT_EQ(countedWith.connections, countedWithout.connections) << "logins tried";
        EXPECT_EQ(countedWith.refused, countedWithout.refused) << "logins refused";
        EXPECT_EQ(countedWith.selects, countedWithout.selects) << "statements that read";
    }
}

// A start that works sends the list once and logs in once, with the head start as without it.
TEST_F(HeadStartTest, TheListGoesToTheServerOnce)
{
    const auto [without, countedWithout] = countedStart(false);
    const auto [with, countedWith] = countedStart(true);
    EXPECT_EQ(with, (Seen{{}, catalogue, QString::fromStdString(schema)}));
    EXPECT_EQ(with, without);
    EXPECT_EQ(countedWith, countedWithout);
    EXPECT_EQ(countedWith.connections, 1);
}

// A server that takes connections and never answers (frozen): each try waits one connect timeout,
// the head start's as the first, so the first box comes after one wait, not two.
TEST_F(HeadStartTest, AFrozenServerIsWaitedForOncePerTry)
{
    connectTimeout = 3;
    ServerControl::freeze();
    const Seen without = start(false);
    const std::vector<double> secondsWithout = boxSeconds;
    const Seen with = start(true);
    ServerControl::thaw();
    EXPECT_EQ(with, without);
    ASSERT_EQ(with.boxes.size(), 2);
    for (const std::vector<double>& seconds : {secondsWithout, boxSeconds}) {
        EXPECT_LT(seconds[0], 2.0 * connectTimeout) << "the first box after one wait";
        EXPECT_LT(seconds[1], 3.0 * connectTimeout) << "the second box after one more";
    }
}

// Another PC holds the catalogue's table, so the list waits for it: the statement sent ahead is
// the first try and waits one I/O timeout; the show tries once more, as it does without it.
TEST_F(HeadStartTest, AListTheServerHoldsBackIsWaitedForOncePerTry)
{
    ioTimeout = 3;
    exec("LOCK TABLES medium WRITE");
    const Seen without = start(false);
    const std::vector<double> secondsWithout = boxSeconds;
    const Seen with = start(true);
    exec("UNLOCK TABLES");
    EXPECT_EQ(with, without);
    ASSERT_EQ(with.boxes.size(), 2);
    EXPECT_TRUE(with.boxes[0].endsWith(QStringLiteral("hat 3 Sekunden lang nicht geantwortet; die Verbindung wurde "
                                                      "getrennt (Fehler 2013). Medium kann nicht gelesen werden. Es ist "
                                                      "ein schwerer Ausnahmefehler aufgetreten.")))
        << with.boxes[0].toStdString();
    for (const std::vector<double>& seconds : {secondsWithout, boxSeconds}) {
        EXPECT_LT(seconds[0], 2.0 * ioTimeout) << "the first box after one wait";
        EXPECT_LT(seconds[1], 3.0 * ioTimeout) << "the second box after one more";
    }
}

// The server ends the list after its columns went out, before the first row (an administrator's
// KILL QUERY, its time limit): the start says so as it says any failed list, and the grid shows
// no catalogue, whether the list went ahead or not.
TEST_F(HeadStartTest, AListTheServerCutsOffIsSaidAndNotShown)
{
    slowDown("medlist", "Abendland", 60);
    for (const bool ahead : {false, true}) {
        SCOPED_TRACE(ahead ? "ahead" : "not ahead");
        std::atomic<bool> ended = false;
        std::future<int> kills = std::async(std::launch::async, [&] {
            int killed = 0;
            EXPECT_TRUE(pollUntil([&] {
                killed += killQueries("%from medlist%");
                return ended.load();
            }));
            return killed;
        });
        const Seen seen = start(ahead);
        ended = true;
        EXPECT_GE(kills.get(), 1);
        const QString cutOff = QStringLiteral(" (Fehler 1317)");
        ASSERT_EQ(seen.boxes.size(), 2) << seen.boxes.join('\n').toStdString();
        EXPECT_TRUE(seen.boxes[0].endsWith(cutOff + QStringLiteral(". Medium kann nicht gelesen werden. Es ist ein "
                                                                  "schwerer Ausnahmefehler aufgetreten.")))
            << seen.boxes[0].toStdString();
        EXPECT_TRUE(seen.boxes[1].endsWith(cutOff + QStringLiteral(". Liste kann nicht geöffnet werden. "
                                                                  "App-Einstellungen können nicht rekonstruiert werden.. "
                                                                  "Es ist ein schwerer Ausnahmefehler aufgetreten.")))
            << seen.boxes[1].toStdString();
        EXPECT_EQ(seen.titles, QStringList{""});
        EXPECT_EQ(seen.schema, QString());
    }
}

// The server stops for a moment while the program starts. Down when the list is asked for ahead:
// that try failed, and its failure is said where creation says it, without another try at once;
// the show's own try then finds the server. Hung while the list is asked for: the start waits
// for it, the window holds every row when it first shows, and no box appears.
TEST_F(HeadStartTest, AServerThatAnswersLateIsMetAsTheFirstTryMetIt)
{
    ServerControl::down();
    const Seen downAtTheTry = start(false);
    const Seen afterDown = start(true, [] { ServerControl::up(); });
    EXPECT_EQ(afterDown.boxes, downAtTheTry.boxes.mid(0, 1));
    EXPECT_TRUE(afterDown.boxes.value(0).contains(QStringLiteral("antwortet kein Datenbankserver")))
        << afterDown.boxes.join('\n').toStdString();
    EXPECT_EQ(afterDown.schema, QString());

    ServerControl::freeze();
    const int linked = linksToTheServer();
    // The frozen server's system takes the connection; the server itself answers once it runs.
    std::future<void> thawing = std::async(std::launch::async, [&] {
        EXPECT_TRUE(pollUntil([&] { return linksToTheServer() > linked; }));
        ServerControl::thaw();
    });
    const Seen afterHang = start(true);
    thawing.get();
    EXPECT_EQ(afterHang, (Seen{{}, catalogue, QString::fromStdString(schema)}));
}
