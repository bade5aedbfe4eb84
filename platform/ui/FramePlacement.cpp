#include "FramePlacement.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <functional>

namespace {

// A frame whose centre lies on no screen (a monitor that is gone) moves onto the nearest one.
QRect onSomeScreen(const QRect& frame)
{
    if (QGuiApplication::screenAt(frame.center()) != nullptr)
        return frame;
    QScreen* nearest = nullptr;
    qint64 best = -1;
    for (QScreen* screen : QGuiApplication::screens()) {
        const QPoint d = screen->availableGeometry().center() - frame.center();
        const qint64 distance = qint64(d.x()) * d.x() + qint64(d.y()) * d.y();
        if (best < 0 || distance < best) {
            best = distance;
            nearest = screen;
        }
    }
    if (nearest == nullptr)
        return frame;
    const QRect area = nearest->availableGeometry();
    QRect moved = frame;
    moved.moveTo(std::clamp(frame.left(), area.left(), std::max(area.left(), area.right() - frame.width())),
                 std::clamp(frame.top(), area.top(), std::max(area.top(), area.bottom() - frame.height())));
    return moved;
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

} // namespace

QRect frameOf(const QWidget& window)
{
    const QWindow* handle = window.windowHandle();
    return handle ? handle->frameGeometry() : window.frameGeometry();
}

void placeFrame(QWidget* window, const QRect& frame)
{
    const QRect target = onSomeScreen(frame);
    if (!framed(*window)) {
        window->move(target.topLeft());
        window->resize(target.size().shrunkBy(guessedFrameMargins()));
    }
    FrameFit::fit(window, [target](QMargins) { return target; });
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
