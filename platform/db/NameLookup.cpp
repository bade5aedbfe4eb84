#include "NameLookup.h"

#include <netdb.h>
#include <sys/socket.h>

#include <algorithm>
#include <csignal>
#include <ctime>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

addrinfo streamHints(int flags)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    hints.ai_flags = flags;
    return hints;
}

// One lookup in the resolver's hands: it uses the name and the hints until it is done.
struct Request {
    std::string name;
    addrinfo hints = streamHints(0);
    gaicb control{};

    explicit Request(std::string n) : name(std::move(n))
    {
        control.ar_name = name.c_str();
        control.ar_request = &hints;
    }
    ~Request()
    {
        if (control.ar_result != nullptr)
            freeaddrinfo(control.ar_result);
    }
    bool running() { return gai_error(&control) == EAI_INPROGRESS; }
};

// Lookups given up at their deadline that the resolver still works on: kept until it is done
// with them, and let go by a later lookup.
std::vector<std::unique_ptr<Request>>& givenUp()
{
    static std::vector<std::unique_ptr<Request>> requests;
    return requests;
}

void letGoOfFinished()
{
    std::erase_if(givenUp(), [](const std::unique_ptr<Request>& r) { return !r->running(); });
}

std::vector<std::string> numbersOf(const addrinfo* list)
{
    std::vector<std::string> first, other;
    for (const addrinfo* a = list; a != nullptr; a = a->ai_next) {
        char host[NI_MAXHOST];
        if (getnameinfo(a->ai_addr, a->ai_addrlen, host, sizeof host, nullptr, 0, NI_NUMERICHOST) != 0)
            continue;
        (a->ai_family == list->ai_family ? first : other).emplace_back(host);
    }
    std::vector<std::string> turns;
    for (size_t i = 0; i < std::max(first.size(), other.size()); ++i) {
        if (i < first.size())
            turns.push_back(first[i]);
        if (i < other.size())
            turns.push_back(other[i]);
    }
    return turns;
}

NameLookup resultOf(int code, const addrinfo* list)
{
    switch (code) {
    case 0: {
        NameLookup found{std::nullopt, numbersOf(list)};
        if (found.addresses.empty())
            found.fault = NameFault::Unknown;
        return found;
    }
    case EAI_NONAME:
    case EAI_NODATA:
    case EAI_ADDRFAMILY:
        return {NameFault::Unknown, {}};
    case EAI_AGAIN:
        return {NameFault::Unanswered, {}};
    default:
        return {NameFault::Failed, {}};
    }
}

timespec timeUntil(Clock::time_point deadline)
{
    const auto left = std::max(deadline - Clock::now(), Clock::duration::zero());
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
    return {static_cast<time_t>(seconds.count()),
            static_cast<long>(std::chrono::duration_cast<std::chrono::nanoseconds>(left - seconds).count())};
}

} // namespace

NameLookup lookUpName(const std::string& name, Clock::time_point deadline)
{
    const addrinfo numeric = streamHints(AI_NUMERICHOST);
    addrinfo* list = nullptr;
    if (getaddrinfo(name.c_str(), nullptr, &numeric, &list) == 0) {
        NameLookup result = resultOf(0, list);
        freeaddrinfo(list);
        return result;
    }
    letGoOfFinished();
    auto request = std::make_unique<Request>(name);
    gaicb* requests[] = {&request->control};
    sigevent quiet{};
    quiet.sigev_notify = SIGEV_NONE;
    if (const int code = getaddrinfo_a(GAI_NOWAIT, requests, 1, &quiet); code != 0)
        return resultOf(code, nullptr);
    while (request->running() && Clock::now() < deadline) {
        const timespec left = timeUntil(deadline);
        gai_suspend(requests, 1, &left);
    }
    if (request->running()) {
        // A request the resolver has not begun is dropped; one it works on must stay until it ends.
        if (gai_cancel(&request->control) == EAI_NOTCANCELED)
            givenUp().push_back(std::move(request));
        return {NameFault::Unanswered, {}};
    }
    return resultOf(gai_error(&request->control), request->control.ar_result);
}
