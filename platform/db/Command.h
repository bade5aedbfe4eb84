#pragma once

#include "Connection.h"
#include "Params.h"

#include <QStringList>

// A statement that returns no rows, run with its parameters.
class Command {
public:
    Command(Connection& connection, QStringList sql);

    const QStringList& sql() const { return sql_; }
    Param& paramByName(const QString& name) { return params_.byName(name); }

    // Runs to completion or fails before it returns: nothing is left running to break off.
    void execute();

private:
    Connection& connection_;
    QStringList sql_;
    Params params_;
};
