#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

// The store of the main window's position, size and column widths: an INI file under the
// user's configuration folder (~/.config/kornadyne/multimedia.ini), "name=value" lines below
// "[General]". The file itself stands for the key: it exists, possibly empty, or the key is
// missing. It is read and written as the connection settings file is: never through a symbolic
// link, and a file that cannot be read says why.
class WindowSettings {
public:
    WindowSettings();
    explicit WindowSettings(QString iniPath);

    bool keyExists() const;
    // Creates the key, empty; an existing key is left as it is.
    void createKey();

    // Whether the key holds the value, an integer or not.
    bool hasValue(const QString& name) const;
    // A value that is missing or no integer fails with "Ungültiger Datentyp für '<name>'".
    int32_t readInteger(const QString& name) const;
    void writeInteger(const QString& name, int32_t value);

private:
    const QStringList& lines() const;

    QString path_;
    mutable std::optional<QStringList> lines_;
};
