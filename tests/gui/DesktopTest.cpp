// The program on a desktop with a window manager (the CTest fixture's Xvfb and openbox): window
// frames, titles, stacking and modality, as a user sees them. The user's mouse and keyboard are
// xdotool's, sent through the X server like a person's.
#include "Application.h"
#include "Db_frm.h"
#include "DialogScripts.h"
#include "GuiTest.h"
#include "LookupEditor.h"
#include "Main_frm.h"
#include "Medium_frm.h"
#include "ModalWindows.h"
#include "ShownModally.h"
#include "StartAhead.h"
#include "UserInput.h"
#include "Waiting.h"
#include "WindowNumbersCheck.h"
#include "XTools.h"

#include "db/HeadStart.h"
#include "ui/FramePlacement.h"
#include "ui/DbNavigator.h"
#include "ui/HelpWindow.h"
#include "ui/Ribbon.h"
#include "ui/WindowSettings.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <array>
#include <ostream>

namespace {

// The output of one of the X tools.
QString xtool(const QString& tool, const QStringList& arguments)
{
    QProcess process;
    process.start(tool, arguments);
    EXPECT_TRUE(process.waitForFinished(patience)) << tool.toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString xprop(const QStringList& arguments)
{
    return xtool(QStringLiteral("xprop"), arguments);
}

// The title the window manager shows for the window.
QString shownTitle(const QWidget* window)
{
    static const QRegularExpression quoted(QStringLiteral("= \"(.*)\""));
    return quoted.match(xprop({QStringLiteral("-id"), QString::number(window->winId()), QStringLiteral("_NET_WM_NAME")}))
        .captured(1);
}

// The windows as the window manager stacks them, bottom first.
QList<WId> stackingOrder()
{
    QList<WId> windows;
    static const QRegularExpression id(QStringLiteral("0x[0-9a-f]+"));
    const QString list = xprop({QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
    for (const QRegularExpressionMatch& match : id.globalMatch(list))
        windows << match.captured().toULongLong(nullptr, 16);
    return windows;
}

bool inFrontOf(const QWidget* front, const QWidget* behind)
{
    const QList<WId> order = stackingOrder();
    const qsizetype f = order.indexOf(front->winId());
    return f >= 0 && f > order.indexOf(behind->winId());
}

// The window manager has put its frame around the window.
bool framed(const QWidget& window)
{
    return window.isVisible() && frameOf(window) != window.geometry();
}

// Where the window's client area is as the X server has it now.
QRect geometryInX(const QWidget& window)
{
    const QString info = xtool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window.winId())});
    auto value = [&info](const char* name) {
        const QRegularExpression line(QString::fromLatin1(name) + QStringLiteral(":\\s+(-?\\d+)"));
        return line.match(info).captured(1).toInt();
    };
    return {value("Absolute upper-left X"), value("Absolute upper-left Y"), value("Width"), value("Height")};
}

// The window is framed, active, and where the X server has it: the window manager's moves have
// reached it.
bool settled(const QWidget& window)
{
    return framed(window) && window.isActiveWindow() && window.geometry() == geometryInX(window);
}

// The clicks and keys go through the X server: each comes once the program reads it, so the test
// waits for what it does.
void clickOnScreen(QPoint at)
{
    xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()), QStringLiteral("click"),
             QStringLiteral("1")});
}

void clickAt(const QWidget* widget, QPoint at)
{
    clickOnScreen(widget->mapToGlobal(at));
}

void clickOn(const QWidget* widget)
{
    clickAt(widget, widget->rect().center());
}

void pressKeys(const QString& keys)
{
    xdotool({QStringLiteral("key"), keys});
}

// Runs a command as the user does, with the mouse, through the X server.
void runCommand(Tfrm_main& window, QAction* command)
{
    clickRibbon(*window.rib_main, command, [](QWidget& widget, QPoint at) { clickAt(&widget, at); });
}

// Makes the window the active one with a click on its title bar, on its caption where the other
// window leaves it free (away from the buttons at either end).
bool activateByTitleBar(const QWidget& window, const QWidget& other)
{
    const QRect frame = frameOf(window);
    const QRect covered = frameOf(other);
    const int y = (frame.top() + window.geometry().top()) / 2;
    for (int step = 0; step < frame.width() / 2 - 60; step += 10) {
        for (const int x : {frame.center().x() - step, frame.center().x() + step}) {
            if (!covered.contains(x, y)) {
                clickOnScreen({x, y});
                return waitUntil([&window] { return window.isActiveWindow(); });
            }
        }
    }
    ADD_FAILURE() << windowName(&other).toStdString() << " covers the title bar of " << windowName(&window).toStdString();
    return false;
}

void clickEntry(const QListWidget& contents, const QListWidgetItem* entry)
{
    clickAt(contents.viewport(), contents.visualItemRect(entry).center());
}

// The help window, once it is open, framed, active and whole on its screen (the window manager
// frames it first around the size it asked for, and then it takes its size inside the frame).
QWidget* openedHelp()
{
    QWidget* help = nullptr;
    const bool opened = waitUntil([&help] {
        help = HelpWindow::openWindow();
        return help && framed(*help) && help->isActiveWindow()
            && help->screen()->availableGeometry().contains(frameOf(*help));
    });
    return opened ? help : nullptr;
}

// The windows inside a window of the X server, with their places in it; `parent` receives the
// window that holds it.
struct XWindow {
    WId id = 0;
    QRect geometry;
};

QList<XWindow> childWindows(WId window, WId* parent = nullptr)
{
    QProcess tool;
    tool.start(QStringLiteral("xwininfo"),
               {QStringLiteral("-children"), QStringLiteral("-id"), QString::number(window)});
    EXPECT_TRUE(tool.waitForFinished(10000));
    const QString listing = QString::fromUtf8(tool.readAllStandardOutput());
    static const QRegularExpression parentLine(QStringLiteral("Parent window id: (0x[0-9a-f]+)"));
    static const QRegularExpression childLine(
        QStringLiteral("^\\s+(0x[0-9a-f]+) .*\\s(\\d+)x(\\d+)\\+(-?\\d+)\\+(-?\\d+)\\s+\\+-?\\d+\\+-?\\d+$"),
        QRegularExpression::MultilineOption);
    if (parent != nullptr)
        *parent = parentLine.match(listing).captured(1).toULongLong(nullptr, 16);
    QList<XWindow> children;
    for (const QRegularExpressionMatch& child : childLine.globalMatch(listing)) {
        children.push_back({child.captured(1).toULongLong(nullptr, 16),
                            QRect(child.captured(4).toInt(), child.captured(5).toInt(), child.captured(2).toInt(),
                                  child.captured(3).toInt())});
    }
    return children;
}

// How wide the window manager's title text shows. Openbox draws the title bar as a window of its
// own in the frame, above the window, and the title in the middle of a window of the title bar
// that takes the room between the icon and the buttons, cut short ("…") when it is too narrow.
// The text is what stands out from the title bar's ground there.
int shownTitleWidth(const QWidget& window)
{
    WId frame = 0;
    childWindows(window.winId(), &frame);
    const QList<XWindow> parts = childWindows(frame);
    int windowTop = -1;
    for (const XWindow& part : parts)
        if (part.id == window.winId())
            windowTop = part.geometry.top();
    const XWindow* titleBar = nullptr;
    for (const XWindow& part : parts) {
        if (part.geometry.bottom() < windowTop && part.geometry.height() > 4
            && (titleBar == nullptr || part.geometry.width() > titleBar->geometry.width()))
            titleBar = &part;
    }
    if (titleBar == nullptr)
        return 0;
    // The widest of the title bar's windows that is more than a line: the title's.
    QRect label;
    for (const XWindow& item : childWindows(titleBar->id))
        if (item.geometry.height() >= 8 && item.geometry.width() > label.width())
            label = item.geometry;
    const QImage bar = capturedByXwd(titleBar->id);
    // The ground just left of the title's window, where nothing is drawn.
    const int ground = label.left() - 2;
    int first = -1;
    int last = -1;
    for (int x = label.left(); x <= label.right(); ++x) {
        for (int y = label.top(); y <= label.bottom(); ++y) {
            if (bar.valid(x, y) && bar.pixel(x, y) != bar.pixel(ground, y)) {
                first = first < 0 ? x : first;
                last = x;
                break;
            }
        }
    }
    return first < 0 ? 0 : last - first + 1;
}

// Text painted in an area: dark strokes on a light ground, the ground taking most of it.
bool textPaintedIn(const QImage& image, const QRect& area)
{
    int dark = 0;
    int light = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const int grey = image.valid(x, y) ? qGray(image.pixel(x, y)) : 0;
            dark += grey < 100;
            light += grey > 200;
        }
    }
    return dark > 30 && light > area.width() * area.height() / 2;
}

// Shows the program's real boxes (error, information, question, input, PDF title), and with
// `realDialogs` its dialogs too; `answer` acts in each once it is framed and active on the
// screen, as the user then sees it. However the answer ends, the box does not outlive it.
class RealBoxesFacade : public ScriptedFacade {
public:
    RealBoxesFacade() { realHelp = true; }

    std::function<void(QDialog&)> answer;
    bool realDialogs = false;
    int closedBoxes = 0;

    void error(QWidget* parent, const QString& text) override
    {
        ScriptedFacade::error(parent, text);
        whileShown([&] { real_->error(parent, text); });
    }
    void information(QWidget* parent, const QString& text) override
    {
        ScriptedFacade::information(parent, text);
        whileShown([&] { real_->information(parent, text); });
    }
    int runModal(QDialog& dialog) override
    {
        if (!realDialogs)
            return ScriptedFacade::runModal(dialog);
        return whileShown([&] { return real_->runModal(dialog); });
    }
    bool confirm(QWidget* parent, const QString& text) override
    {
        ScriptedFacade::confirm(parent, text);
        return whileShown([&] { return real_->confirm(parent, text); });
    }
    QString input(QWidget* parent, const QString& caption, const QString& prompt, const QString& defaultText) override
    {
        ScriptedFacade::input(parent, caption, prompt, defaultText);
        return whileShown([&] { return real_->input(parent, caption, prompt, defaultText); });
    }
    std::optional<QString> pdfTitle(QWidget* parent, const QString& presetTitle) override
    {
        ScriptedFacade::pdfTitle(parent, presetTitle);
        return whileShown([&] { return real_->pdfTitle(parent, presetTitle); });
    }

private:
    template <class Show>
    auto whileShown(Show show) -> decltype(show())
    {
        QTimer watch;
        watch.setInterval(50);
        QObject::connect(&watch, &QTimer::timeout, [this, &watch] {
            auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (box == nullptr || !framed(*box) || !box->isActiveWindow())
                return;
            watch.stop();
            answerModal(*box, [this, box] { answer(*box); });
        });
        watch.start();
        struct Closed {
            int& count;
            ~Closed() { ++count; }
        } closed{closedBoxes};
        return show();
    }

    std::unique_ptr<WindowFacade> real_ = makeQtWindowFacade();
};

// What a window's title bar offers: what the program asks of the window manager in the Motif
// hints (a window manager may keep a button all the same: openbox keeps minimise and close on
// every window), and whether the window manager lets the user resize and maximise it.
struct TitleBar {
    bool minimise = true;
    bool maximise = true;
    bool close = true;
    bool resize = true;
    bool operator==(const TitleBar&) const = default;
};

inline void PrintTo(const TitleBar& t, std::ostream* out)
{
    *out << "minimise " << t.minimise << ", maximise " << t.maximise << ", close " << t.close << ", resize "
         << t.resize;
}

TitleBar titleBarOf(const QWidget& window)
{
    const QString id = QString::number(window.winId());
    static const QRegularExpression values(QStringLiteral("_MOTIF_WM_HINTS\\(_MOTIF_WM_HINTS\\) = (.*)"));
    const QStringList hints = values.match(xprop({QStringLiteral("-id"), id, QStringLiteral("_MOTIF_WM_HINTS")}))
                                  .captured(1)
                                  .split(QStringLiteral(", "));
    const QString actions = xprop({QStringLiteral("-id"), id, QStringLiteral("_NET_WM_ALLOWED_ACTIONS")});
    quint32 field[3] = {0, 0, 0};
    for (int i = 0; i < 3 && i < hints.size(); ++i)
        field[i] = hints[i].trimmed().toUInt(nullptr, 16);
    // A mask with its "all" bit set lists what is taken away; without it, what is given.
    auto offered = [&field](int which, quint32 bit) {
        const quint32 flag = which == 1 ? 0x1 : 0x2;
        if (!(field[0] & flag))
            return true;
        const quint32 mask = field[which];
        return (mask & 0x1) ? !(mask & bit) : (mask & bit) != 0;
    };
    TitleBar bar;
    bar.resize = actions.contains(QStringLiteral("_NET_WM_ACTION_RESIZE"));
    bar.minimise = offered(1, 0x08) && offered(2, 0x20);
    bar.maximise = offered(1, 0x10) && offered(2, 0x40) && actions.contains(QStringLiteral("_NET_WM_ACTION_MAXIMIZE"));
    bar.close = offered(1, 0x20);
    return bar;
}

} // namespace

class DesktopTest : public GuiTest {
protected:
    static void SetUpTestSuite() { initialiseApplication(); }

    void SetUp() override
    {
        GuiTest::SetUp();
        facade->realHelp = true;
    }
    void TearDown() override
    {
        HelpWindow::closeOpen();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        GuiTest::TearDown();
    }

    // Puts the real boxes in place of the scripted ones.
    RealBoxesFacade& showRealBoxes()
    {
        auto real = std::make_unique<RealBoxesFacade>();
        RealBoxesFacade& boxes = *real;
        facade = real.get();
        setWindowFacade(std::move(real));
        return boxes;
    }

    // The main window, shown, framed and active; `ahead`: started as the entry point starts it,
    // the list asked for before the window is built.
    std::unique_ptr<Tfrm_main> openWindow(bool ahead = false)
    {
        std::unique_ptr<Tfrm_main> window;
        if (ahead) {
            const std::optional<SettingsReading> settings = readStartSettings();
            LinkSettings reach;
            reach.port = TestServer::get().port;
            Daten().take_list_ahead(listAhead(settings, reach));
            window = std::make_unique<Tfrm_main>(nullptr, settings);
        } else {
            window = std::make_unique<Tfrm_main>();
        }
        window->show();
        EXPECT_TRUE(waitUntil([&window] { return settled(*window); }));
        return window;
    }
};

TEST_F(DesktopTest, TheWindowComesBackAsItWasClosedThroughEveryRestart)
{
    writeSettings(testSettings());
    WindowNumbers first{};
    {
        // The first start without window settings: the window manager places the window.
        auto window = openWindow();
        window->close();
        first = storedWindowSettings();
    }
    const QRect closedFrame(first[1], first[0], first[2], first[3]);
    for (int restart = 1; restart <= 3; ++restart) {
        SCOPED_TRACE(restart);
        // As the program starts from the second restart on: the window built while the server works.
        auto window = openWindow(restart > 1);
        waitUntil([&] { return frameOf(*window) == closedFrame; });
        EXPECT_EQ(frameOf(*window), closedFrame);
        window->close();
        EXPECT_EQ(storedWindowSettings(), first);
    }
    // A start whose connection dialog came first: the window exists before it is placed.
    QFile::remove(settingsPath());
    facade->dialogScripts.push_back(cancelConnectionDialog);
    auto window = openWindow();
    EXPECT_TRUE(facade->dialogScripts.empty());
    waitUntil([&] { return frameOf(*window) == closedFrame; });
    EXPECT_EQ(frameOf(*window), closedFrame);
    window->close();
    EXPECT_EQ(storedWindowSettings(), first);
}

// Window settings that no screen can show (another program's, or a screen's that is gone): the
// window manager frames the window whole on the screen in a size the window can have, the header
// shows every column, and the close stores the frame the window really has, which the next start
// brings back.
TEST_F(DesktopTest, WindowNumbersNoScreenCanShowGiveAFramedWindowOnTheScreen)
{
    writeSettings(testSettings());
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_EQ(screen, QRect(0, 0, 1280, 1024)) << "the test desktop's screen";
    const auto& some = someColumns;
    expectWindows(
        {
            {"negative size: the size the window has", windowNumbers(10, 10, -500, -1, some), {10, 10, 909, 635},
             some},
            {"largest numbers", allWindowNumbers(std::numeric_limits<int>::max()), screen, defaultColumns},
            {"smallest numbers", allWindowNumbers(std::numeric_limits<int>::min()), {0, 0, 909, 635}, defaultColumns},
            {"off every screen", windowNumbers(-5000, 90000, 600, 400, some), {680, 0, 600, 400}, some},
            {"title bar above the screen", windowNumbers(-30, 50, 600, 400, some), {50, 0, 600, 400}, some},
            {"columns no screen shows, or hidden", {40, 50, 700, 500, -1, 100000, 1281, 0, 1280, 120},
             {50, 40, 700, 500}, {30, 250, 150, 250, 1280, 120}},
        },
        [this] { return openWindow(); });
}

// A size stored without a place, as a close on a Wayland desktop leaves it: the window manager
// places the window in that size without a word, and the close stores the place too.
TEST_F(DesktopTest, ASizeStoredWithoutAPlaceOpensWhereTheWindowManagerPutsIt)
{
    writeSettings(testSettings());
    WindowSettings stored;
    stored.createKey();
    stored.writeInteger(QStringLiteral("width"), 700);
    stored.writeInteger(QStringLiteral("height"), 500);
    for (size_t i = 0; i < someColumns.size(); ++i)
        stored.writeInteger(QStringLiteral("column%1").arg(i), someColumns[i]);
    auto window = openWindow();
    waitUntil([&] { return frameOf(*window).size() == QSize(700, 500); });
    const QRect frame = frameOf(*window);
    EXPECT_EQ(frame.size(), QSize(700, 500));
    EXPECT_TRUE(window->screen()->availableGeometry().contains(frame)) << testing::PrintToString(frame);
    EXPECT_TRUE(facade->boxes.empty()) << boxTexts().join('\n').toStdString();
    window->close();
    EXPECT_EQ(storedWindowSettings(), windowNumbers(frame.top(), frame.left(), 700, 500, someColumns));
}

TEST_F(DesktopTest, HelpFromAModalDialogOpensInFrontOnTheScreenAndTakesInput)
{
    writeSettings(testSettings());
    addLookups();
    auto window = openWindow();
    struct Case {
        const char* what;
        QAction* command;
        QString topic;
        // Asks for help in the shown dialog: F1 in a control or a click on its help button.
        std::function<void(QDialog&)> ask;
        // Closes the help: the window manager's close (Alt+F4 on the active window) or Escape.
        const char* closeKeys;
    };
    auto f1In = [](auto control) {
        return [control](QDialog& dialog) {
            clickOn(control(dialog));
            pressKeys(QStringLiteral("F1"));
        };
    };
    auto helpButton = [](auto button) { return [button](QDialog& dialog) { clickOn(button(dialog)); }; };
    const Case cases[] = {
        {"connection dialog, F1", window->act_bank, "111",
         f1In([](QDialog& d) { return dynamic_cast<Tfrm_db&>(d).edt_user; }), "Escape"},
        {"connection dialog, Hilfe", window->act_bank, "111",
         helpButton([](QDialog& d) { return dynamic_cast<Tfrm_db&>(d).btn_hilfe; }), "alt+F4"},
        {"medium editor, F1", window->act_neu, "Titel eingeben",
         f1In([](QDialog& d) { return dynamic_cast<Tfrm_medium&>(d).edt_name; }), "alt+F4"},
        {"medium editor, Hilfe", window->act_neu, "104",
         helpButton([](QDialog& d) { return dynamic_cast<Tfrm_medium&>(d).btn_help; }), "Escape"},
        {"category editor, Hilfe", window->act_kat, "103",
         helpButton([](QDialog& d) { return dynamic_cast<LookupEditor&>(d).helpButton(); }), "alt+F4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        facade->helpTopics.clear();
        bool ran = false;
        facade->dialogScripts.push_back([&](QDialog& dialog) {
            ran = true;
            ShownModally shown(dialog);
            EXPECT_TRUE(waitUntil([&dialog] { return settled(dialog); }));
            c.ask(dialog);
            QWidget* help = openedHelp();
            if (help == nullptr) {
                ADD_FAILURE() << "no help window on the screen that takes input";
                return int(QDialog::Rejected);
            }
            EXPECT_EQ(facade->helpTopics, QStringList{c.topic});
            EXPECT_TRUE(waitUntil([&] { return inFrontOf(help, &dialog); }));

            // Back to the dialog by its title bar: the help stays above the main window.
            EXPECT_TRUE(activateByTitleBar(dialog, *help));
            EXPECT_TRUE(inFrontOf(help, window.get()));
            // Back to the help the same way: in front again, it takes clicks in its contents.
            EXPECT_TRUE(activateByTitleBar(*help, dialog));
            EXPECT_TRUE(waitUntil([&] { return inFrontOf(help, &dialog); }));
            auto* contents = help->findChild<QListWidget*>();
            auto* page = help->findChild<QTextBrowser*>();
            clickEntry(*contents, contents->item(0));
            waitUntil([page] { return page->source().fileName() == QStringLiteral("101.html"); });
            EXPECT_EQ(page->source().fileName(), QStringLiteral("101.html"));
            // The contents page is longer than the window: it scrolls under the wheel.
            EXPECT_GT(page->verticalScrollBar()->maximum(), 0);
            const QPoint wheelAt = page->viewport()->mapToGlobal(page->viewport()->rect().center());
            xdotool({QStringLiteral("mousemove"), QString::number(wheelAt.x()), QString::number(wheelAt.y()),
                     QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("3"), QStringLiteral("5")});
            EXPECT_TRUE(waitUntil([page] { return page->verticalScrollBar()->value() > 0; }));
            // Closing the help closes the help only.
            QPointer<QWidget> closing = help;
            pressKeys(QString::fromLatin1(c.closeKeys));
            EXPECT_TRUE(waitUntil([&closing] { return closing.isNull() || !closing->isVisible(); }));
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(QApplication::activeModalWidget(), &dialog);
            return int(QDialog::Rejected);
        });
        runCommand(*window, c.command);
        EXPECT_TRUE(ran);
    }

    // Help beside the dialog, which the user then cancels: the help stays and goes on working.
    QPointer<QWidget> help;
    facade->dialogScripts.push_back([&help](QDialog& dialog) {
        auto& db = dynamic_cast<Tfrm_db&>(dialog);
        ShownModally shown(db);
        EXPECT_TRUE(waitUntil([&db] { return settled(db); }));
        clickOn(db.btn_hilfe);
        help = openedHelp();
        EXPECT_TRUE(help && waitUntil([&] { return !frameOf(*help).intersects(frameOf(db)); }))
            << "beside the dialog: help " << (help ? testing::PrintToString(frameOf(*help)) : "none") << ", dialog "
            << testing::PrintToString(frameOf(db));
        clickOn(db.btn_abbrechen);
        EXPECT_TRUE(waitUntil([&db] { return !db.isVisible(); })) << "Abbrechen closes the dialog";
        return db.result();
    });
    runCommand(*window, window->act_bank);
    ASSERT_FALSE(help.isNull());
    EXPECT_TRUE(help->isVisible());
    auto* contents = help->findChild<QListWidget*>();
    auto* page = help->findChild<QTextBrowser*>();
    clickEntry(*contents, contents->item(2));
    waitUntil([page] { return page->source().fileName() == QStringLiteral("103.html"); });
    EXPECT_EQ(page->source().fileName(), QStringLiteral("103.html"));
    EXPECT_TRUE(waitUntil([&help] { return help->isActiveWindow(); }));
}

TEST_F(DesktopTest, WindowTitlesAreExactlyTheCaptions)
{
    writeSettings(testSettings());
    auto window = openWindow();
    QStringList titles{shownTitle(window.get())};
    auto titleOfShown = [&titles](QDialog& dialog) {
        ShownModally shown(dialog);
        titles << shownTitle(&dialog);
        return int(QDialog::Rejected);
    };
    for (QAction* command : {window->act_bank, window->act_neu, window->act_kat, window->act_stand,
                             window->act_typneu, window->act_infoneu}) {
        facade->dialogScripts.push_back(titleOfShown);
        runCommand(*window, command);
    }
    HelpWindow::showTopic(QStringLiteral("101"));
    titles << shownTitle(openedHelp());
    EXPECT_EQ(titles, (QStringList{"Archivina", "Datenbank Anmeldung", "Medium erfassen", "Kategorien",
                                   "Standorte verwalten", "Medientypen", "Info zu Archivina", "Archivina Hilfe"}));
}

TEST_F(DesktopTest, AltThenFOpensTheApplicationMenuAndAccessKeysRunTheirCommands)
{
    writeSettings(testSettings());
    auto window = openWindow();
    QStringList seen;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&seen] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            QStringList entries;
            for (QAction* entry : menu->actions())
                entries << (entry->isSeparator() ? QStringLiteral("-") : entry->text());
            seen << entries.join(QLatin1Char(','));
            menu->close();
        }
    });
    watch.start();
    pressKeys(QStringLiteral("alt"));
    pressKeys(QStringLiteral("f"));
    waitUntil([&seen] { return !seen.isEmpty(); });
    EXPECT_EQ(seen, QStringList{"&Datenbank,&Standort...,&Kategorie...,&Mediumtyp...,-,&Hilfe,-,"
                                "&Archivina Schliessen"});

    // The "Extra" tab, chosen with the mouse; then each access key with Alt.
    QTabBar* tabs = window->rib_main->findChild<QTabBar*>();
    clickAt(tabs, tabs->tabRect(1).center());
    waitUntil([&window] { return window->rib_main->activeTab() == 1; });
    ASSERT_EQ(window->rib_main->activeTab(), 1);
    QStringList ran;
    auto recordDialog = [&ran](QDialog& dialog) {
        ran << dialog.objectName();
        return int(QDialog::Rejected);
    };
    const std::pair<const char*, const char*> keysAndDialogs[] = {
        {"alt+d", "frm_db"}, {"alt+s", "frm_standort"}, {"alt+k", "dlg_kategorie"}, {"alt+m", "dlg_typ"}};
    for (const auto& [keys, dialog] : keysAndDialogs) {
        facade->dialogScripts.push_back(recordDialog);
        const qsizetype before = ran.size();
        pressKeys(QString::fromLatin1(keys));
        EXPECT_TRUE(waitUntil([&] { return ran.size() > before; })) << keys << " opened no dialog";
    }
    EXPECT_EQ(ran, (QStringList{"frm_db", "frm_standort", "dlg_kategorie", "dlg_typ"}));
    facade->dialogScripts.clear();
    facade->boxes.clear();
    pressKeys(QStringLiteral("alt+w"));
    waitUntil([this] { return !facade->boxes.empty(); });
    EXPECT_EQ(boxTexts(), QStringList{"input:Durchsuche die Stichworte|Suchbegriff|%%"});
}

TEST_F(DesktopTest, QtsOwnTextsAreGermanAndThePasswordShowsStars)
{
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Save);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Abbrechen"));
    EXPECT_EQ(buttons.button(QDialogButtonBox::Save)->text(), QStringLiteral("Speichern"));

    writeSettings(testSettings());
    auto window = openWindow();
    facade->dialogScripts.push_back([](QDialog& dialog) {
        auto& db = dynamic_cast<Tfrm_db&>(dialog);
        ShownModally shown(db);
        EXPECT_TRUE(waitUntil([&db] { return settled(db); }));
        clickOn(db.edt_pwd);
        pressKeys(QStringLiteral("ctrl+a"));
        xdotool({QStringLiteral("type"), QStringLiteral("geheim")});
        EXPECT_TRUE(waitUntil([&db] { return db.edt_pwd->text() == QStringLiteral("geheim"); }));
        EXPECT_EQ(db.edt_pwd->displayText(), QStringLiteral("******"));
        return int(QDialog::Rejected);
    });
    runCommand(*window, window->act_bank);
    EXPECT_TRUE(facade->dialogScripts.empty());
}

TEST_F(DesktopTest, TheDeleteQuestionOfEachLookupEditorIsPaintedAndAnswersFromTheKeyboard)
{
    writeSettings(testSettings());
    const char* const tables[] = {"kategorie (name)", "standort (ort)", "mediumtyp (typ)"};
    for (const char* table : tables)
        exec(std::string("INSERT INTO ") + table + " VALUES ('Roman'), ('Krimi')");
    RealBoxesFacade& boxes = showRealBoxes();
    auto window = openWindow();
    struct Case {
        QAction* command;
        const char* keys;  // the answer: Return for Yes, Escape for No
        long long rowsAfter;
        const char* table;
    };
    const Case cases[] = {{window->act_kat, "Escape", 2, "kategorie"},
                          {window->act_stand, "Return", 1, "standort"},
                          {window->act_typneu, "Escape", 2, "mediumtyp"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        bool answered = false;
        boxes.answer = [&](QDialog& dialog) {
            answered = true;
            auto& box = dynamic_cast<QMessageBox&>(dialog);
            const auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->text(), QStringLiteral("Datensatz löschen?"));
            // The question as the screen shows it, once the box has painted it there.
            QImage seen;
            waitUntil([&] {
                seen = capturedByXwd(box.winId());
                return seen.isNull() || textPaintedIn(seen, label->geometry());
            });
            ASSERT_EQ(seen.size(), box.size()) << "xwd gave no picture of the box";
            EXPECT_TRUE(textPaintedIn(seen, label->geometry())) << "the question as the screen shows it";
            for (QPushButton* button : box.findChildren<QPushButton*>())
                EXPECT_TRUE(textPaintedIn(seen, button->geometry().translated(button->parentWidget()->pos())))
                    << button->text().toStdString();
            pressKeys(QString::fromLatin1(c.keys));
        };
        facade->dialogScripts.push_back([&boxes](QDialog& dialog) {
            auto& editor = dynamic_cast<LookupEditor&>(dialog);
            ShownModally shown(editor);
            EXPECT_TRUE(waitUntil([&editor] { return settled(editor); }));
            const int closedBefore = boxes.closedBoxes;
            clickOn(editor.navigator()->button(DbNavigator::Delete));
            EXPECT_TRUE(waitUntil([&] { return boxes.closedBoxes > closedBefore; })) << "no question came and went";
            return int(QDialog::Rejected);
        });
        runCommand(*window, c.command);
        EXPECT_TRUE(answered) << "no question on the screen";
        EXPECT_EQ(count(c.table), c.rowsAfter);
    }
    EXPECT_EQ(boxTexts(), QStringList(3, QStringLiteral("confirm:Datensatz löschen?")));
}

TEST_F(DesktopTest, TitleBarsOfferOnlyWhatEachWindowIsFor)
{
    writeSettings(testSettings());
    RealBoxesFacade& boxes = showRealBoxes();
    auto window = openWindow();
    EXPECT_EQ(titleBarOf(*window), TitleBar{}) << "the main window";

    const TitleBar dialogBorder{false, false, true, false};
    const TitleBar sizeable{false, false, true, true};
    struct Case {
        const char* what;
        QAction* command;
        TitleBar expected;
    };
    const Case cases[] = {
        {"connection dialog: no buttons", window->act_bank, {false, false, false, false}},
        {"medium editor", window->act_neu, dialogBorder},
        {"category editor", window->act_kat, sizeable},
        {"location editor", window->act_stand, sizeable},
        {"media type editor", window->act_typneu, sizeable},
        {"about box", window->act_infoneu, dialogBorder},
        {"search input box", window->act_suchen, dialogBorder},
        {"PDF title box", window->act_pdf, dialogBorder},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<TitleBar> seen;
        boxes.answer = [&seen](QDialog& box) {
            seen = titleBarOf(box);
            pressKeys(QStringLiteral("Escape"));
        };
        facade->dialogScripts.push_back([&seen](QDialog& dialog) {
            ShownModally shown(dialog);
            EXPECT_TRUE(waitUntil([&dialog] { return settled(dialog); }));
            seen = titleBarOf(dialog);
            return int(QDialog::Rejected);
        });
        runCommand(*window, c.command);
        facade->dialogScripts.clear();
        ASSERT_TRUE(seen.has_value()) << "no window came up";
        EXPECT_EQ(*seen, c.expected);
    }
}

TEST_F(DesktopTest, TheSearchBoxesShowTheirWholeTitle)
{
    writeSettings(testSettings());
    RealBoxesFacade& boxes = showRealBoxes();
    auto window = openWindow();
    const std::pair<QAction*, QString> searches[] = {
        {window->act_suchen, QStringLiteral("Suche einen Eintrag")},
        {window->act_worte_such, QStringLiteral("Durchsuche die Stichworte")}};
    for (const auto& [command, title] : searches) {
        SCOPED_TRACE(title.toStdString());
        // The whole title: how a window with room to spare shows it.
        QDialog roomy(window.get());
        roomy.setWindowTitle(title);
        roomy.resize(900, 100);
        roomy.show();
        ASSERT_TRUE(QTest::qWaitFor([&roomy] { return framed(roomy) && roomy.isActiveWindow(); }));
        const int whole = shownTitleWidth(roomy);
        roomy.hide();
        int shown = -1;
        boxes.answer = [&](QDialog& box) {
            EXPECT_EQ(box.windowTitle(), title);
            shown = shownTitleWidth(box);
            pressKeys(QStringLiteral("Escape"));
        };
        runCommand(*window, command);
        EXPECT_GT(whole, 0);
        EXPECT_EQ(shown, whole);
    }
}

TEST_F(DesktopTest, BoxesAndTheConnectionDialogBeforeTheMainWindowStandInTheMiddleOfTheScreen)
{
    RealBoxesFacade& boxes = showRealBoxes();
    boxes.realDialogs = true;
    QStringList seen;
    boxes.answer = [&seen](QDialog& dialog) {
        const auto* box = qobject_cast<QMessageBox*>(&dialog);
        seen << (box != nullptr ? box->text() : dialog.windowTitle());
        const QPoint middle = dialog.screen()->availableGeometry().center();
        // Placed once more when its frame shows: then it is in the middle to a pixel or two.
        EXPECT_TRUE(QTest::qWaitFor([&] { return (frameOf(dialog).center() - middle).manhattanLength() <= 4; }, patience))
            << seen.back().toStdString() << ": frame " << testing::PrintToString(frameOf(dialog))
            << ", the screen's middle " << middle.x() << "," << middle.y();
        pressKeys(QStringLiteral("Escape"));
    };
    // The first start: no settings yet. (The main window is created, not shown.)
    { Tfrm_main window; }
    // A start with settings the server refuses.
    QStringList refused = testSettings();
    refused[1] = QStringLiteral("falsch");
    writeSettings(refused);
    { Tfrm_main window; }

    ASSERT_EQ(seen.size(), 4) << boxTexts().join('\n').toStdString();
    const QStringList expected = {
        QStringLiteral("Datenbankdaten existieren noch nicht. Legen Sie zuerst eine Datenbank an."),
        QStringLiteral("Datenbankdatei wird nicht gefunden!"), QStringLiteral("Datenbank Anmeldung"),
        QStringLiteral("Der Datenbankserver „127.0.0.1“ lehnt die Anmeldung von")};
    for (int i = 0; i < seen.size(); ++i)
        EXPECT_TRUE(seen[i].startsWith(expected[i])) << seen[i].toStdString();
}
