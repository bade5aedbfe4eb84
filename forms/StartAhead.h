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

// Nothing when the settings cannot make a link (no file, too short, not Windows-1252): creation
// meets them as ever. The port is the server's standard one; tests name their server's.
std::unique_ptr<HeadStart> listAhead(const std::optional<SettingsReading>& settings,
                                     unsigned port = LinkSettings::defaultPort);
