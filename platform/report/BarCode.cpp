#include "BarCode.h"

#include "sys/Exception.h"

#include <QFontMetricsF>
#include <QPainter>

#include <zint.h>

#include <algorithm>
#include <memory>

namespace {

constexpr double moduleMm = 25.4 / 96;

using Symbol = std::unique_ptr<zint_symbol, decltype(&ZBarcode_Delete)>;

// zint checks the check digit we computed: a symbol it would not build is our fault.
Symbol encode(const QString& digits)
{
    Symbol symbol(ZBarcode_Create(), &ZBarcode_Delete);
    symbol->symbology = BARCODE_EANX_CHK;
    symbol->output_options |= BARCODE_NO_QUIET_ZONES;
    const QByteArray data = digits.toLatin1();
    if (ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(data.constData()),
                        static_cast<int>(data.size())) >= ZINT_ERROR
        || ZBarcode_Buffer_Vector(symbol.get(), 0) >= ZINT_ERROR)
        throw Exception(QStringLiteral("Strichcode %1 kann nicht erzeugt werden: %2")
                            .arg(digits, QString::fromLatin1(symbol->errtxt)));
    return symbol;
}

} // namespace

QString ean8Digits(const QString& value)
{
    if (value.isEmpty() || value.size() > 7 || !std::all_of(value.begin(), value.end(), [](QChar c) {
            return c >= QLatin1Char('0') && c <= QLatin1Char('9');
        }))
        return {};
    const QString seven = value.rightJustified(7, QLatin1Char('0'));
    // Weights 3 and 1 alternate from the left, starting with 3.
    int sum = 0;
    for (int i = 0; i < 7; ++i)
        sum += seven[i].digitValue() * (i % 2 == 0 ? 3 : 1);
    return seven + QString::number((10 - sum % 10) % 10);
}

void BarCodeObject::draw(QPainter& painter, const QRectF& box, double dotsPerMm, const QString& value,
                         const QFont& digitsFont) const
{
    const QString digits = ean8Digits(value);
    if (digits.isEmpty())
        return;
    const Symbol symbol = encode(digits);
    const zint_vector& vector = *symbol->vector;
    const double x = moduleMm * dotsPerMm * symbol->width / vector.width;

    // The bars fill the box above one line of digits; guard bars reach down between the digit
    // groups by the share zint gives them.
    const QFontMetricsF metrics(digitsFont, painter.device());
    double barHeight = vector.height;
    for (const zint_vector_rect* r = vector.rectangles; r != nullptr; r = r->next)
        barHeight = std::min<double>(barHeight, r->height);
    const double y = (box.height() - metrics.height()) / barHeight;

    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    for (const zint_vector_rect* r = vector.rectangles; r != nullptr; r = r->next)
        painter.drawRect(QRectF(box.left() + r->x * x, box.top() + r->y * y, r->width * x, r->height * y));
    painter.setPen(Qt::black);
    painter.setFont(digitsFont);
    const double baseline = box.bottom() - metrics.descent();
    for (const zint_vector_string* s = vector.strings; s != nullptr; s = s->next) {
        const QString text = QString::fromLatin1(reinterpret_cast<const char*>(s->text), s->length);
        const double width = metrics.horizontalAdvance(text);
        const double anchor = box.left() + s->x * x;
        const double left = s->halign == 1 ? anchor : s->halign == 2 ? anchor - width : anchor - width / 2;
        painter.drawText(QPointF(left, baseline), text);
    }
    painter.restore();
}
