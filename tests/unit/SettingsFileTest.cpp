#include "FailureOf.h"
#include "sys/Exception.h"
#include "sys/SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using Encoding = TextLines::Encoding;

class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    QString path(const QString& name = QStringLiteral("multimedia.dbs")) const { return folder.filePath(name); }

    static void writeBytes(const QString& file, const QByteArray& bytes)
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }

    static QByteArray readBytes(const QString& file)
    {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("(missing)");
    }


    QTemporaryDir folder;
};

const QStringList fourLines{QStringLiteral("benutzer"), QStringLiteral("geheim"), QStringLiteral("localhost"),
                            QStringLiteral("archiv")};

constexpr auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

QFileDevice::Permissions groupAndOthers(const QString& file)
{
    return QFileInfo(file).permissions()
        & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
           | QFileDevice::WriteOther | QFileDevice::ExeOther | QFileDevice::ExeOwner);
}

} // namespace

TEST_F(SettingsFile, LoadsLinesInEveryLayout)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        QStringList lines;
        Encoding encoding;
    };
    const QStringList umlaut{QStringLiteral("müller"), QStringLiteral("€")};
    const Case cases[] = {
        {"CR LF", "benutzer\r\ngeheim\r\nlocalhost\r\narchiv\r\n", fourLines, Encoding::Ansi},
        {"LF only", "benutzer\ngeheim\nlocalhost\narchiv\n", fourLines, Encoding::Ansi},
        {"CR only", "benutzer\rgeheim\rlocalhost\rarchiv\r", fourLines, Encoding::Ansi},
        {"no final break", "benutzer\r\ngeheim\r\nlocalhost\r\narchiv", fourLines, Encoding::Ansi},
        {"five lines", "benutzer\r\ngeheim\r\nlocalhost\r\narchiv\r\nmehr\r\n",
         fourLines + QStringList{QStringLiteral("mehr")}, Encoding::Ansi},
        {"empty second line", "benutzer\r\n\r\nlocalhost\r\narchiv\r\n",
         {QStringLiteral("benutzer"), QString(), QStringLiteral("localhost"), QStringLiteral("archiv")},
         Encoding::Ansi},
        {"empty last line", "a\n\n", {QStringLiteral("a"), QString()}, Encoding::Ansi},
        {"LF then CR are two breaks", "a\n\rb", {QStringLiteral("a"), QString(), QStringLiteral("b")},
         Encoding::Ansi},
        {"empty file", "", {}, Encoding::Ansi},
        {"one break", "\r\n", {QString()}, Encoding::Ansi},
        {"Windows-1252", "m\xFCller\r\n\x80\r\n", umlaut, Encoding::Ansi},
        {"UTF-8 BOM", "\xEF\xBB\xBFm\xC3\xBCller\r\n\xE2\x82\xAC\r\n", umlaut, Encoding::Utf8Bom},
        {"UTF-16 LE BOM", QByteArray("\xFF\xFEm\0\xFC\0l\0l\0e\0r\0\r\0\n\0\xAC\x20\r\0\n\0", 22), umlaut,
         Encoding::Utf16LeBom},
        {"UTF-16 BE BOM", QByteArray("\xFE\xFF\0m\0\xFC\0l\0l\0e\0r\0\r\0\n\x20\xAC\0\r\0\n", 22), umlaut,
         Encoding::Utf16BeBom},
        {"BOM only", "\xEF\xBB\xBF", {}, Encoding::Utf8Bom},
    };
    for (const Case& c : cases) {
        writeBytes(path(), c.bytes);
        const TextLines text = loadLines(path());
        EXPECT_EQ(text.lines, c.lines) << c.name;
        EXPECT_EQ(text.encoding, c.encoding) << c.name;
    }
}

TEST_F(SettingsFile, MissingFileFails)
{
    const QString missing = path(QStringLiteral("fehlt.dbs"));
    EXPECT_TRUE(failureOf([&] { loadLines(missing); })
                    .startsWith(QStringLiteral("Die Datei %1 kann nicht gelesen werden: ").arg(missing)));
}

TEST_F(SettingsFile, SavesWindows1252WithCrLfAndNoMark)
{
    saveLines(path(), {QStringLiteral("benutzer"), QString(), QStringLiteral("müller€"), QStringLiteral("archiv")},
              Encoding::Ansi);
    EXPECT_EQ(readBytes(path()), QByteArray("benutzer\r\n\r\nm\xFCller\x80\r\narchiv\r\n"));
    EXPECT_EQ(QFileInfo(path()).permissions() & ownerOnly, ownerOnly);
    EXPECT_EQ(groupAndOthers(path()), QFileDevice::Permissions());
}

TEST_F(SettingsFile, MarkedEncodingsWriteTheirMarkAndReadBack)
{
    const QStringList lines{QStringLiteral("müller"), QString(), QStringLiteral("€ Ω")};
    struct Case {
        Encoding encoding;
        QByteArray start;
    };
    for (const Case& c : {Case{Encoding::Utf8Bom, "\xEF\xBB\xBFm\xC3\xBC"}, {Encoding::Utf16LeBom, QByteArray("\xFF\xFEm\0", 4)},
                         {Encoding::Utf16BeBom, QByteArray("\xFE\xFF\0m", 4)}}) {
        saveLines(path(), lines, c.encoding);
        EXPECT_TRUE(readBytes(path()).startsWith(c.start)) << int(c.encoding);
        const TextLines text = loadLines(path());
        EXPECT_EQ(text.lines, lines) << int(c.encoding);
        EXPECT_EQ(text.encoding, c.encoding);
    }
}

TEST_F(SettingsFile, ReplacedFileBecomesOwnerOnly)
{
    writeBytes(path(), "alt\r\n");
    ASSERT_TRUE(QFile::setPermissions(path(), ownerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    saveLines(path(), fourLines, Encoding::Ansi);
    EXPECT_EQ(readBytes(path()), QByteArray("benutzer\r\ngeheim\r\nlocalhost\r\narchiv\r\n"));
    EXPECT_EQ(groupAndOthers(path()), QFileDevice::Permissions());
}

TEST_F(SettingsFile, CreatesTheMissingFolder)
{
    const QString nested = path(QStringLiteral("neu/tiefer/multimedia.dbs"));
    saveLines(nested, fourLines, Encoding::Ansi);
    EXPECT_EQ(loadLines(nested).lines, fourLines);
}

TEST_F(SettingsFile, FolderThatCannotBeCreatedFails)
{
    writeBytes(path(QStringLiteral("datei")), "kein Ordner");
    const QString below = path(QStringLiteral("datei/multimedia.dbs"));
    EXPECT_TRUE(failureOf([&] { saveLines(below, fourLines, Encoding::Ansi); })
                    .startsWith(QStringLiteral("Die Datei %1 kann nicht geschrieben werden: ").arg(below)));
}

TEST_F(SettingsFile, UnwritableFolderFailsAndKeepsTheOldFile)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into any folder";
    writeBytes(path(), "alt\r\n");
    ASSERT_TRUE(QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const QString failure = failureOf([&] { saveLines(path(), fourLines, Encoding::Ansi); });
    QFile::setPermissions(folder.path(), ownerOnly | QFileDevice::ExeOwner);
    EXPECT_TRUE(failure.startsWith(QStringLiteral("Die Datei %1 kann nicht geschrieben werden: ").arg(path())));
    EXPECT_EQ(readBytes(path()), QByteArray("alt\r\n"));
}

TEST_F(SettingsFile, WriteThatFailsHalfwayKeepsTheOldFile)
{
    writeBytes(path(), "alt\r\n");
    // A file size limit makes the write stop after a few bytes, for root as well.
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tiny = before;
    tiny.rlim_cur = 8;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
    const QString failure = failureOf([&] { saveLines(path(), fourLines, Encoding::Ansi); });
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldSignal);

    EXPECT_TRUE(failure.startsWith(QStringLiteral("Die Datei %1 kann nicht geschrieben werden: ").arg(path())))
        << failure.toStdString();
    EXPECT_EQ(readBytes(path()), QByteArray("alt\r\n"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("multimedia.dbs")});
}

TEST_F(SettingsFile, CharacterOutsideWindows1252IsRefused)
{
    writeBytes(path(), "alt\r\n");
    const QString failure = failureOf([&] {
        saveLines(path(), {QStringLiteral("benutzer"), QStringLiteral("pass\u03A9wort")}, Encoding::Ansi);
    });
    EXPECT_TRUE(failure.startsWith(QStringLiteral("Die Datei %1 kann nicht geschrieben werden: ").arg(path())));
    EXPECT_TRUE(failure.contains(QStringLiteral("U+03A9"))) << failure.toStdString();
    EXPECT_EQ(readBytes(path()), QByteArray("alt\r\n"));
}

TEST_F(SettingsFile, FolderIsTheUsersDataFolderUnchanged)
{
    // A backslash is an ordinary character in a Linux path and stays single; a name outside
    // Windows-1252 is a name like any other.
    for (const QString& name : {QStringLiteral("Daten\\Ordner"), QStringLiteral("Дмитрий/Daten")}) {
        const QString data = path(name);
        const QByteArray saved = qgetenv("XDG_DATA_HOME");
        const bool hadValue = qEnvironmentVariableIsSet("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", data.toUtf8());
        const QString folderText = settingsFolder();
        const QString filePath = settingsFilePath();
        if (hadValue)
            qputenv("XDG_DATA_HOME", saved);
        else
            qunsetenv("XDG_DATA_HOME");
        EXPECT_EQ(folderText, data);
        EXPECT_EQ(filePath, data + QStringLiteral("/multimedia.dbs"));
    }
}
