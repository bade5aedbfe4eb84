#include "FramePlacement.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QPointF>
#include <QRegion>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <functional>

namespace {

// A stored frame in numbers that cannot overflow, right and bottom edges exclusive.
struct Span {
    qint64 left;
    qint64 top;
    qint64 right;
    qint64 bottom;

    QPointF centre() const { return {(double(left) + double(right)) / 2, (double(top) + double(bottom)) / 2}; }
};

Span spanOf(const QRect& area)
{
    return {area.left(), area.top(), qint64(area.left()) + area.width(), qint64(area.top()) + area.height()};
}

qint64 overlap(const Span& frame, const QRect& area)
{
    const Span a = spanOf(area);
    const qint64 width = std::min(frame.right, a.right) - std::max(frame.left, a.left);
    const qint64 height = std::min(frame.bottom, a.bottom) - std::max(frame.top, a.top);
    return width > 0 && height > 0 ? width * height : 0;
}

// Squared distance from the frame's centre to the nearest point of the area.
double distance(const Span& frame, const QRect& area)
{
    const Span a = spanOf(area);
    const QPointF c = frame.centre();
    const double dx = c.x() - std::clamp(c.x(), double(a.left), double(a.right));
    const double dy = c.y() - std::clamp(c.y(), double(a.top), double(a.bottom));
    return dx * dx + dy * dy;
}

// The screens' areas cover every pixel of the frame, which may span several screens.
bool wholeOn(const Span& frame, const QList<QRect>& areas)
{
    // Beyond every screen, and out of reach of QRect's arithmetic.
    constexpr qint64 far = qint64(1) << 28;
    if (std::max({-frame.left, -frame.top, frame.right, frame.bottom}) > far)
        return false;
    QRegion screens;
    for (const QRect& area : areas)
        screens += area;
    const QRect rect(int(frame.left), int(frame.top), int(frame.right - frame.left), int(frame.bottom - frame.top));
    return QRegion(rect).subtracted(screens).isEmpty();
}

// A frame that hangs over a screen's edge, as the user may leave it: the screen under its centre
// takes its size, and its title bar lies on that screen.
bool reachable(const Span& frame, const QList<QRect>& areas)
{
    const QPointF c = frame.centre();
    for (const QRect& area : areas) {
        const Span a = spanOf(area);
        const bool underCentre = c.x() >= a.left && c.x() < a.right && c.y() >= a.top && c.y() < a.bottom;
        if (underCentre && frame.right - frame.left <= area.width() && frame.bottom - frame.top <= area.height()
            && frame.top >= a.top)
            return true;
    }
    return false;
}

const QRect& screenFor(const Span& frame, const QList<QRect>& areas)
{
    const QRect* best = &areas.front();
    for (const QRect& area : areas) {
        if (overlap(frame, area) > overlap(frame, *best))
            best = &area;
    }
    if (overlap(frame, *best) > 0)
        return *best;
    for (const QRect& area : areas) {
        if (distance(frame, area) < distance(frame, *best))
            best = &area;
    }
    return *best;
}

QList<QRect> screenAreas()
{
    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens())
        areas << screen->availableGeometry();
    return areas;
}

// The window manager's frame as the window system reports it now. (A widget keeps the one of
// its last move or resize, which may be from before the window manager told its thickness.)
QMargins frameMargins(const QWidget& window)
{
    const QWindow* handle = window.windowHandle();
    return handle ? handle->frameMargins() : QMargins();
}

bool framed(const QWidget& window)
{
    return !frameMargins(window).isNull();
}

// A window manager frames the windows of a program alike: until a window's own frame shows, the
// frame of one it has framed already is the best guess.
QMargins guessedFrameMargins()
{
    const QWindowList windows = QGuiApplication::topLevelWindows();
    for (const QWindow* window : windows) {
        if (window->isVisible() && !window->frameMargins().isNull())
            return window->frameMargins();
    }
    return {};
}

// For a framed window: its client area where the frame leaves it.
void fitInto(QWidget& window, const QRect& frame)
{
    window.setGeometry(frame.marginsRemoved(frameMargins(window)));
}

// Waits for the window manager's frame and then fits the window into the frame that `target`
// gives for the window's frame margins.
class FrameFit : public QObject {
public:
    using Target = std::function<QRect(QMargins)>;

    FrameFit(QWidget* window, Target target) : QObject(window), window_(window), target_(std::move(target))
    {
        window->installEventFilter(this);
    }
    void setTarget(Target target) { target_ = std::move(target); }

    // Fits the window at once when it is framed already, else once its frame shows.
    static void fit(QWidget* window, Target target)
    {
        if (framed(*window)) {
            fitInto(*window, target(frameMargins(*window)));
            return;
        }
        for (QObject* child : window->children()) {
            if (auto* waiting = dynamic_cast<FrameFit*>(child)) {
                waiting->setTarget(std::move(target));
                return;
            }
        }
        new FrameFit(window, std::move(target));
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // A window manager that frames a window already placed by its client area leaves that
        // area where it is, so the frame may show without a move; it shows by the first paint.
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Paint:
        case QEvent::WindowActivate:
            if (framed(*window_)) {
                window_->removeEventFilter(this);
                // Not from inside the event: after it, as a move by the user would come.
                QMetaObject::invokeMethod(this, [this] {
                    fitInto(*window_, target_(frameMargins(*window_)));
                    deleteLater();
                }, Qt::QueuedConnection);
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    QWidget* window_;
    Target target_;
};

// The screen the user is looking at: the one with the mouse pointer, else the primary one.
QScreen* screenInUse()
{
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    return screen != nullptr ? screen : QGuiApplication::primaryScreen();
}

// The frame the window has, or the one it is likely to get.
QMargins likelyFrameMargins(const QWidget& window)
{
    return framed(window) ? frameMargins(window) : guessedFrameMargins();
}

QSize smallestFrame(const QWidget& window, const QMargins& margins)
{
    return window.minimumSizeHint().expandedTo(window.minimumSize()).grownBy(margins);
}

// A stored width or height below the smallest is the fallback's.
QSize usableSize(const QSize& stored, const QSize& smallest, const QSize& fallback)
{
    return {stored.width() >= smallest.width() ? stored.width() : fallback.width(),
            stored.height() >= smallest.height() ? stored.height() : fallback.height()};
}

// The screen that shows most of a frame of this size.
QScreen* roomiestScreen(const QSize& size)
{
    QScreen* roomiest = nullptr;
    qint64 most = -1;
    for (QScreen* screen : QGuiApplication::screens()) {
        const QSize shown = size.boundedTo(screen->availableGeometry().size());
        const qint64 room = qint64(shown.width()) * shown.height();
        if (room > most) {
            roomiest = screen;
            most = room;
        }
    }
    return roomiest;
}

// The window's frame in the given size where it stands, fitted whole onto the screen it stands on.
QRect fittedOnItsScreen(const QWidget& window, const QSize& size)
{
    QRect frame(frameOf(window).topLeft(), size);
    const QScreen* screen = window.screen();
    if (screen == nullptr)
        return frame;
    const QRect area = screen->availableGeometry();
    frame.setSize(size.boundedTo(area.size()));
    frame.moveTo(std::clamp(frame.left(), area.left(), area.right() + 1 - frame.width()),
                 std::clamp(frame.top(), area.top(), area.bottom() + 1 - frame.height()));
    return frame;
}

// Fits a window into its frame once more when the window system tells the screen the window
// opened on (the widget hears of its native window's new screen); done once the window is open
// (activated) or closed before.
class ScreenFit : public QObject {
public:
    ScreenFit(QWidget* window, FrameFit::Target target) : QObject(window), window_(window), target_(std::move(target))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::ScreenChangeInternal:
            // Before the window shows, its screen is the one it was given, not the one it opens on.
            if (!window_->isVisible())
                break;
            QMetaObject::invokeMethod(window_, [window = window_, target = target_] { FrameFit::fit(window, target); },
                                      Qt::QueuedConnection);
            done();
            break;
        case QEvent::WindowActivate:
        case QEvent::Hide:
            done();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void done()
    {
        window_->removeEventFilter(this);
        deleteLater();
    }

    QWidget* window_;
    FrameFit::Target target_;
};

void place(QWidget* window, const QRect& target)
{
    if (!framed(*window)) {
        window->move(target.topLeft());
        window->resize(target.size().shrunkBy(guessedFrameMargins()));
    }
    FrameFit::fit(window, [target](QMargins) { return target; });
}

} // namespace

QRect frameOf(const QWidget& window)
{
    const QWindow* handle = window.windowHandle();
    return handle ? handle->frameGeometry() : window.frameGeometry();
}

QRect fitOnScreens(const StoredFrame& frame, const QList<QRect>& areas, const QSize& smallest, const QSize& fallback)
{
    const QSize size = usableSize({frame.width, frame.height}, smallest, fallback);
    const qint64 width = size.width();
    const qint64 height = size.height();
    const Span span{frame.left, frame.top, frame.left + width, frame.top + height};
    if (areas.isEmpty())
        return QRect(QPoint(0, 0), fallback);
    if (wholeOn(span, areas) || reachable(span, areas))
        return QRect(frame.left, frame.top, int(width), int(height));
    const QRect& area = screenFor(span, areas);
    const int fittingWidth = int(std::min<qint64>(width, area.width()));
    const int fittingHeight = int(std::min<qint64>(height, area.height()));
    const Span a = spanOf(area);
    return QRect(int(std::clamp<qint64>(frame.left, a.left, a.right - fittingWidth)),
                 int(std::clamp<qint64>(frame.top, a.top, a.bottom - fittingHeight)), fittingWidth, fittingHeight);
}

int widestScreen()
{
    int widest = 0;
    for (const QRect& area : screenAreas())
        widest = std::max(widest, area.width());
    return widest;
}

bool windowPlacesKnown()
{
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

std::optional<QPoint> placeOf(const QWidget& window)
{
    if (!windowPlacesKnown())
        return std::nullopt;
    return frameOf(window).topLeft();
}

void placeFrame(QWidget* window, const StoredFrame& frame)
{
    if (!windowPlacesKnown()) {
        sizeFrame(window, QSize(frame.width, frame.height));
        return;
    }
    const QMargins margins = likelyFrameMargins(*window);
    place(window, fitOnScreens(frame, screenAreas(), smallestFrame(*window, margins), window->size().grownBy(margins)));
}

void sizeFrame(QWidget* window, QSize frame)
{
    const QMargins margins = likelyFrameMargins(*window);
    const QSize size = usableSize(frame, smallestFrame(*window, margins), window->size().grownBy(margins));
    QScreen* roomiest = roomiestScreen(size);
    if (!framed(*window) && roomiest != nullptr) {
        const QRect area = roomiest->availableGeometry();
        // A compositor opens the window on a screen of its own choosing, and Qt tells which only
        // when it is not the one the window was put on: put on the screen that shows most of it
        // (a window not yet created goes by its place, one created already by its screen), the
        // window is fitted to another one once that is told.
        if (!windowPlacesKnown()) {
            window->setScreen(roomiest);
            window->move(area.topLeft());
        }
        window->resize(size.boundedTo(area.size()).shrunkBy(margins));
    }
    const auto fitted = [window, size](QMargins) { return fittedOnItsScreen(*window, size); };
    FrameFit::fit(window, fitted);
    new ScreenFit(window, fitted);
}

void placeFrame(QWidget* window, const QRect& frame)
{
    place(window, fitOnScreens({frame.x(), frame.y(), frame.width(), frame.height()}, screenAreas(), QSize(0, 0),
                               frame.size()));
}

void centreFrameOnScreen(QWidget* window)
{
    const QScreen* screen = screenInUse();
    if (screen == nullptr)
        return;
    const QRect area = screen->availableGeometry();
    // The window keeps its size; a window larger than the screen keeps its top left corner on it.
    auto centred = [window, area](QMargins margins) {
        QRect frame(QPoint(0, 0), window->size().grownBy(margins));
        frame.moveCenter(area.center());
        frame.moveTopLeft({std::max(frame.left(), area.left()), std::max(frame.top(), area.top())});
        return frame;
    };
    if (!framed(*window))
        window->move(centred(guessedFrameMargins()).topLeft());
    FrameFit::fit(window, centred);
}
