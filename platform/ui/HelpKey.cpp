#include "HelpKey.h"

#include "WindowFacade.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace {

const char* const contextProperty = "helpContext";
const char* const keywordProperty = "helpKeyword";

} // namespace

void setHelpContext(QWidget* widget, int context)
{
    widget->setProperty(contextProperty, context);
}

void setHelpKeyword(QWidget* widget, const QString& keyword)
{
    widget->setProperty(keywordProperty, keyword);
}

QString helpTopicFor(const QWidget* widget)
{
    for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        const QString keyword = w->property(keywordProperty).toString();
        if (!keyword.isEmpty())
            return keyword;
        const int context = w->property(contextProperty).toInt();
        if (context != 0)
            return QString::number(context);
    }
    return {};
}

void requestHelp(const QWidget* widget)
{
    const QString topic = helpTopicFor(widget);
    if (!topic.isEmpty())
        windowFacade().help(topic);
}

bool HelpKey::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
        QWidget* target = QApplication::focusWidget();
        if (target == nullptr)
            target = qobject_cast<QWidget*>(watched);
        requestHelp(target);
        return true;
    }
    return QObject::eventFilter(watched, event);
}
