#pragma once

#include <QTest>

#include <chrono>
#include <functional>
#include <utility>

// How long a test waits for what is bound to happen, in milliseconds: generous, so that a machine
// busy with other work never fails a test, yet well within the test's own deadline (TestDeadline).
inline constexpr int patience = 20000;

// Lets the event loop run until the condition holds; false if it still does not after `patience`.
template <class Condition>
bool waitUntil(Condition condition)
{
    return QTest::qWaitFor(std::move(condition), patience);
}

// Asks until the condition holds, without running the event loop: for the server's state, which no
// event announces, also from a thread of the test's own. False if it still does not after `patience`.
// `interval` lies between two questions.
bool pollUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds interval = std::chrono::milliseconds(10));
