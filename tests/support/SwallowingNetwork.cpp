#include "SwallowingNetwork.h"

#include "Waiting.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <mysql.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <set>
#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace {

// The files bound over the system's, kept for the program's life.
QTemporaryDir& files()
{
    static QTemporaryDir dir;
    return dir;
}

void writeFile(const QString& path, const std::string& content)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content.data(), qint64(content.size())) != qint64(content.size()))
        throw std::runtime_error("cannot write " + path.toStdString());
}

bool serverAnswers()
{
    MYSQL* probe = mysql_init(nullptr);
    const unsigned timeout = 1;
    mysql_optionsv(probe, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
    const bool answered = mysql_real_connect(probe, "127.0.0.1", "root", "", nullptr, 3306, nullptr, 0) != nullptr;
    mysql_close(probe);
    return answered;
}

// Started once, it lives as long as the program.
void startServer()
{
    static QTemporaryDir folder;
    static pid_t server = 0;
    if (server != 0)
        return;
    const QString dir = folder.path();
    for (const char* sub : {"data", "tmp"})
        QDir(dir).mkdir(QString::fromLatin1(sub));
    writeFile(dir + QStringLiteral("/port"), "3306\n");
    writeFile(dir + QStringLiteral("/password"), "egal\n");
    // The tests' TestServer reads these.
    qputenv("ARCHIVINA_TEST_DB_DIR", dir.toLocal8Bit());
    const std::string d = dir.toStdString();
    std::vector<std::string> arguments{"/usr/sbin/mariadbd", "--no-defaults", "--datadir=" + d + "/data",
                                       "--tmpdir=" + d + "/tmp", "--socket=" + d + "/mariadbd.sock",
                                       "--pid-file=" + d + "/mariadbd.pid",
                                       "--bind-address=0.0.0.0", "--port=3306", "--skip-grant-tables",
                                       "--skip-name-resolve", "--skip-log-bin", "--performance-schema=OFF",
                                       "--innodb-buffer-pool-size=16M", "--innodb-log-file-size=8M",
                                       "--innodb-flush-log-at-trx-commit=2", "--innodb-doublewrite=0",
                                       "--innodb-use-native-aio=0", "--character-set-server=utf8mb4",
                                       "--collation-server=utf8mb4_general_ci"};
    if (geteuid() == 0)
        arguments.emplace_back("--user=root");
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const std::string output = d + "/mariadbd.out";
    server = fork();
    if (server == 0) {
        // The server goes with the program, however the program ends.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // What it says before its log is open goes there too, not into the test's output.
        const int log = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(log, STDOUT_FILENO);
        dup2(log, STDERR_FILENO);
        execv(argv[0], argv.data());
        _exit(127);
    }
    if (server < 0 || !pollUntil(serverAnswers, std::chrono::milliseconds(20))) {
        QFile said(QString::fromStdString(output));
        said.open(QIODevice::ReadOnly);
        throw std::runtime_error("the test's own server did not start:\n" + said.readAll().toStdString());
    }
    std::atexit([] {
        kill(server, SIGKILL);
        waitpid(server, nullptr, 0);
    });
}

} // namespace

std::string SwallowingNetwork::prepare()
{
    if (!qEnvironmentVariableIsSet("ARCHIVINA_SWALLOWING_NETWORK")) {
        const QString why = qEnvironmentVariable("ARCHIVINA_NO_SWALLOWING_NETWORK");
        return why.isEmpty() ? "not started through tests/support/swallowing-network" : why.toStdString();
    }
    replaceFile("/etc/nsswitch.conf", "hosts: files dns\n");
    addressOrder("");
    names("");
    startServer();
    return {};
}

void SwallowingNetwork::names(const std::string& lines)
{
    replaceFile("/etc/hosts", "127.0.0.1 localhost\n" + lines);
}

void SwallowingNetwork::addressOrder(const std::string& lines)
{
    // Read anew whenever it changes: the resolver reads it once unless told so the first time.
    replaceFile("/etc/gai.conf", "reload yes\n" + lines);
}

void SwallowingNetwork::replaceFile(const std::string& path, const std::string& content)
{
    static int made = 0;
    static std::set<std::string> replaced;
    const QString copy = files().filePath(QString::number(++made));
    writeFile(copy, content);
    // The file bound there before goes first: bound over, it could not be removed at the end.
    if (!replaced.insert(path).second)
        umount2(path.c_str(), MNT_DETACH);
    if (mount(copy.toLocal8Bit().constData(), path.c_str(), nullptr, MS_BIND, nullptr) != 0)
        throw std::runtime_error("cannot bind a file over " + path);
}

