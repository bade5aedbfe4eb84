#include "Connection.h"

#include "HeadStart.h"
#include "ServerWait.h"
#include "sys/Exception.h"

#include <errmsg.h>
#include <mysql.h>
#include <mysqld_error.h>

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <utility>

namespace {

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
    // Not ended by the server, but a Galera node that takes no statements: the next command tries
    // on a new link, which finds it back in its cluster or fails on its own.
    case ER_UNKNOWN_COM_ERROR:
        return true;
    default:
        return false;
    }
}

} // namespace

Connection::Connection(AnsiString server, AnsiString database)
{
    settings_.server = std::move(server);
    settings_.database = std::move(database);
}

Connection::~Connection()
{
    close();
}

void Connection::setServer(const AnsiString& server)
{
    refuseCutSetting(LinkSetting::Server, server);
    if (server == settings_.server)
        return;
    close();
    settings_.server = server;
}

void Connection::setUsername(const AnsiString& username)
{
    refuseCutSetting(LinkSetting::Username, username);
    if (username == settings_.username)
        return;
    close();
    settings_.username = username;
}

void Connection::setPassword(const AnsiString& password)
{
    refuseCutSetting(LinkSetting::Password, password);
    if (password == settings_.password)
        return;
    close();
    settings_.password = password;
}

void Connection::setDatabase(const AnsiString& database)
{
    refuseCutSetting(LinkSetting::Database, database);
    // The head start's session stands on the schema it was opened with.
    if (headStart_ != nullptr && database == settings_.database)
        return;
    headStart_.reset();
    settings_.database = database;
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
    changeLinkNumber(settings_.port, port);
}

void Connection::setConnectTimeout(unsigned seconds)
{
    changeLinkNumber(settings_.connectTimeout, seconds);
}

void Connection::setIoTimeout(unsigned seconds)
{
    changeLinkNumber(settings_.ioTimeout, seconds);
}

void Connection::changeLinkNumber(unsigned& setting, unsigned value)
{
    if (value == setting)
        return;
    close();
    setting = value;
}

void Connection::takeHeadStart(std::unique_ptr<HeadStart> headStart)
{
    close();
    settings_ = headStart->settings();
    headStart_ = std::move(headStart);
}

bool Connection::hasHeadStart(const std::string& statement) const
{
    return headStart_ != nullptr && headStart_->statement() == statement;
}

MYSQL_RES* Connection::headStartAnswer(Fetch fetch)
{
    open();
    HeadStart::Outcome outcome = std::exchange(headStart_, nullptr)->takeOver();
    handle_ = outcome.link;
    if (outcome.failure)
        fail(std::move(*outcome.failure));
    errno = 0;
    if (mysql_read_query_result(handle_) != 0)
        fail();
    return resultOf(fetch);
}

void Connection::setHeadStartAside()
{
    if (headStart_ == nullptr)
        return;
    open();
    headStart_.reset();
}

void Connection::open()
{
    // The head start was this connection's login. Until its answer is read, the link is its own.
    if (headStart_ != nullptr) {
        try {
            headStart_->checkLink();
        } catch (...) {
            headStart_.reset();
            throw;
        }
        return;
    }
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
    handle_ = openLink(settings_);
}

void Connection::close()
{
    // A head start nobody read is cut off.
    headStart_.reset();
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
    if (hasHeadStart(sql))
        return headStartAnswer(fetch);
    setHeadStartAside();
    if (stream_ != nullptr)
        stream_->close();
    const std::optional<int> sent = sendStatement(ready(), sql);
    if (!sent) {
        close();
        throw EAbort();
    }
    if (*sent != 0)
        fail();
    return resultOf(fetch);
}

MYSQL_RES* Connection::resultOf(Fetch fetch)
{
    errno = 0;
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
    if (handle_ != nullptr && mysql_errno(handle_) != 0)
        fail();
}

std::string Connection::quote(std::string_view text)
{
    // Quoting precedes another statement than the head start's.
    setHeadStartAside();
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
    fail(failureOf(handle_, settings_));
}

void Connection::fail(EDatabaseError error)
{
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
