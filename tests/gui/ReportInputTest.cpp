// While a report runs, the user's clicks and keys reach its progress window only: the main
// window's commands would run statements on the connection the report is using.
#include "GridText.h"
#include "GuiTest.h"
#include "Main_frm.h"
#include "Medium_db.h"
#include "UserInput.h"

#include "ui/HeaderControl.h"
#include "ui/Ribbon.h"
#include "ui/StringGrid.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QProcess>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QtTest/qtestspontaneevent.h>

namespace {

// The report's progress window, shown or not yet.
const QProgressDialog* progressWindow()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == QLatin1String("progress"))
            return qobject_cast<const QProgressDialog*>(window);
    return nullptr;
}

// The close button of the window manager's title bar: a close the program did not ask for.
void closeFromTitleBar(QWidget& window)
{
    QCloseEvent close;
    QSpontaneKeyEvent::setSpontaneous(&close);
    QApplication::sendEvent(window.windowHandle(), &close);
}

QString pdfText(const QString& pdf)
{
    QProcess tool;
    tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(tool.waitForFinished(30000));
    return QString::fromUtf8(tool.readAllStandardOutput());
}

} // namespace

class ReportInputTest : public GuiTest {
protected:
    // Should the test fail to let the table go, the report gives up soon.
    void SetUp() override
    {
        GuiTest::SetUp();
        dat_medium->myc_medium->setIoTimeout(30);
    }
    void TearDown() override
    {
        dat_medium->myc_medium->setIoTimeout(Connection::defaultIoTimeoutSeconds);
        GuiTest::TearDown();
    }
};

TEST_F(ReportInputTest, ClicksAndKeysMeantForTheMainWindowWhileAnInventoryRunsRunNothing)
{
    const Lookups l = addLookups();
    for (const char* title : {"Zauberberg", "Abendland", "M\xFCnchen"})
        addMedium(title, l);
    writeSettings(testSettings());
    Tfrm_main window;
    window.show();
    StringGrid& grid = *window.strg_main;
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(grid.model()->index(0, 1)).center());
    const QStringList shown = titles(grid);
    ASSERT_EQ(shown, (QStringList{"Abendland", QStringLiteral("München"), "Zauberberg"}));

    facade->realProgress = true;
    const QString printed = home.path() + QStringLiteral("/inventar.pdf");
    facade->printFiles = {printed};
    bool aboutBoxShown = false;
    facade->dialogScripts.push_back([&aboutBoxShown](QDialog&) {
        aboutBoxShown = true;
        return int(QDialog::Rejected);
    });
    // Another session holds the table: the inventory waits for the server until it lets go.
    exec("LOCK TABLES `" + schema + "`.medium WRITE");

    // The user, impatient: sorts by the ID column, asks for help, opens the about box, searches,
    // closes the window, once before the progress window has come up and once while it shows.
    auto impatientUser = [&] {
        HeaderControl& header = *window.hec_main;
        QTest::mouseClick(header.viewport(), Qt::LeftButton, {},
                          {header.sectionViewportPosition(0) + header.sectionSize(0) / 2, header.height() / 2});
        QTest::keyClick(&grid, Qt::Key_F1);
        pressRibbon(*window.rib_main, window.act_infoneu);
        pressRibbon(*window.rib_main, window.act_suchen);
        closeFromTitleBar(window);
    };
    bool beforeShown = false;
    bool whileShown = false;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        const QProgressDialog* progress = progressWindow();
        if (progress == nullptr)
            return;
        if (!progress->isVisible() && !beforeShown) {
            beforeShown = true;
            impatientUser();
        } else if (progress->isVisible() && !whileShown) {
            whileShown = true;
            impatientUser();
            exec("UNLOCK TABLES");
        }
    });
    user.start(0);
    clickRibbon(*window.rib_main, window.act_print);
    user.stop();
    exec("UNLOCK TABLES");

    EXPECT_TRUE(beforeShown);
    EXPECT_TRUE(whileShown);
    EXPECT_TRUE(window.isVisible()) << "closed";
    EXPECT_EQ(titles(grid), shown) << "sorted";
    EXPECT_TRUE(facade->helpTopics.isEmpty()) << facade->helpTopics.join(' ').toStdString();
    EXPECT_FALSE(aboutBoxShown);
    EXPECT_TRUE(facade->boxes.empty()) << boxTexts().join('\n').toStdString();
    // The whole inventory, on its one page.
    const QString inventory = pdfText(printed);
    for (const QString& title : shown)
        EXPECT_TRUE(inventory.contains(title)) << title.toStdString();
    EXPECT_TRUE(inventory.contains(QRegularExpression(QStringLiteral("\\b1\\s*/\\s*1\\b")))) << inventory.toStdString();
}
