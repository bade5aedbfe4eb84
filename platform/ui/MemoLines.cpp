#include "MemoLines.h"

#include <QPlainTextEdit>
#include <QTextBlock>

QStringList memoLines(const QPlainTextEdit& memo)
{
    QStringList lines;
    for (QTextBlock block = memo.document()->begin(); block.isValid(); block = block.next())
        lines << block.text();
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString memoText(const QStringList& lines)
{
    QStringList text;
    for (const QString& line : lines)
        text << (line.endsWith(QLatin1Char('\r')) ? line.chopped(1) : line);
    return text.join(QLatin1Char('\n'));
}

void setMemoLines(QPlainTextEdit& memo, const QStringList& lines)
{
    memo.setPlainText(memoText(lines));
}
