/*
 * Points the program's data folder, configuration folder and QSettings user path at the test's
 * temporary directory, installs the scripted façade, and reads and writes the main window's stored
 * numbers by key name. SetUp sets the environment before DbTest::SetUp runs. TearDown puts a fresh
 * ScriptedFacade in place after the base tear-down, so no boxes recorded by this test are left in
 * the façade.
 */
#include "GuiTest.h"

#include "sys/SettingsFile.h"
#include "ui/WindowSettings.h"

#include <QSettings>

void GuiTest::SetUp()
{
    ASSERT_TRUE(home.isValid());
    // These variables must be set before the program reads its settings, so they come before the
    // base set-up.
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home.path() + QStringLiteral("/config"));
    facade = &ScriptedFacade::install();
    DbTest::SetUp();
}

void GuiTest::TearDown()
{
    DbTest::TearDown();
    setWindowFacade(std::make_unique<ScriptedFacade>());
}

QString GuiTest::settingsPath() const
{
    // The connection settings file lies under the data folder set in SetUp.
    return home.path() + QStringLiteral("/data/multimedia.dbs");
}

QStringList GuiTest::settingsLines(const std::string& schemaName) const
{
    const TestServer& s = TestServer::get();
    return {QString::fromStdString(s.user), QString::fromStdString(s.password), QString::fromStdString(s.host),
            QString::fromStdString(schemaName)};
}

void GuiTest::writeSettings(const QStringList& lines)
{
    saveLines(settingsPath(), lines, TextLines::Encoding::Ansi);
}

QStringList GuiTest::testSettings() const
{
    return settingsLines(schema);
}

QStringList GuiTest::boxTexts() const
{
    QStringList texts;
    for (const ScriptedFacade::Box& box : facade->boxes)
        texts << box.kind + QLatin1Char(':') + box.text;
    return texts;
}

void GuiTest::addCatalogue()
{
    const Lookups l = addLookups();
    addMedium("Zauberberg", l);
    addMedium("Abendland", l);
    addMedium("M\xFCnchen", l);
}

namespace {

// The key names follow the order of WindowNumbers' ten values, so index 4, for example, is stored
// as column0.
const char* const windowValueNames[10] = {"top",     "left",    "width",   "height",  "column0",
                                          "column1", "column2", "column3", "column4", "column5"};

} // namespace

WindowNumbers storedWindowSettings()
{
    WindowNumbers values{};
    const WindowSettings settings;
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = settings.readInteger(QString::fromLatin1(windowValueNames[i]));
    return values;
}

void storeWindowSettings(const WindowNumbers& values)
{
    WindowSettings settings;
    settings.createKey();
    for (size_t i = 0; i < values.size(); ++i)
        settings.writeInteger(QString::fromLatin1(windowValueNames[i]), values[i]);
}
