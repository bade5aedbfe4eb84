/*
 * Tests WindowSettings, which keeps named 32-bit integers in an INI file whose existence counts as
 * the key. Each test gets a fresh temporary folder and points the settings at a file in a
 * subfolder that does not exist yet. The tests check that creation makes the file, that values
 * survive a new instance, and that bad values and unwritable places fail with German messages.
 * They also cover how links and folders standing at the file's path are handled.
 */
#include "FailureOf.h"
#include "sys/Exception.h"
#include "ui/WindowSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace {

class WindowSettingsStore : public ::testing::Test {
protected:
    // Every path below is built from this folder, so a folder that could not be made would make
    // each test meaningless.
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    // The subfolder is not created here, so createKey itself has to make it.
    QString iniPath() const { return folder.filePath(QStringLiteral("kornadyne/multimedia.ini")); }


    // QTemporaryDir deletes the folder and its contents when the fixture is destroyed.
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
    // A new key holds no values, and reading one fails with the same message as a value of the
    // wrong type.
    EXPECT_EQ(failureOf([&] { settings.readInteger(QStringLiteral("top")); }),
              QStringLiteral("Ungültiger Datentyp für 'top'"));
}

TEST_F(WindowSettingsStore, MissingKeyHasNoValues)
{
    const WindowSettings settings(iniPath());
    EXPECT_EQ(failureOf([&] { settings.readInteger(QStringLiteral("column3")); }),
              QStringLiteral("Ungültiger Datentyp für 'column3'"));
    // Reading from a missing key must not create the file.
    EXPECT_FALSE(settings.keyExists());
}

TEST_F(WindowSettingsStore, IntegersRoundTripThroughTheFile)
{
    // Both ends of the int32 range and zero must pass through the file text unchanged.
    const std::pair<QString, int32_t> values[] = {
        {QStringLiteral("top"), -12},
        {QStringLiteral("left"), 0},
        {QStringLiteral("width"), std::numeric_limits<int32_t>::max()},
        {QStringLiteral("column0"), std::numeric_limits<int32_t>::min()},
    };
    {
        // This instance lives only inside the block, so the reread below sees only what reached
        // the file.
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
    // A second createKey on the existing file must not empty it.
    WindowSettings(iniPath()).createKey();
    EXPECT_EQ(WindowSettings(iniPath()).readInteger(QStringLiteral("height")), 635);
}

TEST_F(WindowSettingsStore, ValueThatIsNoIntegerFails)
{
    QFile file(iniPath());
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Each value fails differently: a word, a comma-separated pair, a number above 2147483647 and
    // an empty value. All must give the wrong-type message.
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
    // The plain file takes the subfolder's name, so the folder and the INI file below it cannot be
    // made.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    WindowSettings settings(iniPath());
    EXPECT_TRUE(failureOf([&] { settings.createKey(); })
                    .startsWith(QStringLiteral("Schlüssel %1 konnte nicht erstellt werden: ").arg(iniPath())));
    EXPECT_TRUE(failureOf([&] { settings.writeInteger(QStringLiteral("top"), 1); })
                    .startsWith(QStringLiteral("Fehler beim Setzen der Daten für 'top': ")));
    // Neither failed call leaves a file behind.
    EXPECT_FALSE(settings.keyExists());
}

TEST_F(WindowSettingsStore, UserStoreLiesUnderTheConfigurationFolder)
{
    // Redirects the user-scope INI location to the temporary folder, so the default constructor
    // must end up at the same path as iniPath.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder.path());
    WindowSettings settings;
    EXPECT_FALSE(settings.keyExists());
    settings.createKey();
    EXPECT_TRUE(QFileInfo::exists(iniPath()));
}

// Other programs leave the file as a link, or a folder, in its place: a link is replaced by a
// file of the user's own, never written through, and what cannot be read says why.
TEST_F(WindowSettingsStore, ALinkIsReplacedNotWrittenThroughAndAFolderSaysWhy)
{
    ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("kornadyne"))));
    QFile elsewhere(folder.filePath(QStringLiteral("kornadyne/elsewhere.ini")));
    ASSERT_TRUE(elsewhere.open(QIODevice::WriteOnly));
    elsewhere.write("[General]\ntop=5\n");
    elsewhere.close();
    // The link points to a file in the same folder, which counts as the user's own.
    ASSERT_TRUE(QFile::link(elsewhere.fileName(), iniPath()));
    WindowSettings settings(iniPath());
    EXPECT_TRUE(settings.keyExists());
    EXPECT_EQ(settings.readInteger(QStringLiteral("top")), 5) << "a link inside the user's folder is read";
    settings.writeInteger(QStringLiteral("top"), 7);
    // The write puts a regular file in place of the link.
    EXPECT_FALSE(QFileInfo(iniPath()).isSymLink());
    EXPECT_EQ(WindowSettings(iniPath()).readInteger(QStringLiteral("top")), 7);
    ASSERT_TRUE(elsewhere.open(QIODevice::ReadOnly));
    EXPECT_EQ(elsewhere.readAll(), QByteArray("[General]\ntop=5\n")) << "the file behind the link stays";
    elsewhere.close();

    // A link out of the user's folders is not followed, and the next write replaces it.
    ASSERT_TRUE(QFile::remove(iniPath()));
    // The link target lies outside the user's folders, so reading fails while the write below
    // still succeeds by replacing the link.
    ASSERT_TRUE(QFile::link(QStringLiteral("/etc/hostname"), iniPath()));
    WindowSettings outward(iniPath());
    EXPECT_TRUE(failureOf([&] { outward.readInteger(QStringLiteral("top")); })
                    .startsWith(QStringLiteral("Die Datei %1 kann nicht gelesen werden").arg(iniPath())));
    outward.writeInteger(QStringLiteral("left"), 3);
    EXPECT_EQ(WindowSettings(iniPath()).readInteger(QStringLiteral("left")), 3);

    ASSERT_TRUE(QFile::remove(iniPath()));
    // A folder stands where the file should be. Something exists at the path, so keyExists is
    // true, but reading fails and the folder is left in place.
    ASSERT_TRUE(QDir().mkpath(iniPath()));
    const WindowSettings folderInItsPlace(iniPath());
    EXPECT_TRUE(folderInItsPlace.keyExists());
    EXPECT_TRUE(failureOf([&] { folderInItsPlace.readInteger(QStringLiteral("top")); })
                    .startsWith(QStringLiteral("Die Datei %1 kann nicht gelesen werden").arg(iniPath())));
    EXPECT_TRUE(QFileInfo(iniPath()).isDir()) << "nothing is deleted";
}
