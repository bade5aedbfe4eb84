#pragma once

#include "Main_frm.h"

#include <optional>

// What the entry point does before it builds the window: the settings file read once, and the
// catalogue's list asked for with its settings, so that the server works on the list while the
// window is built. The window's creation then goes by the same reading.

// Nothing when the file's folder is unknown: the window's creation then says so.
std::optional<SettingsReading> readStartSettings();

// Nothing is sent when the settings cannot make a connection (no file, too short, not
// Windows-1252, refused by the connection): creation meets them as ever.
void sendListAhead(const std::optional<SettingsReading>& settings);
