#include "SettingsFile.h"

#include "Exception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QStringEncoder>

#include <array>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct ByteOrderMark {
    QByteArrayView bytes;
    TextLines::Encoding encoding;
    QStringConverter::Encoding converter;
};

const std::array<ByteOrderMark, 3> byteOrderMarks{{
    {"\xEF\xBB\xBF", TextLines::Encoding::Utf8Bom, QStringConverter::Utf8},
    {"\xFF\xFE", TextLines::Encoding::Utf16LeBom, QStringConverter::Utf16LE},
    {"\xFE\xFF", TextLines::Encoding::Utf16BeBom, QStringConverter::Utf16BE},
}};

const ByteOrderMark* markOf(TextLines::Encoding encoding)
{
    for (const ByteOrderMark& mark : byteOrderMarks) {
        if (mark.encoding == encoding)
            return &mark;
    }
    return nullptr;
}

QStringList splitLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.mid(start, i - start));
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.append(text.mid(start));
    return lines;
}

[[noreturn]] void failReading(const QString& path, const QString& reason)
{
    throw Exception(QStringLiteral("Die Datei %1 kann nicht gelesen werden: %2").arg(path, reason));
}

[[noreturn]] void failWriting(const QString& path, const QString& reason)
{
    throw Exception(QStringLiteral("Die Datei %1 kann nicht geschrieben werden: %2").arg(path, reason));
}

// What the system's error means for the user, in German whatever the system's language.
QString reasonOf(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
        return QStringLiteral("Der Zugriff ist nicht erlaubt.");
    case ENOENT:
        return QStringLiteral("Sie existiert nicht.");
    case EISDIR:
        return QStringLiteral("An ihrer Stelle steht ein Ordner.");
    case ENOTDIR:
        return QStringLiteral("Ein Teil ihres Pfads ist kein Ordner.");
    case ELOOP:
        return QStringLiteral("Ihr Pfad hat zu viele symbolische Verknüpfungen.");
    case ENAMETOOLONG:
        return QStringLiteral("Ihr Pfad ist zu lang.");
    case ENOSPC:
        return QStringLiteral("Der Datenträger ist voll.");
    case EDQUOT:
        return QStringLiteral("Das Speicherkontingent ist erschöpft.");
    case EROFS:
        return QStringLiteral("Der Datenträger ist schreibgeschützt.");
    case EFBIG:
        return QStringLiteral("Sie wird zu groß.");
    case EIO:
        return QStringLiteral("Ein Ein-/Ausgabefehler ist aufgetreten.");
    default:
        return QString::fromLocal8Bit(std::strerror(error)) + QLatin1Char('.');
    }
}

// Four lines of settings never come near this; a bigger file is not the settings file.
constexpr qsizetype largestFile = 64 * 1024;

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() { ::close(fd_); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// A symbolic link is followed only into the user's home or into the folder that holds it: a
// link that another program or account left there must not make the program read, and show,
// what lies elsewhere.
QString followedLink(const QString& path)
{
    const QFileInfo link(path);
    if (!link.isSymbolicLink())
        return path;
    const QString target = link.canonicalFilePath();
    if (target.isEmpty())
        failReading(path, QStringLiteral("Sie ist eine symbolische Verknüpfung, die ins Leere führt."));
    for (const QString& folder : {QDir::homePath(), link.absolutePath()}) {
        const QString inside = QFileInfo(folder).canonicalFilePath() + QLatin1Char('/');
        if (inside.size() > 1 && target.startsWith(inside))
            return target;
    }
    failReading(path, QStringLiteral("Sie ist eine symbolische Verknüpfung auf %1, außerhalb Ihres persönlichen "
                                     "Ordners.").arg(target));
}

// Never waits: a named pipe or a device in the file's place is refused, not opened for reading.
QByteArray readAll(const QString& path)
{
    const QByteArray name = QFile::encodeName(followedLink(path));
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        failReading(path, reasonOf(errno));
    const Descriptor file(fd);
    struct stat status {};
    if (::fstat(file.get(), &status) != 0)
        failReading(path, reasonOf(errno));
    if (S_ISDIR(status.st_mode))
        failReading(path, reasonOf(EISDIR));
    if (!S_ISREG(status.st_mode))
        failReading(path, QStringLiteral("An ihrer Stelle steht keine gewöhnliche Datei."));
    QByteArray bytes(largestFile + 1, Qt::Uninitialized);
    qsizetype size = 0;
    while (size < bytes.size()) {
        const ssize_t step = ::read(file.get(), bytes.data() + size, size_t(bytes.size() - size));
        if (step < 0 && errno == EINTR)
            continue;
        if (step < 0)
            failReading(path, reasonOf(errno));
        if (step == 0)
            break;
        size += step;
    }
    if (size > largestFile)
        failReading(path, QStringLiteral("Sie ist zu groß für Verbindungsdaten."));
    bytes.truncate(size);
    return bytes;
}

// False with errno set when the write stops short.
bool writeAll(int fd, const QByteArray& bytes)
{
    for (qsizetype written = 0; written < bytes.size();) {
        const ssize_t step = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (step < 0 && errno == EINTR)
            continue;
        if (step <= 0) {
            if (step == 0)
                errno = EIO;
            return false;
        }
        written += step;
    }
    return true;
}

// The new file is written beside the old one and takes its name in one step, so that the name
// holds the old file or the whole new one. The rename replaces a link at the name itself, not
// what it leads to, and never replaces a folder.
void replaceFile(const QString& path, const QByteArray& bytes)
{
    const QByteArray name = QFile::encodeName(path);
    QByteArray temporary = name + ".XXXXXX";
    // A new file of the user's own; the mode is set again in case the umask took the owner's
    // rights away. The file holds a password in plain text: nobody else may read it.
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        failWriting(path, reasonOf(errno));
    int error = 0;
    if (::fchmod(fd, S_IRUSR | S_IWUSR) != 0 || !writeAll(fd, bytes) || ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(temporary.constData(), name.constData()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temporary.constData());
        failWriting(path, reasonOf(error));
    }
}

QByteArray encode(const QString& path, const QString& text, TextLines::Encoding encoding)
{
    if (const ByteOrderMark* mark = markOf(encoding)) {
        QStringEncoder encoder(mark->converter, QStringConverter::Flag::WriteBom);
        return encoder.encode(text);
    }
    try {
        const AnsiString bytes = toAnsi(text);
        return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
    } catch (const Exception& refused) {
        failWriting(path, refused.message());
    }
}

} // namespace

QString settingsFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (folder.isEmpty())
        throw Exception(QStringLiteral("Der Datenordner des Benutzers ist unbekannt"));
    return folder;
}

QString settingsFilePath(const QString& folder)
{
    return folder + QStringLiteral("/multimedia.dbs");
}

TextLines loadLines(const QString& path)
{
    const QByteArray bytes = readAll(path);
    for (const ByteOrderMark& mark : byteOrderMarks) {
        if (bytes.startsWith(mark.bytes)) {
            // The mark is cut off here; a second one would be text and stays.
            QStringDecoder decoder(mark.converter, QStringConverter::Flag::ConvertInitialBom);
            return {splitLines(decoder.decode(bytes.sliced(mark.bytes.size()))), mark.encoding};
        }
    }
    return {splitLines(fromAnsi(std::string_view(bytes.constData(), size_t(bytes.size())))),
            TextLines::Encoding::Ansi};
}

void saveLines(const QString& path, const QStringList& lines, TextLines::Encoding encoding)
{
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    const QByteArray bytes = encode(path, text, encoding);

    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        failWriting(path, QStringLiteral("Der Ordner %1 kann nicht angelegt werden.").arg(folder));
    replaceFile(path, bytes);
}
