#include "db/DatabaseError.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const ConnectionTarget local{"localhost", "/run/mysqld/mysqld.sock", 3306, "archivina", "archivina"};
const ConnectionTarget remote{"nas.fritz.box", "", 3306, "anna", "archivina_musik"};

} // namespace

// What the user reads of a failure of the link, the login or a lock: always the program's own German
// text naming what it is about, never the client library's English, and the error number last.
TEST(DatabaseError, TheProgramsOwnTextsNameWhatTheyAreAboutAndEndWithTheNumber)
{
    const struct {
        unsigned code;
        const char* libraryText;
        const ConnectionTarget& target;
        FailurePhase phase;
        bool timedOut;
        QString expected;
    } cases[] = {
        {2002, "Can't connect to local server through socket '/run/mysqld/mysqld.sock' (2)", local, FailurePhase::Login,
         false, QStringLiteral("Am Socket „/run/mysqld/mysqld.sock“ dieses Rechners antwortet kein Datenbankserver (Fehler 2002)")},
        {2002, "Can't connect to local server through socket '/tmp/mysql.sock' (2)", local, FailurePhase::Login, false,
         QStringLiteral("Am Socket „/tmp/mysql.sock“ dieses Rechners antwortet kein Datenbankserver (Fehler 2002)")},
        {2002, "Can't connect to server on 'nas.fritz.box' (111)", remote, FailurePhase::Login, false,
         QStringLiteral("Auf dem Rechner „nas.fritz.box“ antwortet kein Datenbankserver (Port 3306) (Fehler 2002)")},
        {2003, "Can't connect to MySQL server on 'nas.fritz.box' (113)", remote, FailurePhase::Login, false,
         QStringLiteral("Auf dem Rechner „nas.fritz.box“ antwortet kein Datenbankserver (Port 3306) (Fehler 2003)")},
        {2005, "Unknown server host 'nas.fritz.box' (-2)", remote, FailurePhase::Login, false,
         QStringLiteral("Den Server „nas.fritz.box“ gibt es nicht: der Name ist im Netz unbekannt (Fehler 2005)")},
        {1045, "Access denied for user 'anna'@'10.0.0.7' (using password: YES)", remote, FailurePhase::Login, false,
         QStringLiteral("Der Datenbankserver „nas.fritz.box“ lehnt die Anmeldung von „anna“ ab: Benutzername oder "
                        "Passwort stimmt nicht (Fehler 1045)")},
        {1698, "Access denied for user 'archivina'@'localhost'", local, FailurePhase::Login, false,
         QStringLiteral("Der Datenbankserver „localhost“ lehnt die Anmeldung von „archivina“ ab: Benutzername oder "
                        "Passwort stimmt nicht (Fehler 1698)")},
        {1044, "Access denied for user 'anna'@'%' to database 'archivina_musik'", remote, FailurePhase::Login, false,
         QStringLiteral("Der Benutzer „anna“ darf das Schema „archivina_musik“ auf dem Datenbankserver „nas.fritz.box“ "
                        "nicht verwenden (Fehler 1044)")},
        {1049, "Unknown database 'archivina_musik'", remote, FailurePhase::Login, false,
         QStringLiteral("Das Schema „archivina_musik“ gibt es auf dem Datenbankserver „nas.fritz.box“ nicht (Fehler 1049)")},
        {1130, "Host '10.0.0.7' is not allowed to connect to this MariaDB server", remote, FailurePhase::Login, false,
         QStringLiteral("Der Datenbankserver „nas.fritz.box“ nimmt von diesem Rechner keine Anmeldung an (Fehler 1130)")},
        {1040, "Too many connections", remote, FailurePhase::Login, false,
         QStringLiteral("Der Datenbankserver „nas.fritz.box“ nimmt keine weiteren Verbindungen an (Fehler 1040)")},
        {1047, "Unknown command", remote, FailurePhase::Login, false,
         QStringLiteral("Die Anmeldung von „anna“ am Datenbankserver „nas.fritz.box“ ist gescheitert (Fehler 1047)")},
        {2013, "Lost connection to server at 'handshake: reading initial communication packet'", remote,
         FailurePhase::Login, false,
         QStringLiteral("Die Verbindung zum Datenbankserver „nas.fritz.box“ ist bei der Anmeldung abgebrochen (Fehler 2013)")},
        {2013, "Lost connection to server during query", local, FailurePhase::Session, false,
         QStringLiteral("Die Verbindung zum Datenbankserver „localhost“ ist abgebrochen (Fehler 2013)")},
        {2013, "Lost connection to server during query", local, FailurePhase::Session, true,
         QStringLiteral("Der Datenbankserver „localhost“ hat 300 Sekunden lang nicht geantwortet; die Verbindung wurde "
                        "getrennt (Fehler 2013)")},
        {2006, "Server has gone away", local, FailurePhase::Session, false,
         QStringLiteral("Der Datenbankserver „localhost“ hat die Verbindung beendet (Fehler 2006)")},
        {1927, "Connection was killed", local, FailurePhase::Session, false,
         QStringLiteral("Die Verbindung wurde am Datenbankserver „localhost“ beendet (Fehler 1927)")},
        {1053, "Server shutdown in progress", local, FailurePhase::Session, false,
         QStringLiteral("Der Datenbankserver „localhost“ wird gerade heruntergefahren (Fehler 1053)")},
        {1205, "Lock wait timeout exceeded; try restarting transaction", local, FailurePhase::Session, false,
         QStringLiteral("Die Daten werden gerade an einem anderen PC geändert; das Warten darauf hat zu lange gedauert "
                        "(Fehler 1205)")},
        {1213, "Deadlock found when trying to get lock; try restarting transaction", local, FailurePhase::Session,
         false,
         QStringLiteral("Die Änderung ist mit einer gleichzeitigen Änderung an einem anderen PC zusammengestoßen und "
                        "wurde zurückgenommen (Fehler 1213)")},
        {5014, "Error writing to server", local, FailurePhase::Session, false,
         QStringLiteral("Die Verbindung zum Datenbankserver „localhost“ ist abgebrochen (Fehler 5014)")},
        {2027, "Malformed packet", local, FailurePhase::Session, false,
         QStringLiteral("Die Verbindung zum Datenbankserver „localhost“ meldet einen Fehler (Fehler 2027)")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.libraryText);
        const EDatabaseError e = databaseError(c.code, c.libraryText, c.target, c.phase, c.timedOut, 300);
        EXPECT_EQ(e.message(), c.expected);
        EXPECT_EQ(e.errorCode(), c.code);
    }
}

// What the server says in English whatever language the session asked for, since its German message
// file lacks the text or a Galera node sends its own: what a user of a shared catalogue meets gets
// a text of the program's own; any other refusal is said as one, with the server's text after it.
TEST(DatabaseError, WhatTheServerSaysInEnglishIsSaidInGerman)
{
    const struct {
        unsigned code;
        const char* serverText;
        FailurePhase phase;
        QString expected;
    } cases[] = {
        {1047, "WSREP has not yet prepared node for application use", FailurePhase::Session,
         QStringLiteral("Die Verbindung zum Datenbankserver „nas.fritz.box“ ist abgebrochen: der Server ist von seinem "
                        "Cluster getrennt oder noch nicht bereit und nimmt keine Anweisungen an; Ihr nächster Befehl "
                        "baut die Verbindung neu auf (Fehler 1047)")},
        {1180,
         "Error while appending streaming replication fragment(provider status: Not connected to Primary "
         "Component)",
         FailurePhase::Session,
         QStringLiteral("Der Datenbankserver „nas.fritz.box“ oder sein Cluster hat die Änderung abgelehnt; sie wurde "
                        "nicht gespeichert (Fehler 1180)")},
        {1969, "Query execution was interrupted (max_statement_time exceeded)", FailurePhase::Session,
         QStringLiteral("Der Datenbankserver „nas.fritz.box“ hat den Schritt abgebrochen: er dauerte länger, als der "
                        "Server einer Anweisung Zeit lässt (Fehler 1969)")},
        {3024, "Query execution was interrupted, maximum statement execution time exceeded", FailurePhase::Session,
         QStringLiteral("Der Datenbankserver „nas.fritz.box“ hat den Schritt abgebrochen: er dauerte länger, als der "
                        "Server einer Anweisung Zeit lässt (Fehler 3024)")},
        {1290, "Der MariaDB-Server läuft mit der Option --read-only und kann diese Anweisung deswegen nicht ausführen",
         FailurePhase::Session,
         QStringLiteral("Der Datenbankserver „nas.fritz.box“ läuft nur zum Lesen und nimmt keine Änderungen an "
                        "(Fehler 1290)")},
        {1836, "Running in read-only mode", FailurePhase::Session,
         QStringLiteral("Der Datenbankserver „nas.fritz.box“ läuft nur zum Lesen und nimmt keine Änderungen an "
                        "(Fehler 1836)")},
        {1874, "InnoDB is in read only mode", FailurePhase::Session,
         QStringLiteral("Der Datenbankserver „nas.fritz.box“ läuft nur zum Lesen und nimmt keine Änderungen an "
                        "(Fehler 1874)")},
        {1021, "Disk full (/tmp/#sql-temptable-1.MAI); waiting for someone to free some space... (errno: 28)",
         FailurePhase::Session,
         QStringLiteral("Der Datenträger des Datenbankservers „nas.fritz.box“ ist voll (Fehler 1021)")},
        {1878, "Temporary file write failure", FailurePhase::Session,
         QStringLiteral("Der Datenträger des Datenbankservers „nas.fritz.box“ ist voll (Fehler 1878)")},
        {1114, "Tabelle 'medium' ist voll", FailurePhase::Session,
         QStringLiteral("Auf dem Datenbankserver „nas.fritz.box“ ist eine Tabelle voll: ihr Datenträger oder ihre "
                        "Höchstgröße ist erreicht (Fehler 1114)")},
        {4139, "The index file for table 'medium' is full", FailurePhase::Session,
         QStringLiteral("Auf dem Datenbankserver „nas.fritz.box“ ist eine Tabelle voll: ihr Datenträger oder ihre "
                        "Höchstgröße ist erreicht (Fehler 4139)")},
        {4031, "The client was disconnected by the server because of inactivity. See wait_timeout and "
               "interactive_timeout for configuring this behavior.",
         FailurePhase::Session,
         QStringLiteral("Der Datenbankserver „nas.fritz.box“ hat die Verbindung beendet, weil sie zu lange unbenutzt "
                        "war (Fehler 4031)")},
        {1820, "You must SET PASSWORD before executing this statement", FailurePhase::Session,
         QStringLiteral("Das Passwort von „anna“ ist auf dem Datenbankserver „nas.fritz.box“ abgelaufen und muss erst "
                        "geändert werden (Fehler 1820)")},
        {1862, "Your password has expired. To log in you must change it using a client that supports expired passwords",
         FailurePhase::Login,
         QStringLiteral("Das Passwort von „anna“ ist auf dem Datenbankserver „nas.fritz.box“ abgelaufen und muss erst "
                        "geändert werden (Fehler 1862)")},
        {4151, "Access denied, this account is locked", FailurePhase::Login,
         QStringLiteral("Der Datenbankserver „nas.fritz.box“ hat das Konto „anna“ gesperrt (Fehler 4151)")},
        {4150, "User is blocked because of too many credential errors; unblock with 'ALTER USER / FLUSH PRIVILEGES'",
         FailurePhase::Login,
         QStringLiteral("Der Datenbankserver „nas.fritz.box“ sperrt „anna“ nach zu vielen falschen Passwörtern "
                        "(Fehler 4150)")},
        {1105, "Maximum writeset size exceeded", FailurePhase::Session,
         QStringLiteral("Der Datenbankserver „nas.fritz.box“ hat den Schritt abgelehnt: Maximum writeset size exceeded "
                        "(Fehler 1105)")},
        {1264, "Out of range value for column 'tage' at row 1", FailurePhase::Session,
         QStringLiteral("Der Datenbankserver „nas.fritz.box“ hat den Schritt abgelehnt: Out of range value for column "
                        "'tage' at row 1 (Fehler 1264)")},
        {1792, "Cannot execute statement in a READ ONLY transaction", FailurePhase::Session,
         QStringLiteral("Der Datenbankserver „nas.fritz.box“ hat den Schritt abgelehnt: Cannot execute statement in a "
                        "READ ONLY transaction (Fehler 1792)")},
        {4165, "Galera replication not supported", FailurePhase::Session,
         QStringLiteral("Der Datenbankserver „nas.fritz.box“ hat den Schritt abgelehnt: Galera replication not "
                        "supported (Fehler 4165)")},
        {4200, "A refusal newer than %1 the German texts", FailurePhase::Session,
         QStringLiteral("Der Datenbankserver „nas.fritz.box“ hat den Schritt abgelehnt: A refusal newer than %1 the "
                        "German texts (Fehler 4200)")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.serverText);
        const AnsiString serverText = toAnsi(QString::fromUtf8(c.serverText));
        const EDatabaseError e = databaseError(c.code, serverText, remote, c.phase, false, 300);
        EXPECT_EQ(e.message(), c.expected);
        EXPECT_EQ(e.errorCode(), c.code);
    }
}

// In a session the server speaks German where it can: its own text stays, with the number after it,
// also for numbers between those it says in English.
TEST(DatabaseError, OtherFailuresOfASessionKeepTheServersText)
{
    const struct {
        unsigned code;
        const char* serverText;
    } cases[] = {
        {1146, "Tabelle 'archivina.medlist' existiert nicht"},
        {1062, "Doppelter Eintrag 'Buch %1' für Schlüssel 'typ'"},
        {1859, "Doppelter Eintrag für Schlüssel 'PRIMARY'"},
        {1944, "Öffnen von archivina.medium fehlgeschlagen"},
        {4168, "Slave-SQL-Thread hat die Abfrage 'x' ignoriert"},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.serverText);
        EXPECT_EQ(databaseError(c.code, toAnsi(text), local, FailurePhase::Session, false, 300).message(),
                  withErrorNumber(text, c.code));
    }
}

TEST(DatabaseError, TheCauseTellsWhatTheCallerMayActOn)
{
    const struct {
        unsigned code;
        Exception::Cause cause;
    } cases[] = {
        {1452, Exception::Cause::ReferenceGone},
        {1216, Exception::Cause::ReferenceGone},
        {1213, Exception::Cause::Deadlock},
        {1205, Exception::Cause::Other},
        {1062, Exception::Cause::Other},
    };
    for (const auto& c : cases)
        EXPECT_EQ(databaseError(c.code, "", local, FailurePhase::Session, false, 300).cause(), c.cause) << c.code;
}

// A login that found no server says why: the name unknown to the name servers, no name server
// answering, the resolver failing; the connect timeout running out before anything took the
// connection, or after the server took it. Each names the server as the user typed it.
TEST(DatabaseError, ALoginThatFoundNoServerSaysWhy)
{
    const struct {
        QString message;
        unsigned code;
        QString expected;
    } cases[] = {
        {nameLookupError(NameFault::Unknown, remote).message(), 2005,
         QStringLiteral("Den Server „nas.fritz.box“ gibt es nicht: der Name ist im Netz unbekannt (Fehler 2005)")},
        {nameLookupError(NameFault::Unanswered, remote).message(), 2005,
         QStringLiteral("Der Servername „nas.fritz.box“ konnte nicht nachgeschlagen werden: kein Namensserver hat "
                        "geantwortet (Fehler 2005)")},
        {nameLookupError(NameFault::Failed, remote).message(), 2005,
         QStringLiteral("Der Servername „nas.fritz.box“ konnte nicht nachgeschlagen werden: die Namensauflösung "
                        "dieses Rechners meldet einen Fehler (Fehler 2005)")},
        {databaseError(2002, "Can't connect to server on '10.0.0.7' (110)", remote, FailurePhase::Login, true, 15)
             .message(),
         2002, QStringLiteral("Der Rechner „nas.fritz.box“ hat 15 Sekunden lang nicht geantwortet (Port 3306) (Fehler 2002)")},
        {databaseError(2002, "Can't connect to local server through socket '/run/mysqld/mysqld.sock' (11)", local,
                       FailurePhase::Login, true, 15)
             .message(),
         2002,
         QStringLiteral("Am Socket „/run/mysqld/mysqld.sock“ dieses Rechners hat 15 Sekunden lang kein "
                        "Datenbankserver geantwortet (Fehler 2002)")},
        {databaseError(2013, "Lost connection to server at 'handshake: reading initial communication packet'",
                       remote, FailurePhase::Login, true, 15)
             .message(),
         2013,
         QStringLiteral("Der Datenbankserver „nas.fritz.box“ hat bei der Anmeldung 15 Sekunden lang nicht "
                        "geantwortet (Fehler 2013)")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.message, c.expected);
    EXPECT_EQ(nameLookupError(NameFault::Unanswered, remote).errorCode(), 2005u);
}

// What users typed stands in the text as typed, also where it holds a place marker: an IPv6 address
// with its zone ("fe80::1%1"), a user or schema name with a "%2"; the rest of the text stays whole.
TEST(DatabaseError, WhatUsersTypedIsQuotedAsTyped)
{
    const ConnectionTarget zoned{"fe80::1%1", "", 3306, "anna%2", "archiv%1"};
    const struct {
        unsigned code;
        FailurePhase phase;
        bool timedOut;
        QString expected;
    } cases[] = {
        {2003, FailurePhase::Login, false,
         QStringLiteral("Auf dem Rechner „fe80::1%1“ antwortet kein Datenbankserver (Port 3306) (Fehler 2003)")},
        {2002, FailurePhase::Login, true,
         QStringLiteral("Der Rechner „fe80::1%1“ hat 15 Sekunden lang nicht geantwortet (Port 3306) (Fehler 2002)")},
        {2013, FailurePhase::Login, true,
         QStringLiteral("Der Datenbankserver „fe80::1%1“ hat bei der Anmeldung 15 Sekunden lang nicht geantwortet "
                        "(Fehler 2013)")},
        {2013, FailurePhase::Session, true,
         QStringLiteral("Der Datenbankserver „fe80::1%1“ hat 15 Sekunden lang nicht geantwortet; die Verbindung wurde "
                        "getrennt (Fehler 2013)")},
        {1045, FailurePhase::Login, false,
         QStringLiteral("Der Datenbankserver „fe80::1%1“ lehnt die Anmeldung von „anna%2“ ab: Benutzername oder "
                        "Passwort stimmt nicht (Fehler 1045)")},
        {1044, FailurePhase::Login, false,
         QStringLiteral("Der Benutzer „anna%2“ darf das Schema „archiv%1“ auf dem Datenbankserver „fe80::1%1“ nicht "
                        "verwenden (Fehler 1044)")},
        {1226, FailurePhase::Session, false,
         QStringLiteral("Der Benutzer „anna%2“ hat so viele Verbindungen zum Datenbankserver „fe80::1%1“, wie er darf "
                        "(Fehler 1226)")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(databaseError(c.code, "", zoned, c.phase, c.timedOut, 15).message(), c.expected);
    }
    EXPECT_EQ(nameLookupError(NameFault::Unknown, zoned).message(),
              QStringLiteral("Den Server „fe80::1%1“ gibt es nicht: der Name ist im Netz unbekannt (Fehler 2005)"));
}
