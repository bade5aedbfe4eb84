#include "Command.h"

#include "sys/Exception.h"

#include <limits>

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
    const uint64_t key = outcome_.insertedKey;
    if (key == 0 || key > uint64_t(std::numeric_limits<int32_t>::max()))
        throw Exception(QStringLiteral("Der Server hat für die neue Zeile keinen gültigen Schlüssel vergeben"));
    return static_cast<int32_t>(key);
}
