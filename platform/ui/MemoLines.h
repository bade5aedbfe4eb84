#pragma once

#include <QStringList>

class QPlainTextEdit;

// A memo as a list of lines, one per paragraph. An empty last line (the text ends with a line
// break) is not counted, so an empty memo has no lines.
QStringList memoLines(const QPlainTextEdit& memo);

// The text a memo shows for the lines. A memo line cannot end in CR: text stored with CR LF line
// ends arrives with the CR still at the end of each line, and it is dropped here.
QString memoText(const QStringList& lines);

// Replaces the memo's text with the lines, as memoText gives them.
void setMemoLines(QPlainTextEdit& memo, const QStringList& lines);
