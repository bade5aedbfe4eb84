#include "TestDeadline.h"

#include "ModalWindows.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

std::string joined(const QStringList& names)
{
    return names.join(QStringLiteral("; ")).toStdString();
}

// A thread of its own that ends the program when a test runs past its hard limit: by then the
// test's own thread may be stuck where nothing else can reach it.
class Watchdog {
public:
    Watchdog() : thread_([this] { watch(); }) {}
    ~Watchdog()
    {
        {
            std::lock_guard lock(mutex_);
            quit_ = true;
        }
        changed_.notify_one();
        thread_.join();
    }

    void arm(const std::string& test, Clock::time_point due)
    {
        std::lock_guard lock(mutex_);
        test_ = test;
        openWindows_.clear();
        due_ = due;
        armed_ = true;
        changed_.notify_one();
    }
    void disarm()
    {
        std::lock_guard lock(mutex_);
        armed_ = false;
        changed_.notify_one();
    }
    void setOpenWindows(const std::string& names)
    {
        std::lock_guard lock(mutex_);
        openWindows_ = names;
    }

private:
    void watch()
    {
        std::unique_lock lock(mutex_);
        while (!quit_) {
            if (!armed_) {
                changed_.wait(lock);
                continue;
            }
            changed_.wait_until(lock, due_);
            if (armed_ && !quit_ && Clock::now() >= due_) {
                std::fprintf(stderr, "\n%s: still running after %d s, its hard deadline; ended. Open: %s\n",
                             test_.c_str(), TestDeadline::hardLimit,
                             openWindows_.empty() ? "no modal window" : openWindows_.c_str());
                std::fflush(stderr);
                std::_Exit(EXIT_FAILURE);
            }
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::string test_;
    std::string openWindows_;
    Clock::time_point due_;
    bool armed_ = false;
    bool quit_ = false;
    std::thread thread_;
};

class Deadlines : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo& test) override
    {
        started_ = Clock::now();
        overrun_ = false;
        watchdog_.arm(std::string(test.test_suite_name()) + '.' + test.name(),
                      started_ + std::chrono::seconds(TestDeadline::hardLimit));
        tick_ = std::make_unique<QTimer>();
        tick_->setInterval(1000);
        QObject::connect(tick_.get(), &QTimer::timeout, [this] { look(); });
        tick_->start();
    }

    void OnTestEnd(const ::testing::TestInfo&) override
    {
        tick_.reset();
        const QStringList open = closeModalWindows();
        if (!open.isEmpty())
            ADD_FAILURE() << "still open at the end of the test, now closed: " << joined(open);
        watchdog_.disarm();
    }

private:
    // Runs whenever the test lets the event loop run, at most once a second.
    void look()
    {
        const QStringList open = openModalWindows();
        watchdog_.setOpenWindows(joined(open));
        if (Clock::now() - started_ < std::chrono::seconds(TestDeadline::softLimit))
            return;
        if (!overrun_) {
            overrun_ = true;
            ADD_FAILURE() << "still running after " << TestDeadline::softLimit << " s, its deadline; "
                          << (open.isEmpty() ? std::string("no modal window open") : "closing: " + joined(open));
        } else if (!open.isEmpty()) {
            ADD_FAILURE() << "opened after the deadline, closing: " << joined(open);
        }
        closeModalWindows();
    }

    Watchdog watchdog_;
    std::unique_ptr<QTimer> tick_;
    Clock::time_point started_;
    bool overrun_ = false;
};

} // namespace

namespace TestDeadline {

void install()
{
    ::testing::UnitTest::GetInstance()->listeners().Append(new Deadlines);
}

} // namespace TestDeadline
