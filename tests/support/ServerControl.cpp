#include "ServerControl.h"

#include "TestDb.h"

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
