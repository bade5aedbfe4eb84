// startup_bench: times the main window on a seeded schema (see bench/run): its start-up, from
// constructing Tfrm_main until the grid's first rows are painted, and the header click on "Titel"
// that sorts the whole catalogue, in both directions, each beside the mariadb command-line client
// running the statement the window sends; then the memory of the window after start-up and at
// the peak of a header click, a title search for "%%" and a save in the medium editor.
//
//   startup_bench --schema=NAME --client=COMMAND [--host= --port= --user= --password=] [--runs=7]
//                 [--mode=warm] [--out=DIR]
//
// The process writes its own settings file (the server and schema above) and window settings
// into a temporary data and configuration folder, and runs offscreen unless QT_QPA_PLATFORM
// says otherwise. Each start-up makes a fresh data module, its connection closed, as the
// program's entry does, and ends as the user ends the program: FormClose closes the connection
// and stores the window settings, so every counted start-up finds them, as a restart does.
//
// --mode=warm (the default): one start-up that is not counted, then --runs counted ones, each
// paired with a run of the client (COMMAND reads the statement from a file in DIR), the side that
// starts alternating; then as many clicks on "Titel" in each direction in the last window, paired
// the same way. --mode=cold: the one start-up of a fresh process, which also prints the wall
// clock at its first paint, so that the caller can time the process from its launch.
//
// Output: "name: value" lines. Wall and CPU times in milliseconds (medians; best: the lowest;
// CPU: the process's own, the lowest of the runs); client: the client's median; pair_ratio: the
// median of the pairs' ratios, program over client; peak: the highest
// VmHWM of the process during a run, in KiB (reset before each run, after giving freed heap back);
// memory.after_startup_kib: VmRSS of the window after its last start-up, freed heap given back.
// Anything the window shows in a box fails the benchmark, but the search's input box and the
// editor that the save confirms.
#include "BenchServer.h"
#include "ClientPairs.h"
#include "ProcessMemory.h"
#include "ProgramHome.h"

#include "Main_frm.h"
#include "Medium_frm.h"
#include "Medium_db.h"
#include "ui/HeaderControl.h"
#include "ui/StringGrid.h"
#include "ui/WindowFacade.h"

#include <QAction>
#include <QApplication>
#include <QDialog>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

[[noreturn]] void fail(const QString& why)
{
    std::fprintf(stderr, "startup_bench: %s\n", why.toLocal8Bit().constData());
    std::fflush(stderr);
    std::abort();
}

// Nothing may pop up while the window starts or sorts: an error box ends the benchmark at
// once, any other box is recorded, answered with Cancel or No, and fails the run afterwards.
class QuietFacade : public WindowFacade {
public:
    QStringList boxes;
    // What the next input box and the next dialog are answered with, once; nothing: a box that fails.
    std::optional<QString> nextInput;
    std::function<int(QDialog&)> nextDialog;

    void error(QWidget*, const QString& text) override { fail(QStringLiteral("error box: ") + text); }
    void information(QWidget*, const QString& text) override { boxes << QStringLiteral("information: ") + text; }
    bool confirm(QWidget*, const QString& text) override
    {
        boxes << QStringLiteral("confirm: ") + text;
        return false;
    }
    QString input(QWidget*, const QString& caption, const QString&, const QString& defaultText) override
    {
        if (nextInput)
            return *std::exchange(nextInput, std::nullopt);
        boxes << QStringLiteral("input: ") + caption;
        return defaultText;
    }
    int runModal(QDialog& dialog) override
    {
        if (nextDialog)
            return std::exchange(nextDialog, nullptr)(dialog);
        boxes << QStringLiteral("dialog: ") + dialog.windowTitle();
        return QDialog::Rejected;
    }
    void openLink(const QString& url) override { boxes << QStringLiteral("link: ") + url; }
    void help(const QString& topic) override { boxes << QStringLiteral("help: ") + topic; }
    bool choosePrinter(QWidget*, QPrinter&) override
    {
        boxes << QStringLiteral("print dialog");
        return false;
    }
    std::optional<QString> pdfTitle(QWidget*, const QString&) override
    {
        boxes << QStringLiteral("PDF options");
        return std::nullopt;
    }
    std::optional<QString> saveFileName(QWidget*, const QString& caption, const QString&, const QString&) override
    {
        boxes << QStringLiteral("save: ") + caption;
        return std::nullopt;
    }
    std::unique_ptr<Progress> progress(QWidget*, const QString& label) override
    {
        boxes << QStringLiteral("progress: ") + label;
        struct Silent : Progress {
            void setMaximum(int) override {}
            void setValue(int) override {}
            void show() override {}
            bool cancelled() override { return false; }
        };
        return std::make_unique<Silent>();
    }

    void expectNone()
    {
        if (!boxes.isEmpty())
            fail(QStringLiteral("the window showed ") + boxes.join(QStringLiteral("; ")));
    }
};

double wallMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Notes every paint of a widget; lives as long as the widget.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget* widget) : QObject(widget) { widget->installEventFilter(this); }

    // Runs the event loop until the widget has been painted (again).
    void waitForPaint()
    {
        const double deadline = wallMs() + 60'000;
        while (!painted_) {
            QCoreApplication::processEvents();
            if (wallMs() > deadline)
                fail(QStringLiteral("the grid was not painted within a minute"));
        }
    }
    void forget() { painted_ = false; }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted_ = true;
        return false;
    }

private:
    bool painted_ = false;
};

struct Sample {
    double wall = 0, cpu = 0;
    double construct = 0, show = 0, paint = 0;  // the phases of a start-up
    long peakKib = 0;
};

struct OpenWindow {
    std::unique_ptr<Tfrm_main> form;
    PaintWatch* watch = nullptr;
};

// From the data module to the first painted rows, as the program's entry starts.
OpenWindow startUp(const BenchServer& server, QuietFacade& facade, Sample& sample)
{
    dat_medium = new Tdat_medium();
    dat_medium->myc_medium->setPort(server.port);
    resetPeak();
    const double wall = wallMs(), cpu = cpuMs();
    OpenWindow window{std::make_unique<Tfrm_main>()};
    const double constructed = wallMs();
    window.watch = new PaintWatch(window.form->strg_main->viewport());
    window.form->show();
    const double shown = wallMs();
    window.watch->waitForPaint();
    const double painted = wallMs();
    sample = {painted - wall, cpuMs() - cpu, constructed - wall, shown - constructed, painted - shown,
              statusKib("VmHWM")};
    facade.expectNone();
    if (window.form->strg_main->rowCount() < 2 || window.form->strg_main->cell(1, 0).isEmpty())
        fail(QStringLiteral("the grid shows no catalogue; is the schema seeded?"));
    return window;
}

// As the user ends the program: FormClose closes the connection and stores the window settings.
void shutDown(OpenWindow& window)
{
    window.form->close();
    if (window.form->isVisible())
        fail(QStringLiteral("the window did not close"));
    window.form.reset();
    delete dat_medium;
    dat_medium = nullptr;
}

// Runs a command of the window until the grid has been painted again.
Sample runCommand(OpenWindow& window, const std::function<void()>& command)
{
    // What is still pending from before must not pass for the new grid's paint.
    QCoreApplication::processEvents();
    window.watch->forget();
    resetPeak();
    const double wall = wallMs(), cpu = cpuMs();
    command();
    window.watch->waitForPaint();
    Sample sample;
    sample.wall = wallMs() - wall;
    sample.cpu = cpuMs() - cpu;
    sample.peakKib = statusKib("VmHWM");
    return sample;
}

Sample clickTitle(OpenWindow& window)
{
    return runCommand(window, [&] { emit window.form->hec_main->sectionClickedCaption(1, QStringLiteral("Titel")); });
}

void print(const char* name, double value)
{
    std::printf("%s: %.1f\n", name, value);
}

// Median, best, lowest CPU and highest peak of the program's samples, the client's median and
// the median of the pairs' ratios, as "<prefix>.median_ms: ..." lines.
void printPairs(const std::string& prefix, const std::vector<Sample>& samples, const std::vector<double>& client)
{
    PairTimes pairs{{}, client};
    for (const Sample& s : samples)
        pairs.program.push_back(s.wall);
    const auto byWall = [](const Sample& a, const Sample& b) { return a.wall < b.wall; };
    const Sample& best = *std::min_element(samples.begin(), samples.end(), byWall);
    print((prefix + ".median_ms").c_str(), pairs.programMedian());
    print((prefix + ".best_ms").c_str(), best.wall);
    print((prefix + ".client_median_ms").c_str(), pairs.clientMedian());
    std::printf("%s.pair_ratio: %.3f\n", prefix.c_str(), pairs.ratio());
    print((prefix + ".cpu_ms").c_str(), std::min_element(samples.begin(), samples.end(), [](auto& a, auto& b) {
                                            return a.cpu < b.cpu;
                                        })->cpu);
    if (prefix == "startup") {
        print("startup.construct_ms", best.construct);
        print("startup.show_ms", best.show);
        print("startup.paint_ms", best.paint);
    }
    std::printf("%s.peak_kib: %ld\n", prefix.c_str(),
                std::max_element(samples.begin(), samples.end(), [](auto& a, auto& b) {
                    return a.peakKib < b.peakKib;
                })->peakKib);
}

void runCold(const BenchServer& server, QuietFacade& facade)
{
    Sample sample;
    OpenWindow window = startUp(server, facade, sample);
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    std::printf("rows: %d\n", window.form->strg_main->rowCount());
    std::printf("cold.painted_epoch_ms: %.1f\n", std::chrono::duration<double, std::milli>(now).count());
    std::printf("cold.peak_kib: %ld\n", sample.peakKib);
    shutDown(window);
}

// The peaks of the commands that refill the whole grid, beside what the window holds after its
// start-up: a header click, a title search for "%%" (the search box's default) and a save in the
// medium editor, which writes the medium and refreshes the grid.
void measureRefills(OpenWindow& window, QuietFacade& facade)
{
    malloc_trim(0);
    std::printf("memory.after_startup_kib: %ld\n", statusKib("VmRSS"));
    std::printf("memory.click_peak_kib: %ld\n", clickTitle(window).peakKib);
    facade.nextInput = QStringLiteral("%%");
    std::printf("memory.search_peak_kib: %ld\n",
                runCommand(window, [&] { window.form->act_suchen->trigger(); }).peakKib);
    facade.nextDialog = [](QDialog& dialog) {
        auto& editor = dynamic_cast<Tfrm_medium&>(dialog);
        editor.medium_changed = true;
        return int(QDialog::Accepted);
    };
    std::printf("memory.save_peak_kib: %ld\n", runCommand(window, [&] { window.form->act_offen->trigger(); }).peakKib);
    facade.expectNone();
}

void runWarm(const BenchServer& server, QuietFacade& facade, int runs, const std::string& client,
             const std::string& out)
{
    // The first start-up loads fonts and icons and finds no window settings yet: not counted.
    Sample sample;
    OpenWindow window = startUp(server, facade, sample);
    const std::string listFile = writeStatementFile(*dat_medium->qry_get_mediumListe, out + "/startup-list.sql");
    std::vector<Sample> starts;
    const PairTimes startTimes = runPairs(runs, [&] {
        shutDown(window);
        window = startUp(server, facade, sample);
        starts.push_back(sample);
        return sample.wall;
    }, [&] { return clientMs(client, listFile); });
    const int rows = window.form->strg_main->rowCount();
    const QString firstTitle = window.form->strg_main->cell(1, 0);

    // The direction flag belongs to the program and starts so that the first click sorts
    // ascending; the clicks alternate from there. Each direction's statement is written once.
    std::vector<Sample> clicks[2];
    std::vector<double> clientClicks[2];
    std::string sortFiles[2];
    for (int i = 0; i < 2 * runs; ++i) {
        const int descends = i % 2;
        const auto click = [&] {
            clicks[descends].push_back(clickTitle(window));
            facade.expectNone();
            const QString first = window.form->strg_main->cell(1, 0);
            if (window.form->strg_main->rowCount() != rows || (first == firstTitle) == bool(descends))
                fail(QStringLiteral("click %1 did not sort the %2 rows by title, the first title is now '%3'")
                         .arg(i + 1).arg(rows).arg(first));
            if (sortFiles[descends].empty())
                sortFiles[descends] = writeStatementFile(*dat_medium->qry_medlist_sort,
                                                         out + "/click-" + std::to_string(descends) + ".sql");
        };
        // The pairs alternate which side starts; the statement exists once the first click ran.
        if ((i / 2) % 2 == 0 || sortFiles[descends].empty()) {
            click();
            clientClicks[descends].push_back(clientMs(client, sortFiles[descends]));
        } else {
            clientClicks[descends].push_back(clientMs(client, sortFiles[descends]));
            click();
        }
    }
    measureRefills(window, facade);
    shutDown(window);

    std::printf("rows: %d\n", rows);
    std::printf("runs: %d\n", runs);
    printPairs("startup", starts, startTimes.client);
    printPairs("sort.asc", clicks[0], clientClicks[0]);
    printPairs("sort.desc", clicks[1], clientClicks[1]);
}

} // namespace

int main(int argc, char** argv)
{
    BenchServer server = BenchServer::fromArguments(argc, argv);
    std::string runs = "7", mode = "warm", client, out = "/tmp";
    takeFlag(argc, argv, "runs", runs);
    takeFlag(argc, argv, "mode", mode);
    takeFlag(argc, argv, "client", client);
    takeFlag(argc, argv, "out", out);
    if (argc > 1 || server.schema.empty() || (mode != "warm" && mode != "cold") || (mode == "warm" && client.empty())) {
        std::cerr << "usage: startup_bench --schema=NAME --client=COMMAND [--host= --port= --user= --password=]"
                     " [--runs=7] [--mode=warm|cold] [--out=DIR]\n";
        return 2;
    }
    const ProgramHome home;
    QApplication application(argc, argv);
    home.startProgram(server);
    auto owned = std::make_unique<QuietFacade>();
    QuietFacade& facade = *owned;
    setWindowFacade(std::move(owned));

    if (mode == "cold")
        runCold(server, facade);
    else
        runWarm(server, facade, std::max(std::stoi(runs), 1), client, out);
    return 0;
}
