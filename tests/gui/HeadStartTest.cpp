// The start as the entry point makes it: the settings file read once, the catalogue's list asked
// for ahead on a thread while the window is built, then the window created with the same reading.
// The window shows what it showed without the head start, and every failure gives the same boxes
// in the same order; the server may stop or hang while the program starts.
#include "GridText.h"
#include "GuiTest.h"
#include "Main_frm.h"
#include "ServerControl.h"
#include "StartAhead.h"
#include "Waiting.h"

#include "db/HeadStart.h"
#include "ui/StringGrid.h"
#include "ui/WindowSettings.h"

#include <QDir>

#include <atomic>
#include <future>

namespace {

// A dialog at the start, cancelled as a user who only looks would.
int cancelled(QDialog& dialog)
{
    dialog.reject();
    return dialog.result();
}

const QStringList catalogue{QStringLiteral("Abendland"), QStringLiteral("München"), QStringLiteral("Zauberberg")};

} // namespace

class HeadStartTest : public GuiTest {
protected:
    void SetUp() override
    {
        ServerControl::restore();
        GuiTest::SetUp();
        addCatalogue();
        writeSettings(testSettings());
    }
    void TearDown() override
    {
        ServerControl::restore();
        GuiTest::TearDown();
    }

    // What the user sees of one start: the boxes in their order, the titles in the grid and the
    // schema in the status bar.
    struct Seen {
        QStringList boxes;
        QStringList titles;
        QString schema;
        bool operator==(const Seen&) const = default;
    };

    // The start with a fresh data module, as the program starts; `ahead` as the entry point does.
    Seen start(bool ahead, const std::function<void()>& creating = {})
    {
        renewDataModule();
        facade->boxes.clear();
        facade->dialogScripts = {cancelled, cancelled};
        const std::optional<SettingsReading> settings = readStartSettings();
        if (ahead)
            if (std::unique_ptr<HeadStart> headStart = listAhead(settings, TestServer::get().port))
                dat_medium->myc_medium->takeHeadStart(std::move(headStart));
        if (creating)
            creating();
        Tfrm_main window(nullptr, settings);
        window.show();
        const Seen seen{boxTexts(), titles(*window.strg_main), window.statusPanelText(1)};
        window.close();
        return seen;
    }
};

TEST_F(HeadStartTest, TheWindowShowsTheListTheServerWorkedOnWhileItWasBuilt)
{
    renewDataModule();
    std::unique_ptr<HeadStart> headStart = listAhead(readStartSettings(), TestServer::get().port);
    ASSERT_NE(headStart, nullptr);
    ASSERT_TRUE(headStart->answered());
    // Changed after the server answered: the window shows the answer, not a list read again.
    exec("UPDATE medium SET titel = 'Später' WHERE titel = 'Abendland'");
    dat_medium->myc_medium->takeHeadStart(std::move(headStart));
    Tfrm_main window(nullptr, readStartSettings());
    window.show();
    EXPECT_EQ(boxTexts(), QStringList{});
    EXPECT_EQ(titles(*window.strg_main), catalogue);
    EXPECT_EQ(window.statusPanelText(1), QString::fromStdString(schema));
}

// Every way a start can go wrong gives the boxes it gave without the head start, in their order,
// and the window the same grid and status bar.
TEST_F(HeadStartTest, EveryFailedStartShowsTheSameBoxesAsWithoutIt)
{
    const QStringList settings = testSettings();
    const QString windowSettingsPath = home.path() + QStringLiteral("/config/kornadyne/multimedia.ini");
    const auto withLine = [&](int line, const QString& value) {
        QStringList changed = settings;
        changed[line] = value;
        writeSettings(changed);
    };
    const struct {
        const char* what;
        std::function<void()> prepare;
        std::function<void()> undo;
    } cases[] = {
        {"no settings file", [&] { QFile::remove(settingsPath()); }, [&] { writeSettings(settings); }},
        {"a file of three lines", [&] { writeSettings(settings.mid(0, 3)); }, [&] { writeSettings(settings); }},
        {"a folder in the file's place",
         [&] {
             QFile::remove(settingsPath());
             QDir().mkpath(settingsPath());
         },
         [&] {
             QDir(settingsPath()).removeRecursively();
             writeSettings(settings);
         }},
        {"a password the server refuses", [&] { withLine(1, QStringLiteral("falsch")); }, [&] { writeSettings(settings); }},
        {"an unknown server", [&] { withLine(2, QStringLiteral("gibtsnicht.invalid")); }, [&] { writeSettings(settings); }},
        {"a schema the server lacks", [&] { withLine(3, QStringLiteral("gibtsnicht")); }, [&] { writeSettings(settings); }},
        {"a schema without its list", [&] { exec("RENAME TABLE medlist TO medlist_weg"); },
         [&] { exec("RENAME TABLE medlist_weg TO medlist"); }},
        {"a schema without its list, window settings without their values",
         [&] {
             exec("RENAME TABLE medlist TO medlist_weg");
             QFile::remove(windowSettingsPath);
             WindowSettings().createKey();
         },
         [&] { exec("RENAME TABLE medlist_weg TO medlist"); }},
        {"a server that is down", [] { ServerControl::down(); }, [] { ServerControl::up(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare();
        const Seen without = start(false);
        c.undo();
        c.prepare();
        const Seen with = start(true);
        c.undo();
        EXPECT_EQ(with.boxes, without.boxes);
        EXPECT_FALSE(with.boxes.isEmpty());
        EXPECT_EQ(with.titles, without.titles);
        EXPECT_EQ(with.schema, without.schema);
    }
}

// The server stops for a moment while the program starts: down when the list is asked for ahead,
// or hung until the window is being built. The window holds every row when it first shows, and
// no box appears.
TEST_F(HeadStartTest, AServerThatAnswersLateGivesTheWholeListAndNoBox)
{
    ServerControl::down();
    const Seen afterDown = start(true, [] { ServerControl::up(); });
    EXPECT_EQ(afterDown, (Seen{{}, catalogue, QString::fromStdString(schema)}));

    ServerControl::freeze();
    std::atomic<bool> creating = false;
    std::future<void> thawing = std::async(std::launch::async, [&] {
        EXPECT_TRUE(pollUntil([&] { return creating.load(); }));
        ServerControl::thaw();
    });
    const Seen afterHang = start(true, [&] { creating = true; });
    thawing.get();
    EXPECT_EQ(afterHang, (Seen{{}, catalogue, QString::fromStdString(schema)}));
}
