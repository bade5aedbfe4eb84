#include "TestDb.h"

#include "Waiting.h"

#include "db/Query.h"
#include "db/Script.h"
#include "sys/Exception.h"

#include <QFile>
#include <QRandomGenerator>

#include <mysql.h>

namespace {

std::string readLine(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("test server not running: no " + path.toStdString());
    return file.readLine().trimmed().toStdString();
}

std::string uniqueSchema()
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = "t_";
    for (char c : std::string(info ? info->name() : "archivina").substr(0, 30))
        name += std::isalnum(static_cast<unsigned char>(c)) ? static_cast<char>(std::tolower(c)) : '_';
    return name + "_" + std::to_string(QRandomGenerator::global()->bounded(1000000));
}

} // namespace

const TestServer& TestServer::get()
{
    static const TestServer server = [] {
        const QString dir = qEnvironmentVariable("ARCHIVINA_TEST_DB_DIR");
        TestServer s;
        s.folder = dir.toStdString();
        s.port = static_cast<unsigned>(std::stoul(readLine(dir + QStringLiteral("/port"))));
        s.password = readLine(dir + QStringLiteral("/password"));
        return s;
    }();
    return server;
}

void ensureDataModule()
{
    if (dat_medium == nullptr)
        dat_medium = new Tdat_medium();
    dat_medium->myc_medium->setPort(TestServer::get().port);
}

void renewDataModule()
{
    delete dat_medium;
    dat_medium = nullptr;
    ensureDataModule();
}

void DbTest::SetUp()
{
    ensureDataModule();
    Script::setStatementErrorHandler([this](const Exception& e) { scriptFailures.push_back(e.message()); });
    if (schema.empty())
        schema = uniqueSchema();
    const TestServer& server = TestServer::get();
    daten.db_stop();
    daten.db_open(server.user, server.password, server.host, "");
    daten.db_create(schema);
    ASSERT_TRUE(scriptFailures.empty()) << scriptFailures.front().toStdString();
    daten.db_open(server.user, server.password, server.host, schema);
}

void DbTest::TearDown()
{
    Script::setStatementErrorHandler({});
    daten.db_stop();
    admin_.reset();
    const TestServer& server = TestServer::get();
    Connection dropper(server.host, "");
    dropper.setPort(server.port);
    dropper.setUsername(server.user);
    dropper.setPassword(server.password);
    dropper.execute("DROP DATABASE IF EXISTS `" + schema + "`");
}

Connection& DbTest::admin()
{
    if (!admin_)
        admin_ = otherPc();
    return *admin_;
}

std::unique_ptr<Connection> DbTest::otherPc() const
{
    const TestServer& server = TestServer::get();
    auto connection = std::make_unique<Connection>(server.host, schema);
    connection->setPort(server.port);
    connection->setUsername(server.user);
    connection->setPassword(server.password);
    return connection;
}

void DbTest::exec(const std::string& sql)
{
    admin().execute(sql);
}

std::vector<SqlRow> DbTest::rows(const std::string& sql)
{
    std::vector<SqlRow> result;
    MYSQL_RES* res = admin().query(sql);
    if (res == nullptr)
        return result;
    const unsigned fields = mysql_num_fields(res);
    while (MYSQL_ROW row = mysql_fetch_row(res)) {
        const unsigned long* lengths = mysql_fetch_lengths(res);
        SqlRow values;
        for (unsigned i = 0; i < fields; ++i)
            values.push_back(row[i] ? std::optional<std::string>(std::string(row[i], lengths[i])) : std::nullopt);
        result.push_back(std::move(values));
    }
    mysql_free_result(res);
    return result;
}

std::optional<std::string> DbTest::scalar(const std::string& sql)
{
    const std::vector<SqlRow> result = rows(sql);
    return result.empty() ? std::nullopt : result.front().front();
}

long long DbTest::count(const std::string& table)
{
    return std::stoll(*scalar("SELECT COUNT(*) FROM `" + schema + "`.`" + table + "`"));
}

DbTest::Lookups DbTest::addLookups()
{
    Lookups keys{};
    exec("INSERT INTO `" + schema + "`.mediumtyp (typ) VALUES ('Buch')");
    keys.typ = std::stoi(*scalar("SELECT LAST_INSERT_ID()"));
    exec("INSERT INTO `" + schema + "`.kategorie (name) VALUES ('Roman')");
    keys.kategorie = std::stoi(*scalar("SELECT LAST_INSERT_ID()"));
    exec("INSERT INTO `" + schema + "`.standort (ort) VALUES ('Regal')");
    keys.standort = std::stoi(*scalar("SELECT LAST_INSERT_ID()"));
    return keys;
}

int32_t DbTest::addMedium(const std::string& titel, const Lookups& lookups,
                          const std::optional<std::string>& autor)
{
    Connection& c = admin();
    exec("INSERT INTO `" + schema + "`.medium (titel, autor, ort_fk, typ_fk, kategorie_fk) VALUES ("
         + c.quote(titel) + ", " + (autor ? c.quote(*autor) : std::string("NULL")) + ", "
         + std::to_string(lookups.standort) + ", " + std::to_string(lookups.typ) + ", "
         + std::to_string(lookups.kategorie) + ")");
    return std::stoi(*scalar("SELECT LAST_INSERT_ID()"));
}

void DbTest::connectProgram(const std::string& schemaName)
{
    const TestServer& server = TestServer::get();
    daten.db_open(server.user, server.password, server.host, schemaName);
}

std::optional<std::string> DbTest::scalarOnProgram(const std::string& sql)
{
    Query query(*dat_medium->myc_medium, {QString::fromStdString(sql)});
    query.open();
    const Field value = query.field(0);
    std::optional<std::string> result;
    if (!value.isNull())
        result = value.asAnsiString();
    query.close();
    return result;
}

bool DbTest::waitUntilWorkingOn(const std::string& connection, const std::string& text)
{
    const std::string atWork = "SELECT COUNT(*) FROM INFORMATION_SCHEMA.PROCESSLIST WHERE ID = " + connection
                               + " AND INFO LIKE " + admin().quote("%" + text + "%");
    return pollUntil([&] { return *scalar(atWork) != "0"; });
}

std::vector<std::string> DbTest::runningStatements(const std::string& likePattern, const std::string& state)
{
    std::vector<std::string> ids;
    for (const SqlRow& statement :
         rows("SELECT ID FROM INFORMATION_SCHEMA.PROCESSLIST WHERE ID <> CONNECTION_ID() AND DB = " + admin().quote(schema)
              + " AND INFO LIKE " + admin().quote(likePattern) + " AND STATE LIKE " + admin().quote(state)))
        ids.push_back(str(statement[0]));
    return ids;
}

int DbTest::killQueries(const std::string& likePattern)
{
    const std::vector<std::string> running = runningStatements(likePattern, "User sleep");
    for (const std::string& id : running)
        exec("KILL QUERY " + id);
    return static_cast<int>(running.size());
}

bool DbTest::killQueryWhenRunning(const std::string& likePattern)
{
    return pollUntil([&] { return killQueries(likePattern) > 0; });
}

void DbTest::slowDown(const std::string& view, const std::string& titel, int seconds)
{
    const std::string whole = view + "_ganz";
    exec("RENAME TABLE `" + schema + "`.`" + view + "` TO `" + schema + "`.`" + whole + "`");
    std::string columns;
    for (const SqlRow& column : rows("SELECT COLUMN_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = '"
                                     + schema + "' AND TABLE_NAME = '" + whole + "' ORDER BY ORDINAL_POSITION")) {
        const std::string name = str(column[0]);
        columns += columns.empty() ? "" : ", ";
        columns += name == "titel" ? "IF(titel = " + admin().quote(titel) + " AND SLEEP(" + std::to_string(seconds)
                                         + ") = 0, titel, titel) AS titel"
                                   : "`" + name + "`";
    }
    exec("CREATE VIEW `" + schema + "`.`" + view + "` AS SELECT " + columns + " FROM `" + schema + "`.`" + whole + "`");
}
