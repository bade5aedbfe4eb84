#include "Script.h"

#include "Params.h"
#include "SqlScan.h"
#include "sys/Exception.h"

#include <QDebug>

namespace {

Script::StatementErrorHandler& statementErrorHandler()
{
    static Script::StatementErrorHandler handler;
    return handler;
}

void reportStatementError(const Exception& e)
{
    if (statementErrorHandler())
        statementErrorHandler()(e);
    else
        qWarning().noquote() << e.message();
}

} // namespace

Script::Script(Connection& connection, QStringList text)
    : connection_(connection), text_(std::move(text))
{
}

void Script::execute(OnFailure onFailure)
{
    const std::vector<std::string> statements = splitStatements(sqlBytes(text_));
    connection_.open();
    for (const std::string& statement : statements) {
        try {
            connection_.execute(statement);
        } catch (const Exception& e) {
            if (onFailure == OnFailure::Raise)
                throw;
            reportStatementError(e);
        }
    }
}

void Script::setStatementErrorHandler(StatementErrorHandler handler)
{
    statementErrorHandler() = std::move(handler);
}
