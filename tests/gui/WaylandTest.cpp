// The program on a Wayland desktop (the CTest fixture's weston with two screens side by side, a
// 1366x768 one left of a 2560x1440 one). The compositor opens each window on the screen with the
// mouse pointer, at a place of its choosing, and tells the program neither the place nor lets it
// choose one. The user's mouse and keys are xdotool's, sent through the X server that holds
// weston's screens; what the user sees is that X server's picture of them.
#include "Application.h"
#include "DialogScripts.h"
#include "GuiTest.h"
#include "Main_frm.h"
#include "Waiting.h"
#include "WindowNumbersCheck.h"
#include "XTools.h"

#include "ui/FramePlacement.h"
#include "ui/HeaderControl.h"
#include "ui/HelpWindow.h"
#include "ui/WindowSettings.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>

#include <memory>
#include <ostream>

namespace {

const QRect smallScreen(0, 0, 1366, 768);
const QRect bigScreen(1366, 0, 2560, 1440);

QString number(int value)
{
    return QString::number(value);
}

// Where a window shows on the screens: what stands out from weston's black ground, the mouse
// pointer's picture aside.
QRect shownWindow(QPoint pointer)
{
    const QImage screen = capturedScreen();
    const QRect cursor(pointer - QPoint(40, 40), QSize(80, 80));
    QRect shown;
    for (int y = 0; y < screen.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(screen.constScanLine(y));
        for (int x = 0; x < screen.width(); ++x) {
            if ((line[x] & RGB_MASK) != 0 && !cursor.contains(x, y))
                shown |= QRect(x, y, 1, 1);
        }
    }
    return shown;
}

} // namespace

class WaylandTest : public GuiTest {
protected:
    static void SetUpTestSuite() { initialiseApplication(); }

    void SetUp() override
    {
        GuiTest::SetUp();
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("wayland"));
        QList<QRect> screens;
        for (const QScreen* screen : QGuiApplication::screens())
            screens << screen->geometry();
        ASSERT_EQ(screens, (QList<QRect>{smallScreen, bigScreen})) << "the test desktop's screens";
        writeSettings(testSettings());
    }
    void TearDown() override
    {
        HelpWindow::closeOpen();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        GuiTest::TearDown();
    }

    // The user moves the mouse onto the screen they work on.
    void pointInto(const QRect& screen)
    {
        pointer = screen.bottomRight() - QPoint(60, 60);
        xdotool({QStringLiteral("mousemove"), number(pointer.x() - 1), number(pointer.y() - 1),
                 QStringLiteral("mousemove"), number(pointer.x()), number(pointer.y())});
    }

    // The program started, its window open on the screen with the pointer. Qt's Wayland plugin
    // need not tell an activation: the window is open once it has a focus widget.
    std::unique_ptr<Tfrm_main> openWindow()
    {
        auto window = std::make_unique<Tfrm_main>();
        window->show();
        EXPECT_TRUE(waitUntil([&window] { return window->focusWidget() != nullptr; }));
        return window;
    }

    // The window shows whole on the screen in the frame size, and the program has it so; where it
    // shows.
    QRect expectShown(const Tfrm_main& window, const QRect& screen, const QSize& size)
    {
        QRect shown;
        waitUntil([&] {
            shown = shownWindow(pointer);
            return shown.size() == size && screen.contains(shown);
        });
        EXPECT_EQ(shown.size(), size) << "shown at " << testing::PrintToString(shown);
        EXPECT_TRUE(screen.contains(shown)) << "shown at " << testing::PrintToString(shown);
        EXPECT_EQ(frameOf(window).size(), size);
        EXPECT_EQ(window.screen()->geometry(), screen);
        return shown;
    }

    // The user resizes the shown window to the frame size as weston lets them resize any window:
    // the Super key held, the right button dragged from the third of the window nearest the corner
    // that moves. The corner is one with room on the screen for the size.
    void resize(const Tfrm_main& window, const QRect& shown, const QRect& screen, const QSize& size)
    {
        const bool right = shown.left() + size.width() <= screen.left() + screen.width();
        const bool down = shown.top() + size.height() <= screen.top() + screen.height();
        const QPoint from(right ? shown.right() - 20 : shown.left() + 20, down ? shown.bottom() - 20 : shown.top() + 20);
        const QSize growth = size - shown.size();
        pointer = from + QPoint(right ? growth.width() : -growth.width(), down ? growth.height() : -growth.height());
        xdotool({QStringLiteral("mousemove"), number(from.x()), number(from.y()), QStringLiteral("keydown"),
                 QStringLiteral("super"), QStringLiteral("mousedown"), QStringLiteral("3"),
                 QStringLiteral("mousemove"), number(pointer.x()), number(pointer.y()), QStringLiteral("mouseup"),
                 QStringLiteral("3"), QStringLiteral("keyup"), QStringLiteral("super")});
        waitUntil([&] { return frameOf(window).size() == size; });
        EXPECT_EQ(frameOf(window).size(), size) << "the window resized by the user";
    }

    QPoint pointer;
};

// A window the user resized keeps its size through every start, on a screen that takes it; on
// a smaller one it is fitted to that screen. The place an X11 session stored stays for the next
// one: here nobody knows it.
TEST_F(WaylandTest, TheSizeTheUserGaveTheWindowComesBackOnTheScreenItOpensOn)
{
    const WindowNumbers x11 = windowNumbers(140, 1600, 1200, 800, someColumns);
    storeWindowSettings(x11);
    const QSize resized(1800, 1000);
    {
        pointInto(bigScreen);
        auto window = openWindow();
        const QRect shown = expectShown(*window, bigScreen, {1200, 800});
        resize(*window, shown, bigScreen, resized);
        expectShown(*window, bigScreen, resized);
        window->close();
    }
    EXPECT_EQ(storedWindowSettings(), windowNumbers(140, 1600, resized.width(), resized.height(), someColumns));
    {
        auto window = openWindow();
        expectShown(*window, bigScreen, resized);
        window->close();
    }
    EXPECT_EQ(storedWindowSettings(), windowNumbers(140, 1600, resized.width(), resized.height(), someColumns));
    // The user now works on the small screen: the window opens there, as large as that screen.
    pointInto(smallScreen);
    auto window = openWindow();
    expectShown(*window, smallScreen, smallScreen.size());
}

// A start whose connection dialog came first (the user cancels it): the window exists before it
// gets its size, and is fitted all the same to the screen it opens on.
TEST_F(WaylandTest, AWindowBuiltBeforeTheConnectionDialogIsFittedToTheScreenItOpensOn)
{
    storeWindowSettings(windowNumbers(140, 1600, 1800, 1000, someColumns));
    QFile::remove(settingsPath());
    facade->dialogScripts.push_back(cancelConnectionDialog);
    pointInto(smallScreen);
    auto window = openWindow();
    EXPECT_TRUE(facade->dialogScripts.empty());
    expectShown(*window, smallScreen, smallScreen.size());
}

// What the program stored at a close before it knew that places are not told here: the place a
// Wayland window reads as on the small screen, and the frame's size.
TEST_F(WaylandTest, ASizeStoredWithThePlaceAWaylandWindowReadsAsComesBackWhole)
{
    const WindowNumbers stored = windowNumbers(-30, -3, 1200, 800, someColumns);
    storeWindowSettings(stored);
    pointInto(bigScreen);
    auto window = openWindow();
    expectShown(*window, bigScreen, {1200, 800});
    window->close();
    EXPECT_EQ(storedWindowSettings(), stored);
}

// A first start stores the window's size and column widths but no place; the next start takes
// them without a word.
TEST_F(WaylandTest, AFirstStartStoresTheSizeAloneAndTheNextStartTakesIt)
{
    pointInto(bigScreen);
    QSize first;
    {
        auto window = openWindow();
        waitUntil([&] { return frameOf(*window).size() == shownWindow(pointer).size(); });
        first = frameOf(*window).size();
        window->close();
    }
    const WindowSettings stored;
    EXPECT_FALSE(stored.hasValue(QStringLiteral("top")));
    EXPECT_FALSE(stored.hasValue(QStringLiteral("left")));
    EXPECT_EQ(stored.readInteger(QStringLiteral("width")), first.width());
    EXPECT_EQ(stored.readInteger(QStringLiteral("height")), first.height());
    EXPECT_EQ(stored.readInteger(QStringLiteral("column1")), defaultColumns[1]);

    auto window = openWindow();
    expectShown(*window, bigScreen, first);
    EXPECT_TRUE(facade->boxes.empty()) << boxTexts().join('\n').toStdString();
    EXPECT_EQ(window->hec_main->sectionWidth(1), defaultColumns[1]);
}

// Help from a window whose place nobody knows opens in its own size: no room beside the window is
// reckoned from the place the window only reads as.
TEST_F(WaylandTest, HelpFromAWideWindowOpensInItsOwnSize)
{
    storeWindowSettings(windowNumbers(0, 1366, 2000, 1000, someColumns));
    facade->realHelp = true;
    pointInto(bigScreen);
    auto window = openWindow();
    expectShown(*window, bigScreen, {2000, 1000});
    xdotool({QStringLiteral("key"), QStringLiteral("F1")});
    const QSize ownSize(700, 550);
    QWidget* help = nullptr;
    waitUntil([&] {
        help = HelpWindow::openWindow();
        return help != nullptr && help->focusWidget() != nullptr && frameOf(*help).size() == ownSize;
    });
    ASSERT_NE(help, nullptr) << "no help came";
    EXPECT_EQ(facade->helpTopics.size(), 1);
    EXPECT_EQ(frameOf(*help).size(), ownSize);
}
