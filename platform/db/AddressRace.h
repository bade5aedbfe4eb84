#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct st_mysql;

struct LinkCloser {
    void operator()(st_mysql* link) const;
};
using OwnedLink = std::unique_ptr<st_mysql, LinkCloser>;

// What a login sends the server: the account, the schema (nullptr: none), the port, the flags.
struct LoginAccount {
    const char* user = nullptr;
    const char* password = nullptr;
    const char* database = nullptr;
    unsigned port = 0;
    unsigned long flags = 0;
};

struct RaceOutcome {
    // Logged in.
    OwnedLink link;
    // Otherwise the attempt whose failure tells the most, which the client library describes; none
    // when the deadline left no time for one.
    OwnedLink failed;
    // The deadline passed before any address answered.
    bool timedOut = false;
};

// Logs in at the first of the hosts that answers, all on the caller's thread and within one
// deadline. The first host is tried at once; while no host has sent anything, the next one is
// tried beside the others after a short delay, or at once when one fails. The first answer
// decides: a login, or a refusal of the server. Hosts that never answer are given up at the
// deadline. `newLink` makes a link with every option the login needs, non-blocking calls allowed.
RaceOutcome loginAtFirstAnswer(const std::vector<std::string>& hosts, const LoginAccount& account,
                               std::chrono::steady_clock::time_point deadline,
                               const std::function<OwnedLink()>& newLink);
