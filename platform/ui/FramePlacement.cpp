#include "FramePlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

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

bool framed(const QWidget& window)
{
    return window.frameGeometry() != window.geometry();
}

// For a framed window: moving a created window places its frame, and the frame's thickness is
// known.
void fitInto(QWidget& window, const QRect& frame)
{
    const QSize border = window.frameGeometry().size() - window.size();
    window.move(frame.topLeft());
    window.resize(frame.size() - border);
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
        if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && framed(*window_)) {
            window_->removeEventFilter(this);
            fitInto(*window_, frame_);
            deleteLater();
        }
        return false;
    }

private:
    QWidget* window_;
    QRect frame_;
};

} // namespace

void placeFrame(QWidget* window, const QRect& frame)
{
    const QRect target = onSomeScreen(frame);
    if (framed(*window)) {
        fitInto(*window, target);
        return;
    }
    window->move(target.topLeft());
    window->resize(target.size());
    for (QObject* child : window->children()) {
        if (auto* waiting = dynamic_cast<FrameFit*>(child)) {
            waiting->setFrame(target);
            return;
        }
    }
    new FrameFit(window, target);
}
