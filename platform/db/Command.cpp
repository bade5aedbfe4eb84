#include "Command.h"

Command::Command(Connection& connection, QStringList sql)
    : connection_(connection), sql_(std::move(sql)), sqlBytes_(sqlBytes(sql_))
{
    params_.parse(sqlBytes_);
}

void Command::execute()
{
    connection_.execute(
        params_.bind(sqlBytes_, [this](std::string_view text) { return connection_.quote(text); }));
}
