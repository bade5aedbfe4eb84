#pragma once

#include "AnsiText.h"

#include <QString>
#include <QStringList>

// The connection settings file multimedia.dbs in the user's data folder (~/.local/share).

// Paths are Unicode like the file system's names; only the file's contents are 8-bit text.

// The user's data folder. Fails with an Exception naming the cause when it cannot be found.
QString settingsFolder();
// The settings file in the folder: folder + "/multimedia.dbs".
QString settingsFilePath(const QString& folder = settingsFolder());

// A text file as lines, with the encoding it was read in, so that it can be written back so.
struct TextLines {
    enum class Encoding { Ansi, Utf8Bom, Utf16LeBom, Utf16BeBom };
    QStringList lines;
    Encoding encoding = Encoding::Ansi;
};

// A byte-order mark selects its encoding, else the text is Windows-1252. Lines end at CR LF,
// LF or CR; a final line break adds no empty line.
// Other programs and accounts touch the folder: what cannot be read fails with an Exception that
// names the file and says why: a folder, no regular file, no right to read it, far too big, or a
// symbolic link that leads out of the user's home and of the file's own folder (not followed).
TextLines loadLines(const QString& path);

// Writes each line followed by CR LF, Ansi without a mark and the others with theirs. The file
// is replaced whole or not at all by a new regular file of the user's own that only its owner
// may read; a symbolic link at the path is replaced itself, never written through, and what it
// leads to stays as it is. The folder is created when missing. A character that Windows-1252
// cannot hold is refused before anything is written.
void saveLines(const QString& path, const QStringList& lines, TextLines::Encoding encoding);
