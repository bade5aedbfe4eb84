#include "AddressRace.h"

#include "DatabaseError.h"
#include "LinkEvents.h"

#include <errmsg.h>
#include <mysql.h>
#include <poll.h>

#include <algorithm>

namespace {

using Clock = std::chrono::steady_clock;

// How long an address may stay silent before the next one is tried beside it, as browsers do.
constexpr auto attemptDelay = std::chrono::milliseconds(250);

// Failures that say no database server answered at the address, so another address may have one.
// Any other failure is the server's answer (a refused login, say), which another address would
// only repeat.
bool noServerThere(unsigned code)
{
    if (foundNoServer(code))
        return true;
    switch (code) {
    case CR_SERVER_GONE_ERROR:
    case CR_SERVER_LOST:
    case CR_SERVER_LOST_EXTENDED:
    case CR_ERR_NET_READ:
    case CR_ERR_NET_WRITE:
    // Something other than a database server listens there.
    case CR_VERSION_ERROR:
    case CR_SERVER_HANDSHAKE_ERR:
    case CR_MALFORMED_PACKET:
    case CR_CONN_UNKNOWN_PROTOCOL:
        return true;
    default:
        return false;
    }
}

struct Attempt {
    OwnedLink link;
    st_mysql* result = nullptr;
    // What the library waits for; 0 once the login is over.
    int status = 0;
    // The server has sent something.
    bool heard = false;
};

class Race {
public:
    Race(const std::vector<std::string>& hosts, const LoginAccount& account, Clock::time_point deadline,
         const std::function<OwnedLink()>& newLink)
        : hosts_(hosts), account_(account), deadline_(deadline), newLink_(newLink)
    {
    }

    // Logins still waiting, when the race is decided or broken off, are ended before they go.
    ~Race()
    {
        for (Attempt& attempt : running_)
            end(attempt);
    }
    Race(const Race&) = delete;
    Race& operator=(const Race&) = delete;

    RaceOutcome run()
    {
        while (!decided_ && Clock::now() < deadline_) {
            if (mayStartNext())
                start(hosts_[next_++]);
            else if (running_.empty())
                return std::move(outcome_);
            else
                waitForAnyone();
        }
        if (!decided_) {
            outcome_.timedOut = true;
            for (Attempt& attempt : running_) {
                end(attempt);
                if (attempt.result == nullptr)
                    keepFailure(std::move(attempt.link), true);
            }
        }
        return std::move(outcome_);
    }

private:
    bool anyoneHeard() const
    {
        return std::any_of(running_.begin(), running_.end(), [](const Attempt& a) { return a.heard; });
    }

    bool mayStartNext() const
    {
        return next_ < hosts_.size() && (running_.empty() || (Clock::now() >= nextStart_ && !anyoneHeard()));
    }

    void start(const std::string& host)
    {
        Attempt attempt{newLink_()};
        attempt.status = mysql_real_connect_start(&attempt.result, attempt.link.get(), host.c_str(), account_.user,
                                                  account_.password, account_.database, account_.port, nullptr,
                                                  account_.flags);
        nextStart_ = Clock::now() + attemptDelay;
        if (attempt.status == 0)
            settle(attempt);
        else
            running_.push_back(std::move(attempt));
    }

    void waitForAnyone()
    {
        std::vector<pollfd> sockets;
        for (const Attempt& attempt : running_)
            sockets.push_back({mysql_get_socket(attempt.link.get()), pollEventsFor(attempt.status), 0});
        const Clock::time_point wake = next_ < hosts_.size() && !anyoneHeard() ? std::min(nextStart_, deadline_)
                                                                                 : deadline_;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(wake - Clock::now()).count();
        if (poll(sockets.data(), sockets.size(), static_cast<int>(std::max<long long>(left, 0))) <= 0)
            return;
        // Settling moves attempts out, so go from the back and keep the indexes right.
        for (size_t i = sockets.size(); i-- > 0 && !decided_;) {
            if (sockets[i].revents == 0)
                continue;
            Attempt& attempt = running_[i];
            attempt.heard = attempt.heard || (sockets[i].revents & POLLIN) != 0;
            attempt.status = mysql_real_connect_cont(&attempt.result, attempt.link.get(),
                                                     readyEventsOf(sockets[i].revents, attempt.status));
            if (attempt.status == 0) {
                Attempt over = std::move(attempt);
                running_.erase(running_.begin() + static_cast<std::ptrdiff_t>(i));
                settle(over);
            }
        }
    }

    void settle(Attempt& attempt)
    {
        if (attempt.result != nullptr) {
            outcome_.link = std::move(attempt.link);
            decided_ = true;
            return;
        }
        if (!noServerThere(mysql_errno(attempt.link.get()))) {
            outcome_.failed = std::move(attempt.link);
            decided_ = true;
            return;
        }
        keepFailure(std::move(attempt.link), false);
        // The next address need not wait for the delay.
        nextStart_ = Clock::now();
    }

    // Ends a login that is still waiting, as its own timeout would: the library must finish what it
    // began before the link can be closed.
    static void end(Attempt& attempt)
    {
        while (attempt.status != 0)
            attempt.status = mysql_real_connect_cont(&attempt.result, attempt.link.get(), MYSQL_WAIT_TIMEOUT);
    }

    // A failure after the connection stood tells more than one that found no connection; one that
    // waited till the deadline explains the wait better than an earlier one alike.
    void keepFailure(OwnedLink failed, bool waited)
    {
        if (outcome_.failed != nullptr) {
            const bool further = !foundNoServer(mysql_errno(failed.get()));
            const bool kept = !foundNoServer(mysql_errno(outcome_.failed.get()));
            if (further < kept || (further == kept && !waited))
                return;
        }
        outcome_.failed = std::move(failed);
    }

    const std::vector<std::string>& hosts_;
    const LoginAccount& account_;
    const Clock::time_point deadline_;
    const std::function<OwnedLink()>& newLink_;
    std::vector<Attempt> running_;
    size_t next_ = 0;
    Clock::time_point nextStart_ = Clock::now();
    bool decided_ = false;
    RaceOutcome outcome_;
};

} // namespace

void LinkCloser::operator()(st_mysql* link) const
{
    mysql_close(link);
}

RaceOutcome loginAtFirstAnswer(const std::vector<std::string>& hosts, const LoginAccount& account,
                               Clock::time_point deadline, const std::function<OwnedLink()>& newLink)
{
    return Race(hosts, account, deadline, newLink).run();
}
