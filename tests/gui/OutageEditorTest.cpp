#include "MediumEditorFixture.h"
#include "ServerControl.h"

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
    const struct {
        const char* name;
        bool isNew;
    } cases[] = {{"edit", false}, {"new", true}};
    for (const auto& c : cases) {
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
            EXPECT_EQ(facade->boxes.size(), 1u) << boxTexts().join('\n').toStdString();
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
