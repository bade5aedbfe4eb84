#pragma once

#include "sys/AnsiText.h"
#include "sys/Exception.h"

// What a failure of the database names for the user: the server the connection goes to, the
// socket it takes for the local one, its port, the user and the schema.
struct ConnectionTarget {
    AnsiString server;
    AnsiString socket;
    unsigned port = 0;
    AnsiString user;
    AnsiString schema;
};

// Where the failure came: while logging in, the server still speaks its own language; once in a
// session, it speaks German if it can.
enum class FailurePhase { Login, Session };

// A failure of the server or the client library as the program's exception, in German and ending
// with its error number. The client library's own sentences are English whatever the server
// speaks, and some of the server's stay English too, so every failure of the link, of the login
// and of locks gets a text of the program's own, and so do the server's refusals that a user of a
// shared catalogue meets in English: a cluster node that takes no statements or refuses a change,
// the time limit, a read-only server, a full disk or table. Any other refusal that the server has
// no German text for is said as a refusal, with the server's text after it; the rest keep the
// server's German text. `timedOut`: the wait for the server ran out: the connect timeout while
// logging in, the I/O timeout in a session (`timeoutSeconds` is the one that ran out).
EDatabaseError databaseError(unsigned code, const AnsiString& serverText, const ConnectionTarget& target,
                             FailurePhase phase, bool timedOut, unsigned timeoutSeconds);

// Whether a failure of the link found no server to speak to: nothing took the connection.
bool foundNoServer(unsigned code);

// Why looking up the server's name found no address: the name servers do not know the name, none
// of them answered, or the resolver failed otherwise.
enum class NameFault { Unknown, Unanswered, Failed };
// The failure of a login whose server name found no address, as the program's exception: German,
// naming the server as the settings do, with the client library's number for an unknown server.
EDatabaseError nameLookupError(NameFault fault, const ConnectionTarget& target);

// The error number at the end of a failure's text, as the user reads it.
QString withErrorNumber(const QString& text, unsigned code);
