#pragma once

#include <QStringList>

class QPlainTextEdit;

// A memo as a list of lines, one per paragraph. An empty last line (the text ends with a line
// break) is not counted, so an empty memo has no lines.
QStringList memoLines(const QPlainTextEdit& memo);

// Replaces the memo's text with the lines. A memo line cannot end in CR: text stored with CR LF
// line ends arrives with the CR still at the end of each line, and it is dropped here.
void setMemoLines(QPlainTextEdit& memo, const QStringList& lines);
