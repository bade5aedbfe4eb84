#include "ReportDataSet.h"

#include "db/Query.h"
#include "sys/Exception.h"

void ReportDataSet::open()
{
    // The pages are planned before the first row is drawn: the server counts the rows of a
    // streaming query, which holds them in the same snapshot until it has sent them.
    if (query_.streaming()) {
        rowCount_ = query_.countRows();
    } else {
        query_.open();
        rowCount_ = query_.rowCount();
    }
    active_ = true;
}

void ReportDataSet::check() const
{
    if (!active_)
        throw Exception(QStringLiteral("Die Berichtsdaten %1 sind nicht geöffnet").arg(userName_));
}

Query& ReportDataSet::rows() const
{
    check();
    query_.open();
    return query_;
}

int ReportDataSet::rowCount() const
{
    check();
    return rowCount_;
}

bool ReportDataSet::eof() const
{
    return rows().eof();
}

void ReportDataSet::next()
{
    rows().next();
}

int ReportDataSet::fieldIndex(const QString& name) const
{
    return rows().fieldIndex(name);
}

QString ReportDataSet::value(int field) const
{
    return query_.field(field).asString();
}
