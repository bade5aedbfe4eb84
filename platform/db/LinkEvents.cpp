#include "LinkEvents.h"

#include <mysql.h>
#include <poll.h>

short pollEventsFor(int status)
{
    return static_cast<short>(((status & MYSQL_WAIT_READ) != 0 ? POLLIN : 0)
                              | ((status & MYSQL_WAIT_WRITE) != 0 ? POLLOUT : 0)
                              | ((status & MYSQL_WAIT_EXCEPT) != 0 ? POLLPRI : 0));
}

int readyEventsOf(short revents, int status)
{
    constexpr int waitEvents = MYSQL_WAIT_READ | MYSQL_WAIT_WRITE | MYSQL_WAIT_EXCEPT;
    const bool failed = (revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
    int ready = 0;
    if (failed || (revents & POLLIN) != 0)
        ready |= status & MYSQL_WAIT_READ;
    if (failed || (revents & POLLOUT) != 0)
        ready |= status & MYSQL_WAIT_WRITE;
    if ((revents & POLLPRI) != 0)
        ready |= status & MYSQL_WAIT_EXCEPT;
    return ready != 0 ? ready : status & waitEvents;
}
