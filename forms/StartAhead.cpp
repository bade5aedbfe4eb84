#include "StartAhead.h"

#include "Medium_db.h"
#include "db/HeadStart.h"
#include "db/Params.h"
#include "sys/Exception.h"
#include "sys/SettingsFile.h"

std::optional<SettingsReading> readStartSettings()
{
    try {
        return readSettingsFile(settingsFilePath());
    } catch (const Exception&) {
        return std::nullopt;
    }
}

std::unique_ptr<HeadStart> listAhead(const std::optional<SettingsReading>& settings, unsigned port)
{
    if (!settings || settings->state != SettingsReading::State::Read || settings->lines.size() < 4)
        return nullptr;
    try {
        const QStringList& lines = settings->lines;
        LinkSettings link;
        link.username = toAnsi(lines[0]);
        link.password = toAnsi(lines[1]);
        link.server = toAnsi(lines[2]);
        link.database = toAnsi(lines[3]);
        link.port = port;
        return std::make_unique<HeadStart>(std::move(link), sqlBytes(mediumListeSql()));
    } catch (const Exception&) {
        return nullptr;
    }
}
