#pragma once

#include <QString>

// Rows for a report, read forward one at a time, so a report never holds more than one row.
class ReportData {
public:
    virtual ~ReportData() = default;

    // The name by which report texts refer to it: [frxDBDataset1."titel"].
    virtual const QString& userName() const = 0;
    virtual int rowCount() const = 0;
    virtual bool eof() const = 0;
    virtual void next() = 0;
    // Looked up once per report run; a name the rows do not have raises an Exception.
    virtual int fieldIndex(const QString& name) const = 0;
    // The value of the current row as text; NULL reads as the empty text.
    virtual QString value(int field) const = 0;
};
