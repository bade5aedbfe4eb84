#include "WindowFacade.h"

#include "ExclusiveInput.h"
#include "FramePlacement.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QFormLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QShowEvent>
#include <QUrl>

namespace {

std::function<void(const QString&)>& helpHandler()
{
    static std::function<void(const QString&)> handler;
    return handler;
}

// Qt centres a dialog over its window. Without one on the screen (at start-up, before the main
// window shows) that would be where the window is going to be, or the top left corner, so the
// dialog stands in the middle of the screen instead.
void placeWhereSeen(QDialog& dialog)
{
    const QWidget* parent = dialog.parentWidget();
    if (parent != nullptr && parent->window()->isVisible())
        return;
    // A layout gives the dialog its size only as it shows: the size first.
    if (QLayout* layout = dialog.layout())
        layout->activate();
    centreFrameOnScreen(&dialog);
}

int execDialog(QDialog& dialog)
{
    placeWhereSeen(dialog);
    return dialog.exec();
}

// A message box takes its size only as it shows, so it is placed then.
class Box : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event);
        if (!event->spontaneous())
            placeWhereSeen(*this);
    }
};

// A message box whose buttons speak German whatever translations are installed.
int messageBox(QWidget* parent, QMessageBox::Icon icon, const QString& text, bool question)
{
    Box box(icon, QApplication::applicationDisplayName(), text, QMessageBox::NoButton, parent);
    if (question) {
        // Yes is the default, as in the boxes the program's users know; Escape answers No.
        QPushButton* yes = box.addButton(QStringLiteral("&Ja"), QMessageBox::YesRole);
        QPushButton* no = box.addButton(QStringLiteral("&Nein"), QMessageBox::NoRole);
        box.setDefaultButton(yes);
        box.setEscapeButton(no);
    } else {
        box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    }
    box.exec();
    return box.buttonRole(box.clickedButton());
}

// Wide enough for the window manager to show the whole title: the text in the title font, bold
// as most title bars draw it, and room for an icon and three buttons on either side, since many
// title bars centre the text.
int titleBarWidth(const QString& title)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    font.setBold(true);
    const QFontMetrics metrics(font);
    return metrics.horizontalAdvance(title) + 2 * 4 * metrics.height();
}

// Modal from its first moment: until the window shows itself, the run lets the event loop go
// on (to hear the server, and the Cancel), and no click or key may reach another window and run
// a command on the busy connection meanwhile.
class QtProgress : public Progress {
public:
    QtProgress(QWidget* parent, const QString& label)
        : dialog_(label, QStringLiteral("Abbrechen"), 0, 0, parent), exclusive_(dialog_)
    {
        dialog_.setObjectName(QStringLiteral("progress"));
        dialog_.setWindowModality(Qt::ApplicationModal);
        dialog_.setAutoReset(false);
        dialog_.setAutoClose(false);
        auto* bar = new QProgressBar(&dialog_);
        bar->setFormat(QStringLiteral("%v von %m Seiten"));
        dialog_.setBar(bar);
        // Starts the clock: the window shows itself after half a second.
        dialog_.setMinimumDuration(500);
        dialog_.setValue(0);
    }
    void setMaximum(int maximum) override { dialog_.setMaximum(maximum); }
    void setValue(int value) override { dialog_.setValue(value); }
    void show() override
    {
        dialog_.show();
        QCoreApplication::processEvents();
    }
    bool cancelled() override
    {
        QCoreApplication::processEvents();
        return dialog_.wasCanceled();
    }

private:
    QProgressDialog dialog_;
    ExclusiveInput exclusive_;
};

class QtWindowFacade : public WindowFacade {
public:
    void error(QWidget* parent, const QString& text) override
    {
        messageBox(parent, QMessageBox::Critical, text, false);
    }
    void information(QWidget* parent, const QString& text) override
    {
        messageBox(parent, QMessageBox::Information, text, false);
    }
    bool confirm(QWidget* parent, const QString& text) override
    {
        return messageBox(parent, QMessageBox::Question, text, true) == QMessageBox::YesRole;
    }
    QString input(QWidget* parent, const QString& caption, const QString& prompt,
                  const QString& defaultText) override
    {
        QInputDialog dialog(parent);
        dialog.setWindowTitle(caption);
        dialog.setLabelText(prompt);
        dialog.setTextValue(defaultText);
        dialog.setOkButtonText(QStringLiteral("OK"));
        dialog.setCancelButtonText(QStringLiteral("Abbrechen"));
        // A dialog border, as the boxes have: nothing to resize or maximise. (Setting the button
        // texts has built the layout.) The text field sets the width, wide enough for the title.
        QLayout& layout = *dialog.layout();
        layout.setSizeConstraint(QLayout::SetFixedSize);
        const QMargins margins = layout.contentsMargins();
        dialog.findChild<QLineEdit*>()->setMinimumWidth(titleBarWidth(caption) - margins.left() - margins.right());
        return execDialog(dialog) == QDialog::Accepted ? dialog.textValue() : defaultText;
    }
    int runModal(QDialog& dialog) override { return execDialog(dialog); }
    void openLink(const QString& url) override { QDesktopServices::openUrl(QUrl(url)); }
    void help(const QString& topic) override
    {
        if (helpHandler())
            helpHandler()(topic);
    }
    bool choosePrinter(QWidget* parent, QPrinter& printer) override
    {
        QPrintDialog dialog(&printer, parent);
        return execDialog(dialog) == QDialog::Accepted;
    }
    std::optional<QString> pdfTitle(QWidget* parent, const QString& presetTitle) override
    {
        QDialog dialog(parent);
        dialog.setWindowTitle(QStringLiteral("PDF-Export"));
        auto* layout = new QFormLayout(&dialog);
        auto* title = new QLineEdit(presetTitle, &dialog);
        layout->addRow(QStringLiteral("Titel:"), title);
        auto* buttons = new QDialogButtonBox(&dialog);
        buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
        buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
        layout->addRow(buttons);
        layout->setSizeConstraint(QLayout::SetFixedSize);
        if (execDialog(dialog) != QDialog::Accepted)
            return std::nullopt;
        return title->text();
    }
    std::optional<QString> saveFileName(QWidget* parent, const QString& caption, const QString& folder,
                                        const QString& filter) override
    {
        const QString name = QFileDialog::getSaveFileName(parent, caption, folder, filter, nullptr,
                                                          QFileDialog::DontConfirmOverwrite);
        if (name.isEmpty())
            return std::nullopt;
        return name;
    }
    std::unique_ptr<Progress> progress(QWidget* parent, const QString& label) override
    {
        return progressWindow(parent, label);
    }
};

std::unique_ptr<WindowFacade>& current()
{
    static std::unique_ptr<WindowFacade> facade = makeQtWindowFacade();
    return facade;
}

} // namespace

std::unique_ptr<Progress> progressWindow(QWidget* parent, const QString& label)
{
    return std::make_unique<QtProgress>(parent, label);
}

std::unique_ptr<WindowFacade> makeQtWindowFacade()
{
    return std::make_unique<QtWindowFacade>();
}

WindowFacade& windowFacade()
{
    return *current();
}

void setWindowFacade(std::unique_ptr<WindowFacade> facade)
{
    current() = std::move(facade);
}

void setHelpHandler(std::function<void(const QString&)> handler)
{
    helpHandler() = std::move(handler);
}
