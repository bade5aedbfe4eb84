#include "Connection.h"

#include "ServerWait.h"
#include "sys/Exception.h"

#include <errmsg.h>
#include <mysql.h>

#include <algorithm>

namespace {

EDatabaseError errorOf(MYSQL* handle)
{
    return EDatabaseError(fromAnsi(mysql_error(handle)), mysql_errno(handle));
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
    if (server == server_)
        return;
    close();
    server_ = server;
}

void Connection::setUsername(const AnsiString& username)
{
    if (username == username_)
        return;
    close();
    username_ = username;
}

void Connection::setPassword(const AnsiString& password)
{
    if (password == password_)
        return;
    close();
    password_ = password;
}

void Connection::setDatabase(const AnsiString& database)
{
    if (database == database_)
        return;
    database_ = database;
    if (!connected() || database.empty())
        return;
    closeDataSets();
    // Cutting off a stream may have closed the link; the next use connects to the new schema.
    if (!connected())
        return;
    if (mysql_select_db(handle_, database.c_str()) != 0)
        raiseError();
}

void Connection::setPort(unsigned port)
{
    if (port == port_)
        return;
    close();
    port_ = port;
}

void Connection::open()
{
    if (connected())
        return;
    MYSQL* handle = mysql_init(nullptr);
    if (handle == nullptr)
        throw EDatabaseError(QStringLiteral("Speicher für die Datenbankverbindung fehlt"), 0);
    const unsigned timeout = connectTimeoutSeconds;
    mysql_optionsv(handle, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
    mysql_optionsv(handle, MYSQL_SET_CHARSET_NAME, "latin1");
    const my_bool noReconnect = 0;
    mysql_optionsv(handle, MYSQL_OPT_RECONNECT, &noReconnect);
    // Lets a ServerWait keep the windows alive while a statement waits; blocking calls stay as they are.
    mysql_optionsv(handle, MYSQL_OPT_NONBLOCK, 0);
    const char* database = database_.empty() ? nullptr : database_.c_str();
    if (mysql_real_connect(handle, server_.c_str(), username_.c_str(), password_.c_str(), database,
                           port_, nullptr, 0) == nullptr) {
        EDatabaseError error = errorOf(handle);
        mysql_close(handle);
        throw error;
    }
    handle_ = handle;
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
    open();
    const std::optional<int> sent = sendStatement(handle_, sql);
    if (!sent) {
        close();
        throw EAbort();
    }
    if (*sent != 0)
        raiseError();
    MYSQL_RES* result = fetch == Fetch::Store ? mysql_store_result(handle_) : mysql_use_result(handle_);
    if (result == nullptr && mysql_field_count(handle_) != 0)
        raiseError();
    return result;
}

void Connection::execute(const std::string& sql)
{
    if (MYSQL_RES* result = query(sql))
        mysql_free_result(result);
}

void Connection::freeResult(MYSQL_RES* result, bool readToEnd)
{
    if (readToEnd || !connected()) {
        mysql_free_result(result);
        return;
    }
    mariadb_cancel(handle_);
    mysql_free_result(result);
    close();
}

void Connection::raiseIfFailed()
{
    if (connected() && mysql_errno(handle_) != 0)
        raiseError();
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

uint64_t Connection::lastInsertId() const
{
    return connected() ? mysql_insert_id(handle_) : 0;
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

void Connection::raiseError()
{
    EDatabaseError error = errorOf(handle_);
    // A lost link is closed, so the next use connects again with the stored settings.
    const unsigned code = error.errorCode();
    if (code == CR_SERVER_GONE_ERROR || code == CR_SERVER_LOST || code == CR_CONNECTION_ERROR
        || code == CR_CONN_HOST_ERROR)
        close();
    throw error;
}

void Connection::closeDataSets()
{
    // Closing detaches, so work on a copy.
    const std::vector<DataSetLink*> open = dataSets_;
    for (DataSetLink* dataSet : open)
        dataSet->close();
}
