#include "DatabaseError.h"

#include <errmsg.h>
#include <mysqld_error.h>

#include <algorithm>
#include <climits>
#include <optional>
#include <string_view>

namespace {

// MySQL's numbers for failures that MariaDB's client library does not name. MariaDB sends neither
// for these statements: its 4031 is about the order of triggers, which the program has none of, and
// its 3024 is unused.
constexpr unsigned mysqlIdleLinkClosed = 4031;
constexpr unsigned mysqlStatementTimeout = 3024;

QString quoted(const AnsiString& text)
{
    return QStringLiteral("„%1“").arg(fromAnsi(text));
}

QString unknownName(const ConnectionTarget& t)
{
    return QStringLiteral("Den Server %1 gibt es nicht: der Name ist im Netz unbekannt").arg(quoted(t.server));
}

bool isClientError(unsigned code)
{
    return (code >= CR_MIN_ERROR && code <= CR_MAX_ERROR) || (code >= CR_EVENT_CREATE_FAILED && code < 6000);
}

// The socket the client library tried, which its own sentence names: its default may be set
// outside the program.
AnsiString socketTried(const ConnectionTarget& t, const AnsiString& libraryText)
{
    static constexpr std::string_view mark = "socket '";
    const size_t start = libraryText.find(mark);
    const size_t end = start == AnsiString::npos ? start : libraryText.find('\'', start + mark.size());
    return end == AnsiString::npos ? t.socket : libraryText.substr(start + mark.size(), end - start - mark.size());
}

QString noServer(const ConnectionTarget& t, const AnsiString& libraryText)
{
    if (!t.socket.empty())
        return QStringLiteral("Am Socket %1 dieses Rechners antwortet kein Datenbankserver")
            .arg(quoted(socketTried(t, libraryText)));
    return QStringLiteral("Auf dem Rechner %1 antwortet kein Datenbankserver (Port %2)")
        .arg(quoted(t.server), QString::number(t.port));
}

// A login the connect timeout ended: nothing took the connection, or the server took it and fell
// silent.
QString loginTimedOut(unsigned code, const AnsiString& libraryText, const ConnectionTarget& t, unsigned seconds)
{
    const QString waited = QString::number(seconds);
    if (!foundNoServer(code))
        return QStringLiteral("Der Datenbankserver %1 hat bei der Anmeldung %2 Sekunden lang nicht geantwortet")
            .arg(quoted(t.server), waited);
    if (!t.socket.empty())
        return QStringLiteral("Am Socket %1 dieses Rechners hat %2 Sekunden lang kein Datenbankserver geantwortet")
            .arg(quoted(socketTried(t, libraryText)), waited);
    return QStringLiteral("Der Rechner %1 hat %2 Sekunden lang nicht geantwortet (Port %3)")
        .arg(quoted(t.server), waited, QString::number(t.port));
}

// The link, the locks and the server's limits: the same text whenever they fail.
std::optional<QString> linkText(unsigned code, const AnsiString& libraryText, const ConnectionTarget& t,
                                FailurePhase phase)
{
    if (foundNoServer(code))
        return noServer(t, libraryText);
    const QString server = quoted(t.server);
    switch (code) {
    case CR_UNKNOWN_HOST:
        return unknownName(t);
    case CR_SERVER_GONE_ERROR:
        return QStringLiteral("Der Datenbankserver %1 hat die Verbindung beendet").arg(server);
    case mysqlIdleLinkClosed:
        return QStringLiteral("Der Datenbankserver %1 hat die Verbindung beendet, weil sie zu lange unbenutzt war")
            .arg(server);
    case CR_SERVER_LOST:
    case CR_SERVER_LOST_EXTENDED:
    case CR_ERR_NET_READ:
    case CR_ERR_NET_WRITE:
        return phase == FailurePhase::Login
                   ? QStringLiteral("Die Verbindung zum Datenbankserver %1 ist bei der Anmeldung abgebrochen").arg(server)
                   : QStringLiteral("Die Verbindung zum Datenbankserver %1 ist abgebrochen").arg(server);
    case ER_CONNECTION_KILLED:
    case ER_ABORTING_CONNECTION:
    case ER_NEW_ABORTING_CONNECTION:
        return QStringLiteral("Die Verbindung wurde am Datenbankserver %1 beendet").arg(server);
    case ER_SERVER_SHUTDOWN:
        return QStringLiteral("Der Datenbankserver %1 wird gerade heruntergefahren").arg(server);
    case ER_CON_COUNT_ERROR:
        return QStringLiteral("Der Datenbankserver %1 nimmt keine weiteren Verbindungen an").arg(server);
    case ER_TOO_MANY_USER_CONNECTIONS:
    case ER_USER_LIMIT_REACHED:
        return QStringLiteral("Der Benutzer %1 hat so viele Verbindungen zum Datenbankserver %2, wie er darf")
            .arg(quoted(t.user), server);
    case ER_LOCK_WAIT_TIMEOUT:
        return QStringLiteral("Die Daten werden gerade an einem anderen PC geändert; das Warten darauf hat zu lange "
                              "gedauert");
    case ER_LOCK_DEADLOCK:
        return QStringLiteral("Die Änderung ist mit einer gleichzeitigen Änderung an einem anderen PC "
                              "zusammengestoßen und wurde zurückgenommen");
    case CR_OUT_OF_MEMORY:
        return QStringLiteral("Für die Verbindung zum Datenbankserver fehlt der Speicher");
    case CR_NET_PACKET_TOO_LARGE:
        return QStringLiteral("Die Anfrage ist für den Datenbankserver %1 zu groß").arg(server);
    case CR_COMMANDS_OUT_OF_SYNC:
        return QStringLiteral("Die Anfragen an den Datenbankserver %1 sind durcheinandergeraten").arg(server);
    default:
        return std::nullopt;
    }
}

QString expiredPassword(const ConnectionTarget& t)
{
    return QStringLiteral("Das Passwort von %1 ist auf dem Datenbankserver %2 abgelaufen und muss erst geändert "
                          "werden")
        .arg(quoted(t.user), quoted(t.server));
}

// Refusals of the login, which the server sends before it knows the language of the session.
std::optional<QString> loginText(unsigned code, const ConnectionTarget& t)
{
    const QString server = quoted(t.server);
    switch (code) {
    case ER_ACCESS_DENIED_ERROR:
    case ER_ACCESS_DENIED_NO_PASSWORD_ERROR:
        return QStringLiteral("Der Datenbankserver %1 lehnt die Anmeldung von %2 ab: Benutzername oder Passwort "
                              "stimmt nicht")
            .arg(server, quoted(t.user));
    case ER_DBACCESS_DENIED_ERROR:
        return QStringLiteral("Der Benutzer %1 darf das Schema %2 auf dem Datenbankserver %3 nicht verwenden")
            .arg(quoted(t.user), quoted(t.schema), server);
    case ER_BAD_DB_ERROR:
        return QStringLiteral("Das Schema %1 gibt es auf dem Datenbankserver %2 nicht").arg(quoted(t.schema), server);
    case ER_HOST_NOT_PRIVILEGED:
        return QStringLiteral("Der Datenbankserver %1 nimmt von diesem Rechner keine Anmeldung an").arg(server);
    case ER_HOST_IS_BLOCKED:
        return QStringLiteral("Der Datenbankserver %1 sperrt diesen Rechner nach zu vielen gescheiterten Verbindungen")
            .arg(server);
    case ER_NOT_SUPPORTED_AUTH_MODE:
    case CR_AUTH_PLUGIN_CANNOT_LOAD:
    case CR_AUTH_PLUGIN_ERR:
        return QStringLiteral("Der Datenbankserver %1 verlangt für %2 ein Anmeldeverfahren, das dieses Programm nicht "
                              "beherrscht")
            .arg(server, quoted(t.user));
    case CR_SSL_CONNECTION_ERROR:
        return QStringLiteral("Die verschlüsselte Verbindung zum Datenbankserver %1 ist gescheitert").arg(server);
    case CR_VERSION_ERROR:
    case CR_SERVER_HANDSHAKE_ERR:
    case CR_MALFORMED_PACKET:
    case CR_CONN_UNKNOWN_PROTOCOL:
        return QStringLiteral("Auf dem Rechner %1 antwortet kein MySQL- oder MariaDB-Server").arg(server);
    case CR_CANT_READ_CHARSET:
        return QStringLiteral("Der Zeichensatz latin1 steht für die Verbindung nicht zur Verfügung");
    case ER_MUST_CHANGE_PASSWORD_LOGIN:
        return expiredPassword(t);
    case ER_ACCOUNT_HAS_BEEN_LOCKED:
        return QStringLiteral("Der Datenbankserver %1 hat das Konto %2 gesperrt").arg(server, quoted(t.user));
    case ER_USER_IS_BLOCKED:
        return QStringLiteral("Der Datenbankserver %1 sperrt %2 nach zu vielen falschen Passwörtern")
            .arg(server, quoted(t.user));
    default:
        return QStringLiteral("Die Anmeldung von %1 am Datenbankserver %2 ist gescheitert").arg(quoted(t.user), server);
    }
}

// Refusals in a session that the server says in English whatever the session's language: its
// German message file lacks them, or a Galera node sends its own text.
std::optional<QString> refusalText(unsigned code, const ConnectionTarget& t)
{
    const QString server = quoted(t.server);
    switch (code) {
    case ER_UNKNOWN_COM_ERROR:
        // What a Galera node says while it is cut off from its cluster or still joining it.
        return QStringLiteral("Die Verbindung zum Datenbankserver %1 ist abgebrochen: der Server ist von seinem "
                              "Cluster getrennt oder noch nicht bereit und nimmt keine Anweisungen an; Ihr nächster "
                              "Befehl baut die Verbindung neu auf")
            .arg(server);
    case ER_ERROR_DURING_COMMIT:
        return QStringLiteral("Der Datenbankserver %1 oder sein Cluster hat die Änderung abgelehnt; sie wurde nicht "
                              "gespeichert")
            .arg(server);
    case ER_STATEMENT_TIMEOUT:
    case mysqlStatementTimeout:
        return QStringLiteral("Der Datenbankserver %1 hat den Schritt abgebrochen: er dauerte länger, als der Server "
                              "einer Anweisung Zeit lässt")
            .arg(server);
    // The option that prevents the program's statements can only be read_only.
    case ER_OPTION_PREVENTS_STATEMENT:
    case ER_READ_ONLY_MODE:
    case ER_INNODB_READ_ONLY:
        return QStringLiteral("Der Datenbankserver %1 läuft nur zum Lesen und nimmt keine Änderungen an").arg(server);
    case ER_DISK_FULL:
    case ER_TEMP_FILE_WRITE_FAILURE:
        return QStringLiteral("Der Datenträger des Datenbankservers %1 ist voll").arg(server);
    case ER_RECORD_FILE_FULL:
    case ER_INDEX_FILE_FULL:
        return QStringLiteral("Auf dem Datenbankserver %1 ist eine Tabelle voll: ihr Datenträger oder ihre "
                              "Höchstgröße ist erreicht")
            .arg(server);
    case ER_MUST_CHANGE_PASSWORD:
        return expiredPassword(t);
    default:
        return std::nullopt;
    }
}

// Whether the server's German message file has a text of its own for the number: the ranges are the
// numbers whose text the file of MariaDB 10.11 leaves as the English one (with numbers never sent
// in between). Numbers after its last one are newer than its translations.
bool hasGermanText(unsigned code)
{
    struct Range {
        unsigned first, last;
    };
    static constexpr Range english[] = {
        {1076, 1076}, {1093, 1093}, {1121, 1121}, {1260, 1260}, {1264, 1264}, {1356, 1356}, {1446, 1446},
        {1503, 1503}, {1506, 1506}, {1568, 1568}, {1624, 1624}, {1633, 1633}, {1651, 1651}, {1661, 1680},
        {1682, 1686}, {1688, 1697}, {1699, 1727}, {1729, 1760}, {1763, 1804}, {1806, 1827}, {1831, 1858},
        {1860, 1943}, {1945, 1956}, {1958, 1978}, {1980, 1982}, {3000, 3008}, {3010, 3060}, {4002, 4024},
        {4026, 4167}, {4169, UINT_MAX},
    };
    // Servers send texts of their own, in English, under the number of the unknown error.
    if (code == ER_UNKNOWN_ERROR)
        return false;
    return std::none_of(std::begin(english), std::end(english),
                        [code](const Range& r) { return code >= r.first && code <= r.last; });
}

QString textOf(unsigned code, const AnsiString& serverText, const ConnectionTarget& t, FailurePhase phase,
               bool timedOut, unsigned timeoutSeconds)
{
    if (timedOut && phase == FailurePhase::Login)
        return loginTimedOut(code, serverText, t, timeoutSeconds);
    if (timedOut)
        return QStringLiteral("Der Datenbankserver %1 hat %2 Sekunden lang nicht geantwortet; die Verbindung wurde "
                              "getrennt")
            .arg(quoted(t.server), QString::number(timeoutSeconds));
    if (std::optional<QString> text = linkText(code, serverText, t, phase))
        return *text;
    if (phase == FailurePhase::Login)
        return *loginText(code, t);
    if (isClientError(code))
        return QStringLiteral("Die Verbindung zum Datenbankserver %1 meldet einen Fehler").arg(quoted(t.server));
    if (std::optional<QString> text = refusalText(code, t))
        return *text;
    if (!hasGermanText(code))
        return QStringLiteral("Der Datenbankserver %1 hat den Schritt abgelehnt: %2").arg(quoted(t.server),
                                                                                          fromAnsi(serverText));
    return fromAnsi(serverText);
}

Exception::Cause causeOf(unsigned code)
{
    switch (code) {
    case ER_NO_REFERENCED_ROW:
    case ER_NO_REFERENCED_ROW_2:
        return Exception::Cause::ReferenceGone;
    case ER_LOCK_DEADLOCK:
        return Exception::Cause::Deadlock;
    default:
        return Exception::Cause::Other;
    }
}

} // namespace

EDatabaseError databaseError(unsigned code, const AnsiString& serverText, const ConnectionTarget& target,
                             FailurePhase phase, bool timedOut, unsigned timeoutSeconds)
{
    return EDatabaseError(withErrorNumber(textOf(code, serverText, target, phase, timedOut, timeoutSeconds), code),
                          code, causeOf(code));
}

bool foundNoServer(unsigned code)
{
    return code == CR_SOCKET_CREATE_ERROR || code == CR_CONNECTION_ERROR || code == CR_CONN_HOST_ERROR
           || code == CR_IPSOCK_ERROR;
}

EDatabaseError nameLookupError(NameFault fault, const ConnectionTarget& target)
{
    const QString name = quoted(target.server);
    QString text;
    switch (fault) {
    case NameFault::Unknown:
        text = unknownName(target);
        break;
    case NameFault::Unanswered:
        text = QStringLiteral("Der Servername %1 konnte nicht nachgeschlagen werden: kein Namensserver hat "
                              "geantwortet")
                   .arg(name);
        break;
    case NameFault::Failed:
        text = QStringLiteral("Der Servername %1 konnte nicht nachgeschlagen werden: die Namensauflösung dieses "
                              "Rechners meldet einen Fehler")
                   .arg(name);
        break;
    }
    return EDatabaseError(withErrorNumber(text, CR_UNKNOWN_HOST), CR_UNKNOWN_HOST);
}

QString withErrorNumber(const QString& text, unsigned code)
{
    // In one step: a "%1" in the text, which may quote the user's data, is no place for the number.
    return QStringLiteral("%1 (Fehler %2)").arg(text, QString::number(code));
}
