#pragma once

#include <QObject>
#include <QString>

class QWidget;

// Follows the mouse pointer through the whole application and reports the long hint of whatever
// it points at, so that the main window can show it in its status bar. A control that goes away
// from under the pointer (its window closed, say) takes its hint with it. Constructing the hook
// installs it as an event filter of the application; destroying it removes it.
class HintHook : public QObject {
    Q_OBJECT
public:
    explicit HintHook(QObject* parent = nullptr);

    // The long hint of the widget: its own hint, the hint of the command of a tool button or of
    // the highlighted menu entry, or else that of its nearest enclosing widget that has one;
    // empty when none has.
    static QString hintFor(QWidget* widget);

    QString currentHint() const { return current_; }

signals:
    // Only a change of the long hint is reported.
    void hintChanged(const QString& longHint);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void refreshLater();

    QString current_;
    bool refreshPending_ = false;
};
