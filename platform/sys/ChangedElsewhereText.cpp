#include "ChangedElsewhereText.h"

QString changedElsewhereText(const QString& subject, const QStringList& fields)
{
    return (QStringList{QStringLiteral("An einem anderen PC wurde %1 inzwischen geändert:").arg(subject)} + fields
            + QStringList{QStringLiteral("Hier wurde nichts gespeichert; Ihre Eingaben sind erhalten. "
                                         "Wenn Sie noch einmal speichern, ersetzen sie diese Werte.")})
        .join(QLatin1Char('\n'));
}

namespace {

QString quoted(const QString& value)
{
    constexpr qsizetype longest = 300;
    return QStringLiteral("„%1“").arg(value.size() > longest ? value.left(longest) + QStringLiteral(" …") : value);
}

} // namespace

QString storedFieldLine(const QString& caption, const QString& value)
{
    return caption + QStringLiteral(": ") + (value.isEmpty() ? QStringLiteral("(leer)") : quoted(value));
}

QString storedFieldLine(const QString& caption, const QStringList& values)
{
    QStringList shown;
    for (const QString& value : values)
        shown << quoted(value);
    return caption + QStringLiteral(": ") + (shown.isEmpty() ? QStringLiteral("(keine)") : shown.join(QStringLiteral(", ")));
}
