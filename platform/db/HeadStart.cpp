#include "HeadStart.h"

#include "sys/Exception.h"

#include <mysql.h>

HeadStart::HeadStart(LinkSettings settings, std::string statement)
    : settings_(std::move(settings)), statement_(std::move(statement))
{
    // The library sets itself up on first use, which must not happen on two threads at once.
    mysql_library_init(0, nullptr, nullptr);
    thread_ = std::thread([this] { run(); });
}

HeadStart::~HeadStart()
{
    thread_.join();
    if (!taken_ && link_ != nullptr)
        mysql_close(link_);
}

void HeadStart::run()
{
    try {
        link_ = openLink(settings_);
    } catch (const Exception&) {
        opened_.set_value(nullptr);
        answered_.set_value(false);
        return;
    }
    opened_.set_value(link_);
    answered_.set_value(mysql_real_query(link_, statement_.data(), statement_.size()) == 0);
}

st_mysql* HeadStart::takeLink()
{
    st_mysql* link = openedLink_.get();
    taken_ = link != nullptr;
    return link;
}

bool HeadStart::answered()
{
    return answer_.get();
}
