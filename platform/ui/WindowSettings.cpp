#include "WindowSettings.h"

#include "sys/Exception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString userStorePath()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("kornadyne"),
                     QStringLiteral("multimedia"))
        .fileName();
}

} // namespace

WindowSettings::WindowSettings() : WindowSettings(userStorePath()) {}

WindowSettings::WindowSettings(const QString& iniPath) : settings_(iniPath, QSettings::IniFormat) {}

bool WindowSettings::keyExists() const
{
    return QFileInfo::exists(settings_.fileName());
}

void WindowSettings::createKey()
{
    if (keyExists())
        return;
    QFile file(settings_.fileName());
    if (!QDir().mkpath(QFileInfo(file).absolutePath()) || !file.open(QIODevice::WriteOnly))
        throw Exception(QStringLiteral("Schlüssel %1 konnte nicht erstellt werden").arg(file.fileName()));
}

int32_t WindowSettings::readInteger(const QString& name) const
{
    // The file holds text; a value written through this object reads back from the cache as an
    // int. Both go through their text, and a list or a missing value gives none.
    bool ok = false;
    const int32_t number = settings_.value(name).toString().toInt(&ok);
    if (!ok)
        throw Exception(QStringLiteral("Ungültiger Datentyp für '%1'").arg(name));
    return number;
}

void WindowSettings::writeInteger(const QString& name, int32_t value)
{
    settings_.setValue(name, value);
    settings_.sync();
    if (settings_.status() != QSettings::NoError)
        throw Exception(QStringLiteral("Fehler beim Setzen der Daten für '%1'").arg(name));
}
