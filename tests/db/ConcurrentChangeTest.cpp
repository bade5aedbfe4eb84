// Two PCs change one medium at the same moment: the program's change of a medium and another
// PC's connection, which a thread of the test drives while the other side waits. Both take the
// medium's row before its keywords, so neither meets a deadlock; a deadlock with a PC that does
// not is run once more.
#include "TestDb.h"

#include <mysql.h>

#include <chrono>
#include <future>

class ConcurrentChangeTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        const Lookups l = addLookups();
        key = addMedium("Titel", l);
        addKeywords();
        other = otherPc();
        MYSQL_RES* id = other->query("SELECT CONNECTION_ID()");
        otherId = mysql_fetch_row(id)[0];
        mysql_free_result(id);
        program = *scalarOnProgram("SELECT CONNECTION_ID()");
    }

    // Many keywords make the other PC's change the heavier one, which the server keeps in a deadlock.
    void addKeywords()
    {
        for (int i = 0; i < 20; ++i)
            exec("INSERT IGNORE INTO stichwort (medium_fk, wort) VALUES (" + std::to_string(key) + ", 'Wort"
                 + std::to_string(i) + "')");
    }

    void onOtherPc(const std::string& sql) { other->execute(sql + std::to_string(key) + suffixOf(sql)); }

    static std::string suffixOf(const std::string& sql)
    {
        return sql.starts_with("SELECT") ? " FOR UPDATE" : "";
    }

    // The other PC clears the keywords without holding the medium first, then asks for the medium.
    // Once the program waits for the keywords, that is a deadlock; the other PC gives up its change.
    std::future<QString> deadlockOnOtherPc()
    {
        onOtherPc("DELETE FROM stichwort WHERE medium_fk = ");
        return std::async(std::launch::async, [this] {
            return failureOf([this] {
                EXPECT_TRUE(waitUntilWorkingOn(program, "delete from stichwort"));
                onOtherPc("SELECT * FROM medium WHERE medium_pk = ");
                other->execute("ROLLBACK");
            });
        });
    }

    int32_t key = 0;
    std::unique_ptr<Connection> other;
    std::string otherId;
    std::string program;
};

// The program holds the medium and clears its keywords while the other PC deletes the medium as the
// program would: the delete waits, then removes what the program left.
TEST_F(ConcurrentChangeTest, AnotherPcDeletingAMediumTheProgramChangesWaitsForIt)
{
    std::future<QString> otherPcDone;
    daten.in_medium_change(key, [&] {
        daten.del_stichwort(key);
        otherPcDone = std::async(std::launch::async, [this] {
            return failureOf([this] {
                other->execute("START TRANSACTION");
                onOtherPc("SELECT * FROM medium WHERE medium_pk = ");
                onOtherPc("DELETE FROM stichwort WHERE medium_fk = ");
                onOtherPc("DELETE FROM medium WHERE medium_pk = ");
                other->execute("COMMIT");
            });
        });
        EXPECT_TRUE(waitUntilWorkingOn(otherId, "FOR UPDATE")) << "the other PC did not ask for the medium";
    });
    EXPECT_EQ(otherPcDone.get(), QStringLiteral("<no failure>"));
    EXPECT_EQ(count("medium"), 0);
    EXPECT_EQ(count("stichwort"), 0);
}

// A change the server undid to end a deadlock runs once more and is stored; a second deadlock in a
// row is said in German, and nothing of the change is stored.
TEST_F(ConcurrentChangeTest, ADeadlockRunsTheChangeOnceMoreASecondOneIsSaid)
{
    for (const int deadlocks : {1, 2}) {
        SCOPED_TRACE(deadlocks);
        int runs = 0;
        std::vector<std::future<QString>> otherPcs;
        const QString failure = failureOf([&] {
            daten.in_medium_change(key, [&] {
                // The other PC's last deadlock is over once it has let go of the medium.
                if (!otherPcs.empty())
                    otherPcs.back().wait();
                if (++runs <= deadlocks) {
                    other->execute("START TRANSACTION");
                    otherPcs.push_back(deadlockOnOtherPc());
                }
                daten.up_leihe(key, "Anna", DateTime::fromDate(QDate(2024, 3, 1)), 14);
                daten.del_stichwort(key);
            });
        });
        for (std::future<QString>& otherPc : otherPcs)
            EXPECT_EQ(otherPc.get(), QStringLiteral("<no failure>"));
        EXPECT_EQ(runs, 2);
        if (deadlocks == 1) {
            EXPECT_EQ(failure, QStringLiteral("<no failure>"));
            EXPECT_EQ(*scalar("SELECT ausgeliehen FROM medium"), "Anna");
            EXPECT_EQ(count("stichwort"), 0);
        } else {
            EXPECT_EQ(failure, QStringLiteral("Die Änderung ist mit einer gleichzeitigen Änderung an einem anderen PC "
                                              "zusammengestoßen und wurde zurückgenommen (Fehler 1213). Stichworte "
                                              "können nicht gelöscht werden"));
            EXPECT_EQ(scalar("SELECT ausgeliehen FROM medium"), std::nullopt);
            EXPECT_EQ(count("stichwort"), 20);
        }
        exec("UPDATE medium SET ausgeliehen = NULL");
        addKeywords();
    }
}

// Between the comparison with what the editor read and the write, no other PC changes what was
// compared: the change holds the medium's row and its keywords, so that another PC's change of them
// waits until the change is stored and then goes over it, also from a PC that changes keywords
// without holding the medium first.
TEST_F(ConcurrentChangeTest, AChangeHoldsWhatItComparedUntilItIsStored)
{
    const struct {
        const char* name;
        std::string otherPc;  // ends with the medium's key
        std::string after;  // author and keywords once both are done
    } cases[] = {
        {"a keyword deleted", "DELETE FROM stichwort WHERE wort = 'Wort0' AND medium_fk = ", "Neu|Eins"},
        {"a keyword renamed", "UPDATE stichwort SET wort = 'Anders' WHERE wort = 'Wort1' AND medium_fk = ", "Neu|Eins"},
        {"a keyword added", "INSERT INTO stichwort (medium_fk, wort) SELECT medium_pk, 'Zwei' FROM medium WHERE medium_pk = ",
         "Neu|Eins,Zwei"},
        {"the author changed", "UPDATE medium SET autor = 'Anders' WHERE medium_pk = ", "Anders|Eins"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const MediumRecord base = daten.get_medium(key);
        MediumRecord wanted = base;
        wanted.setAutor("Neu");
        wanted.replaceStichworte({"Eins"});
        std::future<QString> otherPcDone;
        daten.in_medium_change(base, wanted, MediumField::Autor | MediumField::Stichworte, [&] {
            otherPcDone = std::async(std::launch::async, [&] { return failureOf([&] { onOtherPc(c.otherPc); }); });
            EXPECT_TRUE(waitUntilWorkingOn(otherId, c.otherPc.substr(0, 20))) << "the other PC did not start";
            EXPECT_EQ(otherPcDone.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout)
                << "the other PC did not wait";
            daten.up_medium(key, wanted, MediumField::Autor);
            daten.del_stichwort(key);
            daten.stichwort_in(wanted);
        });
        EXPECT_EQ(otherPcDone.get(), QStringLiteral("<no failure>"));
        EXPECT_EQ(scalar("SELECT CONCAT_WS('|', autor, (SELECT GROUP_CONCAT(wort ORDER BY wort) FROM stichwort)) FROM medium"),
                  c.after);
        exec("DELETE FROM stichwort");
        exec("UPDATE medium SET autor = 'Autor'");
        addKeywords();
    }
}
