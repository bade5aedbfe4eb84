#include "TestDb.h"

#include "sys/Exception.h"

class ConnectionTest : public DbTest {
protected:
    Connection& connection() { return *dat_medium->myc_medium; }
    const TestServer& server() { return TestServer::get(); }
};

TEST_F(ConnectionTest, RefusedLoginKeepsTheSettingsAndFailsAgainOnStart)
{
    const QString open = failureOf([&] { daten.db_open(server().user, "wrong", server().host, schema); });
    EXPECT_TRUE(open.contains(QStringLiteral("Access denied"))) << open.toStdString();
    EXPECT_TRUE(open.endsWith(QStringLiteral(". Datenbankverbindung kann nicht geöffnet werden"))) << open.toStdString();
    EXPECT_FALSE(connection().connected());
    EXPECT_EQ(connection().password(), "wrong");
    EXPECT_EQ(connection().database(), schema);

    const QString start = failureOf([&] { daten.db_start(); });
    EXPECT_TRUE(start.contains(QStringLiteral("Access denied")));
    EXPECT_TRUE(start.endsWith(QStringLiteral(". DB kann nicht gestartet werden"))) << start.toStdString();

    std::vector<int32_t> keys;
    const QString implicit = failureOf([&] { daten.get_typ(keys); });
    EXPECT_TRUE(implicit.contains(QStringLiteral("Access denied")));
    EXPECT_TRUE(implicit.endsWith(QStringLiteral(". Type Daten können nicht gelesen werden")));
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
