#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// What poppler's tools read out of a PDF file: the words of each page with their boxes, the
// document information, the fonts of words, a page rendered as an image.

struct PdfWord {
    QString text;
    // Millimetres from the page's top left corner.
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};

struct PdfPage {
    std::vector<PdfWord> words;

    // Every word in reading order, separated by blanks.
    QString text() const;
    // The first word with exactly this text, or nullptr.
    const PdfWord* find(const QString& text) const;
    // The words starting within [left, left + width) whose top lies within 1 mm of `top`, in
    // order from left to right and joined with `separator`.
    QString textAt(double left, double top, double width, const QString& separator = QStringLiteral(" ")) const;
};

// Runs a tool and returns its standard output; a tool that fails fails the test.
QString runTool(const QString& program, const QStringList& arguments, int* exitCode = nullptr);

std::vector<PdfPage> readPdfWords(const QString& pdf);
// pdfinfo's "Key: value" lines.
QString pdfInfo(const QString& pdf, const QString& key);
// The font of the first run of text that is exactly `text`: the family as pdftohtml names it,
// followed by "-Bold" for a bold one.
QString fontOf(const QString& pdf, const QString& text);
