#pragma once

#include <QDialog>

// A dialog that has no cancel button. Escape closes a dialog only through its cancel button,
// so here it closes nothing; the close box and the dialog's own buttons end it.
class DialogWithoutCancel : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
