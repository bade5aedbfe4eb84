#pragma once

#include "Link.h"
#include "sys/AnsiText.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class HeadStart;
struct st_mysql;

// Something that holds an open result or table on a connection and must let go of it when
// the connection closes or switches schema, so nothing reads a stale result.
class DataSetLink {
public:
    virtual void close() = 0;
    // Whether it still reads its rows from the link (a streamed result): it cannot outlive the
    // link, while rows held in memory stay valid when a lost link is replaced.
    virtual bool readsFromLink() const = 0;

protected:
    ~DataSetLink() = default;
};

// The program's one database connection. Settings persist while it is closed; a data set used
// while it is closed opens it with the settings it holds. Never prompts, asks for latin1 so
// Windows-1252 bytes pass unchanged. A link the server closed while it stood idle is replaced
// before the next statement goes out (outside a transaction only); a statement that may have
// reached the server is never sent again. A failure that cost the link closes the connection.
class Connection {
public:
    static constexpr unsigned defaultPort = LinkSettings::defaultPort;
    static constexpr unsigned defaultIoTimeoutSeconds = LinkSettings::defaultIoTimeoutSeconds;

    Connection(AnsiString server, AnsiString database);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // A different user, password or server closes an open connection first; the same value
    // changes nothing. A value holding a NUL byte is refused: the client library would cut it.
    void setServer(const AnsiString& server);
    void setUsername(const AnsiString& username);
    void setPassword(const AnsiString& password);
    // On an open connection a non-empty schema is selected at once, also when the setting
    // already names it (a statement such as USE may have moved the session); an empty one only
    // changes the stored setting.
    void setDatabase(const AnsiString& database);
    void setPort(unsigned port);
    // Take effect from the next connect: a changed value closes an open connection.
    void setConnectTimeout(unsigned seconds);
    void setIoTimeout(unsigned seconds);

    const AnsiString& server() const { return settings_.server; }
    const AnsiString& username() const { return settings_.username; }
    const AnsiString& password() const { return settings_.password; }
    const AnsiString& database() const { return settings_.database; }
    unsigned port() const { return settings_.port; }
    unsigned ioTimeout() const { return settings_.ioTimeout; }

    // Takes the settings of the head start, and the link it opened as its own first attempt: the
    // query of the statement it sent reads the answer that waits there, and whatever the head start
    // met is raised where the connection would have met it (see HeadStart). Any other use cuts the
    // statement off.
    void takeHeadStart(std::unique_ptr<HeadStart> headStart);
    // Whether the answer to this statement, sent ahead, still waits to be read.
    bool hasHeadStart(const std::string& statement) const;

    void open();
    void close();
    // A head start counts as open until its answer is read or its failure raised.
    bool connected() const { return handle_ != nullptr || headStart_ != nullptr; }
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
    // What a statement without rows did: the rows it reached (an update counts the rows it
    // found, changed or not) and the key the server gave the row it inserted (0: none).
    struct Outcome {
        uint64_t rowsReached = 0;
        uint64_t insertedKey = 0;
        // The inserted row's key as the program keeps keys; fails when the server gave none, or one
        // that does not fit.
        int32_t newKey() const;
    };
    Outcome execute(const std::string& sql);
    // Raises the failure of the last call to the client library, if it failed.
    void raiseIfFailed();
    std::string quote(std::string_view text);

    // The statements in between stand or fall together. While a transaction is open, a lost
    // link is never replaced: the server has undone the transaction's statements with it.
    void startTransaction();
    // A transaction that only reads: every statement sees the database as it stood when it began.
    // A link lost inside it is not replaced either, and the failure says that a reading broke off.
    void startSnapshot();
    void commit();
    // Ends the transaction; on a lost link the server has rolled it back already.
    void rollback();

    // A data set with an open result or table; `streaming` marks the one whose result streams.
    void attach(DataSetLink* dataSet, bool streaming = false);
    void detach(DataSetLink* dataSet);

private:
    // A number the link is opened with: a changed one takes effect from the next connect.
    void changeLinkNumber(unsigned& setting, unsigned value);
    // The link for the next exchange with the server, opened or replaced as needed.
    st_mysql* ready();
    void connect();
    bool hungUp() const;
    enum class TransactionKind { None, Change, Snapshot };
    bool inTransaction() const;
    void dropHungUpLink();
    [[noreturn]] static void raiseTransactionLost(TransactionKind lost);
    // Reads the answer to the statement sent ahead, or raises what the head start met.
    struct st_mysql_res* headStartAnswer(Fetch fetch);
    // For any other use: the head start's login counts as this use's, its statement is cut off.
    void setHeadStartAside();
    struct st_mysql_res* resultOf(Fetch fetch);
    [[noreturn]] void fail();
    [[noreturn]] void fail(EDatabaseError error);
    void closeDataSets(bool linkReadersOnly = false);

    LinkSettings settings_;
    st_mysql* handle_ = nullptr;
    std::unique_ptr<HeadStart> headStart_;
    TransactionKind transaction_ = TransactionKind::None;
    bool closing_ = false;
    std::vector<DataSetLink*> dataSets_;
    DataSetLink* stream_ = nullptr;
};
