#pragma once

#include "ReportData.h"

#include <utility>

class Query;

// The report data set over a query. Opening it opens the query when needed (a streaming query
// is run twice: once to count its rows); closing it leaves the query open: whoever opened the
// query closes it.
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

    Query& query_;
    QString userName_;
    bool active_ = false;
    int rowCount_ = 0;
};
