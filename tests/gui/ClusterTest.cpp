#include "MediumEditorFixture.h"

// The catalogue on the one node of a Galera cluster of its own. The tests make the node refuse
// statements as a node does that is cut off from its cluster or still joining it, refuse changes
// as its cluster does, and end statements at its time limit: the user reads German only, and
// once the node is back the same command works.
class ClusterTest : public MediumEditorTest {
protected:
    void TearDown() override
    {
        for (const char* setting : {"wsrep_reject_queries = NONE", "wsrep_max_ws_rows = 0", "max_statement_time = 0"})
            exec(std::string("SET GLOBAL ") + setting);
        MediumEditorTest::TearDown();
    }

    void refuseStatements(bool refuse)
    {
        exec(std::string("SET GLOBAL wsrep_reject_queries = ") + (refuse ? "ALL" : "NONE"));
    }

    static QString server() { return QString::fromStdString(TestServer::get().host); }
    static QString refused()
    {
        return QStringLiteral("Die Verbindung zum Datenbankserver „%1“ ist abgebrochen: der Server ist von seinem "
                              "Cluster getrennt oder noch nicht bereit und nimmt keine Anweisungen an; Ihr nächster "
                              "Befehl baut die Verbindung neu auf (Fehler 1047)")
            .arg(server());
    }
};

TEST_F(ClusterTest, ANodeThatTakesNoStatementsIsSaidInGermanAndTheNextCommandWorks)
{
    const Lookups l = addLookups();
    const int32_t key = addFullMedium("Titel", l);
    addMedium("Anderes", l);
    auto window = openWindow();
    const QString searched = QStringLiteral("input:Suche einen Eintrag|Suchbegriff|%%");
    const struct {
        const char* name;
        std::function<void()> command;
        QStringList refusedBoxes;
        QStringList boxes;
        std::function<void()> worked;
    } cases[] = {
        {"title search",
         [&] {
             facade->inputAnswers = {QStringLiteral("Tit%")};
             clickRibbon(*window->rib_main, window->act_suchen);
         },
         {searched, QStringLiteral("error:") + refused() + QStringLiteral(". Medien können nicht sortiert werden.")
                        + globalSuffix},
         {searched},
         [&] { EXPECT_EQ(column(*window->strg_main, 1), QStringList{"Titel"}); }},
        {"edit",
         [&] {
             facade->dialogScripts.push_back(atEditor([](Tfrm_medium& e) { clickButton(*e.btn_cansle); }));
             openEditor(*window, key);
         },
         {QStringLiteral("error:") + refused()
              + QStringLiteral(". Type Daten können nicht gelesen werden. Comboboxen können nicht aufgebaut werden."),
          QStringLiteral("error:") + refused()
              + QStringLiteral(". Multimedia Daten können nicht aus der Datenbank gelesen werden") + globalSuffix},
         {},
         [&] { EXPECT_TRUE(facade->dialogScripts.empty()) << "the editor was not shown"; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        facade->boxes.clear();
        refuseStatements(true);
        c.command();
        EXPECT_EQ(boxTexts(), c.refusedBoxes);
        facade->dialogScripts.clear();
        refuseStatements(false);
        facade->boxes.clear();
        c.command();
        EXPECT_EQ(boxTexts(), c.boxes);
        c.worked();
    }
}

// The cluster refuses the change at OK (here: it takes fewer rows in one change than the medium
// and its keywords are): nothing of it is stored, the editor keeps it, and the next OK stores it.
TEST_F(ClusterTest, AChangeTheClusterRefusesIsNotStoredAndTheNextOkStoresIt)
{
    addLookups();
    auto window = openWindow();
    facade->boxes.clear();
    facade->dialogScripts.push_back(atEditor([&](Tfrm_medium& e) {
        typeText(QStringLiteral("Abgelehnt"));
        retype(*e.mem_stichwort, QStringLiteral("Eins\nZwei"));
        exec("SET GLOBAL wsrep_max_ws_rows = 1");
        clickButton(*e.btn_ok);
        EXPECT_TRUE(e.isVisible()) << "the editor closed with what was typed";
        EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("error:Der Datenbankserver „%1“ oder sein Cluster hat die "
                                                         "Änderung abgelehnt; sie wurde nicht gespeichert (Fehler "
                                                         "1180). Stichworte können nicht in die Datenbank gelegt "
                                                         "werden")
                                                  .arg(server())
                                              + globalSuffix});
        EXPECT_EQ(count("medium"), 0);
        exec("SET GLOBAL wsrep_max_ws_rows = 0");
        clickButton(*e.btn_ok);
    }));
    clickRibbon(*window->rib_main, window->act_neu);
    EXPECT_TRUE(facade->dialogScripts.empty()) << "the editor was not shown";
    EXPECT_EQ(facade->boxes.size(), 1u) << boxTexts().join('\n').toStdString();
    const std::optional<std::string> stored = scalar("SELECT medium_pk FROM medium WHERE titel = 'Abgelehnt'");
    ASSERT_TRUE(stored);
    EXPECT_EQ(words(std::stoi(*stored)), (std::vector<std::string>{"Eins", "Zwei"}));
    EXPECT_EQ(count("medium"), 1);
}

// Another PC holds the medium while the server's time limit for a statement runs out: the user
// is told so in German, and OK stores the change once the other PC is done.
TEST_F(ClusterTest, AStatementTheServersTimeLimitEndsIsSaidInGerman)
{
    const Lookups l = addLookups();
    const int32_t key = addFullMedium("Titel", l);
    // Seconds that only the wait for the other PC's lock runs out, also on a busy machine.
    exec("SET GLOBAL max_statement_time = 2");
    // The window's connection is opened anew, with the server's limit.
    daten.db_stop();
    auto window = openWindow();
    facade->boxes.clear();
    std::unique_ptr<Connection> other = otherPc();
    other->execute("START TRANSACTION");
    other->execute("SELECT * FROM medium WHERE medium_pk = " + std::to_string(key) + " FOR UPDATE");
    edit(*window, key, [&](Tfrm_medium& e) {
        retype(*e.edt_name, QStringLiteral("Neuer Titel"));
        clickButton(*e.btn_ok);
        EXPECT_TRUE(e.isVisible()) << "the editor closed with what was typed";
        EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("error:Der Datenbankserver „%1“ hat den Schritt abgebrochen: "
                                                         "er dauerte länger, als der Server einer Anweisung Zeit lässt "
                                                         "(Fehler 1969). Es kann nicht festgestellt werden, ob das "
                                                         "Medium noch vorhanden ist")
                                                  .arg(server())
                                              + globalSuffix});
        other->execute("COMMIT");
        clickButton(*e.btn_ok);
    });
    EXPECT_EQ(facade->boxes.size(), 1u) << boxTexts().join('\n').toStdString();
    EXPECT_EQ(scalar("SELECT titel FROM medium WHERE medium_pk = " + std::to_string(key)), "Neuer Titel");
}

// The node cut off while the user works in the editor: the name typed into a combo box is looked
// up in its list read anew, which fails. The user is told at the combo box that its list could not
// be read and why, and the editor keeps everything typed until the node is back and OK stores it.
TEST_F(ClusterTest, AListThatCannotBeReadAgainAtOkIsSaidSoAndTheInputStays)
{
    addLookups();
    auto window = openWindow();
    facade->boxes.clear();
    facade->dialogScripts.push_back(atEditor([&](Tfrm_medium& e) {
        exec("INSERT INTO mediumtyp (typ) VALUES ('Heft')");
        typeText(QStringLiteral("Im Cluster"));
        retype(*e.cbo_typ, QStringLiteral("Heft"));
        refuseStatements(true);
        clickButton(*e.btn_ok);
        EXPECT_TRUE(e.isVisible()) << "the editor closed with what was typed";
        EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("error:Feld „Typ“: ") + refused()
                                          + QStringLiteral(". Type Daten können nicht gelesen werden")});
        EXPECT_EQ(focusedControl(), e.cbo_typ);
        EXPECT_EQ(e.edt_name->text(), QStringLiteral("Im Cluster"));
        EXPECT_EQ(e.cbo_typ->currentText(), QStringLiteral("Heft"));
        refuseStatements(false);
        clickButton(*e.btn_ok);
    }));
    clickRibbon(*window->rib_main, window->act_neu);
    EXPECT_TRUE(facade->dialogScripts.empty()) << "the editor was not shown";
    EXPECT_EQ(facade->boxes.size(), 1u) << boxTexts().join('\n').toStdString();
    EXPECT_EQ(rows("SELECT t.typ FROM medium m JOIN mediumtyp t ON t.mediumtyp_pk = m.typ_fk "
                   "WHERE m.titel = 'Im Cluster'"),
              (std::vector<SqlRow>{{"Heft"}}));
}
