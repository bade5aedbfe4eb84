#include "PdfText.h"

#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr double mmPerPoint = 25.4 / 72;

} // namespace

QString PdfPage::text() const
{
    QStringList texts;
    for (const PdfWord& word : words)
        texts << word.text;
    return texts.join(QLatin1Char(' '));
}

const PdfWord* PdfPage::find(const QString& text) const
{
    const auto it = std::find_if(words.begin(), words.end(), [&](const PdfWord& w) { return w.text == text; });
    return it == words.end() ? nullptr : &*it;
}

QString PdfPage::textAt(double left, double top, double width, const QString& separator) const
{
    std::vector<PdfWord> found;
    for (const PdfWord& word : words)
        if (std::abs(word.top - top) <= 1 && word.left >= left - 1e-3 && word.left < left + width)
            found.push_back(word);
    std::sort(found.begin(), found.end(), [](const PdfWord& a, const PdfWord& b) { return a.left < b.left; });
    QStringList texts;
    for (const PdfWord& word : found)
        texts << word.text;
    return texts.join(separator);
}

QString runTool(const QString& program, const QStringList& arguments, int* exitCode)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    if (exitCode != nullptr)
        *exitCode = process.exitCode();
    else
        EXPECT_EQ(process.exitCode(), 0) << program.toStdString() << ": "
                                         << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

std::vector<PdfPage> readPdfWords(const QString& pdf)
{
    const QString html = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    std::vector<PdfPage> pages;
    QXmlStreamReader xml(html);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("page")) {
            pages.emplace_back();
        } else if (xml.name() == QLatin1String("word")) {
            const QXmlStreamAttributes a = xml.attributes();
            PdfWord word;
            word.left = a.value(QLatin1String("xMin")).toDouble() * mmPerPoint;
            word.top = a.value(QLatin1String("yMin")).toDouble() * mmPerPoint;
            word.right = a.value(QLatin1String("xMax")).toDouble() * mmPerPoint;
            word.bottom = a.value(QLatin1String("yMax")).toDouble() * mmPerPoint;
            word.text = xml.readElementText();
            pages.back().words.push_back(word);
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return pages;
}

QString pdfInfo(const QString& pdf, const QString& key)
{
    const QString info = runTool(QStringLiteral("pdfinfo"), {pdf});
    const QRegularExpression line(QStringLiteral("^%1:\\s*(.*)$").arg(QRegularExpression::escape(key)),
                                  QRegularExpression::MultilineOption);
    return line.match(info).captured(1).trimmed();
}

QString fontOf(const QString& pdf, const QString& text)
{
    const QString xmlText = runTool(QStringLiteral("pdftohtml"),
                                    {QStringLiteral("-xml"), QStringLiteral("-i"), QStringLiteral("-q"),
                                     QStringLiteral("-stdout"), pdf});
    QHash<QString, QString> families;
    QXmlStreamReader xml(xmlText);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == QLatin1String("fontspec"))
            families.insert(a.value(QLatin1String("id")).toString(), a.value(QLatin1String("family")).toString());
        else if (xml.name() == QLatin1String("text")) {
            const QString font = a.value(QLatin1String("font")).toString();
            QString content;
            bool bold = false;
            while (!xml.atEnd()) {
                if (xml.readNext() == QXmlStreamReader::EndElement && xml.name() == QLatin1String("text"))
                    break;
                bold = bold || (xml.isStartElement() && xml.name() == QLatin1String("b"));
                if (xml.isCharacters())
                    content += xml.text();
            }
            if (content.trimmed() == text)
                return families.value(font) + (bold ? QStringLiteral("-Bold") : QString());
        }
    }
    return {};
}
