#pragma once

#include <QStringList>

#include <functional>

class QWidget;

// Modal windows (dialogs and boxes, running their own loop or shown modally) and popup menus: a
// test that leaves one open with nobody to answer it hangs.

// The name of a window as the user tells it: its kind, title and, for a box, its text.
QString windowName(const QWidget* window);

// Those open now, each by its name, the innermost first.
QStringList openModalWindows();

// Closes those open now, the innermost first (a dialog as its Cancel does, a menu as Escape does),
// and returns their names.
QStringList closeModalWindows();

// Lets `answer` act in a modal window that runs its own loop (a real box, a menu). However the
// answer ends, also at a failed assertion, the window does not outlive it: unless the answer
// stopped at an assertion, the window has `patience` to close as the answer makes it; a window
// still open then fails the test, named, and is closed.
void answerModal(QWidget& window, const std::function<void()>& answer);
