#pragma once

#include "Daten_unt.h"
#include "FailureOf.h"
#include "Medium_db.h"
#include "QtPrinting.h"
#include "sys/Exception.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

// Where the private test server listens, as the CTest fixture wrote it down.
struct TestServer {
    std::string folder;
    std::string host = "127.0.0.1";
    unsigned port = 0;
    std::string user = "root";
    std::string password;
    static const TestServer& get();
};

using SqlRow = std::vector<std::optional<std::string>>;

// A column value as text, NULL as "NULL".
inline std::string str(const std::optional<std::string>& value)
{
    return value.value_or("NULL");
}

// Each test works in its own fresh schema, made by the program's own db_create, with the
// data module's connection open on it.
class DbTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Statements run on a second connection of the test's own, so they never disturb the
    // program's one connection.
    void exec(const std::string& sql);
    std::vector<SqlRow> rows(const std::string& sql);
    std::optional<std::string> scalar(const std::string& sql);
    long long count(const std::string& table);
    // A value read on the program's own connection, to see where it stands.
    std::optional<std::string> scalarOnProgram(const std::string& sql);
    // Waits until the server works on a statement of the connection (by its id) that holds the
    // text; false if it does not within the tests' patience. It asks on the test's own connection,
    // so a thread of the test may wait so while the program's call runs.
    bool waitUntilWorkingOn(const std::string& connection, const std::string& text);
    // The connections that work on a statement like the pattern in the test's schema, in a state
    // like the given one, by id.
    std::vector<std::string> runningStatements(const std::string& likePattern, const std::string& state = "%");
    // Ends the statement of another connection in the test's schema whose text is like the pattern,
    // once the server waits in a view that slowDown slowed, as an administrator's KILL QUERY does;
    // false if none comes within the tests' patience. Safe from a thread of the test's own, like
    // waitUntilWorkingOn.
    bool killQueryWhenRunning(const std::string& likePattern);
    // Ends every such statement the server works on now; how many.
    int killQueries(const std::string& likePattern);
    // The view as it was, but the server takes `seconds` over the title of the medium with this
    // title: a statement that reads it is still at work when the test acts, and rows read before
    // it may have been sent. Statements that do not read the title (a count) go as fast as ever.
    // A statement ended while it waits there notices at its next row: the medium is not the last.
    void slowDown(const std::string& view, const std::string& titel, int seconds);

    // Lookup rows every medium needs; returns their keys (type, category, location).
    struct Lookups {
        int32_t typ;
        int32_t kategorie;
        int32_t standort;
    };
    Lookups addLookups();
    // Inserts a medium straight into the table and returns its key.
    int32_t addMedium(const std::string& titel, const Lookups& lookups,
                      const std::optional<std::string>& autor = "Autor");

    // Opens the program's connection on another schema or with other settings.
    void connectProgram(const std::string& schema);
    // The connection of another PC to the test's schema: a link of its own, for a transaction that
    // holds locks while the program works, or for a thread of the test to use.
    std::unique_ptr<Connection> otherPc() const;

    Daten daten;
    std::string schema;  // chosen afresh by SetUp unless set before
    std::vector<QString> scriptFailures;

private:
    Connection& admin();
    std::unique_ptr<Connection> admin_;
};

// Makes the one data module for the process and points its connection at the test server.
void ensureDataModule();
// Makes it anew, as the program does at start: its connection holds the start-up settings, no
// user name, until the window gives it others.
void renewDataModule();
