/*
 * Finds, names, closes and answers the application's modal windows and open menus for GUI tests.
 * innermostModal picks the active popup first, then the active modal widget, then any visible
 * top-level window that is a popup or modal, and closeModalWindows closes windows in that order
 * until none is left. answerModal runs a test's answer to a window, waits for the window to close,
 * and closes it itself with a test failure when it stays open.
 */
#include "ModalWindows.h"

#include "Waiting.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

bool isModal(const QWidget* window)
{
    // A window counts when it is a visible top-level window that is a popup or blocks input, at
    // either window or application level.
    return window->isWindow() && window->isVisible()
        && (window->windowType() == Qt::Popup || window->windowModality() != Qt::NonModal);
}

// The innermost: an open menu before the window it belongs to, the active modal window before the
// ones it stands on.
QWidget* innermostModal()
{
    if (QWidget* popup = QApplication::activePopupWidget())
        return popup;
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (isModal(window))
            return window;
    }
    return nullptr;
}

void close(QWidget* window)
{
    // The QPointer becomes null if the window is deleted while closing, so the check below never
    // touches a freed widget.
    QPointer<QWidget> open(window);
    if (auto* dialog = qobject_cast<QDialog*>(window))
        dialog->reject();
    else
        window->close();
    // A dialog that refuses to be closed is hidden, which also ends its loop.
    if (!open.isNull() && open->isVisible())
        open->hide();
}

// Whether the current test has failed at an assertion since the given number of results.
bool stoppedAtAssertionSince(int results)
{
    // Outside a running test there are no results, so nothing counts as stopped.
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    if (test == nullptr)
        return false;
    const ::testing::TestResult& result = *test->result();
    for (int i = results; i < result.total_part_count(); ++i) {
        // A failed ASSERT sets fatally_failed and returns from the function that holds it, so the
        // answer may have ended before it closed the window.
        if (result.GetTestPartResult(i).fatally_failed())
            return true;
    }
    return false;
}

int resultsSoFar()
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    return test == nullptr ? 0 : test->result()->total_part_count();
}

} // namespace

QString windowName(const QWidget* window)
{
    if (window == nullptr)
        return QStringLiteral("no window");
    QString name = QString::fromLatin1(window->metaObject()->className());
    if (!window->objectName().isEmpty())
        name += QLatin1Char(' ') + window->objectName();
    if (!window->windowTitle().isEmpty())
        name += QStringLiteral(" \"") + window->windowTitle() + QLatin1Char('"');
    // For a message box, its text is added too, so a failure names what the box asked.
    if (const auto* box = qobject_cast<const QMessageBox*>(window))
        name += QStringLiteral(": ") + box->text();
    return name;
}

QStringList openModalWindows()
{
    QStringList names;
    if (QWidget* popup = QApplication::activePopupWidget())
        names << windowName(popup);
    if (QWidget* modal = QApplication::activeModalWidget())
        names << windowName(modal);
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // The active popup and the active modal window are already listed, so they are skipped
        // here to avoid naming them twice.
        if (isModal(window) && window != QApplication::activePopupWidget() && window != QApplication::activeModalWidget())
            names << windowName(window);
    }
    return names;
}

QStringList closeModalWindows()
{
    QStringList closed;
    // Bounded: a window that opens another as it closes must not keep this going.
    for (int i = 0; i < 50; ++i) {
        QWidget* window = innermostModal();
        if (window == nullptr)
            break;
        closed << windowName(window);
        close(window);
    }
    return closed;
}

void answerModal(QWidget& window, const std::function<void()>& answer)
{
    const QString name = windowName(&window);
    // The results are counted before the answer runs, so only failures raised by this answer
    // count.
    const int results = resultsSoFar();
    QPointer<QWidget> open(&window);
    answer();
    auto closed = [&open] { return open.isNull() || !open->isVisible(); };
    const bool stopped = stoppedAtAssertionSince(results);
    // After a fatal failure the answer cannot close the window any more, so the window is checked
    // once instead of waited for.
    if (stopped ? closed() : waitUntil(closed))
        return;
    ADD_FAILURE() << name.toStdString() << " was still open after its answer"
                  << (stopped ? ", which stopped at a failed assertion" : "") << "; now closed";
    // The window is closed so that it does not block the tests that follow.
    close(open);
}
