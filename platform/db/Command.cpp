#include "Command.h"

Command::Command(Connection& connection, QStringList sql)
    : connection_(connection), sql_(std::move(sql))
{
    params_.parse(sqlBytes(sql_));
}

void Command::setSql(QStringList sql)
{
    sql_ = std::move(sql);
    params_.parse(sqlBytes(sql_));
}

void Command::execute()
{
    outcome_ = {};
    outcome_ = connection_.execute(
        params_.bind([this](std::string_view text) { return connection_.quote(text); }));
}

int32_t Command::insertedKey() const
{
    return outcome_.newKey();
}
