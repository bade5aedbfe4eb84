#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QStringList>

class QPaintDevice;

// Fits texts of one font into text objects: a text is wrapped at the object's width (between
// words, and inside a word only when the word alone is wider), then cut after the last line
// that fits the object's height in full. What is cut off is not drawn at all, so a PDF's text
// layer holds only what the page shows. Sizes are in the units of the device.
class TextFit {
public:
    TextFit(const QFont& font, QPaintDevice* device);

    QStringList lines(const QString& text, double width, double height) const;
    const QFont& font() const { return font_; }
    const QFontMetricsF& metrics() const { return metrics_; }

private:
    int linesThatFit(double height) const;
    void wrap(const QString& paragraph, double width, int maxLines, QStringList& lines) const;

    QFont font_;
    QPaintDevice* device_;
    QFontMetricsF metrics_;
};
