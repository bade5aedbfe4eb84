#pragma once

#include "Link.h"

#include <future>
#include <string>
#include <thread>

// A link opened and one statement sent on a thread of its own, so that the server works on the
// statement while the program builds its windows. The thread uses the link until it has the
// server's first answer; then a connection takes the link over and reads the rows as if it had
// sent the statement itself. What fails on the way is dropped without a word: the connection
// then goes the way it would have gone without a head start, and meets the failure there.
class HeadStart {
public:
    HeadStart(LinkSettings settings, std::string statement);
    // Waits for the thread; a link that nobody took over is closed.
    ~HeadStart();
    HeadStart(const HeadStart&) = delete;
    HeadStart& operator=(const HeadStart&) = delete;

    const LinkSettings& settings() const { return settings_; }
    const std::string& statement() const { return statement_; }

    // Waits until the link is open: it then belongs to the caller, who may use it once the
    // statement is answered and may cut it before (mariadb_cancel). Nullptr when the link could
    // not be opened.
    st_mysql* takeLink();
    // Waits until the server has answered the statement: true when its rows can be read from the
    // link, false when it failed.
    bool answered();

private:
    void run();

    LinkSettings settings_;
    std::string statement_;
    st_mysql* link_ = nullptr;
    bool taken_ = false;
    std::promise<st_mysql*> opened_;
    std::shared_future<st_mysql*> openedLink_ = opened_.get_future().share();
    std::promise<bool> answered_;
    std::shared_future<bool> answer_ = answered_.get_future().share();
    std::thread thread_;
};
