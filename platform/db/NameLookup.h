#pragma once

#include <chrono>
#include <string>
#include <vector>

// The addresses of a server's name, looked up by the system's resolver (the hosts file, DNS,
// whatever the system is set up with) within a deadline.
struct NameLookup {
    enum class Outcome {
        Found,
        // The name servers (or the hosts file) do not know the name.
        Unknown,
        // No name server answered in time: nothing is known about the name.
        Unanswered,
        // The resolver failed otherwise.
        Failed,
    };
    Outcome outcome = Outcome::Failed;
    // As numbers the client library takes without a lookup of its own ("10.0.0.7", "fe80::1%eth0"),
    // in the order to try them: the resolver's, with the families taking turns, so that a broken
    // path of one family costs no more than a short delay.
    std::vector<std::string> addresses;
};

// An address written as numbers is taken as it is. A lookup still running at the deadline is left
// to the resolver, which ends it on its own; the caller goes on at once.
NameLookup lookUpName(const std::string& name, std::chrono::steady_clock::time_point deadline);
