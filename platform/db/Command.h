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

    void execute();
    // Statements run to completion before execute() returns, so there is never one to break
    // off; kept so every cleanup reads the same.
    void breakExec() {}

private:
    Connection& connection_;
    QStringList sql_;
    Params params_;
};
