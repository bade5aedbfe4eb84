// The program in a home that other programs and accounts touch: what they leave in the place of
// the connection settings file, and window settings that no screen can show. The file cases hold
// the files' modes as for an ordinary user, also when the test runs as root.
#include "Db_frm.h"
#include "FileModes.h"
#include "GridText.h"
#include "GuiTest.h"
#include "Main_frm.h"
#include "ShownModally.h"
#include "UserInput.h"
#include "WindowNumbersCheck.h"

#include "ui/StringGrid.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

#include <array>
#include <optional>
#include <ostream>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString globalSuffix = QStringLiteral(". Es ist ein schwerer Ausnahmefehler aufgetreten.");
const QStringList catalogueTitles{QStringLiteral("Abendland"), QStringLiteral("München"),
                                  QStringLiteral("Zauberberg")};

QByteArray written(const QStringList& lines)
{
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1();
}

QByteArray bytesOf(const QString& file)
{
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("(unreadable)");
}

// The mode of what stands at the path itself, a link not followed; 0 when nothing does.
unsigned modeAt(const QString& file)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(file).constData(), &status) == 0 ? status.st_mode : 0;
}

void writeFile(const QString& file, const QByteArray& bytes, QFileDevice::Permissions permissions)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    out.close();
    ASSERT_TRUE(QFile::setPermissions(file, permissions));
}

constexpr auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr auto readableByAll = ownerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther;

} // namespace

class HomeFiles : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        homeBefore_ = qgetenv("HOME");
        qputenv("HOME", home.path().toUtf8());
    }
    void TearDown() override
    {
        qputenv("HOME", homeBefore_);
        GuiTest::TearDown();
    }

    // The user at the connection dialog: reads the fields it shows (user, password, server,
    // schema); then types the settings, tests them and confirms, or cancels without them.
    static std::function<int(QDialog&)> atTheDialog(const QStringList& shown, const std::optional<QStringList>& typed)
    {
        return [shown, typed](QDialog& dialog) {
            auto& db = dynamic_cast<Tfrm_db&>(dialog);
            ShownModally modal(db);
            EXPECT_EQ((QStringList{db.edt_user->text(), db.edt_pwd->text(), db.edt_server->text(),
                                   db.edt_schema->text()}),
                      shown);
            if (!typed) {
                clickButton(*db.btn_abbrechen);
                return db.result();
            }
            const std::array<QLineEdit*, 4> fields = {db.edt_user, db.edt_pwd, db.edt_server, db.edt_schema};
            for (size_t i = 0; i < fields.size(); ++i)
                retype(*fields[i], typed->at(qsizetype(i)));
            clickButton(*db.btn_test);
            EXPECT_TRUE(db.btn_ok->isEnabled()) << db.mem_db->toPlainText().toStdString();
            clickButton(*db.btn_ok);
            return db.result();
        };
    }
    QString cannotRead(const QString& reason) const
    {
        return QStringLiteral("error:Die Datei %1 kann nicht gelesen werden: %2").arg(settingsPath(), reason);
    }
    QString cannotWrite(const QString& reason) const
    {
        return QStringLiteral("error:Die Datei %1 kann nicht geschrieben werden: %2").arg(settingsPath(), reason)
            + globalSuffix;
    }
    void removeSettingsFile() const
    {
        QDir(settingsPath()).removeRecursively();
        QFile::remove(settingsPath());
    }

private:
    QByteArray homeBefore_;
};

// At the start the user is told once what is wrong with the file, and the connection dialog
// opens, empty, as it does when there is no file; OK puts a regular file of the user's own in
// its place. A folder is never replaced: OK says so, and the window stays as it was.
TEST_F(HomeFiles, AFileThatCannotBeReadIsNamedOnceAndTheDialogRepairsIt)
{
    addCatalogue();
    const QStringList lines = settingsLines(schema);
    QTemporaryDir other;
    ASSERT_TRUE(other.isValid());
    const QString foreign = other.filePath(QStringLiteral("fremd.dbs"));
    writeFile(foreign, "fremd\r\n", readableByAll);
    struct Case {
        const char* what;
        std::function<void()> leave;  // what another program left in the file's place
        QString reason;
        bool folder = false;
    };
    const Case cases[] = {
        {"folder", [&] { writeFile(settingsPath() + QStringLiteral("/inhalt"), "bleibt", readableByAll); },
         QStringLiteral("An ihrer Stelle steht ein Ordner."), true},
        {"own file without the right to read it",
         [&] { writeFile(settingsPath(), written(lines), QFileDevice::WriteOwner); },
         QStringLiteral("Der Zugriff ist nicht erlaubt.")},
        {"file of another account", [&] {
             writeFile(settingsPath(), written(lines), ownerOnly);
             ASSERT_EQ(::chown(QFile::encodeName(settingsPath()).constData(), nobodyId, nobodyId), 0);
         }, QStringLiteral("Der Zugriff ist nicht erlaubt.")},
        {"link out of the home", [&] { ASSERT_TRUE(QFile::link(foreign, settingsPath())); },
         QStringLiteral("Sie ist eine symbolische Verknüpfung auf %1, außerhalb Ihres persönlichen Ordners.")
             .arg(QFileInfo(foreign).canonicalFilePath())},
        {"named pipe", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(settingsPath()).constData(), 0600), 0); },
         QStringLiteral("An ihrer Stelle steht keine gewöhnliche Datei.")},
    };
    const QStringList empty(4, QString());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        removeSettingsFile();
        ASSERT_TRUE(QDir().mkpath(QFileInfo(settingsPath()).absolutePath()));
        c.leave();
        renewDataModule();
        facade->boxes.clear();
        facade->dialogScripts = {atTheDialog(empty, lines)};
        FileModesHold asUser;
        Tfrm_main window;
        window.show();
        EXPECT_TRUE(facade->dialogScripts.empty()) << "the dialog opened at the start";
        if (c.folder) {
            EXPECT_EQ(boxTexts(), (QStringList{cannotRead(c.reason), cannotWrite(c.reason)}));
            EXPECT_EQ(bytesOf(settingsPath() + QStringLiteral("/inhalt")), QByteArray("bleibt"));
            EXPECT_EQ(titles(*window.strg_main), QStringList{QString()});
            EXPECT_EQ(window.statusPanelText(1), QString());
        } else {
            EXPECT_EQ(boxTexts(), QStringList{cannotRead(c.reason)});
            EXPECT_EQ(modeAt(settingsPath()), S_IFREG | 0600u);
            EXPECT_EQ(bytesOf(settingsPath()), written(lines));
            EXPECT_EQ(titles(*window.strg_main), catalogueTitles);
            EXPECT_EQ(window.statusPanelText(1), QString::fromStdString(schema));
        }
        EXPECT_EQ(bytesOf(foreign), QByteArray("fremd\r\n"));
        EXPECT_EQ(modeAt(foreign), S_IFREG | 0644u);

        // The command opens the dialog again: from the new file, or empty after the same message.
        facade->boxes.clear();
        facade->dialogScripts = {atTheDialog(c.folder ? empty : lines, std::nullopt)};
        clickRibbon(*window.rib_main, window.act_bank);
        EXPECT_TRUE(facade->dialogScripts.empty());
        EXPECT_EQ(boxTexts(), c.folder ? QStringList{cannotRead(c.reason)} : QStringList());
        window.close();
    }
}

// A first start where a folder stands in the file's place: the user types the settings, tests them
// and confirms, and hears once that they cannot be stored. The connection stays without settings,
// as before the dialog, and is not opened when the window appears: nothing is said about a user
// name. The same from the ribbon; once the folder is gone, OK stores the settings and connects.
TEST_F(HomeFiles, AtAFirstStartSettingsThatCannotBeStoredAreSaidOnceAndNoConnectionIsOpened)
{
    addCatalogue();
    const QStringList lines = settingsLines(schema);
    const QString reason = QStringLiteral("An ihrer Stelle steht ein Ordner.");
    writeFile(settingsPath() + QStringLiteral("/inhalt"), "bleibt", readableByAll);
    renewDataModule();
    const Connection& connection = *dat_medium->myc_medium;
    const QStringList empty(4, QString());
    auto expectNoConnection = [&](const Tfrm_main& window) {
        EXPECT_FALSE(connection.connected());
        EXPECT_EQ(connection.username(), AnsiString());
        EXPECT_EQ(titles(*window.strg_main), QStringList{QString()});
        EXPECT_EQ(window.statusPanelText(1), QString());
        EXPECT_EQ(bytesOf(settingsPath() + QStringLiteral("/inhalt")), QByteArray("bleibt"));
    };
    FileModesHold asUser;

    facade->dialogScripts = {atTheDialog(empty, lines)};
    Tfrm_main window;
    window.show();
    EXPECT_TRUE(facade->dialogScripts.empty());
    EXPECT_EQ(boxTexts(), (QStringList{cannotRead(reason), cannotWrite(reason)}));
    expectNoConnection(window);

    facade->boxes.clear();
    facade->dialogScripts = {atTheDialog(empty, lines)};
    clickRibbon(*window.rib_main, window.act_bank);
    EXPECT_TRUE(facade->dialogScripts.empty());
    EXPECT_EQ(boxTexts(), (QStringList{cannotRead(reason), cannotWrite(reason)}));
    expectNoConnection(window);

    removeSettingsFile();
    facade->boxes.clear();
    facade->dialogScripts = {atTheDialog(empty, lines)};
    clickRibbon(*window.rib_main, window.act_bank);
    EXPECT_TRUE(facade->dialogScripts.empty());
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("error:Datenbankdatei wird nicht gefunden!")});
    EXPECT_EQ(bytesOf(settingsPath()), written(lines));
    EXPECT_EQ(titles(*window.strg_main), catalogueTitles);
    EXPECT_EQ(window.statusPanelText(1), QString::fromStdString(schema));
}

// A link into the user's own home (a dotfile manager's, say) is read; OK then puts the user's
// own file in the place of the link and leaves the file it led to as it was.
TEST_F(HomeFiles, ALinkIntoTheHomeIsReadAndOkPutsAFileInItsPlace)
{
    addCatalogue();
    const QStringList lines = settingsLines(schema);
    const QString dotfile = home.path() + QStringLiteral("/dotfiles/multimedia.dbs");
    writeFile(dotfile, written(lines), readableByAll);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(settingsPath()).absolutePath()));
    ASSERT_TRUE(QFile::link(QStringLiteral("../dotfiles/multimedia.dbs"), settingsPath()));
    daten.db_stop();

    Tfrm_main window;
    window.show();
    EXPECT_TRUE(facade->boxes.empty()) << boxTexts().join('\n').toStdString();
    EXPECT_EQ(titles(*window.strg_main), catalogueTitles);

    facade->dialogScripts = {atTheDialog(lines, lines)};
    clickRibbon(*window.rib_main, window.act_bank);
    EXPECT_TRUE(facade->dialogScripts.empty());
    EXPECT_TRUE(facade->boxes.empty()) << boxTexts().join('\n').toStdString();
    EXPECT_EQ(modeAt(settingsPath()), S_IFREG | 0600u);
    EXPECT_EQ(bytesOf(settingsPath()), written(lines));
    EXPECT_EQ(modeAt(dotfile), S_IFREG | 0644u);
    EXPECT_EQ(bytesOf(dotfile), written(lines));
    EXPECT_EQ(titles(*window.strg_main), catalogueTitles);
}

// The user tests another schema in the dialog (it is created) and confirms, but the settings
// cannot be stored: one message, and the window goes on with the connection it had, as after
// "Abbrechen"; status bar and grid stay.
TEST_F(HomeFiles, SettingsThatCannotBeWrittenLeaveTheWindowOnItsConnection)
{
    addCatalogue();
    const QStringList lines = settingsLines(schema);
    writeSettings(lines);
    const QString data = QFileInfo(settingsPath()).absolutePath();
    struct Case {
        const char* what;
        std::function<void()> leave;  // what happens to the file or its folder while the window is open
        QStringList shown;            // what the dialog then shows
        QString reason;
        bool folder = false;
    };
    const Case cases[] = {
        {"folder that may not be written",
         [&] { ASSERT_TRUE(QFile::setPermissions(data, QFileDevice::ReadOwner | QFileDevice::ExeOwner)); }, lines,
         QStringLiteral("Der Zugriff ist nicht erlaubt.")},
        {"folder put in the file's place", [&] {
             removeSettingsFile();
             writeFile(settingsPath() + QStringLiteral("/inhalt"), "bleibt", readableByAll);
         }, QStringList(4, QString()), QStringLiteral("An ihrer Stelle steht ein Ordner."), true},
    };
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string other = schema + "_" + std::to_string(++run);
        daten.db_stop();
        facade->boxes.clear();
        FileModesHold asUser;
        Tfrm_main window;
        window.show();
        ASSERT_EQ(titles(*window.strg_main), catalogueTitles);
        c.leave();

        facade->confirmAnswers = {true};
        facade->dialogScripts = {atTheDialog(c.shown, settingsLines(other))};
        clickRibbon(*window.rib_main, window.act_bank);
        EXPECT_TRUE(facade->dialogScripts.empty());
        EXPECT_TRUE(daten.schema_exist(other)) << "the test in the dialog created it";
        QStringList expected{QStringLiteral("confirm:Datanbank existiert nicht, soll sie angelegt werden?"),
                             cannotWrite(c.reason)};
        if (c.folder)
            expected.prepend(cannotRead(c.reason));
        EXPECT_EQ(boxTexts(), expected);
        EXPECT_EQ(*scalarOnProgram("SELECT DATABASE()"), schema);
        EXPECT_EQ(*scalarOnProgram("SELECT COUNT(*) FROM medium"), "3");
        EXPECT_EQ(window.statusPanelText(1), QString::fromStdString(schema));
        EXPECT_EQ(titles(*window.strg_main), catalogueTitles);
        if (c.folder) {
            EXPECT_EQ(bytesOf(settingsPath() + QStringLiteral("/inhalt")), QByteArray("bleibt"));
        } else {
            EXPECT_EQ(bytesOf(settingsPath()), written(lines));
        }
        QFile::setPermissions(data, readableByAll | QFileDevice::ExeOwner);
        window.close();
        exec("DROP DATABASE `" + other + "`");
    }
}

// Window settings that another program, or a screen that is gone, left behind: the window opens
// whole on the screen in a size it can have, with columns the header shows, and the close
// stores what the window then really is.
TEST_F(HomeFiles, WindowNumbersNoScreenCanShowGiveAWindowOnTheScreen)
{
    writeSettings(settingsLines(schema));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_EQ(screen, QRect(0, 0, 800, 800)) << "the offscreen platform's screen";
    const auto& some = someColumns;
    expectWindows(
        {
            {"as closed", windowNumbers(40, 50, 700, 500, some), {50, 40, 700, 500}, some},
            {"negative size: the size the window has, narrowed to the screen", windowNumbers(10, 10, -500, -1, some),
             {0, 10, 800, 635}, some},
            {"largest numbers", allWindowNumbers(std::numeric_limits<int32_t>::max()), screen, defaultColumns},
            {"smallest numbers", allWindowNumbers(std::numeric_limits<int32_t>::min()), {0, 0, 800, 635},
             defaultColumns},
            {"off every screen", windowNumbers(-5000, 90000, 600, 400, some), {200, 0, 600, 400}, some},
            {"title bar above the screen", windowNumbers(-30, 50, 600, 400, some), {50, 0, 600, 400}, some},
            {"columns no screen shows, or hidden", {40, 50, 700, 500, -1, 100000, 801, 0, 800, 120},
             {50, 40, 700, 500}, {30, 250, 150, 250, 800, 120}},
        },
        [] {
            auto window = std::make_unique<Tfrm_main>();
            window->show();
            return window;
        });
    EXPECT_TRUE(facade->boxes.empty()) << boxTexts().join('\n').toStdString();
}
