#include "FailureOf.h"
#include "FileModes.h"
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
#include <sys/stat.h>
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
    writeBytes(path(), "alt\r\n");
    ASSERT_TRUE(QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const QString failure = [&] {
        FileModesHold asUser;
        return failureOf([&] { saveLines(path(), fourLines, Encoding::Ansi); });
    }();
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

namespace {

// What stands at a path itself, a link not followed.
struct Entry {
    bool exists = false;
    bool regular = false;
    bool link = false;
    unsigned mode = 0;
    unsigned owner = 0;
};

Entry entryAt(const QString& file)
{
    struct stat status {};
    if (::lstat(QFile::encodeName(file).constData(), &status) != 0)
        return {};
    return {true, S_ISREG(status.st_mode), S_ISLNK(status.st_mode), status.st_mode & 07777u, status.st_uid};
}

void link(const QString& target, const QString& at)
{
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(at).constData()), 0)
        << at.toStdString();
}

// Sets the user's home for one test, as the login does.
class HomeFolder {
public:
    explicit HomeFolder(const QString& home) : before_(qgetenv("HOME")) { qputenv("HOME", home.toUtf8()); }
    ~HomeFolder() { qputenv("HOME", before_); }
    HomeFolder(const HomeFolder&) = delete;
    HomeFolder& operator=(const HomeFolder&) = delete;

private:
    QByteArray before_;
};

const QByteArray fourLinesWritten = "benutzer\r\ngeheim\r\nlocalhost\r\narchiv\r\n";

} // namespace

// Another program, or another account, left something in the file's place; saving puts a new
// regular file of the user's own there and leaves alone whatever a link led to.
TEST_F(SettingsFile, SavingPutsTheUsersOwnFileInPlaceOfWhatStoodThere)
{
    QTemporaryDir other;
    ASSERT_TRUE(other.isValid());
    const QString foreign = other.filePath(QStringLiteral("fremd.dbs"));
    const QString beside = path(QStringLiteral("echt.dbs"));
    const QString between = path(QStringLiteral("zwischen"));
    const QString nowhere = other.filePath(QStringLiteral("nie.dbs"));
    auto readableByAll = [this](const QString& file) {
        writeBytes(file, "fremd\r\n");
        ASSERT_TRUE(QFile::setPermissions(file, ownerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    };
    struct Case {
        const char* what;
        std::function<void()> leave;  // what stands at the path before
        QString target;               // what a link leads to, which stays as it was
    };
    const Case cases[] = {
        {"link to a file in another folder", [&] { readableByAll(foreign); link(foreign, path()); }, foreign},
        {"link to a file beside it", [&] { readableByAll(beside); link(QStringLiteral("echt.dbs"), path()); }, beside},
        {"link to a link", [&] { readableByAll(foreign); link(foreign, between); link(between, path()); }, foreign},
        {"link that leads nowhere", [&] { link(nowhere, path()); }, nowhere},
        {"own file the user may not read or write", [&] { writeBytes(path(), "alt\r\n");
             ASSERT_TRUE(QFile::setPermissions(path(), {})); }, {}},
        {"file of another account", [&] { readableByAll(path());
             ASSERT_EQ(::chown(QFile::encodeName(path()).constData(), nobodyId, nobodyId), 0); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString& file : {path(), foreign, beside, between})
            QFile::remove(file);
        c.leave();
        const Entry targetBefore = entryAt(c.target);
        {
            FileModesHold asUser;
            saveLines(path(), fourLines, Encoding::Ansi);
        }
        const Entry saved = entryAt(path());
        EXPECT_TRUE(saved.regular && !saved.link);
        EXPECT_EQ(saved.mode, 0600u);
        EXPECT_EQ(saved.owner, geteuid());
        EXPECT_EQ(readBytes(path()), fourLinesWritten);
        if (!c.target.isEmpty()) {
            const Entry target = entryAt(c.target);
            EXPECT_EQ(target.exists, targetBefore.exists);
            EXPECT_EQ(target.mode, targetBefore.mode);
            if (target.exists) {
                EXPECT_EQ(readBytes(c.target), QByteArray("fremd\r\n"));
            }
        }
        const QStringList left = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
        EXPECT_TRUE(left.filter(QStringLiteral("multimedia.dbs.")).isEmpty()) << left.join(' ').toStdString();
    }
}

TEST_F(SettingsFile, AFolderInItsPlaceIsNeverReplaced)
{
    ASSERT_TRUE(QDir().mkpath(path()));
    writeBytes(path() + QStringLiteral("/inhalt"), "bleibt");
    EXPECT_EQ(failureOf([&] { saveLines(path(), fourLines, Encoding::Ansi); }),
              QStringLiteral("Die Datei %1 kann nicht geschrieben werden: An ihrer Stelle steht ein Ordner.").arg(path()));
    EXPECT_TRUE(QFileInfo(path()).isDir());
    EXPECT_EQ(readBytes(path() + QStringLiteral("/inhalt")), QByteArray("bleibt"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("multimedia.dbs")});
}

// Each refusal names the file and its reason, and never waits for a writer or reads a file of
// any size.
TEST_F(SettingsFile, WhatCannotBeReadIsRefusedWithItsReason)
{
    QTemporaryDir other;
    ASSERT_TRUE(other.isValid());
    const QString foreign = other.filePath(QStringLiteral("fremd.dbs"));
    writeBytes(foreign, fourLinesWritten);
    const HomeFolder home(folder.path());
    struct Case {
        const char* what;
        std::function<void()> leave;
        QString reason;
    };
    const Case cases[] = {
        {"folder", [&] { ASSERT_TRUE(QDir().mkpath(path())); }, QStringLiteral("An ihrer Stelle steht ein Ordner.")},
        {"named pipe", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(path()).constData(), 0600), 0); },
         QStringLiteral("An ihrer Stelle steht keine gewöhnliche Datei.")},
        {"own file without the right to read it", [&] { writeBytes(path(), fourLinesWritten);
             ASSERT_TRUE(QFile::setPermissions(path(), QFileDevice::WriteOwner)); },
         QStringLiteral("Der Zugriff ist nicht erlaubt.")},
        {"file of another account", [&] { writeBytes(path(), fourLinesWritten);
             ASSERT_TRUE(QFile::setPermissions(path(), ownerOnly));
             ASSERT_EQ(::chown(QFile::encodeName(path()).constData(), nobodyId, nobodyId), 0); },
         QStringLiteral("Der Zugriff ist nicht erlaubt.")},
        {"far too big", [&] { writeBytes(path(), QByteArray(64 * 1024 + 1, 'x')); },
         QStringLiteral("Sie ist zu groß für Verbindungsdaten.")},
        {"link out of the home", [&] { link(foreign, path()); },
         QStringLiteral("Sie ist eine symbolische Verknüpfung auf %1, außerhalb Ihres persönlichen Ordners.")
             .arg(QFileInfo(foreign).canonicalFilePath())},
        {"link that leads nowhere", [&] { link(other.filePath(QStringLiteral("nie.dbs")), path()); },
         QStringLiteral("Sie ist eine symbolische Verknüpfung, die ins Leere führt.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(path()).removeRecursively();
        QFile::remove(path());
        c.leave();
        FileModesHold asUser;
        EXPECT_EQ(failureOf([&] { loadLines(path()); }),
                  QStringLiteral("Die Datei %1 kann nicht gelesen werden: %2").arg(path(), c.reason));
    }
    QFile::remove(path());
    writeBytes(path(), QByteArray(64 * 1024, 'x'));
    EXPECT_EQ(loadLines(path()).lines, QStringList{QString(64 * 1024, QLatin1Char('x'))}) << "the largest file";
}

// The user's own folders are the home and the folder that holds the file, which the data folder
// setting may put outside the home.
TEST_F(SettingsFile, ALinkIsFollowedOnlyIntoTheHomeOrItsOwnFolder)
{
    const QString homePath = path(QStringLiteral("home"));
    const QString data = homePath + QStringLiteral("/.local/share");
    const QString outsideData = path(QStringLiteral("daten"));
    const QString dotfiles = homePath + QStringLiteral("/dotfiles");
    for (const QString& f : {data, outsideData, dotfiles})
        ASSERT_TRUE(QDir().mkpath(f));
    const QString own = dotfiles + QStringLiteral("/multimedia.dbs");
    const QString outside = path(QStringLiteral("draussen.dbs"));
    for (const QString& file : {own, outside, outsideData + QStringLiteral("/echt.dbs")})
        writeBytes(file, fourLinesWritten);
    const HomeFolder home(homePath);
    const QString inData = data + QStringLiteral("/multimedia.dbs");
    struct Case {
        const char* what;
        QString at;
        QString leadsTo;   // the link's text
        QString refused;   // the canonical target named in the refusal; empty: followed
    };
    const QString outsideCanonical = QFileInfo(outside).canonicalFilePath();
    const Case cases[] = {
        {"into the home", inData, own, {}},
        {"into the home, relative", inData, QStringLiteral("../../dotfiles/multimedia.dbs"), {}},
        {"beside it, outside the home", outsideData + QStringLiteral("/multimedia.dbs"), QStringLiteral("echt.dbs"), {}},
        {"out of the home", inData, outside, outsideCanonical},
        {"out of the home, relative", inData, QStringLiteral("../../../draussen.dbs"), outsideCanonical},
        {"into the home, then out", inData, dotfiles + QStringLiteral("/weiter"), outsideCanonical},
        {"to a system file", inData, QStringLiteral("/etc/passwd"), QStringLiteral("/etc/passwd")},
    };
    QFile::remove(dotfiles + QStringLiteral("/weiter"));
    link(outside, dotfiles + QStringLiteral("/weiter"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(c.at);
        link(c.leadsTo, c.at);
        if (c.refused.isEmpty()) {
            EXPECT_EQ(loadLines(c.at).lines, fourLines);
        } else {
            EXPECT_EQ(failureOf([&] { loadLines(c.at); }),
                      QStringLiteral("Die Datei %1 kann nicht gelesen werden: Sie ist eine symbolische Verknüpfung auf "
                                     "%2, außerhalb Ihres persönlichen Ordners.").arg(c.at, c.refused));
        }
    }
}
