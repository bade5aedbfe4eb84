#pragma once

#include "Connection.h"

#include <QStringList>

#include <functional>

class Exception;

// A text of several statements, run one after the other on the connection. A failing
// statement is handed at once to the installed handler and the run goes on with the next.
class Script {
public:
    using StatementErrorHandler = std::function<void(const Exception&)>;

    explicit Script(Connection& connection, QStringList text = {});

    QStringList& text() { return text_; }
    // Report: every failing statement goes to the handler and the run goes on.
    // Raise: the first failing statement ends the run with its failure.
    enum class OnFailure { Report, Raise };
    void execute(OnFailure onFailure = OnFailure::Report);

    // One handler for the whole program; without one (or an empty one), failures go to standard error.
    static void setStatementErrorHandler(StatementErrorHandler handler);

private:
    Connection& connection_;
    QStringList text_;
};
