#pragma once

#include "ScriptedFacade.h"
#include "TestDb.h"

#include <QTemporaryDir>

// A database test with the scripted façade and the user's folders (data and configuration)
// in a fresh temporary place, so the program's settings file and window settings are the
// test's own.
class GuiTest : public DbTest {
protected:
    void SetUp() override;
    void TearDown() override;

    QString settingsPath() const;
    // Writes the connection settings file as the connection dialog would.
    void writeSettings(const QStringList& lines);
    // The settings that reach the test's server and schema.
    QStringList testSettings() const;
    QStringList boxTexts() const;

    ScriptedFacade* facade = nullptr;
    QTemporaryDir home;
};
