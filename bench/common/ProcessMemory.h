#pragma once

#include <string>

// Resident memory of this process (or of `process`, a pid) from /proc/<process>/status, in KiB:
// "VmRSS" now, "VmHWM" at its peak since the last resetPeak(); -1 when the line is missing.
long statusKib(const std::string& name, const std::string& process = "self");

// Starts a new peak (Linux resets VmHWM on "5"). Heap the allocator kept from earlier work is
// given back first, so it does not count again.
void resetPeak();
