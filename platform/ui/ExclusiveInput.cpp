#include "ExclusiveInput.h"

#include <QCoreApplication>
#include <QEvent>
#include <QInputEvent>
#include <QWidget>
#include <QWindow>

namespace {

// What a person does: every input event (mouse, keys, wheel, touch, tablet, context menu), the
// shortcuts that keys trigger, and a close asked for through the window manager. (A close the
// program asks for itself is not spontaneous.)
bool fromTheUser(const QEvent& event)
{
    switch (event.type()) {
    case QEvent::Shortcut:
        return true;
    case QEvent::Close:
        return event.spontaneous();
    default:
        return dynamic_cast<const QInputEvent*>(&event) != nullptr;
    }
}

} // namespace

ExclusiveInput::ExclusiveInput(QWidget& window) : window_(window)
{
    QCoreApplication::instance()->installEventFilter(this);
}

ExclusiveInput::~ExclusiveInput()
{
    QCoreApplication::instance()->removeEventFilter(this);
}

bool ExclusiveInput::within(QObject* receiver) const
{
    if (const auto* widget = qobject_cast<const QWidget*>(receiver))
        return widget->window() == &window_;
    if (const auto* window = qobject_cast<const QWindow*>(receiver))
        return window == window_.windowHandle();
    // Actions and shortcuts belong to no window of their own.
    return false;
}

bool ExclusiveInput::eventFilter(QObject* receiver, QEvent* event)
{
    if (!fromTheUser(*event) || within(receiver))
        return false;
    // A dropped close leaves its window open.
    if (event->type() == QEvent::Close)
        event->ignore();
    return true;
}
