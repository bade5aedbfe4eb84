#include "ReportText.h"

#include "ReportData.h"
#include "sys/Exception.h"

#include <QRegularExpression>

ReportText::ReportText(const QString& text, const std::vector<ReportData*>& dataSets)
{
    qsizetype from = 0;
    while (from < text.size()) {
        const qsizetype open = text.indexOf(QLatin1Char('['), from);
        const qsizetype close = open < 0 ? -1 : text.indexOf(QLatin1Char(']'), open);
        if (close < 0) {
            parts_.push_back({.kind = Part::Kind::Literal, .literal = text.mid(from)});
            break;
        }
        if (open > from)
            parts_.push_back({.kind = Part::Kind::Literal, .literal = text.mid(from, open - from)});
        parts_.push_back(tag(text.mid(open + 1, close - open - 1), dataSets));
        from = close + 1;
    }
}

ReportText ReportText::expression(const QString& expression, const std::vector<ReportData*>& dataSets)
{
    return ReportText(QLatin1Char('[') + expression + QLatin1Char(']'), dataSets);
}

ReportText::Part ReportText::tag(QString inner, const std::vector<ReportData*>& dataSets)
{
    inner = inner.trimmed();
    if (inner.startsWith(QLatin1Char('<')) && inner.endsWith(QLatin1Char('>')))
        inner = inner.mid(1, inner.size() - 2).trimmed();
    if (inner == QLatin1String("Date"))
        return {.kind = Part::Kind::Date};
    if (inner == QLatin1String("Page#"))
        return {.kind = Part::Kind::Page};
    if (inner == QLatin1String("TotalPages#"))
        return {.kind = Part::Kind::TotalPages};
    static const QRegularExpression fieldTag(QStringLiteral(R"re(^(\w+)\."([^"]*)"$)re"));
    const QRegularExpressionMatch match = fieldTag.match(inner);
    if (match.hasMatch())
        for (const ReportData* data : dataSets)
            if (data->userName() == match.captured(1))
                return {.kind = Part::Kind::Field, .data = data, .field = data->fieldIndex(match.captured(2))};
    throw Exception(QStringLiteral("Der Ausdruck [%1] ist im Bericht unbekannt").arg(inner));
}

QString ReportText::resolve(const PageContext& context) const
{
    QString text;
    for (const Part& part : parts_) {
        switch (part.kind) {
        case Part::Kind::Literal:
            text += part.literal;
            break;
        case Part::Kind::Date:
            text += context.date;
            break;
        case Part::Kind::Page:
            text += QString::number(context.page);
            break;
        case Part::Kind::TotalPages:
            text += QString::number(context.totalPages);
            break;
        case Part::Kind::Field:
            text += part.data->value(part.field);
            break;
        }
    }
    return text;
}
