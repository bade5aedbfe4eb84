#pragma once

#include <QObject>
#include <QString>

class QWidget;

// Help requests of the controls: each may carry a help context number or a help keyword;
// the help key asks for the nearest one, its own or an enclosing widget's.
void setHelpContext(QWidget* widget, int context);
void setHelpKeyword(QWidget* widget, const QString& keyword);
QString helpTopicFor(const QWidget* widget);
// Hands the widget's help topic to the façade's help; nothing without one.
void requestHelp(const QWidget* widget);

// Watches the whole application for the help key (F1) and asks for the focused control's help.
class HelpKey : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
