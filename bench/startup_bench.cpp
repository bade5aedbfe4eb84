// startup_bench: times the main window on a seeded schema (see bench/run): its start-up, from
// constructing Tfrm_main until the grid's first rows are painted, and the header click on "Titel"
// that sorts the whole catalogue, in both directions.
//
//   startup_bench --schema=NAME [--host= --port= --user= --password=] [--runs=7] [--mode=warm]
//
// The process writes its own settings file (the server and schema above) and window settings
// into a temporary data and configuration folder, and runs offscreen unless QT_QPA_PLATFORM
// says otherwise. Each start-up makes a fresh data module, its connection closed, as the
// program's entry does, and ends as the user ends the program: FormClose closes the connection
// and stores the window settings, so every counted start-up finds them, as a restart does.
//
// --mode=warm (the default): one start-up that is not counted, then --runs counted ones (best,
// median, phases of the best one), then as many clicks on "Titel" in each direction in the last
// window. --mode=cold: the one start-up of a fresh process, which also prints the wall clock at
// its first paint, so that the caller can time the process from its launch.
//
// Output: "name: value" lines. Wall and CPU times in milliseconds (CPU: the process's own, the
// lowest of the runs); peak: the highest VmHWM of the process during a run, in KiB (reset
// before each run). Anything the window shows in a box fails the benchmark.
#include "BenchServer.h"
#include "ProcessMemory.h"

#include "Application.h"
#include "Main_frm.h"
#include "Medium_db.h"
#include "sys/SettingsFile.h"
#include "ui/HeaderControl.h"
#include "ui/StringGrid.h"
#include "ui/WindowFacade.h"

#include <QApplication>
#include <QDialog>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <memory>
#include <optional>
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

    void error(QWidget*, const QString& text) override { fail(QStringLiteral("error box: ") + text); }
    void information(QWidget*, const QString& text) override { boxes << QStringLiteral("information: ") + text; }
    bool confirm(QWidget*, const QString& text) override
    {
        boxes << QStringLiteral("confirm: ") + text;
        return false;
    }
    QString input(QWidget*, const QString& caption, const QString&, const QString& defaultText) override
    {
        boxes << QStringLiteral("input: ") + caption;
        return defaultText;
    }
    int runModal(QDialog& dialog) override
    {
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
    std::unique_ptr<Progress> progress(QWidget*, const QString& label, int) override
    {
        boxes << QStringLiteral("progress: ") + label;
        struct Silent : Progress {
            void setValue(int) override {}
            bool cancelled() const override { return false; }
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

Sample clickTitle(OpenWindow& window)
{
    // What is still pending from before must not pass for the sorted grid's paint.
    QCoreApplication::processEvents();
    window.watch->forget();
    resetPeak();
    const double wall = wallMs(), cpu = cpuMs();
    emit window.form->hec_main->sectionClickedCaption(1, QStringLiteral("Titel"));
    window.watch->waitForPaint();
    Sample sample;
    sample.wall = wallMs() - wall;
    sample.cpu = cpuMs() - cpu;
    sample.peakKib = statusKib("VmHWM");
    return sample;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void print(const char* name, double value)
{
    std::printf("%s: %.1f\n", name, value);
}

// best, median, lowest CPU and highest peak of the samples, as "<prefix>.best_ms: ..." lines.
void printSamples(const std::string& prefix, const std::vector<Sample>& samples)
{
    std::vector<double> walls;
    for (const Sample& s : samples)
        walls.push_back(s.wall);
    const Sample& best = *std::min_element(samples.begin(), samples.end(),
                                           [](const Sample& a, const Sample& b) { return a.wall < b.wall; });
    print((prefix + ".best_ms").c_str(), best.wall);
    print((prefix + ".median_ms").c_str(), median(walls));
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
    printSamples("cold", {sample});
    shutDown(window);
}

void runWarm(const BenchServer& server, QuietFacade& facade, int runs)
{
    // The first start-up loads fonts and icons and finds no window settings yet: not counted.
    Sample sample;
    OpenWindow window = startUp(server, facade, sample);
    std::vector<Sample> starts;
    for (int i = 0; i < runs; ++i) {
        shutDown(window);
        window = startUp(server, facade, sample);
        starts.push_back(sample);
    }
    const int rows = window.form->strg_main->rowCount();
    const QString firstTitle = window.form->strg_main->cell(1, 0);

    // The direction flag belongs to the program and starts so that the first click sorts
    // ascending; the clicks alternate from there.
    std::vector<Sample> ascending, descending;
    for (int i = 0; i < 2 * runs; ++i) {
        const bool descends = i % 2 == 1;
        (descends ? descending : ascending).push_back(clickTitle(window));
        facade.expectNone();
        const QString first = window.form->strg_main->cell(1, 0);
        if (window.form->strg_main->rowCount() != rows || (first == firstTitle) == descends)
            fail(QStringLiteral("click %1 did not sort the %2 rows by title, the first title is now '%3'")
                     .arg(i + 1).arg(rows).arg(first));
    }
    shutDown(window);

    std::printf("rows: %d\n", rows);
    std::printf("runs: %d\n", runs);
    printSamples("startup", starts);
    printSamples("sort.asc", ascending);
    printSamples("sort.desc", descending);
}

} // namespace

int main(int argc, char** argv)
{
    BenchServer server = BenchServer::fromArguments(argc, argv);
    std::string runs = "7", mode = "warm";
    takeFlag(argc, argv, "runs", runs);
    takeFlag(argc, argv, "mode", mode);
    if (argc > 1 || server.schema.empty() || (mode != "warm" && mode != "cold")) {
        std::cerr << "usage: startup_bench --schema=NAME [--host= --port= --user= --password=] [--runs=7]"
                     " [--mode=warm|cold]\n";
        return 2;
    }
    // The benchmark neither reads nor changes the user's own settings.
    const QTemporaryDir home;
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toLocal8Bit());
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication application(argc, argv);
    initialiseApplication();

    auto owned = std::make_unique<QuietFacade>();
    QuietFacade& facade = *owned;
    setWindowFacade(std::move(owned));
    saveLines(settingsFilePath(),
              {fromAnsi(server.user), fromAnsi(server.password), fromAnsi(server.host), fromAnsi(server.schema)},
              TextLines::Encoding::Ansi);

    if (mode == "cold")
        runCold(server, facade);
    else
        runWarm(server, facade, std::max(std::stoi(runs), 1));
    return 0;
}
