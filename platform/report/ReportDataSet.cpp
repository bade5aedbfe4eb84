#include "ReportDataSet.h"

#include "db/Query.h"
#include "sys/Exception.h"

void ReportDataSet::open()
{
    query_.open();
    rowCount_ = query_.rowCount();
    if (query_.streaming()) {
        // The pages are planned before the first row is drawn: count the rows as they stream
        // past, then run the statement again for the drawing.
        for (rowCount_ = 0; !query_.eof(); query_.next())
            ++rowCount_;
        query_.close();
        query_.open();
    }
    active_ = true;
}

void ReportDataSet::check() const
{
    if (!active_)
        throw Exception(QStringLiteral("Die Berichtsdaten %1 sind nicht geöffnet").arg(userName_));
}

int ReportDataSet::rowCount() const
{
    check();
    return rowCount_;
}

bool ReportDataSet::eof() const
{
    check();
    return query_.eof();
}

void ReportDataSet::next()
{
    check();
    query_.next();
}

int ReportDataSet::fieldIndex(const QString& name) const
{
    check();
    return query_.fieldIndex(name);
}

QString ReportDataSet::value(int field) const
{
    return query_.field(field).asString();
}
