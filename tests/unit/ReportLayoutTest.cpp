#include "report/BarCode.h"
#include "report/TextFit.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// A device of the PDF writer's resolution, so metrics are those of the printed page.
constexpr int dpi = 1200;

QImage device(int width = 1, int height = 1)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    image.fill(Qt::white);
    return image;
}

QFont arial10()
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSizeF(10);
    return font;
}

} // namespace

TEST(Ean8, SevenDigitsPaddedAndFollowedByTheirCheckDigit)
{
    const struct {
        const char* value;
        const char* digits;
    } cases[] = {
        {"42", "00000420"},      {"1234", "00012348"},    {"0", "00000000"},
        {"9638507", "96385074"}, {"5512345", "55123457"}, {"1234567", "12345670"},
        // Nothing that is not one to seven digits makes a symbol.
        {"", ""},                {"10000000", ""},        {"12345678", ""},
        {"-1", ""},              {" 42", ""},             {"4a", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ean8Digits(QString::fromLatin1(c.value)), QString::fromLatin1(c.digits)) << c.value;
}

TEST(Ean8, SymbolIsSixtySevenModulesOfOneNinetySixthInchAndOnlyForValidKeys)
{
    const double dotsPerMm = dpi / 25.4;
    const QRectF box(100, 100, 0, 11 * dotsPerMm);
    const auto inkColumns = [&](const QString& value) {
        QImage image = device(1200, 800);
        QPainter painter(&image);
        QFont digits(QStringLiteral("Liberation Sans"));
        digits.setPointSizeF(9);
        BarCodeObject().draw(painter, box, dotsPerMm, value, digits);
        painter.end();
        int first = -1;
        int last = -1;
        for (int x = 0; x < image.width(); ++x)
            for (int y = 0; y < image.height(); ++y)
                if (qGray(image.pixel(x, y)) < 128) {
                    first = first < 0 ? x : first;
                    last = x;
                    break;
                }
        return std::pair(first, last);
    };
    const auto [first, last] = inkColumns(QStringLiteral("42"));
    EXPECT_NEAR(first, 100, 2);
    EXPECT_NEAR(last + 1 - first, 67.0 * dpi / 96, 3);
    EXPECT_EQ(inkColumns(QStringLiteral("10000000")), std::pair(-1, -1));
}

TEST(TextFit, TextsAreWrappedAtTheWidthAndCutAtTheHeight)
{
    QImage image = device();
    const TextFit fit(arial10(), &image);
    const QFontMetricsF& m = fit.metrics();
    const double oneLine = m.height();
    const double twoLines = m.height() + m.lineSpacing();
    const QString sentence = QStringLiteral("Ein Titel aus mehreren Worten, der seine Zeile sprengt");
    const double narrow = m.horizontalAdvance(QStringLiteral("Ein Titel aus mehreren"));

    const struct {
        const char* name;
        QString text;
        double width;
        double height;
        QStringList lines;
    } cases[] = {
        {"short text as it is", QStringLiteral("Kurz"), narrow, oneLine, {QStringLiteral("Kurz")}},
        {"empty text", QString(), narrow, oneLine, {}},
        {"box lower than a line", QStringLiteral("Kurz"), narrow, oneLine * 0.9, {}},
        {"first line only", sentence, narrow, oneLine, {QStringLiteral("Ein Titel aus mehreren")}},
        {"two lines", sentence, narrow, twoLines,
         {QStringLiteral("Ein Titel aus mehreren"), QStringLiteral("Worten, der seine")}},
        {"line breaks kept, CR dropped", QStringLiteral("eins\r\nzwei\r\ndrei"), narrow, twoLines,
         {QStringLiteral("eins"), QStringLiteral("zwei")}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fit.lines(c.text, c.width, c.height), c.lines) << c.name;
}

TEST(TextFit, AWordWiderThanTheBoxIsBrokenInsideAndNoLineIsWider)
{
    QImage image = device();
    const TextFit fit(arial10(), &image);
    const QFontMetricsF& m = fit.metrics();
    const QString word = QStringLiteral("Donaudampfschifffahrtsgesellschaftskapitän");
    const double width = m.horizontalAdvance(word) / 3;
    const QStringList lines = fit.lines(word, width, 10 * m.lineSpacing());
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines.join(QString()), word);
    for (const QString& line : lines)
        EXPECT_LE(m.horizontalAdvance(line), width + 1e-6) << line.toStdString();
}
