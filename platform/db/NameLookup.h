#pragma once

#include "DatabaseError.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

// The addresses of a server's name, looked up by the system's resolver (the hosts file, DNS,
// whatever the system is set up with) within a deadline.
struct NameLookup {
    // Why none was found; nothing when some were.
    std::optional<NameFault> fault;
    // As numbers the client library takes without a lookup of its own ("10.0.0.7", "fe80::1%eth0"),
    // in the order to try them: the resolver's, with the families taking turns, so that a broken
    // path of one family costs no more than a short delay.
    std::vector<std::string> addresses;
};

// An address written as numbers is taken as it is. A lookup still running at the deadline is left
// to the resolver, which ends it on its own; the caller goes on at once.
NameLookup lookUpName(const std::string& name, std::chrono::steady_clock::time_point deadline);
