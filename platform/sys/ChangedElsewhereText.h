#pragma once

#include <QString>
#include <QStringList>

// What another PC stored in fields that a change writes too, since the values it changed were
// read, as a box says it: `subject` names what was changed ("das Medium"), each line a field's
// caption and the value stored there. Nothing was stored, and storing again replaces those values.
QString changedElsewhereText(const QString& subject, const QStringList& fields);

// A field and its stored value as such a box names them: an empty value is said to be so, a long
// one is cut short.
QString storedFieldLine(const QString& caption, const QString& value);
// A field that holds a list, each value quoted.
QString storedFieldLine(const QString& caption, const QStringList& values);
