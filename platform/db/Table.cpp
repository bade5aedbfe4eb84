#include "Table.h"

#include "SqlScan.h"
#include "Transaction.h"
#include "sys/ChangedElsewhereText.h"
#include "sys/Exception.h"

#include <mysql.h>

namespace {

std::string quotedName(const QString& name)
{
    return quotedIdentifier(toAnsi(name));
}

} // namespace

std::optional<Table::Row> Table::readRow(MYSQL_RES* result)
{
    MYSQL_ROW row = mysql_fetch_row(result);
    if (row == nullptr)
        return std::nullopt;
    const unsigned long* lengths = mysql_fetch_lengths(result);
    Row values(mysql_num_fields(result));
    for (size_t i = 0; i < values.size(); ++i)
        if (row[i] != nullptr)
            values[i] = AnsiString(row[i], lengths[i]);
    return values;
}

Table::Table(Connection& connection, QString tableName)
    : connection_(connection), tableName_(std::move(tableName))
{
}

Table::~Table()
{
    close();
}

void Table::open()
{
    if (active())
        return;
    MYSQL_RES* result = connection_.query("SELECT * FROM " + quotedName(tableName_));
    const unsigned count = mysql_num_fields(result);
    const MYSQL_FIELD* fields = mysql_fetch_fields(result);
    columns_.clear();
    keyColumns_.clear();
    autoIncrement_.clear();
    for (unsigned i = 0; i < count; ++i) {
        columns_.push_back(fromAnsi(std::string_view(fields[i].name, fields[i].name_length)));
        keyColumns_.push_back((fields[i].flags & PRI_KEY_FLAG) != 0);
        autoIncrement_.push_back((fields[i].flags & AUTO_INCREMENT_FLAG) != 0);
    }
    rows_.clear();
    while (std::optional<Row> row = readRow(result))
        rows_.push_back(std::move(*row));
    mysql_free_result(result);
    current_ = rows_.empty() ? -1 : 0;
    state_ = State::Browse;
    connection_.attach(this);
    observers_.notify();
}

void Table::close()
{
    if (!active())
        return;
    state_ = State::Inactive;
    rows_.clear();
    pending_.clear();
    assigned_.clear();
    current_ = -1;
    connection_.detach(this);
    observers_.notify();
}

Table::Value Table::value(int row, int column) const
{
    const auto c = static_cast<size_t>(column);
    if (row == current_ && (state_ == State::Edit || state_ == State::Insert))
        return pending_.at(c);
    return rows_.at(static_cast<size_t>(row)).at(c);
}

void Table::moveTo(int row)
{
    if (row == current_ || row < 0 || row >= rowCount())
        return;
    post();
    current_ = row;
    observers_.notify();
}

void Table::edit()
{
    if (state_ != State::Browse || current_ < 0)
        return;
    pending_ = rows_[static_cast<size_t>(current_)];
    assigned_.assign(columns_.size(), false);
    state_ = State::Edit;
    observers_.notify();
}

void Table::insert()
{
    if (!active())
        return;
    post();
    startInsert(current_ < 0 ? 0 : current_);
}

void Table::append()
{
    if (!active())
        return;
    post();
    startInsert(rowCount());
}

void Table::startInsert(int at)
{
    rows_.insert(rows_.begin() + at, Row(columns_.size()));
    pending_ = Row(columns_.size());
    assigned_.assign(columns_.size(), false);
    current_ = at;
    state_ = State::Insert;
    observers_.notify();
}

void Table::setValue(int column, Value value)
{
    if (state_ == State::Browse)
        edit();
    if (state_ != State::Edit && state_ != State::Insert)
        return;
    pending_.at(static_cast<size_t>(column)) = std::move(value);
    assigned_.at(static_cast<size_t>(column)) = true;
    observers_.notify();
}

void Table::post()
{
    if (state_ == State::Edit)
        postEdit();
    else if (state_ == State::Insert)
        postInsert();
    else
        return;
    state_ = State::Browse;
    observers_.notify();
}

void Table::cancel()
{
    if (state_ == State::Insert)
        rows_.erase(rows_.begin() + current_);
    if (state_ == State::Edit || state_ == State::Insert) {
        state_ = State::Browse;
        pending_.clear();
        current_ = std::min(current_, rowCount() - 1);
        observers_.notify();
    }
}

void Table::deleteRecord()
{
    if (state_ == State::Insert) {
        cancel();
        return;
    }
    if (state_ != State::Browse || current_ < 0)
        return;
    const Row& row = rows_[static_cast<size_t>(current_)];
    writeRow("DELETE FROM " + quotedName(tableName_) + " WHERE " + keyCondition(row));
    rows_.erase(rows_.begin() + current_);
    current_ = std::min(current_, rowCount() - 1);
    observers_.notify();
}

void Table::refresh()
{
    if (!active())
        return;
    post();
    reread();
}

void Table::reread()
{
    const int row = current_;
    close();
    open();
    if (row > 0 && rowCount() > 0) {
        current_ = std::min(row, rowCount() - 1);
        observers_.notify();
    }
}

std::string Table::keyCondition(const Row& row)
{
    std::string condition;
    for (size_t i = 0; i < columns_.size(); ++i) {
        if (!keyColumns_[i])
            continue;
        if (!condition.empty())
            condition += " AND ";
        condition += quotedName(columns_[i]) + " = "
                     + (row[i] ? connection_.quote(*row[i]) : std::string("NULL"));
    }
    if (condition.empty())
        throw EDatabaseError(QStringLiteral("Tabelle '%1' hat keinen Primärschlüssel").arg(tableName_), 0);
    return condition;
}

// The columns set to other values than the row was read with are written, unless another writer
// has stored other values in them meanwhile: the row is held while its stored values are compared,
// byte for byte as the user saw them, so that none slips in before the write.
void Table::postEdit()
{
    Row& row = rows_[static_cast<size_t>(current_)];
    std::string assignments;
    for (size_t i = 0; i < columns_.size(); ++i) {
        if (!assigned_[i] || pending_[i] == row[i])
            continue;
        if (!assignments.empty())
            assignments += ", ";
        assignments += quotedName(columns_[i]) + " = "
                       + (pending_[i] ? connection_.quote(*pending_[i]) : std::string("NULL"));
    }
    if (!assignments.empty()) {
        Transaction change(connection_);
        checkStoredAsRead(row);
        writeRow("UPDATE " + quotedName(tableName_) + " SET " + assignments + " WHERE " + keyCondition(row));
        change.commit();
    }
    row = std::move(pending_);
    pending_.clear();
}

// A column another writer changed since the row was read, and not to what is pending, is named;
// the row then holds the stored values, which a later post compares with, and stays pending.
void Table::checkStoredAsRead(Row& row)
{
    MYSQL_RES* result = connection_.query("SELECT * FROM " + quotedName(tableName_) + " WHERE " + keyCondition(row)
                                          + " FOR UPDATE");
    std::optional<Row> stored = readRow(result);
    mysql_free_result(result);
    if (!stored)
        rowGone();
    QStringList changed;
    for (size_t i = 0; i < columns_.size(); ++i) {
        const Value& now = (*stored)[i];
        if (assigned_[i] && pending_[i] != row[i] && now != row[i] && now != pending_[i])
            changed << storedFieldLine(columns_[i], fromAnsi(now.value_or(AnsiString())));
    }
    if (changed.isEmpty())
        return;
    row = std::move(*stored);
    throw Exception(changedElsewhereText(QStringLiteral("der Datensatz"), changed), Exception::Cause::ChangedElsewhere);
}

void Table::postInsert()
{
    std::string names;
    std::string values;
    for (size_t i = 0; i < columns_.size(); ++i) {
        if (!assigned_[i])
            continue;
        if (!names.empty()) {
            names += ", ";
            values += ", ";
        }
        names += quotedName(columns_[i]);
        values += pending_[i] ? connection_.quote(*pending_[i]) : std::string("NULL");
    }
    const Connection::Outcome outcome = connection_.execute("INSERT INTO " + quotedName(tableName_) + " ("
                                                            + names + ") VALUES (" + values + ")");
    // The key comes with the server's reply to the insert itself.
    for (size_t i = 0; i < columns_.size(); ++i)
        if (!assigned_[i] && autoIncrement_[i])
            pending_[i] = std::to_string(outcome.newKey());
    rows_[static_cast<size_t>(current_)] = std::move(pending_);
    pending_.clear();
}

void Table::writeRow(const std::string& statement)
{
    if (connection_.execute(statement).rowsReached == 0)
        rowGone();
}

// What the table shows is out of date: the row is given up and the rows are read anew.
void Table::rowGone()
{
    cancel();
    reread();
    throw Exception(QStringLiteral("Der Datensatz ist nicht mehr vorhanden: er wurde inzwischen an einem anderen PC "
                                   "gelöscht"),
                    Exception::Cause::RowGone);
}
