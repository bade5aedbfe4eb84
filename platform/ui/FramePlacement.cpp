#include "FramePlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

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

// Waits for the window manager's frame and then fits the window into the frame it was given.
class FrameFit : public QObject {
public:
    FrameFit(QWidget* window, const QRect& frame) : QObject(window), window_(window), frame_(frame)
    {
        window->installEventFilter(this);
    }
    void setFrame(const QRect& frame) { frame_ = frame; }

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
                    fitInto(*window_, frame_);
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
    QRect frame_;
};

} // namespace

QRect frameOf(const QWidget& window)
{
    const QWindow* handle = window.windowHandle();
    return handle ? handle->frameGeometry() : window.frameGeometry();
}

void placeFrame(QWidget* window, const QRect& frame)
{
    const QRect target = onSomeScreen(frame);
    if (framed(*window)) {
        fitInto(*window, target);
        return;
    }
    window->move(target.topLeft());
    window->resize(target.size().shrunkBy(guessedFrameMargins()));
    for (QObject* child : window->children()) {
        if (auto* waiting = dynamic_cast<FrameFit*>(child)) {
            waiting->setFrame(target);
            return;
        }
    }
    new FrameFit(window, target);
}
