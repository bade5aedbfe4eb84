#include "HeadStart.h"

#include <mysql.h>

#include <utility>

HeadStart::HeadStart(LinkSettings settings, std::string statement)
    : settings_(std::move(settings)), statement_(std::move(statement))
{
    refuseCutSettings(settings_);
    try {
        link_ = openLink(settings_);
    } catch (const EDatabaseError& failure) {
        failure_ = failure;
        return;
    }
    // Sent without waiting for the answer, which the connection reads when it needs the rows.
    if (mysql_send_query(link_, statement_.data(), statement_.size()) != 0)
        failure_ = failureOf(link_, settings_);
}

HeadStart::~HeadStart()
{
    if (link_ == nullptr)
        return;
    mariadb_cancel(link_);
    mysql_close(link_);
}

void HeadStart::checkLink() const
{
    if (link_ == nullptr)
        throw *failure_;
}

HeadStart::Outcome HeadStart::takeOver()
{
    return {std::exchange(link_, nullptr), std::move(failure_)};
}
