#include "Connection.h"

#include "DatabaseError.h"
#include "ServerWait.h"
#include "sys/Exception.h"

#include <errmsg.h>
#include <mysql.h>
#include <mysqld_error.h>

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <limits>

namespace {

// The client library cuts a setting at its first NUL byte and would use what is left.
void refuseNul(const AnsiString& value, const char* message)
{
    if (value.find('\0') != AnsiString::npos)
        throw EDatabaseError(QString::fromUtf8(message), 0);
}

// Server errors after which the server closes the link itself.
bool endsTheLink(unsigned code)
{
    switch (code) {
    case ER_SERVER_SHUTDOWN:
    case ER_ABORTING_CONNECTION:
    case ER_NEW_ABORTING_CONNECTION:
    case ER_CONNECTION_KILLED:
    case ER_NET_PACKET_TOO_LARGE:
    case ER_NET_FCNTL_ERROR:
    case ER_NET_PACKETS_OUT_OF_ORDER:
    case ER_NET_UNCOMPRESS_ERROR:
    case ER_NET_READ_ERROR:
    case ER_NET_READ_INTERRUPTED:
    case ER_NET_ERROR_ON_WRITE:
    case ER_NET_WRITE_INTERRUPTED:
        return true;
    default:
        return false;
    }
}

} // namespace

Connection::Connection(AnsiString server, AnsiString database)
    : server_(std::move(server)), database_(std::move(database))
{
}

Connection::~Connection()
{
    close();
}

void Connection::setServer(const AnsiString& server)
{
    refuseNul(server, "Der Servername darf kein Nullzeichen enthalten");
    if (server == server_)
        return;
    close();
    server_ = server;
}

void Connection::setUsername(const AnsiString& username)
{
    refuseNul(username, "Der Benutzername darf kein Nullzeichen enthalten");
    if (username == username_)
        return;
    close();
    username_ = username;
}

void Connection::setPassword(const AnsiString& password)
{
    refuseNul(password, "Das Passwort darf kein Nullzeichen enthalten");
    if (password == password_)
        return;
    close();
    password_ = password;
}

void Connection::setDatabase(const AnsiString& database)
{
    refuseNul(database, "Der Schemaname darf kein Nullzeichen enthalten");
    database_ = database;
    if (!connected() || database.empty())
        return;
    closeDataSets();
    // Cutting off a stream may have closed the link; the next use connects to the new schema.
    if (!connected())
        return;
    if (mysql_select_db(ready(), database.c_str()) != 0)
        fail();
}

void Connection::setPort(unsigned port)
{
    if (port == port_)
        return;
    close();
    port_ = port;
}

void Connection::setIoTimeout(unsigned seconds)
{
    if (seconds == ioTimeout_)
        return;
    close();
    ioTimeout_ = seconds;
}

void Connection::open()
{
    if (connected() && !hungUp())
        return;
    if (connected())
        dropHungUpLink();
    else if (transaction_ != TransactionKind::None)
        raiseTransactionLost(transaction_);
    connect();
}

MYSQL* Connection::ready()
{
    open();
    // The client library leaves ETIMEDOUT in errno when a wait for the server runs out; a value
    // from before this exchange must not count.
    errno = 0;
    return handle_;
}

void Connection::connect()
{
    // With an empty name the client library would log in as the operating system's user
    // instead, an account the settings do not name.
    if (username_.empty())
        throw EDatabaseError(QStringLiteral("Es ist kein Benutzername für die Datenbank angegeben"), 0);
    MYSQL* handle = mysql_init(nullptr);
    if (handle == nullptr)
        throw EDatabaseError(QStringLiteral("Speicher für die Datenbankverbindung fehlt"), 0);
    const unsigned connectTimeout = connectTimeoutSeconds;
    mysql_optionsv(handle, MYSQL_OPT_CONNECT_TIMEOUT, &connectTimeout);
    mysql_optionsv(handle, MYSQL_OPT_READ_TIMEOUT, &ioTimeout_);
    mysql_optionsv(handle, MYSQL_OPT_WRITE_TIMEOUT, &ioTimeout_);
    mysql_optionsv(handle, MYSQL_SET_CHARSET_NAME, "latin1");
    const my_bool noReconnect = 0;
    mysql_optionsv(handle, MYSQL_OPT_RECONNECT, &noReconnect);
    // Lets a ServerWait keep the windows alive while a statement waits; blocking calls stay as they are.
    mysql_optionsv(handle, MYSQL_OPT_NONBLOCK, 0);
    const char* database = database_.empty() ? nullptr : database_.c_str();
    // An update reports the rows it found, so that one that found none is told from one that
    // found its row unchanged.
    if (mysql_real_connect(handle, server_.c_str(), username_.c_str(), password_.c_str(), database, port_, nullptr,
                           CLIENT_FOUND_ROWS)
        == nullptr) {
        EDatabaseError error = failureOf(handle, FailurePhase::Login);
        mysql_close(handle);
        throw error;
    }
    handle_ = handle;
    // The server's own texts in German where it has them; a server without them keeps its own,
    // and the program's texts still cover the link, the login and the locks.
    static constexpr std::string_view german = "SET lc_messages = 'de_DE'";
    mysql_real_query(handle_, german.data(), german.size());
}

ConnectionTarget Connection::target() const
{
    // The client library takes the name localhost for its local socket, by default this one.
    const bool local = server_ == "localhost";
    return {server_, local ? AnsiString(MARIADB_UNIX_ADDR) : AnsiString(), port_, username_, database_};
}

EDatabaseError Connection::failureOf(MYSQL* handle, FailurePhase phase) const
{
    // A login that timed out found no server; a statement that did found one that stopped answering.
    const bool timedOut = phase == FailurePhase::Session && errno == ETIMEDOUT;
    return databaseError(mysql_errno(handle), mysql_error(handle), target(), phase, timedOut, ioTimeout_);
}

void Connection::close()
{
    // A stream cut off while the data sets close asks for this again.
    if (!connected() || closing_)
        return;
    closing_ = true;
    struct Done {
        bool& closing;
        ~Done() { closing = false; }
    } done{closing_};
    closeDataSets();
    mysql_close(handle_);
    handle_ = nullptr;
}

void Connection::setConnected(bool connected)
{
    if (connected)
        open();
    else
        close();
}

MYSQL_RES* Connection::query(const std::string& sql, Fetch fetch)
{
    if (stream_ != nullptr)
        stream_->close();
    const std::optional<int> sent = sendStatement(ready(), sql);
    if (!sent) {
        close();
        throw EAbort();
    }
    if (*sent != 0)
        fail();
    MYSQL_RES* result = fetch == Fetch::Store ? mysql_store_result(handle_) : mysql_use_result(handle_);
    if (result == nullptr && mysql_field_count(handle_) != 0)
        fail();
    return result;
}

Connection::Outcome Connection::execute(const std::string& sql)
{
    if (MYSQL_RES* result = query(sql)) {
        mysql_free_result(result);
        return {};
    }
    return {mysql_affected_rows(handle_), mysql_insert_id(handle_)};
}

int32_t Connection::Outcome::newKey() const
{
    if (insertedKey == 0 || insertedKey > uint64_t(std::numeric_limits<int32_t>::max()))
        throw Exception(QStringLiteral("Der Server hat für die neue Zeile keinen gültigen Schlüssel vergeben"));
    return static_cast<int32_t>(insertedKey);
}

void Connection::freeResult(MYSQL_RES* result, bool readToEnd)
{
    // Cut off: the server would otherwise send every remaining row first. A link the server
    // hung up has nothing more to send.
    const bool cut = !readToEnd && connected() && !hungUp();
    if (cut)
        mariadb_cancel(handle_);
    mysql_free_result(result);
    if (cut)
        close();
}

void Connection::raiseIfFailed()
{
    if (connected() && mysql_errno(handle_) != 0)
        fail();
}

std::string Connection::quote(std::string_view text)
{
    open();
    std::string escaped(text.size() * 2 + 1, '\0');
    const unsigned long length =
        mysql_real_escape_string(handle_, escaped.data(), text.data(), text.size());
    escaped.resize(length);
    return '\'' + escaped + '\'';
}

// Read committed: a change locks the rows it touches and not the gaps beside them, so two PCs that
// change the keywords of neighbouring media never wait for each other.
void Connection::startTransaction()
{
    execute("SET TRANSACTION ISOLATION LEVEL READ COMMITTED");
    execute("START TRANSACTION");
    transaction_ = TransactionKind::Change;
}

void Connection::startSnapshot()
{
    // Only repeatable read keeps one view for the whole transaction, whatever the server's default.
    execute("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ");
    execute("START TRANSACTION WITH CONSISTENT SNAPSHOT, READ ONLY");
    transaction_ = TransactionKind::Snapshot;
}

void Connection::commit()
{
    execute("COMMIT");
    transaction_ = TransactionKind::None;
}

void Connection::rollback()
{
    transaction_ = TransactionKind::None;
    if (connected())
        execute("ROLLBACK");
}

void Connection::attach(DataSetLink* dataSet, bool streaming)
{
    if (std::find(dataSets_.begin(), dataSets_.end(), dataSet) == dataSets_.end())
        dataSets_.push_back(dataSet);
    if (streaming)
        stream_ = dataSet;
}

void Connection::detach(DataSetLink* dataSet)
{
    std::erase(dataSets_, dataSet);
    if (stream_ == dataSet)
        stream_ = nullptr;
}

// Whether the link is gone: ended by the client library, or hung up by the server. Nothing
// is ever due from an idle server, so its end of the stream shows that it closed the link.
bool Connection::hungUp() const
{
    pollfd link{mysql_get_socket(handle_), POLLIN | POLLRDHUP, 0};
    if (link.fd < 0)
        return true;
    return poll(&link, 1, 0) > 0 && (link.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)) != 0;
}

bool Connection::inTransaction() const
{
    unsigned status = 0;
    mariadb_get_infov(handle_, MARIADB_CONNECTION_SERVER_STATUS, &status);
    return (status & SERVER_STATUS_IN_TRANS) != 0;
}

// Nothing of the next statement has left yet, so a new link may carry it, unless a transaction
// was open on the old one: the server has undone its changes, and going on would write the rest;
// a snapshot's later reads would no longer see what its earlier ones saw. Rows held in memory stay
// valid; only a result still read from the old link goes with it.
void Connection::dropHungUpLink()
{
    // A transaction begun other than through this connection counts as a change.
    const TransactionKind lost = transaction_ != TransactionKind::None ? transaction_
                                 : inTransaction()                     ? TransactionKind::Change
                                                                       : TransactionKind::None;
    if (lost != TransactionKind::None) {
        // Closing ends the transaction's owners, which forget what it was.
        close();
        raiseTransactionLost(lost);
    }
    closeDataSets(true);
    mysql_close(handle_);
    handle_ = nullptr;
}

void Connection::raiseTransactionLost(TransactionKind lost)
{
    if (lost == TransactionKind::Snapshot)
        throw EDatabaseError(withErrorNumber(QStringLiteral("Die Verbindung zur Datenbank ist während des Lesens "
                                                            "abgebrochen; bitte noch einmal versuchen"),
                                             CR_SERVER_GONE_ERROR),
                             CR_SERVER_GONE_ERROR);
    throw EDatabaseError(withErrorNumber(QStringLiteral("Die Verbindung zur Datenbank ist während einer Änderung "
                                                        "abgebrochen; die Änderung wurde nicht gespeichert"),
                                         CR_SERVER_GONE_ERROR),
                         CR_SERVER_GONE_ERROR);
}

void Connection::fail()
{
    EDatabaseError error = failureOf(handle_, FailurePhase::Session);
    if (hungUp() || endsTheLink(error.errorCode()))
        close();
    throw error;
}

void Connection::closeDataSets(bool linkReadersOnly)
{
    // Closing detaches, so work on a copy.
    const std::vector<DataSetLink*> open = dataSets_;
    for (DataSetLink* dataSet : open)
        if (!linkReadersOnly || dataSet->readsFromLink())
            dataSet->close();
}
