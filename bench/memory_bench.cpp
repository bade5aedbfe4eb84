// memory_bench: the program's memory over a long session of dialogs opened and closed (see
// bench/run). On a seeded schema the main window runs its commands as a user does, many times
// each: the medium editor ("Neu" and "Bearbeiten" in turn), the three lookup-table editors in
// turn and the help window. Each window is shown, painted page by page (every tab of a tab
// widget once) as a user looks at it, and closed with Cancel; nothing is stored.
//
//   memory_bench --schema=NAME [--host= --port= --user= --password=] [--counts=1000,10000]
//                [--windows=editor,lookup,help]
//
// --counts: after how many openings of each window the memory is read (ascending; the last is
// how many are opened). The process writes its own settings file into a temporary data folder
// and runs offscreen unless QT_QPA_PLATFORM says otherwise.
//
// Output: "name: value" lines. memory.start_kib: after the main window's start-up. For each
// window "<window>.after_<n>_kib" and "<window>.heap_after_<n>_kib": after n openings and
// closings, what the process holds (VmRSS) and what of it the heap holds in use (malloc's
// in-use and mapped blocks), both in KiB, read after the deferred deletions ran and freed heap
// was given back; "<window>.ms": the mean milliseconds of one opening. Anything else the
// windows show (a box, another dialog) fails the benchmark.
#include "BenchServer.h"
#include "ProcessMemory.h"
#include "ProgramHome.h"

#include "Main_frm.h"
#include "Medium_db.h"
#include "ui/HelpWindow.h"
#include "ui/StringGrid.h"
#include "ui/WindowFacade.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QTabWidget>

#include <malloc.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <functional>
#include <iostream>
#include <memory>
#include <sstream>
#include <vector>

namespace {

[[noreturn]] void fail(const QString& why)
{
    std::fprintf(stderr, "memory_bench: %s\n", why.toLocal8Bit().constData());
    std::fflush(stderr);
    std::abort();
}

double wallMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Shows the window and waits until it is on the screen: until then a repaint paints nothing.
void showOnScreen(QWidget& window)
{
    window.show();
    const double deadline = wallMs() + 60'000;
    while (!window.testAttribute(Qt::WA_Mapped)) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        if (wallMs() > deadline)
            fail(window.objectName() + QStringLiteral(" did not show within a minute"));
    }
}

// The window shown and painted whole, every page of its tab widgets once, the first page last
// as the window opened.
void lookAtEveryPage(QWidget& window)
{
    showOnScreen(window);
    window.repaint();
    const QList<QTabWidget*> tabs = window.findChildren<QTabWidget*>();
    for (QTabWidget* tab : tabs) {
        const int first = tab->currentIndex();
        for (int page = 0; page < tab->count(); ++page) {
            if (page == first)
                continue;
            tab->setCurrentIndex(page);
            window.repaint();
        }
        tab->setCurrentIndex(first);
    }
    window.repaint();
}

// Every dialog is looked at and cancelled; the help window is opened on its topic, looked at and
// closed. Any other box fails the benchmark.
class LookingFacade : public WindowFacade {
public:
    int dialogs = 0;
    int helpWindows = 0;

    int runModal(QDialog& dialog) override
    {
        lookAtEveryPage(dialog);
        // As a click on Cancel ends the modal run.
        dialog.hide();
        ++dialogs;
        return QDialog::Rejected;
    }
    void help(const QString& topic) override
    {
        HelpWindow::showTopic(topic);
        QWidget* viewer = HelpWindow::openWindow();
        if (viewer == nullptr)
            fail(QStringLiteral("no help window for topic ") + topic);
        lookAtEveryPage(*viewer);
        HelpWindow::closeOpen();
        ++helpWindows;
    }

    void error(QWidget*, const QString& text) override { fail(QStringLiteral("error box: ") + text); }
    void information(QWidget*, const QString& text) override { fail(QStringLiteral("information: ") + text); }
    bool confirm(QWidget*, const QString& text) override { fail(QStringLiteral("question: ") + text); }
    QString input(QWidget*, const QString& caption, const QString&, const QString&) override
    {
        fail(QStringLiteral("input box: ") + caption);
    }
    void openLink(const QString& url) override { fail(QStringLiteral("link: ") + url); }
    bool choosePrinter(QWidget*, QPrinter&) override { fail(QStringLiteral("print dialog")); }
    std::optional<QString> pdfTitle(QWidget*, const QString&) override { fail(QStringLiteral("PDF options")); }
    std::optional<QString> saveFileName(QWidget*, const QString& caption, const QString&, const QString&) override
    {
        fail(QStringLiteral("save dialog: ") + caption);
    }
    std::unique_ptr<Progress> progress(QWidget*, const QString& label) override
    {
        fail(QStringLiteral("progress: ") + label);
    }
};

struct Held {
    long rssKib = 0;
    long heapKib = 0;
};

// What the process holds once the closed windows are gone and freed heap is given back.
Held held()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    malloc_trim(0);
    const struct mallinfo2 heap = mallinfo2();
    return {statusKib("VmRSS"), static_cast<long>((heap.uordblks + heap.hblkhd) / 1024)};
}

// A window of the program and the command that opens it the i-th time.
struct Window {
    const char* name;
    std::function<void(int)> open;
    const int* opened;  // the facade's count of what was really shown
};

void run(const Window& window, const std::vector<int>& counts)
{
    const int before = *window.opened;
    int done = 0;
    double ms = 0;
    for (const int count : counts) {
        const double started = wallMs();
        for (; done < count; ++done) {
            window.open(done);
            // As the event loop does between two commands: timers, posted events, deletions.
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        ms += wallMs() - started;
        const Held now = held();
        std::printf("%s.after_%d_kib: %ld\n", window.name, count, now.rssKib);
        std::printf("%s.heap_after_%d_kib: %ld\n", window.name, count, now.heapKib);
        std::fflush(stdout);
    }
    if (const int shown = *window.opened - before; shown != done)
        fail(QStringLiteral("%1 was shown %2 times of %3").arg(QString::fromLatin1(window.name)).arg(shown).arg(done));
    std::printf("%s.ms: %.2f\n", window.name, done > 0 ? ms / done : 0.0);
}

// The counts of --counts; none when they are not positive numbers in ascending order.
std::vector<int> parseCounts(const std::string& text)
{
    std::vector<int> counts;
    std::istringstream list(text);
    for (std::string item; std::getline(list, item, ',');) {
        char* end = nullptr;
        const long count = std::strtol(item.c_str(), &end, 10);
        const bool number = !item.empty() && *end == '\0' && count > 0 && count <= 1'000'000;
        if (!number || (!counts.empty() && count <= counts.back()))
            return {};
        counts.push_back(static_cast<int>(count));
    }
    return counts;
}

} // namespace

int main(int argc, char** argv)
{
    BenchServer server = BenchServer::fromArguments(argc, argv);
    std::string countsText = "1000,10000", windows = "editor,lookup,help";
    takeFlag(argc, argv, "counts", countsText);
    takeFlag(argc, argv, "windows", windows);
    const std::vector<int> counts = parseCounts(countsText);
    if (argc > 1 || server.schema.empty() || counts.empty()) {
        std::cerr << "usage: memory_bench --schema=NAME [--host= --port= --user= --password=]"
                     " [--counts=1000,10000] [--windows=editor,lookup,help]\n";
        return 2;
    }
    const ProgramHome home;
    QApplication application(argc, argv);
    home.startProgram(server);
    auto owned = std::make_unique<LookingFacade>();
    LookingFacade& facade = *owned;
    setWindowFacade(std::move(owned));

    dat_medium = new Tdat_medium();
    dat_medium->myc_medium->setPort(server.port);
    {
        Tfrm_main main;
        main.show();
        QCoreApplication::processEvents();
        if (main.strg_main->rowCount() < 2 || main.strg_main->cell(0, 1).isEmpty())
            fail(QStringLiteral("the grid shows no catalogue; is the schema seeded?"));
        std::printf("memory.start_kib: %ld\n", held().rssKib);

        QAction* const lookups[] = {main.act_kat, main.act_stand, main.act_typneu};
        const std::vector<Window> all = {
            {"editor", [&](int i) { (i % 2 == 0 ? main.act_neu : main.act_offen)->trigger(); }, &facade.dialogs},
            {"lookup", [&](int i) { lookups[i % 3]->trigger(); }, &facade.dialogs},
            {"help", [&](int) { main.act_hilfe->trigger(); }, &facade.helpWindows},
        };
        for (const Window& window : all) {
            if (windows.find(window.name) != std::string::npos)
                run(window, counts);
        }
        main.close();
    }
    delete dat_medium;
    dat_medium = nullptr;
    return 0;
}
