#include "ServerControl.h"

#include "TestDb.h"
#include "Waiting.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <signal.h>

#include <stdexcept>

namespace {

void sandbox(const char* command)
{
    const QString folder = QString::fromStdString(TestServer::get().folder);
    if (QProcess::execute(QStringLiteral(ARCHIVINA_SANDBOX_SCRIPT), {QString::fromLatin1(command), folder}) != 0)
        throw std::runtime_error(std::string("mariadb-sandbox ") + command + " failed");
}

// The running server's process, 0 when none runs.
pid_t serverProcess()
{
    QFile file(QString::fromStdString(TestServer::get().folder) + QStringLiteral("/mariadbd.pid"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return static_cast<pid_t>(file.readAll().trimmed().toLong());
}

void signalServer(int signal)
{
    const pid_t server = serverProcess();
    if (server > 0)
        kill(server, signal);
}

// Whether every thread of the process has stopped: a thread stops only once it runs again after
// the signal, so a statement sent right after the signal could still be answered.
bool stopped(pid_t process)
{
    const QString tasks = QStringLiteral("/proc/%1/task").arg(process);
    const QStringList threads = QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& thread : threads) {
        QFile stat(tasks + QLatin1Char('/') + thread + QStringLiteral("/stat"));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // The state follows the command name, which stands in parentheses and may hold blanks.
        const QByteArray line = stat.readAll();
        const qsizetype state = line.lastIndexOf(')') + 2;
        if (state < 2 || state >= line.size() || (line[state] != 'T' && line[state] != 't'))
            return false;
    }
    return !threads.isEmpty();
}

} // namespace

namespace ServerControl {

void down()
{
    sandbox("down");
}

void up()
{
    sandbox("up");
}

void freeze()
{
    signalServer(SIGSTOP);
    const pid_t server = serverProcess();
    if (server > 0 && !pollUntil([server] { return stopped(server); }))
        ADD_FAILURE() << "the test server did not stop";
}

void thaw()
{
    signalServer(SIGCONT);
}

void restore()
{
    thaw();
    up();
}

} // namespace ServerControl
