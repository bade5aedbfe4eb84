#pragma once

#include "ModalWindows.h"

#include "ui/HelpWindow.h"
#include "ui/WindowFacade.h"

#include <QDialog>
#include <QPrinter>
#include <QStringList>

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

// A façade for tests: records every box with its exact text and answers from queues that the
// test fills beforehand. Nothing it does waits for a person. An empty queue gives the
// default answer: No, Cancel, or the dialog's own Cancel.
class ScriptedFacade : public WindowFacade {
public:
    struct Box {
        QString kind;  // "error", "information", "confirm", "input"
        QString text;
        std::chrono::steady_clock::time_point shownAt = std::chrono::steady_clock::now();
        bool operator==(const Box& other) const { return kind == other.kind && text == other.text; }
    };

    std::vector<Box> boxes;
    QStringList helpTopics;
    QStringList openedLinks;

    std::deque<bool> confirmAnswers;
    std::deque<std::optional<QString>> inputAnswers;  // nullopt: Cancel
    std::deque<std::function<int(QDialog&)>> dialogScripts;
    std::deque<std::optional<QString>> printFiles;  // the printer prints to this file; nullopt: Cancel
    std::deque<QString> printers;                   // first: the print system's queue the user picks
    std::deque<std::optional<QString>> pdfTitleAnswers;
    std::deque<std::optional<QString>> saveAnswers;  // the name as typed, relative to the folder or whole
    QStringList saveFolders;                          // where each save dialog opened

    // Every progress window asked for: what it was told and how often the run asked it.
    struct ProgressRecord {
        QString label;
        int maximum = 0;
        int value = 0;
        bool shown = false;  // at once, not only after a moment
        int asked = 0;       // calls of cancelled()
        int askedBeforePages = 0;
    };
    std::vector<ProgressRecord> progresses;
    // The user cancels in the progress window once this many pages are done (0: while the data
    // is still read); -1: never.
    int cancelAtPage = -1;
    // The real window instead, offscreen, for a test that watches and clicks it.
    bool realProgress = false;
    // Help opens the real help window too, as the program's help handler does.
    bool realHelp = false;

    void error(QWidget*, const QString& text) override { boxes.push_back({QStringLiteral("error"), text}); }
    void information(QWidget*, const QString& text) override
    {
        boxes.push_back({QStringLiteral("information"), text});
    }
    bool confirm(QWidget*, const QString& text) override
    {
        boxes.push_back({QStringLiteral("confirm"), text});
        return take(confirmAnswers, false);
    }
    QString input(QWidget*, const QString& caption, const QString& prompt, const QString& defaultText) override
    {
        boxes.push_back({QStringLiteral("input"), caption + QLatin1Char('|') + prompt + QLatin1Char('|') + defaultText});
        return take(inputAnswers, std::optional<QString>()).value_or(defaultText);
    }
    int runModal(QDialog& dialog) override
    {
        auto script = take(dialogScripts, std::function<int(QDialog&)>());
        const int result = script ? script(dialog) : int(QDialog::Rejected);
        // As after exec(), the dialog is closed, however its script ended.
        if (dialog.isVisible()) {
            ADD_FAILURE() << windowName(&dialog).toStdString() << " was still open after its script; now closed";
            dialog.hide();
        }
        return result;
    }
    void openLink(const QString& url) override { openedLinks << url; }
    void help(const QString& topic) override
    {
        helpTopics << topic;
        if (realHelp)
            HelpWindow::showTopic(topic);
    }
    bool choosePrinter(QWidget*, QPrinter& printer) override
    {
        if (!printers.empty()) {
            printer.setPrinterName(take(printers, QString()));
            return true;
        }
        const std::optional<QString> file = take(printFiles, std::optional<QString>());
        if (file)
            printer.setOutputFileName(*file);
        return file.has_value();
    }
    std::optional<QString> pdfTitle(QWidget*, const QString&) override
    {
        return take(pdfTitleAnswers, std::optional<QString>());
    }
    std::optional<QString> saveFileName(QWidget*, const QString&, const QString& folder, const QString&) override
    {
        saveFolders << folder;
        return take(saveAnswers, std::optional<QString>());
    }
    std::unique_ptr<Progress> progress(QWidget* parent, const QString& label) override
    {
        progresses.push_back({label});
        if (realProgress)
            return progressWindow(parent, label);
        struct Recorded : Progress {
            ScriptedFacade& facade;
            size_t index;
            Recorded(ScriptedFacade& f, size_t i) : facade(f), index(i) {}
            ProgressRecord& record() { return facade.progresses[index]; }
            void setMaximum(int maximum) override { record().maximum = maximum; }
            void setValue(int value) override { record().value = value; }
            void show() override { record().shown = true; }
            bool cancelled() override
            {
                ++record().asked;
                if (record().maximum == 0)
                    ++record().askedBeforePages;
                return facade.cancelAtPage >= 0 && record().value >= facade.cancelAtPage;
            }
        };
        return std::make_unique<Recorded>(*this, progresses.size() - 1);
    }

    // Installs a fresh scripted façade as the one in force and returns it.
    static ScriptedFacade& install()
    {
        auto facade = std::make_unique<ScriptedFacade>();
        ScriptedFacade& ref = *facade;
        setWindowFacade(std::move(facade));
        return ref;
    }

private:
    template <class T>
    static T take(std::deque<T>& queue, T fallback)
    {
        if (!queue.empty()) {
            fallback = std::move(queue.front());
            queue.pop_front();
        }
        return fallback;
    }
};
