#pragma once

#include "Main_frm.h"
#include "db/Link.h"

#include <memory>
#include <optional>

class HeadStart;

// What the entry point does before it builds anything: the settings file read once, and the
// catalogue's list asked for with its settings, so that the server works on the list while the
// window is built. The window's creation then goes by the same reading.

// Nothing when the file's folder is unknown: the window's creation then says so.
std::optional<SettingsReading> readStartSettings();

// Nothing when the settings cannot make a connection's (no file, too short, not Windows-1252,
// refused by the connection): creation meets them as ever. The server is reached as `reach` says
// (its port and timeouts); the program's are the standard ones, tests name their server's.
std::unique_ptr<HeadStart> listAhead(const std::optional<SettingsReading>& settings, LinkSettings reach = {});
