// launch_bench: the program's start-up as a user waits for it, from launching the real archivina
// process until its main window, the whole catalogue in its grid, is first drawn on the X
// display, beside the floor under it: a bare Qt window of the same size (bench/bare_window) and
// the mariadb command-line client reading the list statement the window reads (see bench/run).
//
//   launch_bench --program=PATH --schema=NAME --socket=PATH --client=COMMAND [--bare=PATH]
//                [--host= --port= --user= --password=] [--runs=21] [--out=DIR]
//
// The program connects as a user on this machine does, to the server "localhost": the client
// library then takes the server's Unix socket, from MYSQL_UNIX_PORT (--socket) as the program
// names none, so COMMAND should use that socket too. The program's settings file and window
// settings lie in a temporary data and configuration folder of this process's own. The window
// fills its grid before it is shown, so its first drawing shows the full catalogue; it is seen
// from outside, as the X server's DAMAGE reports it (DISPLAY must name a display, best one with
// a window manager as a user's). Each launch ends as the user ends the program: the window is
// asked to close as by its close button, and the program stores its window settings. The bare
// window (by default the bare_window beside this program) is launched, watched and closed the
// same way.
//
// One launch of each window that is not counted comes first (it creates the window settings and
// fills the caches of fonts and icons); then --runs rounds, each launching the program and the
// bare window and running the client once (it reads the statement from DIR/launch-list.sql), one
// after the other, the side that starts moving on from round to round.
//
// Output: "name: value" lines: rows; launch.median_ms, launch.best_ms, launch.client_median_ms,
// launch.pair_ratio (the median of the rounds' ratios, program over client); launch.cpu_ms: the
// lowest CPU time of the program until its first drawing; launch.peak_kib: the highest VmHWM of
// the program at its first drawing; launch.bare_median_ms, launch.bare_best_ms,
// launch.bare_cpu_ms and launch.bare_peak_kib the same of the bare window; launch.floor_median_ms,
// the median of the rounds' bare window and client together, and launch.floor_ratio, the median
// of the rounds' ratios, program over bare window and client together. A box or dialog drawn
// instead of a main window fails.
#include "BenchServer.h"
#include "ClientPairs.h"
#include "ProcessMemory.h"
#include "WindowWatch.h"

#include "Daten_unt.h"
#include "Medium_db.h"
#include "sys/SettingsFile.h"

#include <QTemporaryDir>

#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace {

double wallMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A process of the program, killed if it is still running at the end of the scope.
class Launched {
public:
    explicit Launched(const std::string& path)
    {
        // The program's own output goes with this process's errors, never among its figures.
        posix_spawn_file_actions_t output;
        posix_spawn_file_actions_init(&output);
        posix_spawn_file_actions_adddup2(&output, STDERR_FILENO, STDOUT_FILENO);
        char* const arguments[] = {const_cast<char*>(path.c_str()), nullptr};
        const int failed = posix_spawn(&pid_, path.c_str(), &output, nullptr, arguments, environ);
        posix_spawn_file_actions_destroy(&output);
        if (failed != 0)
            throw std::runtime_error("cannot launch " + path);
        // Debian 12's glibc declares pidfd_open without C linkage; the system call has none to need.
        pidfd_ = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
        if (pidfd_ < 0) {
            end(SIGKILL);
            throw std::runtime_error("cannot watch the launched program");
        }
    }
    ~Launched()
    {
        if (running_)
            end(SIGKILL);
        if (pidfd_ >= 0)
            close(pidfd_);
    }
    Launched(const Launched&) = delete;
    Launched& operator=(const Launched&) = delete;

    pid_t pid() const { return pid_; }
    int pidfd() const { return pidfd_; }

    // True once the process has ended, within the time.
    bool waitForEnd(int timeoutMs)
    {
        pollfd ended{pidfd_, POLLIN, 0};
        if (poll(&ended, 1, timeoutMs) != 1)
            return false;
        waitpid(pid_, &status_, 0);
        running_ = false;
        return true;
    }

    // Whether the process that has ended did so as the program ends without a fault.
    bool endedWell() const { return WIFEXITED(status_) && WEXITSTATUS(status_) == 0; }

    // The process's CPU time so far, user and system (/proc/<pid>/stat, fields 14 and 15).
    double cpuMs() const
    {
        std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
        const std::string text(std::istreambuf_iterator<char>(stat), {});
        // Fields count from the one after the name, which may hold spaces: that is field 3.
        std::istringstream fields(text.substr(text.rfind(')') + 2));
        std::string field;
        for (int i = 3; i < 14; ++i)
            fields >> field;
        long user = 0, system = 0;
        fields >> user >> system;
        return 1000.0 * static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
    }

private:
    void end(int signal)
    {
        kill(pid_, signal);
        waitpid(pid_, nullptr, 0);
        running_ = false;
    }

    pid_t pid_ = 0;
    int pidfd_ = -1;
    int status_ = 0;
    bool running_ = true;
};

struct Launch {
    double wall = 0, cpu = 0;
    long peakKib = 0;
};

// Launches the program and waits for its main window's first drawing; closes it then.
Launch launch(const std::string& program, WindowWatch& watch)
{
    const double started = wallMs();
    Launched process(program);
    const WindowWatch::Drawn drawn = watch.waitForDrawing(process.pid(), process.pidfd(), 120'000);
    const Launch figures{wallMs() - started, process.cpuMs(), statusKib("VmHWM", std::to_string(process.pid()))};
    if (drawn.dialog)
        throw std::runtime_error("the program showed \"" + drawn.title + "\" instead of its main window");
    watch.askToClose(drawn.window);
    if (!process.waitForEnd(60'000))
        throw std::runtime_error("the program did not end when its window was closed");
    if (!process.endedWell())
        throw std::runtime_error("the program ended with a failure after its window was closed");
    return figures;
}

// The list the window reads at start-up, read once here: its rows, and the statement as the
// program sends it for the client.
int writeListStatement(const BenchServer& server, const std::string& file)
{
    server.connect(server.schema);
    QStringList ids, titel, autor, standort, typ, kategorie;
    Daten daten;
    daten.get_mediumListe(ids, titel, autor, standort, typ, kategorie);
    writeStatementFile(*dat_medium->qry_get_mediumListe, file);
    daten.db_close();
    return static_cast<int>(ids.size());
}

void print(const char* name, double value)
{
    std::printf("%s: %.1f\n", name, value);
}

// The figures of one window's launches, under "launch.<prefix>".
void printLaunches(const std::string& prefix, const std::vector<double>& times, const std::vector<Launch>& launches)
{
    print(("launch." + prefix + "median_ms").c_str(), median(times));
    print(("launch." + prefix + "best_ms").c_str(), *std::min_element(times.begin(), times.end()));
    print(("launch." + prefix + "cpu_ms").c_str(),
          std::min_element(launches.begin(), launches.end(), [](auto& a, auto& b) { return a.cpu < b.cpu; })->cpu);
    std::printf("launch.%speak_kib: %ld\n", prefix.c_str(),
                std::max_element(launches.begin(), launches.end(), [](auto& a, auto& b) {
                    return a.peakKib < b.peakKib;
                })->peakKib);
}

std::string besideThisProgram(const std::string& name)
{
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / name).string();
}

} // namespace

int main(int argc, char** argv)
{
    BenchServer server = BenchServer::fromArguments(argc, argv);
    std::string program, bare = besideThisProgram("bare_window"), socket, client, runs = "21", out = "/tmp";
    takeFlag(argc, argv, "program", program);
    takeFlag(argc, argv, "bare", bare);
    takeFlag(argc, argv, "socket", socket);
    takeFlag(argc, argv, "client", client);
    takeFlag(argc, argv, "runs", runs);
    takeFlag(argc, argv, "out", out);
    if (argc > 1 || program.empty() || server.schema.empty() || socket.empty() || client.empty()) {
        std::cerr << "usage: launch_bench --program=PATH --schema=NAME --socket=PATH --client=COMMAND [--bare=PATH]"
                     " [--host= --port= --user= --password=] [--runs=21] [--out=DIR]\n";
        return 2;
    }
    try {
        // The benchmark neither reads nor changes the user's own settings.
        const QTemporaryDir home;
        qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toLocal8Bit());
        qputenv("QT_QPA_PLATFORM", "xcb");
        qputenv("MYSQL_UNIX_PORT", socket.c_str());
        const std::string listFile = out + "/launch-list.sql";
        const int rows = writeListStatement(server, listFile);
        saveLines(settingsFilePath(), {fromAnsi(server.user), fromAnsi(server.password), QStringLiteral("localhost"),
                                       fromAnsi(server.schema)},
                  TextLines::Encoding::Ansi);

        WindowWatch watch;
        launch(program, watch);
        launch(bare, watch);
        std::vector<Launch> launches, bareLaunches;
        const auto side = [&watch](const std::string& path, std::vector<Launch>& figures) {
            return [&watch, &figures, path] {
                figures.push_back(launch(path, watch));
                return figures.back().wall;
            };
        };
        const std::vector<std::vector<double>> times =
            runRounds(std::max(std::stoi(runs), 1),
                      {side(program, launches), side(bare, bareLaunches), [&] { return clientMs(client, listFile); }});
        const PairTimes againstClient{times[0], times[2]};
        // The floor, the bare window and the client of the same round, stands as the pair's other side.
        std::vector<double> floorTimes;
        for (size_t i = 0; i < times[1].size(); ++i)
            floorTimes.push_back(times[1][i] + times[2][i]);
        const PairTimes againstFloor{times[0], floorTimes};

        std::printf("rows: %d\n", rows);
        printLaunches("", times[0], launches);
        print("launch.client_median_ms", againstClient.clientMedian());
        std::printf("launch.pair_ratio: %.3f\n", againstClient.ratio());
        printLaunches("bare_", times[1], bareLaunches);
        print("launch.floor_median_ms", againstFloor.clientMedian());
        std::printf("launch.floor_ratio: %.3f\n", againstFloor.ratio());
    } catch (const std::exception& e) {
        std::cerr << "launch_bench: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
