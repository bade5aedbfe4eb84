#pragma once

#include <QString>
#include <QStringList>

#include <string>
#include <string_view>
#include <vector>

// 8-bit text: Windows-1252 bytes, the code page of the catalogue's latin1 tables.
using AnsiString = std::string;
using AnsiStringList = std::vector<AnsiString>;

// Windows-1252 -> Unicode. Every byte maps to one character; the five bytes the code page
// leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 controls of the same value,
// so every byte string survives a round trip.
QString fromAnsi(std::string_view text);

// Unicode -> Windows-1252. A character the code page cannot hold raises EConvertError with a
// German message naming it; nothing is ever silently replaced.
AnsiString toAnsi(const QString& text);

QStringList fromAnsi(const AnsiStringList& lines);
AnsiStringList toAnsi(const QStringList& lines);
