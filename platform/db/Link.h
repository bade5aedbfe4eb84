#pragma once

#include "DatabaseError.h"
#include "sys/AnsiText.h"

struct st_mysql;

// What a link to the server is opened with: the connection's settings.
struct LinkSettings {
    static constexpr unsigned defaultPort = 3306;
    // For a whole login: the name's lookup and every address of it.
    static constexpr unsigned defaultConnectTimeoutSeconds = 15;
    // How long a statement may wait for the server to take it or to answer: far longer than any
    // sort of a large catalogue takes, yet a server that stopped answering ends the call.
    static constexpr unsigned defaultIoTimeoutSeconds = 300;

    AnsiString server;
    AnsiString username;
    AnsiString password;
    AnsiString database;
    unsigned port = defaultPort;
    unsigned connectTimeout = defaultConnectTimeoutSeconds;
    unsigned ioTimeout = defaultIoTimeoutSeconds;
};

// The client library cuts a setting at its first NUL byte and would use what is left: such a
// setting is refused, by the connection and by the head start alike.
enum class LinkSetting { Server, Username, Password, Database };
void refuseCutSetting(LinkSetting setting, const AnsiString& value);
void refuseCutSettings(const LinkSettings& settings);

// Opens a link with the settings, as the program's one connection uses it: without a prompt, in
// latin1 so Windows-1252 bytes pass unchanged, without reconnecting by itself, the server's texts
// asked for in German. The server's name is looked up, and its addresses tried, within one connect
// timeout; the first address that answers is taken. Fails with the program's German text for the
// login's failure, which names the server as the settings do.
st_mysql* openLink(const LinkSettings& settings);

// The failure the client library reports for a logged-in link, in the program's words.
EDatabaseError failureOf(st_mysql* link, const LinkSettings& settings);
