// The program started as its entry starts it, on Qt's offscreen platform, where it runs without
// a display (the benchmarks run it so): the application's own set-up, then the main window with
// the catalogue.
#include "Application.h"
#include "GuiTest.h"
#include "Main_frm.h"

#include "ui/StringGrid.h"

#include <QGuiApplication>
#include <QTest>

class OffscreenStartTest : public GuiTest {};

TEST_F(OffscreenStartTest, TheMainWindowShowsTheCatalogue)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    const Lookups lookups = addLookups();
    addMedium("Zauberberg", lookups);
    addMedium("Abendland", lookups);
    const TestServer& s = TestServer::get();
    writeSettings({QString::fromStdString(s.user), QString::fromStdString(s.password), QString::fromStdString(s.host),
                   QString::fromStdString(schema)});
    daten.db_stop();

    // The filters every window of the program passes through, as at start-up.
    initialiseApplication();
    Tfrm_main window;
    window.show();

    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(facade->boxes.empty()) << boxTexts().join('\n').toStdString();
    ASSERT_EQ(window.strg_main->rowCount(), 2);
    EXPECT_EQ(window.strg_main->cell(1, 0), QStringLiteral("Abendland"));
    EXPECT_EQ(window.strg_main->cell(1, 1), QStringLiteral("Zauberberg"));
    window.close();
}
