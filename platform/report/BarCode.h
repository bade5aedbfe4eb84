#pragma once

#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

// The EAN-8 of a value of one to seven decimal digits: the value zero-padded to seven digits,
// followed by their check digit (42 gives 00000420). Empty for any other value, which cannot
// be an EAN-8 and gets no symbol.
QString ean8Digits(const QString& value);

// Draws the bar code objects of the reports: an EAN-8 from zint's vector output, one module
// 1/96 inch wide, its digits below the bars. A report needs one to show bar codes, as with the
// report designer's bar code component.
class BarCodeObject {
public:
    // `box` is the object's place in device units (its height is the symbol's); `dotsPerMm` the
    // device's resolution. Draws nothing for a value that cannot be an EAN-8.
    void draw(QPainter& painter, const QRectF& box, double dotsPerMm, const QString& value,
              const QFont& digitsFont) const;
};
