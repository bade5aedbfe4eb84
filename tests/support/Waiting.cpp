#include "Waiting.h"

#include <thread>

bool pollUntil(const std::function<bool()>& condition, std::chrono::milliseconds interval)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(patience);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(interval);
    }
    return true;
}
