#include "ServerWait.h"

#include "LinkEvents.h"

#include <mysql.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int sliceMs = 100;
constexpr int waitEvents = MYSQL_WAIT_READ | MYSQL_WAIT_WRITE | MYSQL_WAIT_EXCEPT;

ServerWait*& innermost()
{
    static ServerWait* wait = nullptr;
    return wait;
}

} // namespace

ServerWait::ServerWait(std::function<bool()> keepAlive) : keepAlive_(std::move(keepAlive)), outer_(innermost())
{
    innermost() = this;
}

ServerWait::~ServerWait()
{
    innermost() = outer_;
}

std::optional<int> sendStatement(MYSQL* handle, std::string_view sql)
{
    ServerWait* wait = innermost();
    if (wait == nullptr)
        return mysql_real_query(handle, sql.data(), sql.size());
    int result = 0;
    bool givenUp = false;
    int status = mysql_real_query_start(&result, handle, sql.data(), sql.size());
    while (status != 0) {
        // The library's own limit (the connection's read and write timeouts), when it set one.
        const auto deadline = (status & MYSQL_WAIT_TIMEOUT) != 0
                                  ? Clock::now() + std::chrono::milliseconds(mysql_get_timeout_value_ms(handle))
                                  : Clock::time_point::max();
        int ready = 0;
        while (ready == 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            pollfd socket{mysql_get_socket(handle), pollEventsFor(status), 0};
            if (poll(&socket, 1, static_cast<int>(std::clamp<long long>(left, 0, sliceMs))) > 0) {
                ready = readyEventsOf(socket.revents, status);
            } else if (Clock::now() >= deadline) {
                // As the blocking call leaves it, so the connection tells a timeout from a failure.
                errno = ETIMEDOUT;
                ready = MYSQL_WAIT_TIMEOUT;
            } else if (!givenUp && !wait->keepAlive_()) {
                // The link is shut at once, so the library fails now instead of waiting on.
                givenUp = true;
                mariadb_cancel(handle);
                ready = status & waitEvents;
            }
        }
        status = mysql_real_query_cont(&result, handle, ready);
    }
    if (givenUp)
        return std::nullopt;
    return result;
}
