#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QDialog;
class QPrinter;
class QWidget;

// Progress of a long run over pages: "done of all". The window shows itself once the run has
// taken longer than a moment, or at once when told. Asking whether the user cancelled also lets
// the window take input, so a run asks often, also while it waits for the server.
class Progress {
public:
    virtual ~Progress() = default;
    // 0 while the number of pages is not known yet.
    virtual void setMaximum(int maximum) = 0;
    virtual void setValue(int value) = 0;
    virtual void show() = 0;
    virtual bool cancelled() = 0;
};

// Everything through which the program talks to the user in a box or a dialog of its own.
// The windows go through it and never call a box directly, so that tests can put a scripted
// one in its place that records every box and answers every question without a screen.
class WindowFacade {
public:
    virtual ~WindowFacade() = default;

    // Boxes: an error and an information have an OK button; a question has Yes and No.
    virtual void error(QWidget* parent, const QString& text) = 0;
    virtual void information(QWidget* parent, const QString& text) = 0;
    virtual bool confirm(QWidget* parent, const QString& text) = 0;
    // OK gives the edited text, Cancel the default text.
    virtual QString input(QWidget* parent, const QString& caption, const QString& prompt,
                          const QString& defaultText) = 0;

    // Shows a dialog modally and returns its result (QDialog::Accepted, Rejected or another code).
    virtual int runModal(QDialog& dialog) = 0;

    virtual void openLink(const QString& url) = 0;
    // A help request by context number ("101") or keyword; the real façade hands it to the
    // application's help handler.
    virtual void help(const QString& topic) = 0;

    // Printing: false when the user cancelled the print dialog.
    virtual bool choosePrinter(QWidget* parent, QPrinter& printer) = 0;
    // The PDF options dialog: the document title, preset to the report name; empty on Cancel.
    virtual std::optional<QString> pdfTitle(QWidget* parent, const QString& presetTitle) = 0;
    // The save dialog, opened in the folder, with no preset name; an existing file is replaced
    // without a question. The name as the user chose or typed it.
    virtual std::optional<QString> saveFileName(QWidget* parent, const QString& caption, const QString& folder,
                                                const QString& filter) = 0;
    virtual std::unique_ptr<Progress> progress(QWidget* parent, const QString& label) = 0;
};

// The progress window the real façade shows, with a Cancel button: modal to the whole program
// from the moment it is asked for, before it shows itself.
std::unique_ptr<Progress> progressWindow(QWidget* parent, const QString& label);

// The façade in force: the real one unless a test installed another.
WindowFacade& windowFacade();
// A new real façade: the boxes and dialogs on the screen.
std::unique_ptr<WindowFacade> makeQtWindowFacade();
void setWindowFacade(std::unique_ptr<WindowFacade> facade);

// Where the real façade sends help requests; the main window installs its handler.
void setHelpHandler(std::function<void(const QString& topic)> handler);
