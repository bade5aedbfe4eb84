#pragma once

#include "Connection.h"
#include "Field.h"
#include "Params.h"

#include <QStringList>

#include <memory>
#include <vector>

class Transaction;
struct st_mysql_res;

// A row-returning statement and its result, read row by row. Opening an open query changes
// nothing. The whole result is fetched at once, so other statements may run while it is open;
// a streaming query instead reads each row as it arrives and holds only that one (for results
// too large to keep): its row count is unknown unless counted, and the next statement on the
// connection closes it. Closed before its end, it cuts the connection (see Connection).
class Query : public DataSetLink {
public:
    Query(Connection& connection, QStringList sql = {});
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    const QStringList& sql() const { return sql_; }
    void setSql(QStringList sql);
    // Replaces one line of the text by its index; the other lines stay.
    void setSqlLine(int index, const QString& line);

    void setStreaming(bool streaming) { streaming_ = streaming; }
    bool streaming() const { return streaming_; }

    Param& paramByName(const QString& name) { return params_.byName(name); }
    const Params& params() const { return params_; }

    void open();
    // Runs the statement; one that returns rows leaves the query open on its first row.
    void execSql();
    void close() override;
    bool readsFromLink() const override { return streaming_ && active(); }
    bool active() const { return result_ != nullptr; }

    bool eof() const;
    void next();
    // The rows of a stored result; for a streaming one those counted, or -1.
    int rowCount() const;
    // Counts the rows the statement returns on the server, without fetching them. A streaming
    // query then opens in the same consistent snapshot, kept until it closes, so that its rows
    // are exactly those counted whatever others change meanwhile.
    int countRows();

    // Looked up once per result; reading by index is then cheap.
    int fieldIndex(const QString& name) const;
    Field field(int index) const;
    Field fieldByName(const QString& name) const { return field(fieldIndex(name)); }

private:
    void run();
    void fetchRow();
    std::string boundStatement();

    Connection& connection_;
    QStringList sql_;
    Params params_;
    st_mysql_res* result_ = nullptr;
    std::vector<QString> fieldNames_;
    std::vector<Field::Kind> fieldKinds_;
    char** row_ = nullptr;
    unsigned long* lengths_ = nullptr;
    bool eof_ = true;
    bool streaming_ = false;
    int counted_ = -1;
    std::unique_ptr<Transaction> snapshot_;
};
