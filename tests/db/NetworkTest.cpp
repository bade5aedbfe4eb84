// Servers reached by name through the system's resolver and real sockets, in a network of the
// test's own where packets to 10.9.9.0/24 are swallowed, 10.9.9.7 being this machine with a
// server of the test's own (see tests/support/swallowing-network). Each start of the connection
// and of the head start logs in as the program does, with the settings naming the server.
#include "SwallowingNetwork.h"
#include "TestDb.h"

#include "db/HeadStart.h"

#include <netdb.h>

#include <chrono>

namespace {

double secondsTaken(const std::function<void()>& call)
{
    const auto begun = std::chrono::steady_clock::now();
    call();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
}

// The addresses of a name in the resolver's order.
std::vector<std::string> addressesOf(const char* name)
{
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    std::vector<std::string> addresses;
    if (getaddrinfo(name, nullptr, &hints, &list) != 0)
        return addresses;
    for (const addrinfo* a = list; a != nullptr; a = a->ai_next) {
        char host[NI_MAXHOST];
        getnameinfo(a->ai_addr, a->ai_addrlen, host, sizeof host, nullptr, 0, NI_NUMERICHOST);
        addresses.emplace_back(host);
    }
    freeaddrinfo(list);
    return addresses;
}

const QString opening = QStringLiteral(". Datenbankverbindung kann nicht geöffnet werden");

} // namespace

class NetworkTest : public DbTest {
protected:
    void SetUp() override
    {
        const std::string absence = SwallowingNetwork::prepare();
        if (!absence.empty())
            GTEST_SKIP() << "needs a network namespace of its own, as CI has it (root): " << absence;
        DbTest::SetUp();
    }
    void TearDown() override
    {
        if (!IsSkipped())
            DbTest::TearDown();
    }

    // Opens the program's connection on the server of this name, as creation and the connection
    // dialog do; `ahead`: after the head start tried it, as the entry point does.
    void open(const std::string& serverName, bool ahead, const std::string& schemaName)
    {
        const TestServer& s = TestServer::get();
        if (ahead) {
            LinkSettings settings;
            settings.server = serverName;
            settings.username = s.user;
            settings.password = s.password;
            settings.database = schemaName;
            settings.port = s.port;
            settings.connectTimeout = connectTimeout;
            daten.take_list_ahead(daten.send_list_ahead(settings));
        }
        daten.db_open(s.user, s.password, serverName, schemaName);
    }

    // Logins the server has taken so far.
    long long logins()
    {
        return std::stoll(*scalar("SELECT VARIABLE_VALUE FROM information_schema.GLOBAL_STATUS WHERE VARIABLE_NAME = "
                                  "'CONNECTIONS'"));
    }

    void useConnectTimeout(unsigned seconds)
    {
        connectTimeout = seconds;
        daten.db_stop();
        dat_medium->myc_medium->setConnectTimeout(seconds);
    }

    unsigned connectTimeout = LinkSettings::defaultConnectTimeoutSeconds;
};

// Two addresses that never answer: the login gives up once the connect timeout has run out,
// counted for the whole login, not for each address; the failure names the server as typed.
TEST_F(NetworkTest, ALoginWaitsOneConnectTimeoutForAllAddressesOfAName)
{
    SwallowingNetwork::names("10.9.9.2 nas.home\n10.9.9.3 nas.home\n");
    useConnectTimeout(3);
    for (const bool ahead : {false, true}) {
        SCOPED_TRACE(ahead ? "the head start" : "the connection");
        daten.db_stop();
        QString message;
        const double waited = secondsTaken([&] { message = failureOf([&] { open("nas.home", ahead, schema); }); });
        EXPECT_EQ(message,
                  QStringLiteral("Der Rechner „nas.home“ hat 3 Sekunden lang nicht geantwortet (Port 3306) (Fehler 2002)")
                      + opening);
        EXPECT_GE(waited, connectTimeout);
        EXPECT_LT(waited, 2.0 * connectTimeout) << "one wait for the whole login";
    }
}

// The name's first address never answers, its second is this machine with its server: the login
// takes the second without waiting for the first, logs in once, and the first answer decides,
// also when it refuses.
TEST_F(NetworkTest, TheFirstAddressThatAnswersIsTaken)
{
    SwallowingNetwork::names("10.9.9.2 nas.home\n10.9.9.7 nas.home\n");
    SwallowingNetwork::addressOrder("precedence ::ffff:10.9.9.2/128 60\n");
    ASSERT_EQ(addressesOf("nas.home"), (std::vector<std::string>{"10.9.9.2", "10.9.9.7"}))
        << "the silent address comes first";
    for (const bool ahead : {false, true}) {
        SCOPED_TRACE(ahead ? "the head start" : "the connection");
        daten.db_stop();
        const long long before = logins();
        const double waited = secondsTaken([&] {
            EXPECT_EQ(failureOf([&] { open("nas.home", ahead, schema); }), QStringLiteral("<no failure>"));
        });
        EXPECT_LT(waited, connectTimeout) << "waited for the silent address";
        EXPECT_EQ(logins() - before, 1);
        EXPECT_EQ(scalarOnProgram("SELECT DATABASE()"), schema);

        daten.db_stop();
        EXPECT_EQ(failureOf([&] { open("nas.home", ahead, "gibtsnicht"); }),
                  QStringLiteral("Das Schema „gibtsnicht“ gibt es auf dem Datenbankserver „nas.home“ nicht (Fehler 1049)")
                      + opening);
    }
}

// Name servers that never answer: the lookup counts to the login's one connect timeout, and the
// failure says that no name server answered, apart from a name the name servers do not know.
TEST_F(NetworkTest, ANameServerThatDoesNotAnswerIsSaidAsSuch)
{
    const QString unanswered = QStringLiteral("Der Servername „nas.example“ konnte nicht nachgeschlagen werden: kein "
                                              "Namensserver hat geantwortet (Fehler 2005)");
    const struct {
        const char* what;
        std::string resolvConf;
        std::string sources;
        unsigned timeout;
        double within;
        QString expected;
    } cases[] = {
        {"the resolver gives up first", "nameserver 10.9.9.53\noptions timeout:1 attempts:1\n", "hosts: files dns\n",
         15, 15, unanswered},
        {"the connect timeout runs out first", "nameserver 10.9.9.53\n", "hosts: files dns\n", 3, 6, unanswered},
        {"a name no source knows", "nameserver 10.9.9.53\n", "hosts: files\n", 3, 3,
         QStringLiteral("Den Server „nas.example“ gibt es nicht: der Name ist im Netz unbekannt (Fehler 2005)")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SwallowingNetwork::replaceFile("/etc/resolv.conf", c.resolvConf);
        SwallowingNetwork::replaceFile("/etc/nsswitch.conf", c.sources);
        useConnectTimeout(c.timeout);
        QString message;
        const double waited = secondsTaken([&] { message = failureOf([&] { open("nas.example", false, schema); }); });
        EXPECT_EQ(message, c.expected + opening);
        EXPECT_LT(waited, c.within);
    }
}
