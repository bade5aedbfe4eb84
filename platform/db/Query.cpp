#include "Query.h"

#include "Transaction.h"
#include "sys/Exception.h"

#include <mysql.h>

#include <cstdlib>
#include <utility>

namespace {

Field::Kind kindOf(enum_field_types type)
{
    switch (type) {
    case MYSQL_TYPE_TINY:
    case MYSQL_TYPE_SHORT:
    case MYSQL_TYPE_LONG:
    case MYSQL_TYPE_INT24:
    case MYSQL_TYPE_LONGLONG:
        return Field::Kind::Integer;
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_TIMESTAMP:
        return Field::Kind::DateTime;
    case MYSQL_TYPE_DATE:
    case MYSQL_TYPE_NEWDATE:
        return Field::Kind::Date;
    case MYSQL_TYPE_VARCHAR:
    case MYSQL_TYPE_VAR_STRING:
    case MYSQL_TYPE_STRING:
    case MYSQL_TYPE_BLOB:
    case MYSQL_TYPE_TINY_BLOB:
    case MYSQL_TYPE_MEDIUM_BLOB:
    case MYSQL_TYPE_LONG_BLOB:
        return Field::Kind::Text;
    default:
        return Field::Kind::Other;
    }
}

} // namespace

Query::Query(Connection& connection, QStringList sql) : connection_(connection)
{
    setSql(std::move(sql));
}

Query::~Query()
{
    close();
}

void Query::setSql(QStringList sql)
{
    close();
    sql_ = std::move(sql);
    params_.parse(sqlBytes(sql_));
}

void Query::setSqlLine(int index, const QString& line)
{
    QStringList sql = sql_;
    sql[index] = line;
    setSql(std::move(sql));
}

void Query::open()
{
    if (active())
        return;
    run();
    if (!active())
        throw EDatabaseError(QStringLiteral("Die Abfrage liefert keine Datenmenge"), 0);
}

void Query::execSql()
{
    close();
    run();
}

std::string Query::boundStatement()
{
    return params_.bind([this](std::string_view text) { return connection_.quote(text); });
}

void Query::run()
{
    MYSQL_RES* result =
        connection_.query(boundStatement(), streaming_ ? Connection::Fetch::Stream : Connection::Fetch::Store);
    if (result == nullptr)
        return;
    result_ = result;
    connection_.attach(this, streaming_);
    const unsigned count = mysql_num_fields(result);
    const MYSQL_FIELD* fields = mysql_fetch_fields(result);
    fieldNames_.clear();
    fieldKinds_.clear();
    fieldNames_.reserve(count);
    fieldKinds_.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        fieldNames_.push_back(fromAnsi(std::string_view(fields[i].name, fields[i].name_length)));
        fieldKinds_.push_back(kindOf(fields[i].type));
    }
    eof_ = false;
    fetchRow();
}

void Query::close()
{
    MYSQL_RES* result = std::exchange(result_, nullptr);
    const bool readToEnd = !streaming_ || eof_;
    row_ = nullptr;
    lengths_ = nullptr;
    eof_ = true;
    counted_ = -1;
    connection_.detach(this);
    if (result != nullptr)
        connection_.freeResult(result, readToEnd);
    snapshot_.reset();
}

bool Query::eof() const
{
    return eof_;
}

void Query::next()
{
    if (eof_)
        return;
    fetchRow();
}

// A streamed row is gone once the next one is asked for. A stream that ends without its last
// row (the server ended the statement, or the link broke) raises the failure: a list cut off is
// never taken for a whole one. At the last row of a stored result the cursor stays there and
// only the end is flagged.
void Query::fetchRow()
{
    MYSQL_ROW row = mysql_fetch_row(result_);
    if (row == nullptr) {
        eof_ = true;
        if (streaming_) {
            row_ = nullptr;
            lengths_ = nullptr;
            connection_.raiseIfFailed();
        }
        return;
    }
    row_ = row;
    lengths_ = mysql_fetch_lengths(result_);
}

int Query::rowCount() const
{
    if (streaming_)
        return counted_;
    return active() ? static_cast<int>(mysql_num_rows(result_)) : 0;
}

int Query::countRows()
{
    close();
    if (streaming_)
        snapshot_ = std::make_unique<Transaction>(connection_, Transaction::Kind::Snapshot);
    // Closing the connection ends the snapshot too.
    connection_.attach(this);
    // The server drops an ORDER BY in a derived table and counts without sorting.
    MYSQL_RES* result = connection_.query("select count(*) from (\n" + boundStatement() + "\n) as counted");
    MYSQL_ROW row = mysql_fetch_row(result);
    const int count = row != nullptr && row[0] != nullptr ? std::atoi(row[0]) : 0;
    mysql_free_result(result);
    counted_ = count;
    return count;
}

int Query::fieldIndex(const QString& name) const
{
    if (!active())
        throw EDatabaseError(QStringLiteral("Die Abfrage ist nicht geöffnet"), 0);
    for (size_t i = 0; i < fieldNames_.size(); ++i)
        if (fieldNames_[i].compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    throw EDatabaseError(QStringLiteral("Feld '%1' nicht gefunden").arg(name), 0);
}

Field Query::field(int index) const
{
    const auto i = static_cast<size_t>(index);
    if (row_ == nullptr)
        return Field(nullptr, 0, fieldKinds_.at(i));
    return Field(row_[i], lengths_[i], fieldKinds_.at(i));
}
