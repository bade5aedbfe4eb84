#pragma once

#include "ScriptedFacade.h"
#include "TestDb.h"

#include <QTemporaryDir>

#include <array>
#include <cstdint>
#include <string>

// The window settings as the close stores them: top, left, width, height, column0 to column5.
using WindowNumbers = std::array<int32_t, 10>;
WindowNumbers storedWindowSettings();
// Creates the key when missing.
void storeWindowSettings(const WindowNumbers& values);

// A database test with the scripted façade and the user's folders (data and configuration)
// in a fresh temporary place, so the program's settings file and window settings are the
// test's own.
class GuiTest : public DbTest {
protected:
    void SetUp() override;
    void TearDown() override;

    QString settingsPath() const;
    // The connection settings of a schema on the test server, in the file's order.
    QStringList settingsLines(const std::string& schemaName) const;
    // Writes the connection settings file as the connection dialog would.
    void writeSettings(const QStringList& lines);
    // The settings that reach the test's server and schema.
    QStringList testSettings() const;
    // A catalogue of three media, stored out of title order.
    void addCatalogue();
    QStringList boxTexts() const;

    ScriptedFacade* facade = nullptr;
    QTemporaryDir home;
};
