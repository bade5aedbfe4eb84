#pragma once

#include <QDialog>

class QAbstractButton;
class QLineEdit;
class QWidget;

// What a user does with the mouse and the keyboard, sent as events to the real controls.

// Shows a dialog as exec() shows it, modal to the whole application, without a loop of its own,
// so that a script can act in it; hides it again at the end of the scope.
class ShownModally {
public:
    explicit ShownModally(QDialog& dialog);
    ~ShownModally();
    ShownModally(const ShownModally&) = delete;
    ShownModally& operator=(const ShownModally&) = delete;

private:
    QDialog& dialog_;
};

// Clicks into the field, selects what it holds and types the text over it.
void typeInto(QLineEdit* field, const QString& text);
// A click with the left button in the middle of the button.
void click(QAbstractButton* button);
