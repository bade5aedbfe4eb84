#pragma once

#include "ReportData.h"

#include <utility>

class Query;

// The report data set over a query. Opening it opens the query when needed; of a streaming
// query it only counts the rows on the server, and the statement runs at the first read, once
// the report knows its pages. Closing it leaves the query open: whoever opened the query closes it.
class ReportDataSet : public ReportData {
public:
    ReportDataSet(Query& query, QString userName) : query_(query), userName_(std::move(userName)) {}

    void open();
    void close() { active_ = false; }
    bool active() const { return active_; }

    const QString& userName() const override { return userName_; }
    int rowCount() const override;
    bool eof() const override;
    void next() override;
    int fieldIndex(const QString& name) const override;
    QString value(int field) const override;

private:
    void check() const;
    // The open query, its statement run if it has not yet.
    Query& rows() const;

    Query& query_;
    QString userName_;
    bool active_ = false;
    int rowCount_ = 0;
};
