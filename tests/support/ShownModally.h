#pragma once

class QDialog;

// Shows a dialog as exec() shows it, modal to the whole application, without a loop of its own,
// so that a script can act in it as the user; hides it again at the end of the scope.
class ShownModally {
public:
    explicit ShownModally(QDialog& dialog);
    ~ShownModally();
    ShownModally(const ShownModally&) = delete;
    ShownModally& operator=(const ShownModally&) = delete;

private:
    QDialog& dialog_;
};
