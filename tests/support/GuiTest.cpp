#include "GuiTest.h"

#include "sys/SettingsFile.h"

#include <QSettings>

void GuiTest::SetUp()
{
    ASSERT_TRUE(home.isValid());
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
    return home.path() + QStringLiteral("/data/multimedia.dbs");
}

void GuiTest::writeSettings(const QStringList& lines)
{
    saveLines(settingsPath(), lines, TextLines::Encoding::Ansi);
}

QStringList GuiTest::testSettings() const
{
    const TestServer& s = TestServer::get();
    return {QString::fromStdString(s.user), QString::fromStdString(s.password), QString::fromStdString(s.host),
            QString::fromStdString(schema)};
}

QStringList GuiTest::boxTexts() const
{
    QStringList texts;
    for (const ScriptedFacade::Box& box : facade->boxes)
        texts << box.kind + QLatin1Char(':') + box.text;
    return texts;
}
