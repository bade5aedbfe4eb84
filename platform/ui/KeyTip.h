#pragma once

#include <QObject>
#include <QPointer>

class QAbstractButton;
class QKeyEvent;
class QLabel;

// A key tip as ribbons have them: pressing and releasing Alt alone in the button's window shows
// the tip's letter beside the button, and that key then clicks it. Alt again, Escape, any other
// key or a mouse click hides the tip; the other key keeps its own meaning.
class KeyTip : public QObject {
    Q_OBJECT
public:
    KeyTip(QAbstractButton* button, const QString& letter);

    bool isShown() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool keyPress(const QKeyEvent& key);
    void keyRelease(const QKeyEvent& key);
    void show(bool shown);

    QAbstractButton* button_;
    QString letter_;
    QPointer<QLabel> badge_;  // a child of the window, which may go before the button
    bool altAlone_ = false;  // Alt is down and nothing else happened since
};
