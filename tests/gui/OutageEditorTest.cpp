#include "MediumEditorFixture.h"
#include "ServerControl.h"

#include <QAbstractItemView>

namespace {

QString noServer()
{
    return QStringLiteral("Auf dem Rechner „%1“ antwortet kein Datenbankserver (Port %2) (Fehler 2002)")
        .arg(QString::fromStdString(TestServer::get().host))
        .arg(TestServer::get().port);
}

} // namespace

// The server stops while the user works at the medium editor: OK tells why it cannot store, the
// editor keeps everything typed, and OK stores it once the server is back.
class OutageEditorTest : public MediumEditorTest {
protected:
    void SetUp() override
    {
        ServerControl::restore();
        MediumEditorTest::SetUp();
    }
    void TearDown() override
    {
        ServerControl::restore();
        MediumEditorTest::TearDown();
    }
};

TEST_F(OutageEditorTest, AFailedSaveKeepsEverythingTypedAndTheNextOkStoresItOnce)
{
    const Lookups l = addLookups();
    const int32_t key = addFullMedium("Titel", l);
    for (const EditorRoad& c : editorRoads) {
        SCOPED_TRACE(c.name);
        auto window = openWindow();
        facade->boxes.clear();
        facade->dialogScripts.push_back(atEditor([&](Tfrm_medium& e) {
            retype(*e.edt_name, QStringLiteral("Getippt"));
            retype(*e.mem_stichwort, QStringLiteral("Eins\nZwei"));
            clickTab(*e.tab_medium, beschreibungPage);
            retype(*e.mem_beschrieb, QStringLiteral("Lang beschrieben"));
            ServerControl::down();
            clickButton(*e.btn_ok);
            EXPECT_TRUE(e.isVisible()) << "the editor closed with what was typed";
            EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("error:") + noServer()
                                              + QStringLiteral(". Die Änderung kann nicht begonnen werden")
                                              + globalSuffix});
            EXPECT_EQ(e.edt_name->text(), QStringLiteral("Getippt"));
            EXPECT_EQ(e.mem_stichwort->toPlainText(), QStringLiteral("Eins\nZwei"));
            EXPECT_EQ(e.mem_beschrieb->toPlainText(), QStringLiteral("Lang beschrieben"));
            ServerControl::up();
            clickButton(*e.btn_ok);
        }));
        openEditor(*window, c.isNew ? 0 : key);
        EXPECT_EQ(facade->boxes.size(), 1u) << boxTexts().join('\n').toStdString();
        EXPECT_EQ(rows("SELECT beschreibung FROM medium WHERE titel = 'Getippt'"),
                  (std::vector<SqlRow>{{"Lang beschrieben\r\n"}}))
            << "stored once";
        const int32_t stored = std::stoi(*scalar("SELECT medium_pk FROM medium WHERE titel = 'Getippt'"));
        EXPECT_EQ(words(stored), (std::vector<std::string>{"Eins", "Zwei"}));
        EXPECT_EQ(count("medium"), c.isNew ? 2 : 1);
        EXPECT_TRUE(column(*window->strg_main, 1).contains(QStringLiteral("Getippt")));
        exec("UPDATE medium SET titel = 'Titel' WHERE medium_pk = " + std::to_string(key));
    }
}

namespace {

const QString notBuilt = QStringLiteral(". Type Daten können nicht gelesen werden. Comboboxen können nicht aufgebaut werden.");
const QString typesUnread = QStringLiteral(". Type Daten können nicht gelesen werden") + globalSuffix;

} // namespace

// "Neu" while the server is down: one box says why the lists are empty. Names the user types are
// looked up in the lists read anew at OK, once the server answers; until then OK says at the first
// such combo box that its list cannot be read and why, and keeps what was typed.
TEST_F(OutageEditorTest, AnEditorOpenedWithoutItsListsStoresTheNamesTypedOnceTheServerIsBack)
{
    const Lookups l = addLookups();
    const struct {
        const char* name;
        bool downAtOk;
    } cases[] = {{"server back before OK", false}, {"server still down at OK", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto window = openWindow();
        facade->boxes.clear();
        ServerControl::down();
        facade->dialogScripts.push_back(atEditor([&](Tfrm_medium& e) {
            ASSERT_EQ(facade->boxes.size(), 1u) << boxTexts().join('\n').toStdString();
            EXPECT_TRUE(facade->boxes[0].text.endsWith(notBuilt)) << facade->boxes[0].text.toStdString();
            for (const QComboBox* combo : {e.cbo_typ, e.cbo_kategorie, e.cbo_standort})
                EXPECT_EQ(combo->count(), 0);
            if (!c.downAtOk)
                ServerControl::up();
            typeText(QStringLiteral("Ohne Listen"));
            retype(*e.cbo_typ, QStringLiteral("Buch"));
            retype(*e.cbo_kategorie, QStringLiteral("roman"));
            retype(*e.cbo_standort, QStringLiteral("Regal"));
            if (c.downAtOk) {
                clickButton(*e.btn_ok);
                EXPECT_TRUE(e.isVisible()) << "the editor closed with what was typed";
                ASSERT_EQ(facade->boxes.size(), 2u) << boxTexts().join('\n').toStdString();
                EXPECT_EQ(facade->boxes[1].text, QStringLiteral("Feld „Typ“: ") + noServer()
                                                     + QStringLiteral(". Type Daten können nicht gelesen werden"));
                EXPECT_EQ(focusedControl(), e.cbo_typ);
                EXPECT_EQ(e.edt_name->text(), QStringLiteral("Ohne Listen"));
                EXPECT_EQ(e.cbo_typ->currentText(), QStringLiteral("Buch"));
                EXPECT_EQ(e.cbo_kategorie->currentText(), QStringLiteral("roman"));
                EXPECT_EQ(e.cbo_standort->currentText(), QStringLiteral("Regal"));
                ServerControl::up();
            }
            clickButton(*e.btn_ok);
        }));
        clickRibbon(*window->rib_main, window->act_neu);
        EXPECT_TRUE(facade->dialogScripts.empty()) << "the editor was not shown";
        EXPECT_EQ(facade->boxes.size(), c.downAtOk ? 2u : 1u) << boxTexts().join('\n').toStdString();
        EXPECT_EQ(rows("SELECT typ_fk, kategorie_fk, ort_fk FROM medium WHERE titel = 'Ohne Listen'"),
                  (std::vector<SqlRow>{{std::to_string(l.typ), std::to_string(l.kategorie), std::to_string(l.standort)}}))
            << "stored once, with the keys of the names typed";
        EXPECT_TRUE(column(*window->strg_main, 1).contains(QStringLiteral("Ohne Listen")));
        exec("DELETE FROM medium");
    }
}

// The list read anew at OK holds every name there is: one it lacks is refused as it always is.
TEST_F(OutageEditorTest, ANameTheListReadAnewLacksIsRefused)
{
    addLookups();
    auto window = openWindow();
    facade->boxes.clear();
    ServerControl::down();
    facade->dialogScripts.push_back(atEditor([&](Tfrm_medium& e) {
        ServerControl::up();
        typeText(QStringLiteral("Ohne Listen"));
        retype(*e.cbo_typ, QStringLiteral("Heft"));
        retype(*e.cbo_kategorie, QStringLiteral("Roman"));
        retype(*e.cbo_standort, QStringLiteral("Regal"));
        clickButton(*e.btn_ok);
        EXPECT_TRUE(e.isVisible());
        ASSERT_EQ(facade->boxes.size(), 2u) << boxTexts().join('\n').toStdString();
        EXPECT_EQ(facade->boxes[1].text, QStringLiteral("Feld „Typ“: „Heft“ steht nicht in der Liste. Einen neuen Eintrag "
                                                        "legt die Schaltfläche neben der Liste an"));
        EXPECT_EQ(focusedControl(), e.cbo_typ);
        EXPECT_EQ(e.cbo_typ->currentText(), QStringLiteral("Heft"));
        EXPECT_EQ(items(*e.cbo_typ), QStringList{"Buch"});
        EXPECT_EQ(count("medium"), 0);
        clickButton(*e.btn_cansle);
    }));
    clickRibbon(*window->rib_main, window->act_neu);
    EXPECT_TRUE(facade->dialogScripts.empty()) << "the editor was not shown";
    EXPECT_EQ(count("medium"), 0);
}

// A list that could not be read leaves its combo box without entries; opening the drop-down reads
// it, and while the server is still down says why instead of opening on nothing.
TEST_F(OutageEditorTest, TheDropDownOfAListThatCouldNotBeReadReadsIt)
{
    const Lookups l = addLookups();
    auto window = openWindow();
    facade->boxes.clear();
    ServerControl::down();
    facade->dialogScripts.push_back(atEditor([&](Tfrm_medium& e) {
        typeText(QStringLiteral("Aufgeklappt"));
        clickInto(*e.cbo_typ);
        pressKey(Qt::Key_Down, Qt::AltModifier);
        EXPECT_FALSE(e.cbo_typ->view()->isVisible()) << "the drop-down opened on nothing";
        ASSERT_EQ(facade->boxes.size(), 2u) << boxTexts().join('\n').toStdString();
        EXPECT_TRUE(facade->boxes[1].text.endsWith(typesUnread)) << facade->boxes[1].text.toStdString();
        ServerControl::up();
        pressKey(Qt::Key_Down, Qt::AltModifier);
        ASSERT_TRUE(waitUntil([&] { return e.cbo_typ->view()->isVisible(); })) << "the drop-down did not open";
        EXPECT_EQ(items(*e.cbo_typ), QStringList{"Buch"});
        clickCell(*e.cbo_typ->view(), 0, 0);
        EXPECT_TRUE(waitUntil([&] { return !e.cbo_typ->view()->isVisible(); }));
        EXPECT_EQ(e.cbo_typ->currentText(), QStringLiteral("Buch"));
        retype(*e.cbo_kategorie, QStringLiteral("Roman"));
        retype(*e.cbo_standort, QStringLiteral("Regal"));
        clickButton(*e.btn_ok);
    }));
    clickRibbon(*window->rib_main, window->act_neu);
    EXPECT_TRUE(facade->dialogScripts.empty()) << "the editor was not shown";
    EXPECT_EQ(facade->boxes.size(), 2u) << boxTexts().join('\n').toStdString();
    EXPECT_EQ(rows("SELECT typ_fk FROM medium WHERE titel = 'Aufgeklappt'"),
              (std::vector<SqlRow>{{std::to_string(l.typ)}}));
}
