#include "HintHook.h"

#include "Hint.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QMenu>
#include <QToolButton>

namespace {

// The hint stored on the widget itself, or else on the command it stands for: a tool button's
// command or the highlighted entry of a menu.
QString ownHint(QWidget* widget)
{
    QString hint = widget->property("hint").toString();
    if (!hint.isEmpty())
        return hint;
    if (auto* button = qobject_cast<QToolButton*>(widget); button && button->defaultAction())
        return button->defaultAction()->property("hint").toString();
    if (auto* menu = qobject_cast<QMenu*>(widget); menu && menu->activeAction())
        return menu->activeAction()->property("hint").toString();
    return {};
}

} // namespace

HintHook::HintHook(QObject* parent) : QObject(parent)
{
    qApp->installEventFilter(this);
}

QString HintHook::hintFor(QWidget* widget)
{
    for (; widget; widget = widget->parentWidget()) {
        const QString hint = ownHint(widget);
        if (!hint.isEmpty())
            return longHint(hint);
    }
    return {};
}

bool HintHook::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Enter:
    case QEvent::HoverEnter:
    case QEvent::Leave:
    case QEvent::MouseMove:
        if (watched->isWidgetType())
            refresh();
        break;
    case QEvent::Hide:
        // Once the window or control is gone, whatever lies under the pointer then has the say.
        if (watched->isWidgetType())
            refreshLater();
        break;
    default:
        break;
    }
    return false;
}

void HintHook::refreshLater()
{
    if (refreshPending_)
        return;
    refreshPending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            refreshPending_ = false;
            refresh();
        },
        Qt::QueuedConnection);
}

void HintHook::refresh()
{
    const QString hint = hintFor(QApplication::widgetAt(QCursor::pos()));
    if (hint == current_)
        return;
    current_ = hint;
    emit hintChanged(current_);
}
