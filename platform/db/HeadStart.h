#pragma once

#include "Link.h"

#include <atomic>
#include <exception>
#include <future>
#include <optional>
#include <string>
#include <thread>

// A connection's first attempt, made on a thread of its own: the link opened and one statement
// sent, so that the server works on the statement while the program builds its windows. What the
// thread met is kept for the connection, which raises it where it would have met it itself.
//
// The thread alone uses the link until it ends: the link is handed over only after the thread has
// been joined. Giving up early shuts the link's socket down, a call on the kernel's socket that
// ends the thread's wait for the server without touching the link's memory, so nothing but the
// thread ever reads or writes the link while it runs. ThreadSanitizer cannot see inside the client
// library; this is why it holds there too.
class HeadStart {
public:
    HeadStart(LinkSettings settings, std::string statement);
    // Gives up the statement if it still runs, waits for the thread, closes a link nobody took.
    ~HeadStart();
    HeadStart(const HeadStart&) = delete;
    HeadStart& operator=(const HeadStart&) = delete;

    const std::string& statement() const { return statement_; }

    // Waits until the link is open; raises what opening it met.
    void awaitLink();

    // The link once the thread is done with it, and the statement's failure if it failed;
    // otherwise its answer waits on the link to be read.
    struct Outcome {
        st_mysql* link = nullptr;
        std::optional<EDatabaseError> failure;
    };
    // Waits for the thread to end and hands the link over. Call only after awaitLink succeeded.
    Outcome takeOver();

private:
    void run();
    void giveUp();

    LinkSettings settings_;
    std::string statement_;
    st_mysql* link_ = nullptr;
    std::optional<EDatabaseError> failure_;
    bool taken_ = false;
    std::atomic<int> socket_ = -1;
    std::atomic<bool> givenUp_ = false;
    std::promise<void> opened_;
    std::shared_future<void> linkOpened_ = opened_.get_future().share();
    std::thread thread_;
};
