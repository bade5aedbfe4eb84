#include "Command.h"

Command::Command(Connection& connection, QStringList sql)
    : connection_(connection), sql_(std::move(sql))
{
    params_.parse(sqlBytes(sql_));
}

void Command::execute()
{
    connection_.execute(
        params_.bind([this](std::string_view text) { return connection_.quote(text); }));
}
