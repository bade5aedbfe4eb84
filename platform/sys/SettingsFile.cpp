#include "SettingsFile.h"

#include "Exception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QStringEncoder>

#include <array>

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

// Unbuffered, so that a write that stops halfway fails here with its reason: QSaveFile would
// commit the part that a buffered write managed to flush.
bool writeAll(QSaveFile& file, const QByteArray& bytes)
{
    for (qsizetype written = 0; written < bytes.size();) {
        const qint64 step = file.write(bytes.constData() + written, bytes.size() - written);
        if (step <= 0)
            return false;
        written += step;
    }
    return true;
}

[[noreturn]] void failWriting(const QString& path, const QString& reason)
{
    throw Exception(QStringLiteral("Die Datei %1 kann nicht geschrieben werden: %2").arg(path, reason));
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
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw Exception(QStringLiteral("Die Datei %1 kann nicht gelesen werden: %2")
                            .arg(path, file.errorString()));
    }
    const QByteArray bytes = file.readAll();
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
    // The file holds a password in plain text: only its owner may read it, also when it replaces
    // a file that others could read (QSaveFile would carry that file's permissions over).
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)
        || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) || !writeAll(file, bytes)
        || !file.commit()) {
        failWriting(path, file.errorString());
    }
}
