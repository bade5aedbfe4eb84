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

// In a session the server speaks German where it can: its own text stays, with the number after it.
TEST(DatabaseError, OtherFailuresOfASessionKeepTheServersText)
{
    const AnsiString tabelle = toAnsi(QStringLiteral("Tabelle 'archivina.medlist' existiert nicht"));
    EXPECT_EQ(databaseError(1146, tabelle, local, FailurePhase::Session, false, 300).message(),
              QStringLiteral("Tabelle 'archivina.medlist' existiert nicht (Fehler 1146)"));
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
