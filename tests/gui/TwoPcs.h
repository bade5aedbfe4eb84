#pragma once

#include "TestDb.h"

#include <QRegularExpression>
#include <QStringList>

#include <optional>

// One confirmed change of a medium at one of two PCs: its title, its keywords and, for a stored
// medium, its borrower, all named after the PC and its turn. The catalogue's first media are
// PC 0's. What a medium holds belongs to one change whole, or the two PCs mixed their changes.
struct Change {
    int pc = 0;
    int turn = 0;

    QString titel() const { return QStringLiteral("W%1-%2").arg(pc).arg(turn); }
    QStringList stichworte() const
    {
        return {QStringLiteral("w%1n%2a").arg(pc).arg(turn), QStringLiteral("w%1n%2b").arg(pc).arg(turn)};
    }

    // The change whose title a medium holds; none for any other title.
    static std::optional<Change> of(const QString& titel)
    {
        static const QRegularExpression pattern(QStringLiteral("^W(\\d+)-(\\d+)$"));
        const QRegularExpressionMatch made = pattern.match(titel);
        if (!made.hasMatch())
            return std::nullopt;
        return Change{made.captured(1).toInt(), made.captured(2).toInt()};
    }
};

// What a PC says each time it meets the other PC's work on a medium.
inline const QString metTheOther = QStringLiteral("met the other");

// How the box begins that names what the other PC stored in the fields a change writes too.
inline const QString changedElsewhereHead = QStringLiteral("An einem anderen PC wurde das Medium inzwischen geändert:");
