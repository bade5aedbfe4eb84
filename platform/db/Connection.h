#pragma once

#include "sys/AnsiText.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct st_mysql;

// Something that holds an open result or table on a connection and must let go of it when
// the connection closes or switches schema, so nothing reads a stale result.
class DataSetLink {
public:
    virtual void close() = 0;

protected:
    ~DataSetLink() = default;
};

// The program's one database connection. Settings persist while it is closed; a data set used
// while it is closed opens it with the settings it holds. Never prompts, never reconnects on
// its own, asks for latin1 so Windows-1252 bytes pass unchanged.
class Connection {
public:
    static constexpr unsigned defaultPort = 3306;
    static constexpr unsigned connectTimeoutSeconds = 15;

    Connection(AnsiString server, AnsiString database);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // A different user, password or server closes an open connection first; the same value
    // changes nothing.
    void setServer(const AnsiString& server);
    void setUsername(const AnsiString& username);
    void setPassword(const AnsiString& password);
    // On an open connection a different, non-empty schema is selected at once; an empty one
    // only changes the stored setting.
    void setDatabase(const AnsiString& database);
    void setPort(unsigned port);

    const AnsiString& server() const { return server_; }
    const AnsiString& username() const { return username_; }
    const AnsiString& password() const { return password_; }
    const AnsiString& database() const { return database_; }
    unsigned port() const { return port_; }

    void open();
    void close();
    bool connected() const { return handle_ != nullptr; }
    void setConnected(bool connected);

    // Runs one statement and returns its result (nullptr when it returns no rows): stored
    // whole, or streamed row by row. Opens the connection first when it is closed. A streamed
    // result still open is closed first: no other statement can run while one streams. A
    // statement given up while waiting (see ServerWait) closes the connection and raises EAbort.
    enum class Fetch { Store, Stream };
    struct st_mysql_res* query(const std::string& sql, Fetch fetch = Fetch::Store);
    // Frees a result of query(). A streamed one that was not read to its end is cut off: the
    // server would send every remaining row first, so the connection is closed instead and the
    // next use opens it again.
    void freeResult(struct st_mysql_res* result, bool readToEnd);
    void execute(const std::string& sql);
    // Raises the failure of the last call to the client library, if it failed.
    void raiseIfFailed();
    std::string quote(std::string_view text);
    uint64_t lastInsertId() const;

    // A data set with an open result or table; `streaming` marks the one whose result streams.
    void attach(DataSetLink* dataSet, bool streaming = false);
    void detach(DataSetLink* dataSet);

private:
    [[noreturn]] void raiseError();
    void closeDataSets();

    AnsiString server_;
    AnsiString username_;
    AnsiString password_;
    AnsiString database_;
    unsigned port_ = defaultPort;
    st_mysql* handle_ = nullptr;
    bool closing_ = false;
    std::vector<DataSetLink*> dataSets_;
    DataSetLink* stream_ = nullptr;
};
