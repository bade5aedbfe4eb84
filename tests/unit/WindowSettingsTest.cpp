#include "FailureOf.h"
#include "sys/Exception.h"
#include "ui/WindowSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace {

class WindowSettingsStore : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    QString iniPath() const { return folder.filePath(QStringLiteral("kornadyne/multimedia.ini")); }


    QTemporaryDir folder;
};

} // namespace

TEST_F(WindowSettingsStore, KeyComesIntoBeingEmpty)
{
    WindowSettings settings(iniPath());
    EXPECT_FALSE(settings.keyExists());
    settings.createKey();
    EXPECT_TRUE(settings.keyExists());
    EXPECT_TRUE(WindowSettings(iniPath()).keyExists());
    EXPECT_EQ(failureOf([&] { settings.readInteger(QStringLiteral("top")); }),
              QStringLiteral("Ungültiger Datentyp für 'top'"));
}

TEST_F(WindowSettingsStore, MissingKeyHasNoValues)
{
    const WindowSettings settings(iniPath());
    EXPECT_EQ(failureOf([&] { settings.readInteger(QStringLiteral("column3")); }),
              QStringLiteral("Ungültiger Datentyp für 'column3'"));
    EXPECT_FALSE(settings.keyExists());
}

TEST_F(WindowSettingsStore, IntegersRoundTripThroughTheFile)
{
    const std::pair<QString, int32_t> values[] = {
        {QStringLiteral("top"), -12},
        {QStringLiteral("left"), 0},
        {QStringLiteral("width"), std::numeric_limits<int32_t>::max()},
        {QStringLiteral("column0"), std::numeric_limits<int32_t>::min()},
    };
    {
        WindowSettings settings(iniPath());
        settings.createKey();
        for (const auto& [name, value] : values) {
            settings.writeInteger(name, value);
            EXPECT_EQ(settings.readInteger(name), value) << name.toStdString();
        }
    }
    const WindowSettings reread(iniPath());
    for (const auto& [name, value] : values)
        EXPECT_EQ(reread.readInteger(name), value) << name.toStdString();
}

TEST_F(WindowSettingsStore, CreatingAnExistingKeyKeepsItsValues)
{
    WindowSettings settings(iniPath());
    settings.createKey();
    settings.writeInteger(QStringLiteral("height"), 635);
    WindowSettings(iniPath()).createKey();
    EXPECT_EQ(WindowSettings(iniPath()).readInteger(QStringLiteral("height")), 635);
}

TEST_F(WindowSettingsStore, ValueThatIsNoIntegerFails)
{
    QFile file(iniPath());
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[General]\ntop=oben\nleft=1, 2\nwidth=99999999999\nheight=\n");
    file.close();
    const WindowSettings settings(iniPath());
    for (const char* name : {"top", "left", "width", "height"}) {
        EXPECT_EQ(failureOf([&] { settings.readInteger(QString::fromLatin1(name)); }),
                  QStringLiteral("Ungültiger Datentyp für '%1'").arg(QString::fromLatin1(name)));
    }
}

TEST_F(WindowSettingsStore, UnwritableLocationFails)
{
    // A plain file where the folder should be: not even root can write below it.
    QFile blocker(folder.filePath(QStringLiteral("kornadyne")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    WindowSettings settings(iniPath());
    EXPECT_EQ(failureOf([&] { settings.createKey(); }),
              QStringLiteral("Schlüssel %1 konnte nicht erstellt werden").arg(iniPath()));
    EXPECT_EQ(failureOf([&] { settings.writeInteger(QStringLiteral("top"), 1); }),
              QStringLiteral("Fehler beim Setzen der Daten für 'top'"));
    EXPECT_FALSE(settings.keyExists());
}

TEST_F(WindowSettingsStore, UserStoreLiesUnderTheConfigurationFolder)
{
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder.path());
    WindowSettings settings;
    EXPECT_FALSE(settings.keyExists());
    settings.createKey();
    EXPECT_TRUE(QFileInfo::exists(iniPath()));
}
