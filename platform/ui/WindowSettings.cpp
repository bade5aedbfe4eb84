#include "WindowSettings.h"

#include "sys/Exception.h"
#include "sys/SettingsFile.h"

#include <QFileInfo>
#include <QSettings>

namespace {

const QString section = QStringLiteral("[General]");

QString userStorePath()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("kornadyne"),
                     QStringLiteral("multimedia"))
        .fileName();
}

// The line that holds the value, or -1.
qsizetype lineOf(const QStringList& lines, const QString& name)
{
    const QString start = name + QLatin1Char('=');
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines[i].startsWith(start))
            return i;
    return -1;
}

} // namespace

WindowSettings::WindowSettings() : WindowSettings(userStorePath()) {}

WindowSettings::WindowSettings(QString iniPath) : path_(std::move(iniPath)) {}

// A link counts, also one that leads nowhere: what is at the path is the key.
bool WindowSettings::keyExists() const
{
    const QFileInfo file(path_);
    return file.exists() || file.isSymLink();
}

void WindowSettings::createKey()
{
    if (keyExists())
        return;
    try {
        saveLines(path_, {}, TextLines::Encoding::Ansi);
    } catch (const Exception& failure) {
        throw Exception(QStringLiteral("Schlüssel %1 konnte nicht erstellt werden: %2").arg(path_, failure.message()));
    }
    lines_ = QStringList();
}

const QStringList& WindowSettings::lines() const
{
    if (!lines_)
        lines_ = keyExists() ? loadLines(path_).lines : QStringList();
    return *lines_;
}

bool WindowSettings::hasValue(const QString& name) const
{
    return lineOf(lines(), name) >= 0;
}

int32_t WindowSettings::readInteger(const QString& name) const
{
    const QStringList& all = lines();
    const qsizetype line = lineOf(all, name);
    bool ok = false;
    const int32_t number = line < 0 ? 0 : all[line].mid(name.size() + 1).trimmed().toInt(&ok);
    if (!ok)
        throw Exception(QStringLiteral("Ungültiger Datentyp für '%1'").arg(name));
    return number;
}

void WindowSettings::writeInteger(const QString& name, int32_t value)
{
    QStringList all;
    try {
        all = lines();
    } catch (const Exception&) {
        // What cannot be read is written anew: the close writes every value.
    }
    try {
        if (!all.contains(section))
            all.prepend(section);
        const QString entry = name + QLatin1Char('=') + QString::number(value);
        const qsizetype line = lineOf(all, name);
        if (line < 0)
            all.append(entry);
        else
            all[line] = entry;
        saveLines(path_, all, TextLines::Encoding::Ansi);
        lines_ = all;
    } catch (const Exception& failure) {
        throw Exception(QStringLiteral("Fehler beim Setzen der Daten für '%1': %2").arg(name, failure.message()));
    }
}
