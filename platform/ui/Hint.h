#pragma once

#include <QString>

class QAction;
class QWidget;

// A hint is one text "short|long": the short part is the tooltip beside the control, the long
// part the status text. A hint without a bar serves as both.
QString shortHint(const QString& hint);
QString longHint(const QString& hint);

// Sets the tooltip to the short part and keeps the whole hint in the property "hint", where the
// hint hook finds it. Nothing else holds the long part: the hint hook alone puts it into the
// status bar.
void setHint(QWidget* widget, const QString& hint);
void setHint(QAction* action, const QString& hint);
