#include "MediumEditorFixture.h"

#include "Medium_db.h"

#include <future>
#include <thread>

// Another PC works on the same medium at the same moment as the user: a connection of the test's
// own holds locks while the program's OK waits for them, and a thread of the test acts for that PC
// while the program's statement waits. What the user sees is German and says why; what a failed
// OK typed stays in the editor, and the next OK stores it.
class ConcurrentSaveTest : public MediumEditorTest {
protected:
    std::string programConnection() { return *scalarOnProgram("SELECT CONNECTION_ID()"); }

    // Another PC in the middle of a change of the medium: it holds the medium's row.
    std::unique_ptr<Connection> otherPcHolding(int32_t key)
    {
        std::unique_ptr<Connection> other = otherPc();
        other->execute("START TRANSACTION");
        other->execute("SELECT * FROM medium WHERE medium_pk = " + std::to_string(key) + " FOR UPDATE");
        return other;
    }

    // The user changes the title and the keywords and presses OK.
    static void changeAndConfirm(Tfrm_medium& e)
    {
        retype(*e.edt_name, QStringLiteral("Getippt"));
        retype(*e.mem_stichwort, QStringLiteral("Neu\nNeuer"));
        clickButton(*e.btn_ok);
    }

    void expectStoredByTheUser(int32_t key)
    {
        EXPECT_EQ(*scalar("SELECT titel FROM medium WHERE medium_pk = " + std::to_string(key)), "Getippt");
        EXPECT_EQ(words(key), (std::vector<std::string>{"Neu", "Neuer"}));
    }
};

// The other PC holds the medium while the user presses OK: the wait ends with the link lost or
// the lock wait given up. One German box with the error number; the editor keeps what was typed;
// once the other PC is done, OK stores it.
TEST_F(ConcurrentSaveTest, AFailedSaveSaysWhyInGermanAndTheNextOkStores)
{
    const Lookups l = addLookups();
    const QString server = QString::fromStdString(TestServer::get().host);
    const QString held = QStringLiteral(". Es kann nicht festgestellt werden, ob das Medium noch vorhanden ist") + globalSuffix;
    const struct {
        const char* name;
        bool killed;  // the server ends the program's link while it waits; else the wait runs out
        QStringList messages;  // what the box may say: the link ends before or after the server says why
    } cases[] = {
        {"link lost", true,
         {QStringLiteral("Die Verbindung zum Datenbankserver „%1“ ist abgebrochen (Fehler 2013)").arg(server) + held,
          QStringLiteral("Die Verbindung wurde am Datenbankserver „%1“ beendet (Fehler 1927)").arg(server) + held}},
        {"lock wait timeout", false,
         {QStringLiteral("Die Daten werden gerade an einem anderen PC geändert; das Warten darauf hat zu lange gedauert "
                         "(Fehler 1205)")
          + held}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM stichwort");
        exec("DELETE FROM medium");
        const int32_t key = addFullMedium("Titel", l);
        auto window = openWindow();
        facade->boxes.clear();
        if (!c.killed)
            dat_medium->myc_medium->execute("SET SESSION innodb_lock_wait_timeout = 1");
        const std::string program = programConnection();
        const std::unique_ptr<Connection> other = otherPcHolding(key);
        edit(*window, key, [&](Tfrm_medium& e) {
            std::future<void> ending;
            if (c.killed) {
                ending = std::async(std::launch::async, [&] {
                    EXPECT_TRUE(waitUntilWorkingOn(program, "for update")) << "the save never asked for the medium";
                    exec("KILL CONNECTION " + program);
                });
            }
            changeAndConfirm(e);
            if (ending.valid())
                ending.get();
            ASSERT_EQ(facade->boxes.size(), 1u) << boxTexts().join('\n').toStdString();
            EXPECT_TRUE(c.messages.contains(facade->boxes[0].text)) << facade->boxes[0].text.toStdString();
            EXPECT_TRUE(e.isVisible()) << "a failed save keeps the editor";
            EXPECT_EQ(e.edt_name->text(), QStringLiteral("Getippt"));
            EXPECT_EQ(e.mem_stichwort->toPlainText(), QStringLiteral("Neu\nNeuer"));
            other->execute("COMMIT");
            clickButton(*e.btn_ok);
            if (e.isVisible())
                clickButton(*e.btn_cansle);
        });
        EXPECT_EQ(facade->boxes.size(), 1u) << boxTexts().join('\n').toStdString();
        expectStoredByTheUser(key);
    }
}

// The other PC clears the medium's keywords first and then asks for the medium, which the user's
// OK holds: the server ends the deadlock by undoing the user's change. Nothing of it was stored, so
// the change runs once more when the other PC is done. A user who changed the title alone notices
// nothing, and the keywords stay cleared; one who changed the keywords too is told that the other
// PC cleared them, and the next OK stores what the user typed.
TEST_F(ConcurrentSaveTest, AChangeTheServerUndidInADeadlockRunsOnceMore)
{
    const Lookups l = addLookups();
    const struct {
        const char* name;
        bool keywordsToo;
        QStringList boxes;
    } cases[] = {
        {"title alone", false, {}},
        {"title and keywords", true, {changedElsewhereBox({QStringLiteral("Stichworte: (keine)")})}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM stichwort");
        exec("DELETE FROM medium");
        const int32_t key = addFullMedium("Titel", l);
        // Many rows make the other PC's change the heavier one, which the server keeps.
        for (int i = 0; i < 20; ++i)
            exec("INSERT INTO stichwort (medium_fk, wort) VALUES (" + std::to_string(key) + ", 'Alt" + std::to_string(i) + "')");
        auto window = openWindow();
        facade->boxes.clear();
        const std::string program = programConnection();
        const std::unique_ptr<Connection> other = otherPc();
        other->execute("START TRANSACTION");
        other->execute("DELETE FROM stichwort WHERE medium_fk = " + std::to_string(key));
        edit(*window, key, [&](Tfrm_medium& e) {
            std::future<QString> otherPcDone = std::async(std::launch::async, [&] {
                return failureOf([&] {
                    EXPECT_TRUE(waitUntilWorkingOn(program, "from stichwort%for update"))
                        << "the save never asked for the keywords";
                    other->execute("SELECT * FROM medium WHERE medium_pk = " + std::to_string(key) + " FOR UPDATE");
                    // The change runs again and waits for the medium, which this PC now holds.
                    EXPECT_TRUE(waitUntilWorkingOn(program, "for update")) << "the change did not run again";
                    other->execute("COMMIT");
                });
            });
            if (c.keywordsToo) {
                changeAndConfirm(e);
            } else {
                retype(*e.edt_name, QStringLiteral("Getippt"));
                clickButton(*e.btn_ok);
            }
            EXPECT_EQ(otherPcDone.get(), QStringLiteral("<no failure>")) << "the other PC met the deadlock";
            EXPECT_EQ(boxTexts(), c.boxes);
            if (e.isVisible()) {
                EXPECT_EQ(*scalar("SELECT titel FROM medium"), "Titel") << "nothing of the user's change is stored";
                clickButton(*e.btn_ok);
            }
            if (e.isVisible())
                clickButton(*e.btn_cansle);
        });
        EXPECT_EQ(boxTexts(), c.boxes);
        EXPECT_EQ(*scalar("SELECT titel FROM medium"), "Getippt");
        EXPECT_EQ(words(key), c.keywordsToo ? (std::vector<std::string>{"Neu", "Neuer"}) : std::vector<std::string>{});
    }
}

// The other PC holds the medium and clears its keywords while the user deletes it: the delete waits
// for the medium, then removes what is left. Neither side meets a deadlock.
TEST_F(ConcurrentSaveTest, ADeleteWaitsForAnotherPcThatHoldsTheMedium)
{
    const Lookups l = addLookups();
    const int32_t key = addFullMedium("Weg", l);
    addMedium("Bleibt", l);
    auto window = openWindow();
    selectMedium(*window, key);
    const std::string program = programConnection();
    const std::unique_ptr<Connection> other = otherPcHolding(key);
    std::future<QString> otherPcDone = std::async(std::launch::async, [&] {
        return failureOf([&] {
            EXPECT_TRUE(waitUntilWorkingOn(program, "for update")) << "the delete never asked for the medium";
            other->execute("DELETE FROM stichwort WHERE medium_fk = " + std::to_string(key));
            other->execute("INSERT INTO stichwort (medium_fk, wort) VALUES (" + std::to_string(key) + ", 'Anders')");
            other->execute("COMMIT");
        });
    });
    facade->confirmAnswers = {true};
    clickRibbon(*window->rib_main, window->act_loeschen);
    EXPECT_EQ(otherPcDone.get(), QStringLiteral("<no failure>")) << "the other PC met a deadlock";
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("confirm:Soll Multimediaobjekt mit Schlüssel %1 wirklich gelöscht "
                                                     "werden?")
                                          .arg(key)});
    EXPECT_EQ(count("stichwort"), 0);
    EXPECT_EQ(column(*window->strg_main, 1), QStringList{"Bleibt"});
}
