#pragma once

#include <QSettings>
#include <QString>

#include <cstdint>

// The store of the main window's position, size and column widths: an INI file under the
// user's configuration folder (~/.config/kornadyne/multimedia.ini). The file itself stands
// for the key: it exists, possibly empty, or the key is missing.
class WindowSettings {
public:
    WindowSettings();
    explicit WindowSettings(const QString& iniPath);

    bool keyExists() const;
    // Creates the key, empty; an existing key is left as it is.
    void createKey();

    // A value that is missing or no integer fails with "Ungültiger Datentyp für '<name>'".
    int32_t readInteger(const QString& name) const;
    void writeInteger(const QString& name, int32_t value);

private:
    QSettings settings_;
};
