#include "HeadStart.h"

#include <mysql.h>
#include <sys/socket.h>

HeadStart::HeadStart(LinkSettings settings, std::string statement)
    : settings_(std::move(settings)), statement_(std::move(statement))
{
    // The library sets itself up on first use, which must not happen on two threads at once.
    mysql_library_init(0, nullptr, nullptr);
    thread_ = std::thread([this] { run(); });
}

HeadStart::~HeadStart()
{
    if (thread_.joinable()) {
        giveUp();
        thread_.join();
    }
    if (!taken_ && link_ != nullptr)
        mysql_close(link_);
}

void HeadStart::run()
{
    try {
        link_ = openLink(settings_);
    } catch (...) {
        opened_.set_exception(std::current_exception());
        return;
    }
    // Published before the statement goes out: from here on giveUp can end the wait for it, or
    // the thread sees that it was given up and sends nothing.
    socket_ = mysql_get_socket(link_);
    opened_.set_value();
    if (givenUp_)
        return;
    if (mysql_real_query(link_, statement_.data(), statement_.size()) != 0)
        // Here, on the thread that waited: a timeout shows in this thread's errno only.
        failure_ = failureOf(link_, settings_, FailurePhase::Session);
}

void HeadStart::giveUp()
{
    givenUp_ = true;
    const int socket = socket_;
    if (socket >= 0)
        shutdown(socket, SHUT_RDWR);
}

void HeadStart::awaitLink()
{
    linkOpened_.get();
}

HeadStart::Outcome HeadStart::takeOver()
{
    thread_.join();
    taken_ = true;
    return {link_, std::move(failure_)};
}
