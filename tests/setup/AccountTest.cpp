/*
 * Runs the set-up's account script as a child process against the test server, logged in as the
 * server's administrator, and checks what it leaves behind in two ways: through the server's user
 * and grant tables, and through logins by the program's own database layer. Each test starts and
 * ends with no archivina user at any host, no role leser and none of the tests' schemas, and cases
 * within one test clear these again before each case. runStep turns the script's standard output
 * into a Run: the first word of the first line is the change, the second word is the password, and
 * each further line is a note.
 */
#include "TestDb.h"

#include <QProcess>
#include <QRegularExpression>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// These are the schemas the account is meant to use: one named exactly archivina, and one that the
// escaped pattern `archivina\_%` checked in expectRightsOnTheCatalogueSchemasOnly covers.
const std::vector<std::string> catalogues = {"archivina", "archivina_musik"};
// In GRANT _ matches any character: the account's pattern must take it literally.
const std::vector<std::string> otherSchemas = {"fremd", "archivinax", "archivina2", "xarchivina_musik"};

} // namespace

// The set-up's account step (scripts/database-account) against the test server, logged in as
// its administrator. The program then works as that account, as a user's does.
class AccountTest : public DbTest {
protected:
    // runStep fills this from one run of the script.
    struct Run {
        int exitCode = -1;
        QString change;                  // made, renewed or kept
        std::string password;            // empty when kept
        std::vector<std::string> notes;  // the other things it did, a line each
        // The whole standard output, for tests that compare it at once, such as "kept\n".
        QString output;
        // Standard error: printed when an exit code is unexpected, and searched for the hosts that
        // a declined run names.
        std::string errors;
    };

    // Clears anything an earlier test or an aborted run left, so the first run of the script in a
    // test always finds no account.
    void SetUp() override
    {
        DbTest::SetUp();
        dropAccountAndCatalogues();
    }

    // Clean-up comes before DbTest::TearDown, so that its exec and rows calls run while the base
    // fixture is still set up.
    void TearDown() override
    {
        dropAccountAndCatalogues();
        DbTest::TearDown();
    }

    // Removes the account, the role and every schema the tests use, whether or not each one
    // exists.
    void dropAccountAndCatalogues()
    {
        for (const SqlRow& row : rows("SELECT CONCAT(\"'archivina'@\", QUOTE(Host)) FROM mysql.user"
                                      " WHERE User = 'archivina' AND is_role = 'N'"))
            exec("DROP USER " + str(row[0]));
        exec("DROP ROLE IF EXISTS leser");
        // Both lists are dropped, because tests also create look-alike schemas such as fremd.
        for (const auto& names : {catalogues, otherSchemas}) {
            for (const std::string& name : names)
                exec("DROP DATABASE IF EXISTS `" + name + "`");
        }
    }

    // The arguments are passed in this order: the given options, then the administrator's client
    // config file from the test server's directory, then clientOptions. A wrong --password
    // therefore comes after --defaults-file.
    static Run runStep(const QStringList& options = {}, const QStringList& clientOptions = {})
    {
        QProcess step;
        const QString clientConfig = qEnvironmentVariable("ARCHIVINA_TEST_DB_DIR") + QStringLiteral("/client.cnf");
        step.start(QStringLiteral(ARCHIVINA_SOURCE_DIR "/scripts/database-account"),
                   options + QStringList{QStringLiteral("--defaults-file=") + clientConfig} + clientOptions);
        step.waitForFinished(60000);
        Run run;
        // A crash or a kill counts as -1, which differs from 0 just as a failing exit code does.
        run.exitCode = step.exitStatus() == QProcess::NormalExit ? step.exitCode() : -1;
        run.output = QString::fromUtf8(step.readAllStandardOutput());
        run.errors = step.readAllStandardError().toStdString();
        // Empty lines are dropped, so "kept\n" gives one line. For example, "made
        // <password>\n<note>\n" gives the change made, a password and one note.
        const QStringList lines = run.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        const QStringList words = lines.value(0).split(QLatin1Char(' '));
        for (const QString& line : lines.mid(1))
            run.notes.push_back(line.toStdString());
        // value() yields an empty string for a missing part, so empty output gives an empty change
        // and an empty password rather than an out-of-range read.
        run.change = words.value(0);
        run.password = words.value(1).toStdString();
        return run;
    }

    // The account's first run; its password.
    std::string makeAccount()
    {
        // This runs right after SetUp with no account present, so the script must report made.
        const Run run = runStep();
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.change, QStringLiteral("made"));
        return run.password;
    }

    // The program's connection is closed first, so every login starts fresh. The result is "<no
    // failure>" or the refusal message, in which tests look for the server's error number, such as
    // 1045 for a refused password.
    QString logInAs(const std::string& password, const std::string& schemaName = "")
    {
        daten.db_stop();
        return failureOf([&] { daten.db_open("archivina", password, "127.0.0.1", schemaName); });
    }

    // What SHOW GRANTS says for one host, the password hash left out.
    std::vector<std::string> grantsAt(const std::string& host)
    {
        // The hash is cut so that expected lines need not know the generated password. Being
        // static, the pattern is compiled once.
        static const QRegularExpression hash(QStringLiteral(" IDENTIFIED BY PASSWORD '[^']*'"));
        std::vector<std::string> grants;
        for (const SqlRow& row : rows("SHOW GRANTS FOR 'archivina'@'" + host + "'"))
            grants.push_back(QString::fromStdString(str(row[0])).remove(hash).toStdString());
        return grants;
    }

    // Both local hosts must hold exactly these three lines. The escaped underscore in
    // `archivina\_%` lets the pattern match archivina_musik but not archivina2 or archivinax.
    void expectRightsOnTheCatalogueSchemasOnly()
    {
        for (const std::string host : {"localhost", "127.0.0.1"}) {
            const std::string account = "`archivina`@`" + host + "`";
            EXPECT_EQ(grantsAt(host), (std::vector<std::string>{
                                          "GRANT USAGE ON *.* TO " + account,
                                          "GRANT ALL PRIVILEGES ON `archivina`.* TO " + account,
                                          "GRANT ALL PRIVILEGES ON `archivina\\_%`.* TO " + account}))
                << host;
        }
        // A single distinct hash means both hosts share one password; a host without one would add
        // a second value.
        EXPECT_EQ(*scalar("SELECT COUNT(DISTINCT authentication_string) FROM mysql.user WHERE User = 'archivina'"),
                  "1");
    }
};

TEST_F(AccountTest, FirstRunMakesAnAccountThatMayUseTheCatalogueSchemasOnly)
{
    const std::string password = makeAccount();
    // The password has 16 characters, taken from letters and digits without 0, 1, I, O and l.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[a-km-zA-HJ-NP-Z2-9]{16}$"))
                    .match(QString::fromStdString(password)).hasMatch()) << password;
    expectRightsOnTheCatalogueSchemasOnly();

    // As the connection dialog does: log in without a schema, create it, log in with it.
    for (const std::string& catalogue : catalogues) {
        // The first login has no schema, because db_create runs on the program's connection. The
        // second login uses the new schema to reach its tables.
        ASSERT_EQ(logInAs(password), QStringLiteral("<no failure>"));
        EXPECT_EQ(failureOf([&] { daten.db_create(catalogue); }), QStringLiteral("<no failure>")) << catalogue;
        EXPECT_TRUE(scriptFailures.empty()) << scriptFailures.front().toStdString();
        ASSERT_EQ(logInAs(password, catalogue), QStringLiteral("<no failure>"));
        // Both tables exist in the fresh catalogue and have no rows.
        EXPECT_EQ(*scalarOnProgram("SELECT COUNT(*) FROM medlist"), "0") << catalogue;
        EXPECT_EQ(*scalarOnProgram("SELECT COUNT(*) FROM infentar"), "0") << catalogue;
    }

    // Each of these schemas lies outside both granted patterns, so creating it is refused with
    // error 1044, whose message the server gives in German.
    for (const std::string& other : otherSchemas) {
        ASSERT_EQ(logInAs(password), QStringLiteral("<no failure>"));
        const QString refused = failureOf([&] { daten.db_create(other); });
        EXPECT_TRUE(refused.contains(QStringLiteral("hat keine Zugriffsberechtigung für Datenbank")))
            << other << ": " << refused.toStdString();
        EXPECT_TRUE(refused.contains(QStringLiteral("(Fehler 1044)"))) << other << ": " << refused.toStdString();
    }
    // Reading the server's user table is refused too, because the account has no global rights.
    const QString users = failureOf([&] { scalarOnProgram("SELECT COUNT(*) FROM mysql.user"); });
    EXPECT_TRUE(users.contains(QStringLiteral("Befehl nicht erlaubt für Benutzer"))) << users.toStdString();
}

// A second run finds the account complete and prints only kept, with no password, so the first
// password still logs in.
TEST_F(AccountTest, SecondRunKeepsThePasswordAndShowsItNoMore)
{
    const std::string password = makeAccount();
    const Run again = runStep();
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_EQ(again.output, QStringLiteral("kept\n"));
    EXPECT_EQ(logInAs(password), QStringLiteral("<no failure>"));
    expectRightsOnTheCatalogueSchemasOnly();
}

TEST_F(AccountTest, NewPasswordOnRequestReplacesTheFormerOne)
{
    // The former password must then be refused with 1045, and the renewed one, again 16
    // characters, must log in.
    const std::string former = makeAccount();
    const Run renewal = runStep({QStringLiteral("--new-password")});
    EXPECT_EQ(renewal.exitCode, 0);
    EXPECT_EQ(renewal.change, QStringLiteral("renewed"));
    EXPECT_EQ(renewal.password.size(), 16u);
    EXPECT_NE(renewal.password, former);
    EXPECT_TRUE(logInAs(former).contains(QStringLiteral("(Fehler 1045)")));
    EXPECT_EQ(logInAs(renewal.password), QStringLiteral("<no failure>"));
    expectRightsOnTheCatalogueSchemasOnly();
}

// Earlier set-ups made the account with a published password and every right on the server; an
// account on one host only could not be completed without knowing its password; one without a
// password, or that logs in without one, lets anybody on this machine in.
TEST_F(AccountTest, UnsafeAccountGetsANewPasswordAndLosesServerWideRights)
{
    // Each case is a set of statements that builds a flawed account, the password that let it in
    // before, and the reason expected as the first note.
    struct Unsafe {
        std::vector<std::string> statements;
        std::string formerPassword;  // the one that let in at 127.0.0.1 before, if any
        std::string reason;
    };
    const std::vector<Unsafe> unsafeAccounts = {
        {{"CREATE USER 'archivina'@'localhost' IDENTIFIED BY 'archivina'",
          "CREATE USER 'archivina'@'127.0.0.1' IDENTIFIED BY 'archivina'",
          "GRANT ALL PRIVILEGES ON *.* TO 'archivina'@'localhost', 'archivina'@'127.0.0.1'"},
         "archivina",
         "Renewed the password: it was the one that earlier versions of the set-up published."},
        {{"CREATE USER 'archivina'@'localhost' IDENTIFIED BY 'geheim'"},
         "geheim",
         "Renewed the password: the account was missing at 127.0.0.1."},
        {{"CREATE USER 'archivina'@'localhost'", "CREATE USER 'archivina'@'127.0.0.1' IDENTIFIED BY 'geheim'"},
         "geheim",
         "Renewed the password: the account had none at localhost."},
        {{"CREATE USER 'archivina'@'localhost' IDENTIFIED BY 'geheim'", "CREATE USER 'archivina'@'127.0.0.1'"},
         "",
         "Renewed the password: the account had none at 127.0.0.1."},
        {{"CREATE USER 'archivina'@'localhost', 'archivina'@'127.0.0.1'",
          "GRANT ALL PRIVILEGES ON `archivina`.* TO 'archivina'@'localhost', 'archivina'@'127.0.0.1'"},
         "",
         "Renewed the password: the account had none at localhost."},
        {{"CREATE USER 'archivina'@'localhost' IDENTIFIED VIA unix_socket",
          "CREATE USER 'archivina'@'127.0.0.1' IDENTIFIED BY 'geheim'"},
         "geheim",
         "Renewed the password: at localhost the account logged in by unix_socket, not by the password "
         "Archivina gives."},
        {{"CREATE USER 'archivina'@'localhost' IDENTIFIED BY 'geheim'",
          "CREATE USER 'archivina'@'127.0.0.1' IDENTIFIED BY 'anders'"},
         "anders",
         "Renewed the password: it differed between localhost and 127.0.0.1."},
    };
    // Every case starts from nothing, because the previous case leaves a repaired account behind.
    for (const Unsafe& unsafe : unsafeAccounts) {
        SCOPED_TRACE(unsafe.reason);
        dropAccountAndCatalogues();
        for (const std::string& statement : unsafe.statements)
            exec(statement);
        const Run run = runStep();
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        EXPECT_EQ(run.change, QStringLiteral("renewed"));
        // Only the first note is compared. With no notes, an empty string takes its place, so the
        // mismatch is reported instead of reading past the end.
        EXPECT_EQ(run.notes.empty() ? "" : run.notes.front(), unsafe.reason);
        // With an empty former password, this checks that a login without any password is refused.
        EXPECT_TRUE(logInAs(unsafe.formerPassword).contains(QStringLiteral("(Fehler 1045)")));
        EXPECT_EQ(logInAs(run.password), QStringLiteral("<no failure>"));
        expectRightsOnTheCatalogueSchemasOnly();
        // A further run must find nothing left to repair.
        EXPECT_EQ(runStep().output, QStringLiteral("kept\n"));
    }
}

// Whatever else the account was given, it keeps its password and leaves with the catalogue's
// rights only; the step names each right it took away.
TEST_F(AccountTest, RightsBeyondTheCataloguesAreTakenAwayAndThePasswordStays)
{
    struct Extra {
        const char* what;
        std::vector<std::string> statements;
        std::vector<std::string> takenAway;
    };
    // Each case adds one extra right to a sound account. takenAway lists the notes the step must
    // print, in the order it must print them.
    const std::vector<Extra> extras = {
        {"global rights",
         {"GRANT SELECT, PROCESS ON *.* TO 'archivina'@'localhost'"},
         {"Took away: GRANT SELECT, PROCESS ON *.* TO `archivina`@`localhost`"}},
        {"another schema",
         {"CREATE DATABASE fremd", "GRANT ALL PRIVILEGES ON fremd.* TO 'archivina'@'127.0.0.1'"},
         {"Took away: GRANT ALL PRIVILEGES ON `fremd`.* TO `archivina`@`127.0.0.1`"}},
        {"a pattern wider than the catalogue's",
         {"GRANT SELECT ON `archivina%`.* TO 'archivina'@'localhost'"},
         {"Took away: GRANT SELECT ON `archivina%`.* TO `archivina`@`localhost`"}},
        {"a table and a column",
         {"CREATE DATABASE fremd", "CREATE TABLE fremd.t (a INT, b INT)",
          "GRANT SELECT ON fremd.t TO 'archivina'@'localhost'", "GRANT UPDATE (b) ON fremd.t TO 'archivina'@'localhost'"},
         {"Took away: GRANT SELECT, UPDATE (`b`) ON `fremd`.`t` TO `archivina`@`localhost`"}},
        {"a procedure",
         {"CREATE DATABASE fremd", "CREATE PROCEDURE fremd.p() SELECT 1",
          "GRANT EXECUTE ON PROCEDURE fremd.p TO 'archivina'@'127.0.0.1'"},
         {"Took away: GRANT EXECUTE ON PROCEDURE `fremd`.`p` TO `archivina`@`127.0.0.1`"}},
        {"a role, also as its default",
         {"CREATE ROLE leser", "GRANT SELECT ON mysql.* TO leser", "GRANT leser TO 'archivina'@'localhost'",
          "SET DEFAULT ROLE leser FOR 'archivina'@'localhost'"},
         {"Took away: GRANT `leser` TO `archivina`@`localhost`",
          "Took away: SET DEFAULT ROLE `leser` FOR `archivina`@`localhost`"}},
        {"the right to pass its rights on, the rights kept",
         {"GRANT ALL PRIVILEGES ON `archivina`.* TO 'archivina'@'localhost' WITH GRANT OPTION"},
         {"Took away the right to pass rights on (WITH GRANT OPTION); kept: GRANT ALL PRIVILEGES ON `archivina`.* TO "
          "`archivina`@`localhost`"}},
        {"rights on another schema with the right to pass them on",
         {"CREATE DATABASE fremd", "GRANT SELECT ON fremd.* TO 'archivina'@'localhost' WITH GRANT OPTION"},
         {"Took away: GRANT SELECT ON `fremd`.* TO `archivina`@`localhost` WITH GRANT OPTION"}},
        // The test server's administrator may not grant a proxy right: it is written in directly.
        {"a proxy right",
         {"INSERT INTO mysql.proxies_priv (Host, User, Proxied_host, Proxied_user, With_grant, Grantor)"
          " VALUES ('localhost', 'archivina', '', '', 0, 'root@127.0.0.1')",
          "FLUSH PRIVILEGES"},
         {"Took away: GRANT PROXY ON ``@`%` TO `archivina`@`localhost`"}},
        {"a login without password beside the password",
         {"ALTER USER 'archivina'@'localhost' IDENTIFIED VIA unix_socket OR mysql_native_password"
          " USING PASSWORD('geheim')"},
         {"Took away: GRANT USAGE ON *.* TO `archivina`@`localhost` IDENTIFIED VIA unix_socket OR "
          "mysql_native_password"}},
    };
    for (const Extra& extra : extras) {
        SCOPED_TRACE(extra.what);
        dropAccountAndCatalogues();
        // This is a sound account, with the same password at both hosts and the right on
        // archivina, so the extra is the only thing left to repair.
        exec("CREATE USER 'archivina'@'localhost' IDENTIFIED BY 'geheim', 'archivina'@'127.0.0.1' IDENTIFIED BY 'geheim'");
        exec("GRANT ALL PRIVILEGES ON `archivina`.* TO 'archivina'@'localhost', 'archivina'@'127.0.0.1'");
        for (const std::string& statement : extra.statements)
            exec(statement);
        const Run run = runStep();
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        // Rights alone never touch the password, so the change is kept and geheim still logs in.
        EXPECT_EQ(run.change, QStringLiteral("kept"));
        // The notes must match exactly, in order. The role case, for example, expects two lines:
        // one for the grant and one for the default role.
        EXPECT_EQ(run.notes, extra.takenAway);
        EXPECT_EQ(logInAs("geheim"), QStringLiteral("<no failure>"));
        expectRightsOnTheCatalogueSchemasOnly();
    }
}

// The account is for this machine only: the step removes the account at any other host when its
// caller says so, and otherwise stops before it changes anything.
TEST_F(AccountTest, AccountsOfOtherMachinesGoOnlyWhenTheCallerSaysSo)
{
    struct Others {
        std::vector<std::string> hosts;
        std::string listed;
        const char* local;  // how the account was made at this machine's hosts; none: nullptr
        // This is what the removal run reports for the local account: made when there was none,
        // renewed when its local rows had no password, and kept when both had geheim.
        QString change;
    };
    const std::vector<Others> cases = {
        {{"%"}, "'%'\n", nullptr, "made"},
        {{"192.168.1.%", "pc.fritz.box"}, "'192.168.1.%'\n'pc.fritz.box'\n",
         "CREATE USER 'archivina'@'localhost', 'archivina'@'127.0.0.1'", "renewed"},
        {{"10.0.0.0/255.0.0.0"}, "'10.0.0.0/255.0.0.0'\n",
         "CREATE USER 'archivina'@'localhost' IDENTIFIED BY 'geheim', 'archivina'@'127.0.0.1' IDENTIFIED BY 'geheim'",
         "kept"},
    };
    // This lambda returns the host and password hash of every archivina row, sorted by host, so
    // two snapshots are equal only if no row was added, removed or given a new password.
    const auto accounts = [&] {
        std::vector<std::string> found;
        for (const SqlRow& row : rows("SELECT Host, authentication_string FROM mysql.user WHERE User = 'archivina'"
                                      " ORDER BY Host"))
            found.push_back(str(row[0]) + " " + str(row[1]));
        return found;
    };
    for (const Others& others : cases) {
        SCOPED_TRACE(others.listed);
        dropAccountAndCatalogues();
        if (others.local)
            exec(others.local);
        std::vector<std::string> removed;
        for (const std::string& host : others.hosts) {
            // Each other host gets the password archivina and every right on the server.
            exec("CREATE USER 'archivina'@'" + host + "' IDENTIFIED BY 'archivina'");
            exec("GRANT ALL PRIVILEGES ON *.* TO 'archivina'@'" + host + "'");
            // This builds the note expected for each host, in the order the hosts are listed.
            removed.push_back("Removed the account archivina@'" + host + "': the account is for this machine only.");
        }
        const std::vector<std::string> before = accounts();

        // --other-hosts prints one quoted host per line. For the second case, that is
        // '192.168.1.%' and then 'pc.fritz.box'.
        EXPECT_EQ(runStep({QStringLiteral("--other-hosts")}).output.toStdString(), others.listed);
        const Run declined = runStep();
        // Without --remove-other-hosts, the step fails, prints nothing on standard output, and
        // names each other account on standard error.
        EXPECT_NE(declined.exitCode, 0);
        EXPECT_EQ(declined.output, QString());
        for (const std::string& host : others.hosts) {
            const std::string message = "archivina@'" + host + "'";
            EXPECT_NE(declined.errors.find(message), std::string::npos) << declined.errors;
        }
        EXPECT_NE(declined.errors.find("the account is for this machine only"), std::string::npos) << declined.errors;
        // Neither the listing nor the declined run may have changed any row.
        EXPECT_EQ(accounts(), before);

        const Run removal = runStep({QStringLiteral("--remove-other-hosts")});
        EXPECT_EQ(removal.exitCode, 0) << removal.errors;
        EXPECT_EQ(removal.change, others.change);
        // The removal notes must come first. Only as many leading notes as there are hosts are
        // compared, because repairs of the local account may follow them, and std::min keeps the
        // slice inside the notes when there are fewer.
        EXPECT_EQ(std::vector<std::string>(removal.notes.begin(),
                                           removal.notes.begin() + std::min(removal.notes.size(), removed.size())),
                  removed);
        // Only the two local hosts remain, in the order GROUP_CONCAT sorts them.
        EXPECT_EQ(*scalar("SELECT GROUP_CONCAT(Host ORDER BY Host) FROM mysql.user WHERE User = 'archivina'"),
                  "127.0.0.1,localhost");
        // When the result is kept, the local password geheim still holds; otherwise the password
        // just printed must work.
        EXPECT_EQ(logInAs(removal.change == "kept" ? "geheim" : removal.password), QStringLiteral("<no failure>"));
        expectRightsOnTheCatalogueSchemasOnly();
        // Afterwards the listing is empty.
        EXPECT_EQ(runStep({QStringLiteral("--other-hosts")}).output.toStdString(), "");
    }
}

TEST_F(AccountTest, RefusedAdministratorLoginShowsNoPassword)
{
    // The wrong administrator password comes after the config file. The step must then fail, print
    // nothing and leave no archivina user behind.
    const Run run = runStep({}, {QStringLiteral("--password=falsch")});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_EQ(run.output, QString());
    EXPECT_TRUE(rows("SELECT User FROM mysql.user WHERE User = 'archivina'").empty());
}
