#include "TestDb.h"

#include <QProcess>
#include <QRegularExpression>

#include <string>
#include <vector>

namespace {

const std::vector<std::string> catalogues = {"archivina", "archivina_musik"};
// In GRANT _ matches any character: the account's pattern must take it literally.
const std::vector<std::string> otherSchemas = {"fremd", "archivinax", "archivina2", "xarchivina_musik"};

} // namespace

// The set-up's account step (scripts/database-account) against the test server, logged in as
// its administrator. The program then works as that account, as a user's does.
class AccountTest : public DbTest {
protected:
    struct Run {
        int exitCode = -1;
        QString change;        // made, renewed or kept
        std::string password;  // empty when kept
        QString output;
    };

    void SetUp() override
    {
        DbTest::SetUp();
        dropAccountAndCatalogues();
    }

    void TearDown() override
    {
        dropAccountAndCatalogues();
        DbTest::TearDown();
    }

    void dropAccountAndCatalogues()
    {
        exec("DROP USER IF EXISTS 'archivina'@'localhost', 'archivina'@'127.0.0.1'");
        for (const auto& names : {catalogues, otherSchemas}) {
            for (const std::string& name : names)
                exec("DROP DATABASE IF EXISTS `" + name + "`");
        }
    }

    static Run runStep(const QStringList& options = {}, const QStringList& clientOptions = {})
    {
        QProcess step;
        const QString clientConfig = qEnvironmentVariable("ARCHIVINA_TEST_DB_DIR") + QStringLiteral("/client.cnf");
        step.start(QStringLiteral(ARCHIVINA_SOURCE_DIR "/scripts/database-account"),
                   options + QStringList{QStringLiteral("--defaults-file=") + clientConfig} + clientOptions);
        step.waitForFinished(60000);
        Run run;
        run.exitCode = step.exitStatus() == QProcess::NormalExit ? step.exitCode() : -1;
        run.output = QString::fromUtf8(step.readAllStandardOutput());
        const QStringList words = run.output.trimmed().split(QLatin1Char(' '));
        run.change = words.value(0);
        run.password = words.value(1).toStdString();
        return run;
    }

    // The account's first run; its password.
    std::string makeAccount()
    {
        const Run run = runStep();
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.change, QStringLiteral("made"));
        return run.password;
    }

    QString logInAs(const std::string& password, const std::string& schemaName = "")
    {
        daten.db_stop();
        return failureOf([&] { daten.db_open("archivina", password, "127.0.0.1", schemaName); });
    }

    // What SHOW GRANTS says for one host, the password hash left out.
    std::vector<std::string> grantsAt(const std::string& host)
    {
        static const QRegularExpression hash(QStringLiteral(" IDENTIFIED BY PASSWORD '[^']*'"));
        std::vector<std::string> grants;
        for (const SqlRow& row : rows("SHOW GRANTS FOR 'archivina'@'" + host + "'"))
            grants.push_back(QString::fromStdString(str(row[0])).remove(hash).toStdString());
        return grants;
    }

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
        EXPECT_EQ(*scalar("SELECT COUNT(DISTINCT authentication_string) FROM mysql.user WHERE User = 'archivina'"),
                  "1");
    }
};

TEST_F(AccountTest, FirstRunMakesAnAccountThatMayUseTheCatalogueSchemasOnly)
{
    const std::string password = makeAccount();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[a-km-zA-HJ-NP-Z2-9]{16}$"))
                    .match(QString::fromStdString(password)).hasMatch()) << password;
    expectRightsOnTheCatalogueSchemasOnly();

    // As the connection dialog does: log in without a schema, create it, log in with it.
    for (const std::string& catalogue : catalogues) {
        ASSERT_EQ(logInAs(password), QStringLiteral("<no failure>"));
        EXPECT_EQ(failureOf([&] { daten.db_create(catalogue); }), QStringLiteral("<no failure>")) << catalogue;
        EXPECT_TRUE(scriptFailures.empty()) << scriptFailures.front().toStdString();
        ASSERT_EQ(logInAs(password, catalogue), QStringLiteral("<no failure>"));
        EXPECT_EQ(*scalarOnProgram("SELECT COUNT(*) FROM medlist"), "0") << catalogue;
        EXPECT_EQ(*scalarOnProgram("SELECT COUNT(*) FROM infentar"), "0") << catalogue;
    }

    for (const std::string& other : otherSchemas) {
        ASSERT_EQ(logInAs(password), QStringLiteral("<no failure>"));
        const QString refused = failureOf([&] { daten.db_create(other); });
        EXPECT_TRUE(refused.contains(QStringLiteral("Access denied"))) << other << ": " << refused.toStdString();
    }
    const QString users = failureOf([&] { scalarOnProgram("SELECT COUNT(*) FROM mysql.user"); });
    EXPECT_TRUE(users.contains(QStringLiteral("denied"))) << users.toStdString();
}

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
    const std::string former = makeAccount();
    const Run renewal = runStep({QStringLiteral("--new-password")});
    EXPECT_EQ(renewal.exitCode, 0);
    EXPECT_EQ(renewal.change, QStringLiteral("renewed"));
    EXPECT_EQ(renewal.password.size(), 16u);
    EXPECT_NE(renewal.password, former);
    EXPECT_TRUE(logInAs(former).contains(QStringLiteral("Access denied")));
    EXPECT_EQ(logInAs(renewal.password), QStringLiteral("<no failure>"));
    expectRightsOnTheCatalogueSchemasOnly();
}

// Earlier set-ups made the account with a published password and every right on the server; an
// account on one host only could not be completed without knowing its password.
TEST_F(AccountTest, UnsafeAccountGetsANewPasswordAndLosesServerWideRights)
{
    const std::vector<std::vector<std::string>> unsafeAccounts = {
        {"CREATE USER 'archivina'@'localhost' IDENTIFIED BY 'archivina'",
         "CREATE USER 'archivina'@'127.0.0.1' IDENTIFIED BY 'archivina'",
         "GRANT ALL PRIVILEGES ON *.* TO 'archivina'@'localhost', 'archivina'@'127.0.0.1'"},
        {"CREATE USER 'archivina'@'localhost' IDENTIFIED BY 'geheim'"},
    };
    for (const auto& statements : unsafeAccounts) {
        dropAccountAndCatalogues();
        for (const std::string& statement : statements)
            exec(statement);
        const Run run = runStep();
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.change, QStringLiteral("renewed")) << statements.front();
        EXPECT_TRUE(logInAs("archivina").contains(QStringLiteral("Access denied")));
        EXPECT_EQ(logInAs(run.password), QStringLiteral("<no failure>"));
        expectRightsOnTheCatalogueSchemasOnly();
        EXPECT_EQ(runStep().change, QStringLiteral("kept"));
    }
}

TEST_F(AccountTest, RefusedAdministratorLoginShowsNoPassword)
{
    const Run run = runStep({}, {QStringLiteral("--password=falsch")});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_EQ(run.output, QString());
    EXPECT_TRUE(rows("SELECT User FROM mysql.user WHERE User = 'archivina'").empty());
}
