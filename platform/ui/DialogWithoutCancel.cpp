#include "DialogWithoutCancel.h"

#include <QKeyEvent>

void DialogWithoutCancel::keyPressEvent(QKeyEvent* event)
{
    // The very test QDialog uses to reject on Escape.
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
