#include "StartAhead.h"

#include "Daten_unt.h"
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

void sendListAhead(const std::optional<SettingsReading>& settings)
{
    if (!settings || settings->state != SettingsReading::State::Read || settings->lines.size() < 4)
        return;
    try {
        const QStringList& lines = settings->lines;
        Daten().send_list_ahead(toAnsi(lines[0]), toAnsi(lines[1]), toAnsi(lines[2]), toAnsi(lines[3]));
    } catch (const Exception&) {
        // Said by the window's creation, which applies the same settings.
    }
}
