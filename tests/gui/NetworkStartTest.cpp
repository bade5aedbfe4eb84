// The start as the entry point makes it (see StartTest), with the settings naming the server by a
// name the system's resolver knows, in a network of the test's own where packets to 10.9.9.0/24 are
// swallowed, 10.9.9.7 being this machine with a server of the test's own (see
// tests/support/swallowing-network).
#include "StartTest.h"
#include "SwallowingNetwork.h"

#include <chrono>

class NetworkStartTest : public StartTest {
protected:
    void SetUp() override
    {
        const std::string absence = SwallowingNetwork::prepare();
        if (!absence.empty())
            GTEST_SKIP() << "needs a network namespace of its own, as CI has it (root): " << absence;
        SwallowingNetwork::addressOrder("precedence ::ffff:10.9.9.2/128 60\n");
        StartTest::SetUp();
        addCatalogue();
        QStringList settings = testSettings();
        settings[2] = QStringLiteral("nas.home");
        writeSettings(settings);
    }
    void TearDown() override
    {
        if (!IsSkipped())
            StartTest::TearDown();
    }

    // The hosts file: localhost, and nas.home at these addresses, the first tried first.
    static void nasAt(const char* first, const char* second)
    {
        SwallowingNetwork::names(std::string(first) + " nas.home\n" + second + " nas.home\n");
    }
};

// Two addresses that never answer: each try of the start waits one connect timeout for both, the
// head start's as the creation's, then the show's own; each box names the server as typed.
TEST_F(NetworkStartTest, EachTryWaitsOneConnectTimeoutForAllAddressesOfTheName)
{
    nasAt("10.9.9.2", "10.9.9.3");
    connectTimeout = 3;
    const Seen seen = start(true);
    const QString silent = QStringLiteral("Der Rechner „nas.home“ hat 3 Sekunden lang nicht geantwortet (Port 3306) "
                                          "(Fehler 2002)");
    EXPECT_EQ(seen.boxes,
              (QStringList{QStringLiteral("error:") + silent
                               + QStringLiteral(". Datenbankverbindung kann nicht geöffnet werden. Es ist ein "
                                                "schwerer Ausnahmefehler aufgetreten."),
                           QStringLiteral("error:") + silent
                               + QStringLiteral(". Liste kann nicht geöffnet werden. App-Einstellungen können nicht "
                                                "rekonstruiert werden.. Es ist ein schwerer Ausnahmefehler "
                                                "aufgetreten.")}));
    ASSERT_EQ(boxSeconds.size(), 2u);
    EXPECT_LT(boxSeconds[0], 2.0 * connectTimeout) << "the first box after one wait";
    EXPECT_LT(boxSeconds[1], 3.0 * connectTimeout) << "the second box after one more";
}

// The name's first address never answers, its second is this machine: the start shows the
// catalogue without a box and without waiting for the first address, with the list asked for
// ahead and without.
TEST_F(NetworkStartTest, AStartTakesTheFirstAddressThatAnswers)
{
    nasAt("10.9.9.2", "10.9.9.7");
    for (const bool ahead : {true, false}) {
        SCOPED_TRACE(ahead ? "ahead" : "not ahead");
        const auto begun = std::chrono::steady_clock::now();
        const Seen seen = start(ahead);
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
        EXPECT_EQ(seen, (Seen{{},
                              {QStringLiteral("Abendland"), QStringLiteral("München"), QStringLiteral("Zauberberg")},
                              QString::fromStdString(schema)}));
        EXPECT_LT(took, connectTimeout) << "waited for the silent address";
    }
}
