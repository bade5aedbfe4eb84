#pragma once

#include <functional>
#include <optional>
#include <string_view>

struct st_mysql;

// While one lives, a statement that waits for the server's answer calls `keepAlive` about ten
// times a second, so that a window stays responsive however long the server works; keepAlive
// returns false to give the statement up. It must not use the connection, which is busy. Without
// one, statements wait in the client library.
class ServerWait {
public:
    explicit ServerWait(std::function<bool()> keepAlive);
    ~ServerWait();
    ServerWait(const ServerWait&) = delete;
    ServerWait& operator=(const ServerWait&) = delete;

private:
    friend std::optional<int> sendStatement(st_mysql* handle, std::string_view sql);

    std::function<bool()> keepAlive_;
    ServerWait* outer_;
};

// Sends a statement and waits for the server's first answer: mysql_real_query's result, or
// nothing when the user gave it up, in which case the link is cut and must be closed.
std::optional<int> sendStatement(st_mysql* handle, std::string_view sql);
