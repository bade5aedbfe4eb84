#include "TextFit.h"

#include <QTextLayout>

namespace {

// Rounding in the font metrics must not cost a line that fits.
constexpr double tolerance = 1e-6;

} // namespace

TextFit::TextFit(const QFont& font, QPaintDevice* device)
    : font_(font), device_(device), metrics_(font, device)
{
}

QStringList TextFit::lines(const QString& text, double width, double height) const
{
    const int maxLines = linesThatFit(height);
    if (maxLines == 0 || text.isEmpty())
        return {};
    // Most values are one short line: no layout needed.
    if (!text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r'))
        && metrics_.horizontalAdvance(text) <= width + tolerance)
        return {text};
    QString plain = text;
    plain.remove(QLatin1Char('\r'));
    QStringList lines;
    for (const QString& paragraph : plain.split(QLatin1Char('\n'))) {
        if (lines.size() >= maxLines)
            break;
        wrap(paragraph, width, maxLines, lines);
    }
    while (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

int TextFit::linesThatFit(double height) const
{
    if (height + tolerance < metrics_.height())
        return 0;
    return 1 + static_cast<int>((height - metrics_.height() + tolerance) / metrics_.lineSpacing());
}

void TextFit::wrap(const QString& paragraph, double width, int maxLines, QStringList& lines) const
{
    if (paragraph.isEmpty()) {
        lines << QString();
        return;
    }
    QTextLayout layout(paragraph, font_, device_);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    while (lines.size() < maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        QString text = paragraph.mid(line.textStart(), line.textLength());
        while (!text.isEmpty() && text.back().isSpace())
            text.chop(1);
        lines << text;
    }
    layout.endLayout();
}
