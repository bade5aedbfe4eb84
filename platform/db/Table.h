#pragma once

#include "Connection.h"
#include "Observers.h"

#include <QString>

#include <optional>
#include <vector>

// A whole table, held in memory and edited row by row: changes are written by primary key
// when a row is posted, naming only the columns that were set, so that columns this program
// does not know keep their defaults and values. A row that another writer deleted meanwhile
// fails the post or delete that meets it, and the table reads its rows again; a column that
// another writer changed meanwhile fails the post, which stays pending until it is posted again.
// Observers hear of every change of rows, values or state.
class Table : public DataSetLink {
public:
    using Value = std::optional<AnsiString>;
    enum class State { Inactive, Browse, Edit, Insert };

    Table(Connection& connection, QString tableName);
    ~Table();
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    const QString& tableName() const { return tableName_; }

    // Opening an open table changes nothing: it keeps its rows and its current row.
    void open();
    // Closing cancels a row that is being edited or inserted.
    void close() override;
    bool readsFromLink() const override { return false; }
    bool active() const { return state_ != State::Inactive; }
    State state() const { return state_; }

    int columnCount() const { return static_cast<int>(columns_.size()); }
    QString columnName(int column) const { return columns_.at(static_cast<size_t>(column)); }
    int rowCount() const { return static_cast<int>(rows_.size()); }
    int currentRow() const { return current_; }
    Value value(int row, int column) const;

    // Moving to another row posts a pending change first, as a data-aware grid does.
    void moveTo(int row);
    void edit();
    // A new row before the current one, or after the last one.
    void insert();
    void append();
    void setValue(int column, Value value);
    void post();
    void cancel();
    void deleteRecord();
    // Posts a pending change, then reads the rows again; the current row keeps its index as far
    // as the table still reaches.
    void refresh();

    Observers& observers() { return observers_; }

private:
    using Row = std::vector<Value>;
    std::string keyCondition(const Row& row);
    void postEdit();
    void checkStoredAsRead(Row& row);
    static std::optional<Row> readRow(struct st_mysql_res* result);
    void postInsert();
    void startInsert(int at);
    void writeRow(const std::string& statement);
    // Reads the rows anew; the current row keeps its index as far as the table still reaches.
    void reread();
    [[noreturn]] void rowGone();

    Connection& connection_;
    QString tableName_;
    State state_ = State::Inactive;
    std::vector<QString> columns_;
    std::vector<bool> keyColumns_;
    std::vector<bool> autoIncrement_;
    std::vector<Row> rows_;
    Row pending_;
    // The columns of the pending row that were set since it began.
    std::vector<bool> assigned_;
    int current_ = -1;
    Observers observers_;
};
