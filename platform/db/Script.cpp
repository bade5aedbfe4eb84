#include "Script.h"

#include "Params.h"
#include "SqlScan.h"
#include "sys/Exception.h"

#include <QDebug>

namespace {

Script::StatementErrorHandler& statementErrorHandler()
{
    static Script::StatementErrorHandler handler = [](const Exception& e) { qWarning().noquote() << e.message(); };
    return handler;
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
            statementErrorHandler()(e);
        }
    }
}

void Script::setStatementErrorHandler(StatementErrorHandler handler)
{
    statementErrorHandler() = std::move(handler);
}
