#include "Link.h"

#include <mysql.h>

#include <cerrno>
#include <string_view>

namespace {

ConnectionTarget targetOf(const LinkSettings& s)
{
    // The client library takes the name localhost for its local socket, by default this one.
    const bool local = s.server == "localhost";
    return {s.server, local ? AnsiString(MARIADB_UNIX_ADDR) : AnsiString(), s.port, s.username, s.database};
}

} // namespace

void refuseCutSetting(LinkSetting setting, const AnsiString& value)
{
    if (value.find('\0') == AnsiString::npos)
        return;
    switch (setting) {
    case LinkSetting::Server:
        throw EDatabaseError(QStringLiteral("Der Servername darf kein Nullzeichen enthalten"), 0);
    case LinkSetting::Username:
        throw EDatabaseError(QStringLiteral("Der Benutzername darf kein Nullzeichen enthalten"), 0);
    case LinkSetting::Password:
        throw EDatabaseError(QStringLiteral("Das Passwort darf kein Nullzeichen enthalten"), 0);
    case LinkSetting::Database:
        throw EDatabaseError(QStringLiteral("Der Schemaname darf kein Nullzeichen enthalten"), 0);
    }
}

void refuseCutSettings(const LinkSettings& s)
{
    refuseCutSetting(LinkSetting::Username, s.username);
    refuseCutSetting(LinkSetting::Password, s.password);
    refuseCutSetting(LinkSetting::Server, s.server);
    refuseCutSetting(LinkSetting::Database, s.database);
}

MYSQL* openLink(const LinkSettings& s)
{
    // With an empty name the client library would log in as the operating system's user
    // instead, an account the settings do not name.
    if (s.username.empty())
        throw EDatabaseError(QStringLiteral("Es ist kein Benutzername für die Datenbank angegeben"), 0);
    MYSQL* link = mysql_init(nullptr);
    if (link == nullptr)
        throw EDatabaseError(QStringLiteral("Speicher für die Datenbankverbindung fehlt"), 0);
    mysql_optionsv(link, MYSQL_OPT_CONNECT_TIMEOUT, &s.connectTimeout);
    mysql_optionsv(link, MYSQL_OPT_READ_TIMEOUT, &s.ioTimeout);
    mysql_optionsv(link, MYSQL_OPT_WRITE_TIMEOUT, &s.ioTimeout);
    mysql_optionsv(link, MYSQL_SET_CHARSET_NAME, "latin1");
    const my_bool noReconnect = 0;
    mysql_optionsv(link, MYSQL_OPT_RECONNECT, &noReconnect);
    // Lets a ServerWait keep the windows alive while a statement waits; blocking calls stay as they are.
    mysql_optionsv(link, MYSQL_OPT_NONBLOCK, 0);
    const char* database = s.database.empty() ? nullptr : s.database.c_str();
    // An update reports the rows it found, so that one that found none is told from one that
    // found its row unchanged.
    if (mysql_real_connect(link, s.server.c_str(), s.username.c_str(), s.password.c_str(), database, s.port, nullptr,
                           CLIENT_FOUND_ROWS)
        == nullptr) {
        EDatabaseError error = failureOf(link, s, FailurePhase::Login);
        mysql_close(link);
        throw error;
    }
    // The server's own texts in German where it has them; a server without them keeps its own,
    // and the program's texts still cover the link, the login and the locks.
    static constexpr std::string_view german = "SET lc_messages = 'de_DE'";
    mysql_real_query(link, german.data(), german.size());
    return link;
}

EDatabaseError failureOf(MYSQL* link, const LinkSettings& s, FailurePhase phase)
{
    // A login that timed out found no server; a statement that did found one that stopped answering.
    const bool timedOut = phase == FailurePhase::Session && errno == ETIMEDOUT;
    return databaseError(mysql_errno(link), mysql_error(link), targetOf(s), phase, timedOut, s.ioTimeout);
}
