#include "ProgramHome.h"

#include "Application.h"
#include "sys/AnsiText.h"
#include "sys/SettingsFile.h"

ProgramHome::ProgramHome()
{
    qputenv("XDG_DATA_HOME", (folder_.path() + QStringLiteral("/data")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (folder_.path() + QStringLiteral("/config")).toLocal8Bit());
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

void ProgramHome::startProgram(const BenchServer& server) const
{
    initialiseApplication();
    saveLines(settingsFilePath(),
              {fromAnsi(server.user), fromAnsi(server.password), fromAnsi(server.host), fromAnsi(server.schema)},
              TextLines::Encoding::Ansi);
}
