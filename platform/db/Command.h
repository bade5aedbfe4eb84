#pragma once

#include "Connection.h"
#include "Params.h"

#include <QStringList>

// A statement that returns no rows, run with its parameters.
class Command {
public:
    Command(Connection& connection, QStringList sql);

    const QStringList& sql() const { return sql_; }
    // Takes a new text; the values of parameters that it names again are kept.
    void setSql(QStringList sql);
    Param& paramByName(const QString& name) { return params_.byName(name); }

    // Runs to completion or fails before it returns: nothing is left running to break off.
    void execute();
    // What the last run did, read from the server's reply to that very statement.
    uint64_t rowsReached() const { return outcome_.rowsReached; }
    // The key the server gave the row the last run inserted; a run that inserted none fails here.
    int32_t insertedKey() const;

private:
    Connection& connection_;
    QStringList sql_;
    Params params_;
    Connection::Outcome outcome_;
};
