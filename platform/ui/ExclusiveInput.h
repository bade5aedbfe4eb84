#pragma once

#include <QObject>

class QWidget;

// While one lives, the user's input reaches only the one window it names: clicks, keys, wheel
// turns, shortcuts and the window manager's close meant for any other window of the program are
// dropped, as a modal window drops them. So a window is modal from its first moment, also while
// it is not shown yet and the program lets the event loop run.
class ExclusiveInput : public QObject {
public:
    explicit ExclusiveInput(QWidget& window);
    ~ExclusiveInput() override;
    ExclusiveInput(const ExclusiveInput&) = delete;
    ExclusiveInput& operator=(const ExclusiveInput&) = delete;

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override;

private:
    bool within(QObject* receiver) const;

    QWidget& window_;
};
