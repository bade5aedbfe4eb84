#include "Link.h"

#include "AddressRace.h"
#include "NameLookup.h"

#include <errmsg.h>
#include <mysql.h>

#include <cerrno>
#include <chrono>
#include <string_view>
#include <vector>

namespace {

// The client library takes the name localhost, and no name, for its local socket.
bool isLocal(const LinkSettings& s)
{
    return s.server.empty() || s.server == "localhost";
}

ConnectionTarget targetOf(const LinkSettings& s)
{
    return {s.server, isLocal(s) ? AnsiString(MARIADB_UNIX_ADDR) : AnsiString(), s.port, s.username, s.database};
}

// A link as the program's one connection uses it: without a prompt, in latin1 so Windows-1252
// bytes pass unchanged, without reconnecting by itself.
OwnedLink newLink(const LinkSettings& s)
{
    OwnedLink link(mysql_init(nullptr));
    if (link == nullptr)
        throw EDatabaseError(QStringLiteral("Speicher für die Datenbankverbindung fehlt"), 0);
    mysql_optionsv(link.get(), MYSQL_OPT_CONNECT_TIMEOUT, &s.connectTimeout);
    mysql_optionsv(link.get(), MYSQL_OPT_READ_TIMEOUT, &s.ioTimeout);
    mysql_optionsv(link.get(), MYSQL_OPT_WRITE_TIMEOUT, &s.ioTimeout);
    mysql_optionsv(link.get(), MYSQL_SET_CHARSET_NAME, "latin1");
    const my_bool noReconnect = 0;
    mysql_optionsv(link.get(), MYSQL_OPT_RECONNECT, &noReconnect);
    // The login races several addresses on this thread, and a ServerWait keeps the windows alive
    // while a statement waits; blocking calls stay as they are. The library's calls then run on a
    // stack of its own, which the login's authentication plugins (key exchange included) share:
    // four times the library's default leaves them room.
    const size_t stackSize = 256 * 1024;
    mysql_optionsv(link.get(), MYSQL_OPT_NONBLOCK, &stackSize);
    return link;
}

EDatabaseError loginFailure(const RaceOutcome& race, const LinkSettings& s)
{
    // Without an attempt the deadline passed before the first address could be tried.
    const unsigned code = race.failed != nullptr ? mysql_errno(race.failed.get()) : CR_CONNECTION_ERROR;
    const AnsiString libraryText = race.failed != nullptr ? mysql_error(race.failed.get()) : "";
    return databaseError(code, libraryText, targetOf(s), FailurePhase::Login, race.timedOut, s.connectTimeout);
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
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(s.connectTimeout);
    std::vector<std::string> hosts{s.server};
    if (!isLocal(s)) {
        NameLookup found = lookUpName(s.server, deadline);
        if (found.fault)
            throw nameLookupError(*found.fault, targetOf(s));
        hosts = std::move(found.addresses);
    }
    // An update reports the rows it found, so that one that found none is told from one that
    // found its row unchanged.
    const LoginAccount account{s.username.c_str(), s.password.c_str(),
                               s.database.empty() ? nullptr : s.database.c_str(), s.port, CLIENT_FOUND_ROWS};
    RaceOutcome race = loginAtFirstAnswer(hosts, account, deadline, [&] { return newLink(s); });
    if (race.link == nullptr)
        throw loginFailure(race, s);
    // The server's own texts in German where it has them; a server without them keeps its own,
    // and the program's texts still cover the link, the login and the locks.
    static constexpr std::string_view german = "SET lc_messages = 'de_DE'";
    mysql_real_query(race.link.get(), german.data(), german.size());
    return race.link.release();
}

EDatabaseError failureOf(MYSQL* link, const LinkSettings& s)
{
    // A statement that timed out found a server that stopped answering.
    const bool timedOut = errno == ETIMEDOUT;
    return databaseError(mysql_errno(link), mysql_error(link), targetOf(s), FailurePhase::Session, timedOut,
                         s.ioTimeout);
}
