#pragma once

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

// Callbacks that want to hear of a change; each is removed by the id it was given.
class Observers {
public:
    int add(std::function<void()> observer)
    {
        observers_.emplace_back(++lastId_, std::move(observer));
        return lastId_;
    }
    void remove(int id)
    {
        std::erase_if(observers_, [id](const auto& entry) { return entry.first == id; });
    }
    void notify() const
    {
        const auto current = observers_;
        for (const auto& entry : current)
            entry.second();
    }

private:
    int lastId_ = 0;
    std::vector<std::pair<int, std::function<void()>>> observers_;
};
