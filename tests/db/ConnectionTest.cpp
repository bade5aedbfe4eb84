#include "TestDb.h"
#include "Waiting.h"

#include "db/HeadStart.h"
#include "sys/Exception.h"

#include <pwd.h>
#include <unistd.h>

#include <set>
#include <thread>

class ConnectionTest : public DbTest {
protected:
    Connection& connection() { return *dat_medium->myc_medium; }
    const TestServer& server() { return TestServer::get(); }
};

TEST_F(ConnectionTest, RefusedLoginKeepsTheSettingsAndFailsAgainOnStart)
{
    const QString refusal = QStringLiteral("Der Datenbankserver „%1“ lehnt die Anmeldung von „%2“ ab: Benutzername "
                                           "oder Passwort stimmt nicht (Fehler 1045)")
                                .arg(QString::fromStdString(server().host), QString::fromStdString(server().user));
    const QString open = failureOf([&] { daten.db_open(server().user, "wrong", server().host, schema); });
    EXPECT_EQ(open, refusal + QStringLiteral(". Datenbankverbindung kann nicht geöffnet werden"));
    EXPECT_FALSE(connection().connected());
    EXPECT_EQ(connection().password(), "wrong");
    EXPECT_EQ(connection().database(), schema);

    const QString start = failureOf([&] { daten.db_start(); });
    EXPECT_EQ(start, refusal + QStringLiteral(". DB kann nicht gestartet werden"));

    std::vector<int32_t> keys;
    const QString implicit = failureOf([&] { daten.get_typ(keys); });
    EXPECT_EQ(implicit, refusal + QStringLiteral(". Type Daten können nicht gelesen werden"));
}

TEST_F(ConnectionTest, OpenWithoutSchemaHasNoDefaultSchema)
{
    daten.db_stop();
    EXPECT_TRUE(daten.db_open(server().user, server().password, server().host, ""));
    const QStringList lines = daten.get_system();
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines[6], QStringLiteral("Schema: "));
}

TEST_F(ConnectionTest, ServerInformationHasSevenLabelledLines)
{
    const QStringList lines = daten.get_system();
    const char* labels[] = {"Version: ", "Aktuelle Zeit: ", "Benutzer: ", "Aktueller Benutzer: ",
                            "Nutzer: ", "Systemnutzer: ", "Schema: "};
    ASSERT_EQ(lines.size(), 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE(lines[i].startsWith(QString::fromUtf8(labels[i]))) << lines[i].toStdString();
    EXPECT_EQ(lines[6], QStringLiteral("Schema: ") + QString::fromStdString(schema));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("Benutzer: root@")));
    const QString time = lines[1].mid(QStringLiteral("Aktuelle Zeit: ").size());
    EXPECT_TRUE(QDateTime::fromString(time, QStringLiteral("dd.MM.yyyy HH:mm:ss")).isValid()
                || QDate::fromString(time, QStringLiteral("dd.MM.yyyy")).isValid()) << time.toStdString();
}

TEST_F(ConnectionTest, AnotherSchemaOnAnOpenConnectionIsSelectedAtOnce)
{
    exec("CREATE DATABASE `" + schema + "_2`");
    exec("CREATE TABLE `" + schema + "_2`.mediumtyp (mediumtyp_pk int, typ varchar(10))");
    exec("INSERT INTO `" + schema + "_2`.mediumtyp VALUES (7, 'anders')");
    connectProgram(schema + "_2");
    EXPECT_TRUE(connection().connected());
    std::vector<int32_t> keys;
    EXPECT_EQ(daten.get_typ(keys), (AnsiStringList{"anders"}));
    EXPECT_EQ(keys, (std::vector<int32_t>{7}));
    exec("DROP DATABASE `" + schema + "_2`");
}

TEST_F(ConnectionTest, StopStartAndCloseOnEitherStateSucceed)
{
    daten.db_start();
    EXPECT_TRUE(connection().connected());
    EXPECT_TRUE(daten.db_close());
    EXPECT_TRUE(daten.db_close());
    daten.db_stop();
    EXPECT_FALSE(connection().connected());
    daten.db_start();
    EXPECT_TRUE(connection().connected());
}

TEST_F(ConnectionTest, AQueryOnAClosedConnectionConnectsWithTheLastSettings)
{
    daten.db_close();
    std::vector<int32_t> keys;
    daten.get_kategorie(keys);
    EXPECT_TRUE(connection().connected());
    EXPECT_EQ(connection().database(), schema);
}

TEST_F(ConnectionTest, ChangedSettingsCloseTheConnectionTheSameDoNot)
{
    connection().setUsername(server().user);
    connection().setServer(server().host);
    EXPECT_TRUE(connection().connected());
    connection().setDatabase("");
    EXPECT_TRUE(connection().connected());
    EXPECT_EQ(connection().database(), "");
    connection().setPassword("other");
    EXPECT_FALSE(connection().connected());
}

TEST_F(ConnectionTest, AFailingReadClosesItsQueryAndTheNextReadWorks)
{
    exec("RENAME TABLE mediumtyp TO mediumtyp_weg");
    std::vector<int32_t> keys;
    const QString message = failureOf([&] { daten.get_typ(keys); });
    EXPECT_TRUE(message.endsWith(QStringLiteral(". Type Daten können nicht gelesen werden"))) << message.toStdString();
    EXPECT_FALSE(dat_medium->qry_typ->active());
    EXPECT_TRUE(keys.empty());
    exec("RENAME TABLE mediumtyp_weg TO mediumtyp");
    EXPECT_EQ(daten.get_typ(keys), (AnsiStringList{""}));
}

TEST_F(ConnectionTest, SwitchingSchemaOrClosingClosesOpenResults)
{
    Query& list = *dat_medium->qry_get_mediumListe;
    daten.liste_open();
    EXPECT_TRUE(list.active());
    exec("CREATE DATABASE `" + schema + "_2`");
    connectProgram(schema + "_2");
    EXPECT_FALSE(list.active());
    connectProgram(schema);
    daten.liste_open();
    daten.db_close();
    EXPECT_FALSE(list.active());
    exec("DROP DATABASE `" + schema + "_2`");
}

TEST_F(ConnectionTest, AStreamingQueryHandsOutOneRowAtATime)
{
    exec("INSERT INTO kategorie (name) VALUES ('a'), ('b'), ('c')");
    Query query(connection(), {QStringLiteral("select name from kategorie order by name")});
    query.setStreaming(true);
    query.open();
    EXPECT_EQ(query.rowCount(), -1);
    QStringList names;
    for (; !query.eof(); query.next())
        names << query.field(0).asString();
    EXPECT_EQ(names, (QStringList{"a", "b", "c"}));
    EXPECT_TRUE(query.field(0).isNull()) << "a streamed row is gone after the end";
    query.close();
    std::vector<int32_t> keys;
    EXPECT_EQ(daten.get_kategorie(keys).size(), 3u) << "the connection is free again";
}

// A data module goes with results open on its connection: a table, a stored result and a streamed
// one, which it has not read to its end. Each lets go of its result while the connection is still
// there, and the server sees the connection end.
TEST_F(ConnectionTest, ADataModuleGoesWithItsResultsOpenAndTheConnectionLast)
{
    const Lookups l = addLookups();
    for (const char* titel : {"Abendland", "Zauberberg", "Zeitreise"})
        addMedium(titel, l);
    auto module = std::make_unique<Tdat_medium>();
    Connection& c = *module->myc_medium;
    c.setServer(server().host);
    c.setPort(server().port);
    c.setUsername(server().user);
    c.setPassword(server().password);
    c.setDatabase(schema);
    std::string id;
    {
        Query connectionId(c, {QStringLiteral("select connection_id()")});
        connectionId.open();
        id = connectionId.field(0).asAnsiString();
    }
    module->myt_standort->open();
    module->qry_typ->open();
    module->qry_get_mediumListe->open();
    ASSERT_TRUE(module->myt_standort->active() && module->qry_typ->active());
    ASSERT_TRUE(module->qry_get_mediumListe->active());
    EXPECT_EQ(module->qry_get_mediumListe->field(1).asString(), QStringLiteral("Abendland"));

    module.reset();
    const std::string onServer = "SELECT COUNT(*) FROM INFORMATION_SCHEMA.PROCESSLIST WHERE ID = " + id;
    EXPECT_TRUE(pollUntil([&] { return *scalar(onServer) == "0"; })) << "the module's connection is still open";
}

TEST_F(ConnectionTest, OpenAfterACreateUsesTheSchemaItIsGiven)
{
    const std::string other = schema + "_b";
    exec("INSERT INTO kategorie (name) VALUES ('hier')");
    // The schema script moves the session to the new schema; the refused second run moves it
    // there too before it finds the catalogue.
    const std::function<void()> creates[] = {
        [&] { daten.db_create(other); },
        [&] { EXPECT_NE(failureOf([&] { daten.db_create(other); }), QStringLiteral("<no failure>")); },
    };
    for (const auto& create : creates) {
        create();
        EXPECT_EQ(scalarOnProgram("SELECT DATABASE()"), other);
        connectProgram(schema);
        EXPECT_EQ(scalarOnProgram("SELECT DATABASE()"), schema);
        std::vector<int32_t> keys;
        EXPECT_EQ(daten.get_kategorie(keys), (AnsiStringList{"hier"}));
    }
    daten.kategorie_in("auch hier");
    EXPECT_EQ(count("kategorie"), 2);
    exec("DROP DATABASE `" + other + "`");
}

TEST_F(ConnectionTest, AnEmptyUserNameIsRefusedAndNeverReplacedByTheLogin)
{
    // An account under every name the client library may take for the login, all with the
    // password given here: a login in place of the empty name would succeed.
    std::set<std::string> logins;
    if (geteuid() == 0)
        logins.insert("root");
    if (const passwd* account = getpwuid(geteuid()))
        logins.insert(account->pw_name);
    for (const char* source : {getlogin(), getenv("USER"), getenv("LOGNAME"), getenv("LOGIN")})
        if (source != nullptr && *source != '\0')
            logins.insert(source);
    std::vector<std::string> made;
    for (const std::string& login : logins) {
        if (login == server().user)
            continue;
        const std::string account = connection().quote(login) + "@'127.0.0.1'";
        exec("CREATE OR REPLACE USER " + account + " IDENTIFIED BY " + connection().quote(server().password));
        exec("GRANT ALL PRIVILEGES ON *.* TO " + account);
        made.push_back(account);
    }
    for (const std::string& login : logins) {
        EXPECT_NO_THROW(daten.db_open(login, server().password, server().host, schema)) << login;
        daten.db_stop();
    }

    const QString refusal = QStringLiteral("Es ist kein Benutzername für die Datenbank angegeben");
    EXPECT_EQ(failureOf([&] { daten.db_open("", server().password, server().host, schema); }),
              refusal + QStringLiteral(". Datenbankverbindung kann nicht geöffnet werden"));
    EXPECT_FALSE(connection().connected());
    std::vector<int32_t> keys;
    EXPECT_EQ(failureOf([&] { daten.get_typ(keys); }), refusal + QStringLiteral(". Type Daten können nicht gelesen werden"));
    EXPECT_EQ(failureOf([&] { daten.db_start(); }), refusal + QStringLiteral(". DB kann nicht gestartet werden"));
    EXPECT_FALSE(connection().connected());
    for (const std::string& account : made)
        exec("DROP USER " + account);
}

TEST_F(ConnectionTest, ASettingWithANulByteIsRefused)
{
    const TestServer& s = server();
    const AnsiString nul(1, '\0');
    struct Case {
        AnsiString user, password, host, schemaName;
        const char* message;
    };
    // Cut at the NUL, each of these would connect: to another account, with a password the
    // settings do not hold, or to another schema.
    const Case cases[] = {
        {s.user + nul + "x", s.password, s.host, schema, "Der Benutzername darf kein Nullzeichen enthalten"},
        {s.user, s.password + nul + "x", s.host, schema, "Das Passwort darf kein Nullzeichen enthalten"},
        {s.user, s.password, s.host + nul + "x", schema, "Der Servername darf kein Nullzeichen enthalten"},
        {s.user, s.password, s.host, schema + nul + "x", "Der Schemaname darf kein Nullzeichen enthalten"},
    };
    for (const Case& c : cases) {
        daten.db_stop();
        EXPECT_EQ(failureOf([&] { daten.db_open(c.user, c.password, c.host, c.schemaName); }),
                  QString::fromUtf8(c.message) + QStringLiteral(". Datenbankverbindung kann nicht geöffnet werden"));
        EXPECT_FALSE(connection().connected()) << c.message;
        for (const AnsiString& setting : {connection().username(), connection().password(), connection().server(),
                                          connection().database()})
            EXPECT_EQ(setting.find('\0'), AnsiString::npos) << c.message;
    }
}

TEST_F(ConnectionTest, AStatementTheServerDropsTheLinkForClosesTheConnection)
{
    const size_t limit = std::stoul(*scalar("SELECT @@max_allowed_packet"));
    const QString message = failureOf([&] { daten.kategorie_in(AnsiString(limit + 1024, 'x')); });
    EXPECT_TRUE(message.endsWith(QStringLiteral(". Neue Kategorie kann nicht in die DB geschrieben werden")))
        << message.left(200).toStdString();
    EXPECT_FALSE(connection().connected()) << message.left(200).toStdString();
    std::vector<int32_t> keys;
    EXPECT_EQ(daten.get_kategorie(keys), (AnsiStringList{""}));
    EXPECT_EQ(count("kategorie"), 0);
}

TEST_F(ConnectionTest, ALinkLostDuringAStatementFailsItAndItIsNotSentAgain)
{
    exec("INSERT INTO mediumtyp (typ) VALUES ('langsam')");
    // A read that takes its time.
    exec("RENAME TABLE mediumtyp TO mediumtyp_daten");
    exec("CREATE VIEW mediumtyp AS SELECT mediumtyp_pk, typ FROM mediumtyp_daten WHERE SLEEP(10) = 0");
    const std::string id = *scalarOnProgram("SELECT CONNECTION_ID()");
    // The link goes while the server works on the read.
    std::thread killer([&] {
        EXPECT_TRUE(waitUntilWorkingOn(id, "mediumtyp")) << "the read never reached the server";
        exec("KILL CONNECTION " + id);
    });
    std::vector<int32_t> keys;
    const QString message = failureOf([&] { daten.get_typ(keys); });
    killer.join();
    // Sent again on a new link, the read would have succeeded. The link ends before or after the
    // server says why.
    const QString server = QString::fromStdString(TestServer::get().host);
    const QString suffix = QStringLiteral(". Type Daten können nicht gelesen werden");
    EXPECT_TRUE(
        (QStringList{QStringLiteral("Die Verbindung zum Datenbankserver „%1“ ist abgebrochen (Fehler 2013)").arg(server) + suffix,
                     QStringLiteral("Die Verbindung wurde am Datenbankserver „%1“ beendet (Fehler 1927)").arg(server) + suffix})
            .contains(message))
        << message.toStdString();
    EXPECT_FALSE(connection().connected());
    exec("DROP VIEW mediumtyp");
    exec("RENAME TABLE mediumtyp_daten TO mediumtyp");
    EXPECT_EQ(daten.get_typ(keys), (AnsiStringList{"langsam"}));
}

// A list sent ahead that the program does not read as it is: another statement first, or the
// connection closed while the server still works on it. The statement is cut off at once rather
// than waited for (the view would keep the server busy far beyond the tests' deadline), and the
// connection works on as if nothing had gone ahead.
TEST_F(ConnectionTest, AListSentAheadAndNotReadIsCutOff)
{
    const Lookups l = addLookups();
    addMedium("Langsam", l);
    slowDown("medlist", "Langsam", 3600);
    for (const bool otherStatementFirst : {true, false}) {
        SCOPED_TRACE(otherStatementFirst ? "another statement first" : "closed");
        daten.db_stop();
        LinkSettings settings;
        settings.server = server().host;
        settings.username = server().user;
        settings.password = server().password;
        settings.database = schema;
        settings.port = server().port;
        daten.take_list_ahead(daten.send_list_ahead(settings));
        EXPECT_TRUE(daten.list_ahead());
        ASSERT_TRUE(pollUntil([&] { return !runningStatements("%from medlist%").empty(); }));
        if (otherStatementFirst) {
            std::vector<int32_t> keys;
            EXPECT_EQ(daten.get_typ(keys), AnsiStringList{"Buch"});
        } else {
            daten.db_close();
        }
        EXPECT_FALSE(daten.list_ahead());
    }
    daten.db_open(server().user, server().password, server().host, schema);
    EXPECT_EQ(*scalarOnProgram("SELECT DATABASE()"), schema);
    // The server sleeps on for a client that has gone until it next looks; dropping the schema
    // would wait for that.
    killQueries("%from medlist%");
}
