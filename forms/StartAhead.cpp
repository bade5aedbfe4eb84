#include "StartAhead.h"

#include "Daten_unt.h"
#include "db/HeadStart.h"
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

std::unique_ptr<HeadStart> listAhead(const std::optional<SettingsReading>& settings, LinkSettings reach)
{
    if (!settings || settings->state != SettingsReading::State::Read || settings->lines.size() < 4)
        return nullptr;
    try {
        const QStringList& lines = settings->lines;
        reach.username = toAnsi(lines[0]);
        reach.password = toAnsi(lines[1]);
        reach.server = toAnsi(lines[2]);
        reach.database = toAnsi(lines[3]);
        return Daten().send_list_ahead(std::move(reach));
    } catch (const Exception&) {
        // Said by the window's creation, which applies the same settings.
        return nullptr;
    }
}
