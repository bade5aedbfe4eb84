#include "TestDb.h"

// The one node of a Galera cluster of its own, which the tests make refuse statements as a node
// does that is cut off from its cluster or still joining it.
class ClusterTest : public DbTest {
protected:
    void TearDown() override
    {
        exec("SET GLOBAL wsrep_reject_queries = NONE");
        DbTest::TearDown();
    }
};

// The link to a node that takes no statements is given up, so that the next call tries on a new
// one: through a proxy that may reach another node, and this one once it is back.
TEST_F(ClusterTest, ANodeThatTakesNoStatementsCostsTheLinkAndTheNextCallTriesAnew)
{
    addLookups();
    Connection& connection = *dat_medium->myc_medium;
    std::vector<int32_t> keys;
    exec("SET GLOBAL wsrep_reject_queries = ALL");
    const QString refused = QStringLiteral("Die Verbindung zum Datenbankserver „%1“ ist abgebrochen: der Server ist "
                                           "von seinem Cluster getrennt oder noch nicht bereit und nimmt keine "
                                           "Anweisungen an; Ihr nächster Befehl baut die Verbindung neu auf (Fehler 1047). "
                                           "Type Daten können nicht gelesen werden")
                                .arg(QString::fromStdString(TestServer::get().host));
    for (const char* call : {"first", "second, on a new link"}) {
        SCOPED_TRACE(call);
        EXPECT_EQ(failureOf([&] { daten.get_typ(keys); }), refused);
        EXPECT_FALSE(connection.connected());
    }
    exec("SET GLOBAL wsrep_reject_queries = NONE");
    keys.clear();
    EXPECT_EQ(daten.get_typ(keys), AnsiStringList{"Buch"});
    EXPECT_TRUE(connection.connected());
}
