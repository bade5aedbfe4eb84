/*
 * Tests the main window from its first start to its commands against a live test database. The
 * fixture's facade stands in for every box, input prompt, file prompt and modal dialog. It records
 * what the window showed and hands back answers queued in advance. So each test queues its answers
 * or dialog scripts first, then builds the window or clicks a command, then compares the recorded
 * texts and the grid. The settings file at settingsPath() and the stored window settings carry
 * state from one window to the next within a test, and several tests build two windows in a row to
 * check that.
 */
#include "Db_frm.h"
#include "GridText.h"
#include "GuiTest.h"
#include "Main_frm.h"
#include "ShownModally.h"
#include "UserInput.h"
#include "Waiting.h"

#include "sys/Exception.h"
#include "ui/FramePlacement.h"
#include "ui/Guard.h"
#include "ui/HeaderControl.h"
#include "ui/HelpKey.h"
#include "ui/HintHook.h"
#include "ui/Ribbon.h"
#include "ui/StringGrid.h"
#include "ui/WindowSettings.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <array>
#include <filesystem>
#include <future>
#include <stdexcept>

namespace {

// Every box raised through the global handler ends with this sentence, so the tests compare either
// the whole text or just the end with endsWith.
const QString globalSuffix = QStringLiteral(". Es ist ein schwerer Ausnahmefehler aufgetreten.");

// Clicks the title cell of a row.
void clickRow(StringGrid& grid, int row)
{
    clickCell(grid, row, 1);
}

} // namespace

// The fixture adds only the factory for connection-dialog scripts; the database, the facade and
// the helpers come from GuiTest.
class MainWindowTest : public GuiTest {
protected:
    // The user at the shown connection dialog: types the four values, tests them (successfully)
    // and ends the dialog with OK or Cancel.
    std::function<int(QDialog&)> typeTestAndEnd(const QStringList& lines, bool ok = true)
    {
        // The lambda captures lines and ok by value because it runs later, when the window shows
        // the dialog. lines must hold four entries in the order user, password, server, schema.
        return [lines, ok](QDialog& dialog) {
            auto& db = dynamic_cast<Tfrm_db&>(dialog);
            // The guard lives until the script returns, so it spans every check and click below.
            ShownModally shown(db);
            // OK stays disabled until a connection test has succeeded, which is why the script
            // always clicks the test button before ending.
            EXPECT_FALSE(db.btn_ok->isEnabled()) << "OK waits for a test";
            retype(*db.edt_user, lines[0]);
            retype(*db.edt_pwd, lines[1]);
            retype(*db.edt_server, lines[2]);
            retype(*db.edt_schema, lines[3]);
            // The password field echoes one asterisk per character, so a six-character password
            // must show six asterisks.
            EXPECT_EQ(db.edt_pwd->displayText(), QString(lines[1].size(), QLatin1Char('*')));
            clickButton(*db.btn_test);
            // If the test failed, the dialog's log text is printed with the failure to show why.
            EXPECT_TRUE(db.btn_ok->isEnabled()) << db.mem_db->toPlainText().toStdString();
            clickButton(ok ? *db.btn_ok : *db.btn_abbrechen);
            // The dialog's result is the script's return value: Accepted after OK, Rejected after
            // Cancel.
            return db.result();
        };
    }
};

TEST_F(MainWindowTest, FirstStartAsksForTheConnectionCreatesTheSchemaAndWritesTheFile)
{
    daten.db_stop();
    // With schema "t_1", fresh becomes "t_1_neu", a name that does not exist yet, so the window
    // has to offer to create it.
    const std::string fresh = schema + "_neu";
    const QStringList lines = settingsLines(fresh);
    // The single true answers the one confirm box, which asks whether the missing database should
    // be created.
    facade->confirmAnswers = {true};
    facade->dialogScripts.push_back(typeTestAndEnd(lines));

    Tfrm_main window;
    // All three boxes come while the window is being constructed, before show(), and in this
    // order: information, error, confirm.
    EXPECT_EQ(boxTexts(), (QStringList{
        "information:Datenbankdaten existieren noch nicht. Legen Sie zuerst eine Datenbank an.",
        "error:Datenbankdatei wird nicht gefunden!",
        "confirm:Datanbank existiert nicht, soll sie angelegt werden?"}));
    QFile file(settingsPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file holds the four typed lines, each ended by CR LF and written as Latin-1.
    EXPECT_EQ(file.readAll(), (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
    // The second line is the password in plain text, and the check requires that only the owner
    // may read and write the file.
    EXPECT_EQ(std::filesystem::status(settingsPath().toStdString()).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_TRUE(daten.schema_exist(fresh));
    EXPECT_EQ(dat_medium->myc_medium->database(), fresh);
    EXPECT_EQ(window.statusPanelText(1), QString::fromStdString(fresh));
    // Even an empty schema leaves the grid with one row; the cancelled-start test below shows that
    // row as empty.
    EXPECT_EQ(window.strg_main->rowCount(), 1);

    window.show();
    // The window-settings key is created when the window is shown.
    EXPECT_TRUE(WindowSettings().keyExists());
    EXPECT_EQ(window.rib_main->activeTab(), 0);
    // These are the default header widths; each grid column is one pixel narrower than its header
    // section, so 250 becomes 249.
    const int expected[] = {30, 250, 150, 250, 50, 70};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(window.hec_main->sectionWidth(i), expected[i]);
        EXPECT_EQ(window.strg_main->gridColumnWidth(i), expected[i] - 1);
    }
    window.close();
    // Closing the window stores the header widths, so column1 reads back as its default of 250.
    EXPECT_EQ(WindowSettings().readInteger("column1"), 250);
    // The test drops the schema it created so that later tests start from the same server state.
    exec("DROP DATABASE `" + fresh + "`");
}

// A first start whose dialog is cancelled after a test: the connection is back on its start-up
// settings, which name no user; the window appears without a catalogue and says nothing more.
TEST_F(MainWindowTest, AFirstStartWithTheDialogCancelledShowsTheWindowWithoutACatalogue)
{
    addCatalogue();
    renewDataModule();
    // The script enters the existing schema, passes the test, then cancels, so nothing is written
    // to the settings file.
    facade->dialogScripts.push_back(typeTestAndEnd(settingsLines(schema), false));

    Tfrm_main window;
    window.show();
    // The empty queue shows the dialog really was opened and its script consumed.
    EXPECT_TRUE(facade->dialogScripts.empty());
    EXPECT_EQ(boxTexts(), (QStringList{
        "information:Datenbankdaten existieren noch nicht. Legen Sie zuerst eine Datenbank an.",
        "error:Datenbankdatei wird nicht gefunden!"}));
    EXPECT_FALSE(QFileInfo::exists(settingsPath()));
    EXPECT_FALSE(dat_medium->myc_medium->connected());
    EXPECT_EQ(dat_medium->myc_medium->username(), AnsiString());
    // With nothing connected, the grid still shows its single empty row.
    EXPECT_EQ(column(*window.strg_main, 1), QStringList{QString()});
    EXPECT_EQ(window.statusPanelText(1), QString());
    EXPECT_EQ(window.rib_main->activeTab(), 0);
    // No window settings are stored in this test, so the title column starts at its default of
    // 250.
    EXPECT_EQ(window.hec_main->sectionWidth(1), 250);
}

TEST_F(MainWindowTest, ARestartConnectsFillsTheGridAndRestoresTheWindow)
{
    addCatalogue();
    writeSettings(settingsLines(schema));
    WindowSettings stored;
    stored.createKey();
    // The order is top, left, width, height, then the six header widths; every value differs from
    // the defaults so the restore can be seen.
    const std::pair<const char*, int> values[] = {{"top", 40}, {"left", 50}, {"width", 800}, {"height", 500},
                                                  {"column0", 40}, {"column1", 300}, {"column2", 120},
                                                  {"column3", 90}, {"column4", 60}, {"column5", 80}};
    for (const auto& [name, value] : values)
        stored.writeInteger(name, value);
    daten.db_stop();

    Tfrm_main window;
    window.show();
    // A clean restart raises no box at all; if one appears, its text is printed with the failure.
    EXPECT_TRUE(facade->boxes.empty()) << boxTexts().join('\n').toStdString();
    EXPECT_EQ(column(*window.strg_main, 1), (QStringList{"Abendland", QStringLiteral("München"), "Zauberberg"}));
    // Titles come sorted by title, so column 0 shows their keys in that order: Abendland 2,
    // München 3, Zauberberg 1.
    EXPECT_EQ(column(*window.strg_main, 0), (QStringList{"2", "3", "1"}));
    EXPECT_EQ(window.statusPanelText(1), QString::fromStdString(schema));
    // The frame takes its place once the window system has framed the window.
    waitUntil([&window] { return frameOf(window) == QRect(50, 40, 800, 500); });
    // QRect takes x, y, width and height, so left 50 becomes x and top 40 becomes y.
    EXPECT_EQ(frameOf(window), QRect(50, 40, 800, 500));
    EXPECT_EQ(window.hec_main->sectionWidth(1), 300);
    // The stored 300 for column1 reaches the header as 300 and the grid as 299.
    EXPECT_EQ(window.strg_main->gridColumnWidth(1), 299);

    // The user widens the third column by dragging its right edge.
    const QPoint edge(window.hec_main->sectionViewportPosition(2) + window.hec_main->sectionSize(2) - 1,
                      window.hec_main->height() / 2);
    // Dragging 80 pixels widens column 2 from its stored 120 to 200.
    drag(*window.hec_main->viewport(), edge, edge + QPoint(80, 0));
    EXPECT_EQ(window.strg_main->gridColumnWidth(2), 199) << "the grid follows the header";
    window.close();
    // The stored width is the header's 200, not the grid's 199.
    EXPECT_EQ(WindowSettings().readInteger("column2"), 200);
}

// A column the user drags shut is stored as the header has it; the next start shows it again in
// its default width, and the close after that stores that width.
TEST_F(MainWindowTest, AColumnDraggedShutComesBackAtTheNextStart)
{
    // No window settings are stored first, so column 2 starts at its default of 150.
    writeSettings(settingsLines(schema));
    {
        Tfrm_main window;
        window.show();
        HeaderControl& header = *window.hec_main;
        const QPoint edge(header.sectionViewportPosition(2) + header.sectionSize(2) - 1, header.height() / 2);
        // The drag goes 20 pixels past the section's left edge, so the width is clamped at 0
        // rather than going negative.
        drag(*header.viewport(), edge, edge - QPoint(header.sectionSize(2) + 20, 0));
        // This is an ASSERT because the rest of the block only makes sense once the column is
        // fully shut.
        ASSERT_EQ(header.sectionWidth(2), 0);
        EXPECT_TRUE(window.strg_main->isColumnHidden(2));
        window.close();
    }
    EXPECT_EQ(WindowSettings().readInteger("column2"), 0);

    Tfrm_main again;
    again.show();
    // A stored 0 is not applied; the column comes back at its default of 150 and is no longer
    // hidden.
    EXPECT_EQ(again.hec_main->sectionWidth(2), 150);
    EXPECT_FALSE(again.strg_main->isColumnHidden(2));
    EXPECT_EQ(again.strg_main->gridColumnWidth(2), 149);
    again.close();
    // The close stores the restored 150, so a column shut once does not stay lost.
    EXPECT_EQ(WindowSettings().readInteger("column2"), 150);
}

TEST_F(MainWindowTest, AWindowPlacedOffEveryScreenComesBack)
{
    writeSettings(settingsLines(schema));
    WindowSettings stored;
    // Top -5000 and left 90000 put the window off any screen, and widths of 1 are stored for every
    // column.
    for (const auto& [name, value] : std::initializer_list<std::pair<const char*, int>>{
             {"top", -5000}, {"left", 90000}, {"width", 600}, {"height", 400}, {"column0", 1}, {"column1", 1},
             {"column2", 1}, {"column3", 1}, {"column4", 1}, {"column5", 1}})
        stored.writeInteger(name, value);
    Tfrm_main window;
    window.show();
    // Whatever placement is chosen, the centre of the frame must lie on some screen.
    EXPECT_NE(QGuiApplication::screenAt(window.frameGeometry().center()), nullptr);
}

TEST_F(MainWindowTest, AnUnreachableServerAtStartShowsBothBoxesAndTheWindow)
{
    QStringList lines = settingsLines(schema);
    // The second settings line is the password; replacing it makes the server refuse the login.
    lines[1] = QStringLiteral("falsch");
    writeSettings(lines);
    daten.db_stop();

    Tfrm_main window;
    window.show();
    // Exactly two boxes: the failed connection, then the failed list that depends on it. Their
    // order is fixed.
    ASSERT_EQ(facade->boxes.size(), 2u) << boxTexts().join('\n').toStdString();
    EXPECT_TRUE(facade->boxes[0].text.endsWith(
        QStringLiteral(". Datenbankverbindung kann nicht geöffnet werden") + globalSuffix));
    EXPECT_TRUE(facade->boxes[1].text.endsWith(QStringLiteral(". Liste kann nicht geöffnet werden"
                                                              ". App-Einstellungen können nicht rekonstruiert werden.")
                                               + globalSuffix));
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.statusPanelText(1), QString());
    // The window's own settings do not wait for the database.
    EXPECT_TRUE(WindowSettings().keyExists());
    // No window settings were stored, so the defaults 250 and 249 apply even though the database
    // failed.
    EXPECT_EQ(window.hec_main->sectionWidth(1), 250);
    EXPECT_EQ(window.strg_main->gridColumnWidth(1), 249);
}

TEST_F(MainWindowTest, AShortSettingsFileIsReportedAndCanBeRepairedInTheDialog)
{
    // Only the first three of the four lines are written, so reading the fourth fails with a
    // list-index error that names the maximum as 3.
    writeSettings(settingsLines(schema).mid(0, 3));
    Tfrm_main window;
    // The error is raised during construction, before show().
    EXPECT_EQ(boxTexts(), QStringList{"error:Listenindex überschreitet das Maximum (3)" + globalSuffix});
    window.show();
    // The script is queued only now, so it runs for the dialog opened by the ribbon command and
    // not for any dialog during start-up.
    facade->dialogScripts.push_back([](QDialog& dialog) {
        auto& db = dynamic_cast<Tfrm_db&>(dialog);
        EXPECT_EQ(db.edt_server->text(), QStringLiteral("127.0.0.1"));
        // The schema field is empty because the file lacks the schema line; the script then
        // rejects the dialog without changing anything.
        EXPECT_EQ(db.edt_schema->text(), QString());
        return int(QDialog::Rejected);
    });
    clickRibbon(*window.rib_main, window.act_bank);
    EXPECT_TRUE(facade->dialogScripts.empty());
}

TEST_F(MainWindowTest, HeaderClicksAlternateTheDirectionAcrossColumns)
{
    addCatalogue();
    // Each author becomes "A" followed by the medium's key, so the author column has a known
    // order: A1, A2, A3.
    exec("UPDATE medium SET autor = CONCAT('A', medium_pk)");
    writeSettings(settingsLines(schema));
    Tfrm_main window;
    window.show();
    // The grid already shows titles in ascending order; the first click sorts ascending, so the
    // order is unchanged.
    clickSection(*window.hec_main, 1);
    EXPECT_EQ(column(*window.strg_main, 1), (QStringList{"Abendland", QStringLiteral("München"), "Zauberberg"}));
    // A second click on the same column reverses it.
    clickSection(*window.hec_main, 1);
    EXPECT_EQ(column(*window.strg_main, 1), (QStringList{"Zauberberg", QStringLiteral("München"), "Abendland"}));
    // The direction keeps flipping across columns: the third click, though on another column,
    // sorts ascending.
    clickSection(*window.hec_main, 2);
    EXPECT_EQ(column(*window.strg_main, 2), (QStringList{"A1", "A2", "A3"}));
    // The fourth click sorts the key column descending: 3, 2, 1.
    clickSection(*window.hec_main, 0);
    EXPECT_EQ(column(*window.strg_main, 0), (QStringList{"3", "2", "1"}));
    EXPECT_TRUE(facade->boxes.empty());
}

TEST_F(MainWindowTest, SearchesFillTheGridCancelSearchesEverything)
{
    addCatalogue();
    // Medium 1 (Zauberberg) gets the keywords Berg and Bergwelt, and medium 3 gets Stadt; medium 2
    // has none.
    exec("INSERT INTO stichwort VALUES (1, 'Berg'), (1, 'Bergwelt'), (3, 'Stadt')");
    writeSettings(settingsLines(schema));
    Tfrm_main window;
    window.show();

    // The answer is a LIKE pattern, so "Z%" matches every title that starts with Z.
    facade->inputAnswers = {QStringLiteral("Z%")};
    clickRibbon(*window.rib_main, window.act_suchen);
    EXPECT_EQ(column(*window.strg_main, 1), QStringList{"Zauberberg"});
    // nullopt stands for the user cancelling the prompt; the quick search then lists all three
    // media.
    facade->inputAnswers = {std::nullopt};
    clickRibbon(*window.rib_main, window.act_quick_such);
    EXPECT_EQ(window.strg_main->rowCount(), 3);
    // A term with a single quote matches no title; the grid shows its one empty row and no error
    // box is recorded.
    facade->inputAnswers = {QStringLiteral("O'Brien")};
    clickRibbon(*window.rib_main, window.act_suchen);
    EXPECT_EQ(column(*window.strg_main, 1), QStringList{""});
    facade->inputAnswers = {QStringLiteral("Berg%")};
    // "Berg%" matches both keywords of medium 1, yet the medium is listed only once.
    clickRibbon(*window.rib_main, window.act_worte_such);
    EXPECT_EQ(column(*window.strg_main, 1), QStringList{"Zauberberg"});
    facade->inputAnswers = {std::nullopt};
    clickRibbon(*window.rib_main, window.act_worte_such);
    // Cancelling the keyword prompt lists every medium that has any keyword: media 1 and 3, so 2
    // rows.
    EXPECT_EQ(window.strg_main->rowCount(), 2);

    // Each prompt is recorded as title, label and default text; the five entries follow the order
    // of the five commands above.
    EXPECT_EQ(boxTexts(), (QStringList{"input:Suche einen Eintrag|Suchbegriff|%%", "input:Suche einen Eintrag|Suchbegriff|%%",
                                       "input:Suche einen Eintrag|Suchbegriff|%%",
                                       "input:Durchsuche die Stichworte|Suchbegriff|%%",
                                       "input:Durchsuche die Stichworte|Suchbegriff|%%"}));
}

// The server ends a search after its first rows went out (an administrator's KILL QUERY, its time
// limit): the user is told, with the search's suffix, and the grid shows nothing of the result
// that would look like the whole of it.
TEST_F(MainWindowTest, ASearchTheServerCutsOffIsSaidAndNothingOfItShown)
{
    addCatalogue();
    writeSettings(settingsLines(schema));
    Tfrm_main window;
    window.show();
    // The title search reads the media as they are stored: Abendland comes after Zauberberg.
    slowDown("medlist", "Abendland", 60);
    facade->inputAnswers = {QStringLiteral("%")};
    // The killer runs on another thread because clickRibbon blocks this one until the search ends.
    // It looks for a running statement whose text matches the LIKE pattern.
    std::future<bool> killed = std::async(std::launch::async, [&] { return killQueryWhenRunning("%from medlist%where%"); });
    clickRibbon(*window.rib_main, window.act_suchen);
    // get() waits for the killer; false means it never found the statement, and then the boxes
    // below would say nothing.
    ASSERT_TRUE(killed.get());
    // Two boxes are expected; the second carries the server's error 1317 and the sorting suffix.
    ASSERT_EQ(facade->boxes.size(), 2u) << boxTexts().join('\n').toStdString();
    EXPECT_TRUE(facade->boxes[1].text.endsWith(QStringLiteral(" (Fehler 1317). Medien können nicht sortiert werden.")
                                               + globalSuffix))
        << facade->boxes[1].text.toStdString();
    // No partial result stays in the grid; it shows only its single empty row.
    EXPECT_EQ(column(*window.strg_main, 1), QStringList{""});
}

TEST_F(MainWindowTest, TheGlobalHandlerShowsThreeKindsOfFailure)
{
    writeSettings(settingsLines(schema));
    Tfrm_main window;
    // The three throws cover the program's own exception, an abort, and a standard library
    // exception.
    runGuarded([] { throw Exception(QStringLiteral("Kaputt")); });
    runGuarded([] { throw EAbort(); });
    runGuarded([] { throw std::out_of_range("vector"); });
    // Only two boxes appear: the abort is passed over silently, and the standard exception is
    // shown under a generic text rather than its own message.
    EXPECT_EQ(boxTexts(), (QStringList{"error:Kaputt" + globalSuffix, "error:Externe Exception EEFFACE" + globalSuffix}));
}

TEST_F(MainWindowTest, HelpRequestsAskForTheirTopics)
{
    writeSettings(settingsLines(schema));
    Tfrm_main window;
    window.show();
    // The window must be active so that the F1 press below reaches it.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, patience));
    HelpKey helpKey;
    qApp->installEventFilter(&helpKey);
    clickRibbon(*window.rib_main, window.act_hilfe);
    clickButton(*window.rib_main->helpButton());
    clickRow(*window.strg_main, 0);
    pressKey(Qt::Key_F1);
    qApp->removeEventFilter(&helpKey);
    // There are three requests for three topics in order: the ribbon's help command asks for 101,
    // while the help button and F1 on the grid both ask for 102.
    EXPECT_EQ(facade->helpTopics, (QStringList{"101", "102", "102"}));
}

TEST_F(MainWindowTest, TheRibbonHoldsItsTabsGroupsItemsAndHints)
{
    writeSettings(settingsLines(schema));
    Tfrm_main window;
    Ribbon& ribbon = *window.rib_main;
    QStringList layout;
    for (int tab = 0; tab < ribbon.tabCount(); ++tab) {
        for (QWidget* group : ribbon.groups(tab)) {
            QStringList items;
            // Each item is written as caption=tooltip/long hint, and each group as tab>group:
            // followed by its items separated by commas.
            for (QToolButton* item : ribbon.items(group))
                items << item->text() + QLatin1Char('=') + item->toolTip() + QLatin1Char('/')
                             + HintHook::hintFor(item);
            layout << ribbon.tabTitle(tab) + QLatin1Char('>') + ribbon.groupCaption(group) + QLatin1Char(':')
                          + items.join(QLatin1Char(','));
        }
    }
    EXPECT_EQ(layout, (QStringList{
        "Daten>Medien:&Neu...=Neu/Neuer Eintrag erstellen,&Bearbeiten...=Bearbeiten/Eintrag bearbeiten,"
        "&Löschen...=Löschen/Eintrag löschen,&Suchen=Suchen/Suche ein Eintrag",
        "Extra>Metadaten:&Mediumtyp...=Medientyp/Medientypen verwalten,&Kategorie...=Kategorie/Kategorieen verwalten,"
        "&Standort...=Standorte/Standorte verwalten",
        "Extra>Datenbank:Stich&wortsuche=Stichwortsuche/Stichworte durchsuchen,&Datenbank=Datenbank/Datenbank verwalten",
        "Extra>Drucken:D&rucken=Drucken/Inventar Drucken,&PDF-Inventar=Drucke PDF/Drucke ein PDF-Inventar",
        "Hilfe>Hilfe:&Hilfe=Hilfe/Hilfe zum Programm,&Info...=Info/Informationen über Archivina"}));
    EXPECT_EQ(window.act_suchen->text(), QStringLiteral("Suchen")) << "the action keeps its own caption";
    // The active tab changes only when the window is shown; other tests see tab 0 after show().
    EXPECT_EQ(ribbon.activeTab(), 2) << "the stored tab until the window is shown";

    QStringList menu;
    for (QAction* entry : ribbon.applicationMenu()->actions())
        menu << (entry->isSeparator() ? QStringLiteral("-") : entry->text());
    EXPECT_EQ(menu, (QStringList{"&Datenbank", "&Standort...", "&Kategorie...", "&Mediumtyp...", "-", "&Hilfe", "-",
                                 "&Archivina Schliessen"}));
    QStringList quick;
    for (QToolButton* button : ribbon.quickAccessButtons())
        quick << button->toolTip() + QLatin1Char('/') + HintHook::hintFor(button);
    EXPECT_EQ(quick, (QStringList{"Neu/Neues Medim anlgegen", "Bearbeiten/Medium bearbeiten",
                                  "Suchen/Suche einen Eintrag"}));
    // Only actions whose names start with act_ or quick_ are checked; each of them must carry an
    // icon.
    for (QAction* action : window.findChildren<QAction*>()) {
        if (action->objectName().startsWith("act_") || action->objectName().startsWith("quick_")) {
            EXPECT_FALSE(action->icon().isNull()) << action->objectName().toStdString();
        }
    }
}

TEST_F(MainWindowTest, EveryAccessKeyOnceOnEachTabAndInTheApplicationMenu)
{
    writeSettings(settingsLines(schema));
    Tfrm_main window;
    // The key is the character after the first ampersand, upper-cased, so "&Neu..." gives 'N'. A
    // caption with no ampersand, or with one at its very end, gives a null character and fails the
    // check below.
    auto accessKey = [](const QString& caption) {
        const qsizetype amp = caption.indexOf(QLatin1Char('&'));
        return amp >= 0 && amp + 1 < caption.size() ? caption.at(amp + 1).toUpper() : QChar();
    };
    // Keys collect in a string per call, so a repeated key fails. Uniqueness is checked across a
    // whole tab, not just within a group.
    auto expectUnique = [&accessKey](const QString& where, const QStringList& captions) {
        QString keys;
        for (const QString& caption : captions) {
            const QChar key = accessKey(caption);
            EXPECT_FALSE(key.isNull()) << where.toStdString() << ": " << caption.toStdString();
            EXPECT_FALSE(keys.contains(key)) << where.toStdString() << ": " << caption.toStdString();
            keys += key;
        }
    };
    Ribbon& ribbon = *window.rib_main;
    for (int tab = 0; tab < ribbon.tabCount(); ++tab) {
        QStringList captions;
        for (QWidget* group : ribbon.groups(tab)) {
            for (QToolButton* item : ribbon.items(group))
                captions << item->text();
        }
        expectUnique(ribbon.tabTitle(tab), captions);
    }
    QStringList entries;
    for (QAction* entry : ribbon.applicationMenu()->actions()) {
        // Separators have no caption and are skipped, so only real entries need a key.
        if (!entry->isSeparator())
            entries << entry->text();
    }
    expectUnique(QStringLiteral("application menu"), entries);
}

TEST_F(MainWindowTest, TheStatusBarShowsTheLongHint)
{
    writeSettings(settingsLines(schema));
    Tfrm_main window;
    window.show();
    Ribbon& ribbon = *window.rib_main;
    // Each entry pairs a control with the long hint it must put in status panel 0: the header, the
    // first item of the first group, and the first quick-access button.
    const std::pair<QWidget*, QString> pointedAt[] = {
        {window.hec_main, QStringLiteral("Spaltenbreite bestimmen oder sortieren")},
        {ribbon.items(ribbon.groups(0).at(0)).at(0), QStringLiteral("Neuer Eintrag erstellen")},
        {ribbon.quickAccessButtons().at(0), QStringLiteral("Neues Medim anlgegen")},
    };
    for (const auto& [control, hint] : pointedAt) {
        // Hovering alone must update the panel; the loop prints the control's name when it does
        // not.
        pointAt(*control);
        EXPECT_EQ(window.statusPanelText(0), hint) << control->objectName().toStdString();
    }
}

TEST_F(MainWindowTest, CancellingTheDialogAfterATestRestoresTheConnection)
{
    writeSettings(settingsLines(schema));
    Tfrm_main window;
    window.show();
    const std::string other = schema + "_x";
    // The true answers the offer to create the other schema during the dialog's test, so the test
    // leaves that schema behind even though the dialog is then cancelled.
    facade->confirmAnswers = {true};
    facade->dialogScripts.push_back(typeTestAndEnd(settingsLines(other), false));
    clickRibbon(*window.rib_main, window.act_bank);
    EXPECT_TRUE(daten.schema_exist(other)) << "the test created it";
    const Connection& c = *dat_medium->myc_medium;
    EXPECT_TRUE(c.connected());
    EXPECT_EQ(c.database(), schema);
    // The query runs on the program's own connection, so the server confirms the default schema,
    // not just the connection object.
    EXPECT_EQ(*scalarOnProgram("SELECT DATABASE()"), schema);
    QFile file(settingsPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file still ends with the original schema line, so the cancelled dialog wrote nothing.
    EXPECT_TRUE(file.readAll().endsWith(QByteArray::fromStdString(schema + "\r\n")));
    // The schema the dialog's test created is dropped again.
    exec("DROP DATABASE `" + other + "`");
}

// Every failed test adds the fixed line and, below it, why: in German, with the error number.
TEST_F(MainWindowTest, AFailedTestInTheDialogSaysWhyInGerman)
{
    writeSettings(settingsLines(schema));
    Tfrm_main window;
    window.show();
    const QString user = QString::fromStdString(TestServer::get().user);
    const QString host = QString::fromStdString(TestServer::get().host);
    // Capturing by reference is enough because the script runs inside clickRibbon below, while
    // user and host still exist.
    facade->dialogScripts.push_back([&](QDialog& dialog) {
        auto& db = dynamic_cast<Tfrm_db&>(dialog);
        ShownModally shown(db);
        retype(*db.edt_pwd, QStringLiteral("falsch"));
        clickButton(*db.btn_test);
        retype(*db.edt_pwd, QString::fromStdString(TestServer::get().password));
        // A name under .invalid cannot resolve, so the second test fails with the server-not-found
        // error.
        retype(*db.edt_server, QStringLiteral("gibtsnicht.invalid"));
        clickButton(*db.btn_test);
        // After a failed test OK stays disabled, even though an earlier attempt happened in the
        // same dialog.
        EXPECT_FALSE(db.btn_ok->isEnabled());
        const QString cannot = QStringLiteral("Anmeldung an die Datenbank ist nicht möglich!");
        const QString suffix = QStringLiteral(". Datenbankverbindung kann nicht geöffnet werden");
        // Each of the two failed tests adds two lines: the fixed sentence, then the reason with
        // its error number (1045, then 2005) and the connection suffix.
        EXPECT_EQ(db.mem_db->toPlainText(),
                  (QStringList{cannot,
                               QStringLiteral("Der Datenbankserver „%1“ lehnt die Anmeldung von „%2“ ab: Benutzername "
                                              "oder Passwort stimmt nicht (Fehler 1045)")
                                       .arg(host, user)
                                   + suffix,
                               cannot,
                               QStringLiteral("Den Server „gibtsnicht.invalid“ gibt es nicht: der Name ist im Netz "
                                              "unbekannt (Fehler 2005)")
                                   + suffix})
                      .join(QLatin1Char('\n')));
        clickButton(*db.btn_abbrechen);
        return db.result();
    });
    clickRibbon(*window.rib_main, window.act_bank);
    EXPECT_TRUE(facade->dialogScripts.empty());
    // Failed tests show up only in the dialog's log; no box is raised.
    EXPECT_EQ(boxTexts(), QStringList{});
}

TEST_F(MainWindowTest, PrintAndPdfCommandsWriteTheWholeInventory)
{
    addCatalogue();
    writeSettings(settingsLines(schema));
    Tfrm_main window;
    window.show();
    facade->inputAnswers = {QStringLiteral("Z%")};
    clickRibbon(*window.rib_main, window.act_suchen);
    // The grid is narrowed to one row on purpose: print and PDF must still contain all three
    // titles.
    ASSERT_EQ(window.strg_main->rowCount(), 1);

    const QString pdf = home.path() + QStringLiteral("/inventar.pdf");
    const QString printed = home.path() + QStringLiteral("/gedruckt.pdf");
    facade->pdfTitleAnswers = {QStringLiteral("Infentar")};
    facade->saveAnswers = {pdf};
    clickRibbon(*window.rib_main, window.act_pdf);
    facade->printFiles = {printed};
    clickRibbon(*window.rib_main, window.act_print);
    // The two commands together must raise exactly one box; its text is not checked here.
    EXPECT_TRUE(facade->boxes.size() == 1) << boxTexts().join('\n').toStdString();
    for (const QString& file : {pdf, printed}) {
        QProcess text;
        // pdftotext writes the extracted text to standard output when given "-" as its output
        // file.
        text.start(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
        ASSERT_TRUE(text.waitForFinished());
        const QString content = QString::fromUtf8(text.readAllStandardOutput());
        for (const QString& title : {QStringLiteral("Abendland"), QStringLiteral("München"), QStringLiteral("Zauberberg")})
            EXPECT_TRUE(content.contains(title)) << file.toStdString() << ": " << title.toStdString();
    }
}

TEST_F(MainWindowTest, AFailedStartLeavesTheStoredWindowSettingsAlone)
{
    addCatalogue();
    // The order is top, left, width, height, then column0 to column5, the same as in the restart
    // test.
    const std::array<int, 10> stored = {40, 50, 800, 500, 40, 300, 120, 90, 60, 80};
    QStringList wrongPassword = settingsLines(schema);
    wrongPassword[1] = QStringLiteral("falsch");
    struct Case {
        const char* what;
        QByteArray file;
        size_t boxes;  // creation's, and the show step's when the file gave the connection settings
    };
    // The password case fails at connect time and also on show, so it gives two boxes. The
    // unreadable file yields no connection settings, so only construction raises one box.
    const Case cases[] = {
        {"wrong password", (wrongPassword.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1(), 2},
        {"garbage file", QByteArrayLiteral("PK\x03\x04\x14\x00\x9a\xfe\x00\x01garbage"), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        storeWindowSettings(stored);
        // The settings folder may not exist yet, and the file cannot be opened for writing without
        // it.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(settingsPath()).absolutePath()));
        QFile file(settingsPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.file);
        file.close();
        // Each case starts with a fresh data module and an empty box list so that its count does
        // not include the previous case.
        renewDataModule();
        facade->boxes.clear();
        {
            Tfrm_main window;
            window.show();
            EXPECT_EQ(facade->boxes.size(), c.boxes) << boxTexts().join('\n').toStdString();
            auto widthsShown = [&window] {
                std::vector<int> widths;
                for (int i = 0; i < 6; ++i) {
                    widths.push_back(window.hec_main->sectionWidth(i));
                    // Inside the lambda every grid column is also checked to be one pixel narrower
                    // than its header section.
                    EXPECT_EQ(window.strg_main->gridColumnWidth(i), widths.back() - 1) << "column " << i;
                }
                return widths;
            };
            // Elements 4 to 9 are the stored widths 40, 300, 120, 90, 60, 80, so a failed start
            // must still apply them.
            EXPECT_EQ(widthsShown(), std::vector<int>(stored.begin() + 4, stored.end()));

            // The user then repairs the connection in the dialog; the catalogue loads and the
            // widths stay as they were.
            facade->dialogScripts.push_back(typeTestAndEnd(settingsLines(schema)));
            clickRibbon(*window.rib_main, window.act_bank);
            EXPECT_TRUE(facade->dialogScripts.empty());
            EXPECT_EQ(column(*window.strg_main, 1),
                      (QStringList{"Abendland", QStringLiteral("München"), "Zauberberg"}));
            EXPECT_EQ(widthsShown(), std::vector<int>(stored.begin() + 4, stored.end()));
            window.close();
        }
        // After the close the stored values still equal the array, so neither the failed start nor
        // the repair overwrote them.
        EXPECT_EQ(storedWindowSettings(), stored);
    }
}

TEST_F(MainWindowTest, FoldersOutsideWindows1252HoldTheSettingsAndThePdf)
{
    addCatalogue();
    const QString user = home.path() + QStringLiteral("/Дмитрий");
    // The data folder, the config folder and the INI path for QSettings are all moved under a
    // folder with a Cyrillic name, which Windows-1252 cannot encode.
    qputenv("XDG_DATA_HOME", (user + QStringLiteral("/.local/share")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (user + QStringLiteral("/.config")).toUtf8());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, user + QStringLiteral("/.config"));
    // The settings file lives under the data folder set above.
    const QString settingsFile = user + QStringLiteral("/.local/share/multimedia.dbs");
    const QStringList lines = settingsLines(schema);
    daten.db_stop();
    {
        facade->dialogScripts.push_back(typeTestAndEnd(lines));
        Tfrm_main window;
        window.show();
        EXPECT_EQ(boxTexts(), (QStringList{
            "information:Datenbankdaten existieren noch nicht. Legen Sie zuerst eine Datenbank an.",
            "error:Datenbankdatei wird nicht gefunden!"}));
        window.close();
    }
    QFile file(settingsFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The contents are the typed lines as Latin-1, with CR LF after each, while the path itself is
    // Cyrillic.
    EXPECT_EQ(file.readAll(), (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
    EXPECT_TRUE(QFile::exists(user + QStringLiteral("/.config/kornadyne/multimedia.ini")));

    // A second window must read the file from that folder: it connects and lists three rows
    // without raising any box.
    facade->boxes.clear();
    Tfrm_main window;
    window.show();
    EXPECT_EQ(window.strg_main->rowCount(), 3);
    facade->dialogScripts.push_back([&lines](QDialog& dialog) {
        auto& db = dynamic_cast<Tfrm_db&>(dialog);
        // The dialog shows all four stored values, the password among them, in the file's order.
        EXPECT_EQ((QStringList{db.edt_user->text(), db.edt_pwd->text(), db.edt_server->text(), db.edt_schema->text()}),
                  lines);
        return int(QDialog::Rejected);
    });
    clickRibbon(*window.rib_main, window.act_bank);
    EXPECT_TRUE(facade->dialogScripts.empty());

    facade->pdfTitleAnswers = {QStringLiteral("Infentar")};
    // The name is typed without an extension, and the file must appear with .pdf added.
    facade->saveAnswers = {user + QStringLiteral("/Inventar Дмитрия")};
    clickRibbon(*window.rib_main, window.act_pdf);
    EXPECT_TRUE(QFile::exists(user + QStringLiteral("/Inventar Дмитрия.pdf")));
    EXPECT_TRUE(facade->boxes.empty()) << boxTexts().join('\n').toStdString();
}

TEST_F(MainWindowTest, ThePdfSaveDialogOpensInTheDocumentsFolderAndTheFileEndsInPdf)
{
    addCatalogue();
    const QString documents = home.path() + QStringLiteral("/Dokumente");
    ASSERT_TRUE(QDir().mkpath(documents));
    // The user-dirs file is written under home/config, and the ASSERT below checks that Qt picked
    // it up before anything depends on it.
    ASSERT_TRUE(QDir().mkpath(home.path() + QStringLiteral("/config")));
    QFile userDirs(home.path() + QStringLiteral("/config/user-dirs.dirs"));
    ASSERT_TRUE(userDirs.open(QIODevice::WriteOnly));
    userDirs.write("XDG_DOCUMENTS_DIR=\"" + documents.toUtf8() + "\"\n");
    userDirs.close();
    ASSERT_EQ(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), documents);
    writeSettings(settingsLines(schema));
    Tfrm_main window;
    window.show();

    const QString elsewhere = home.path() + QStringLiteral("/anderswo");
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    // The cases cover a plain name, a name containing dots, one ending in upper-case .PDF (kept as
    // typed), and an absolute path outside the documents folder.
    const std::pair<QString, QString> typedAndWritten[] = {
        {"Inventar", documents + "/Inventar.pdf"},
        {"Inventar 31.12.2024", documents + "/Inventar 31.12.2024.pdf"},
        {"Liste.PDF", documents + "/Liste.PDF"},
        {elsewhere + "/bestand", elsewhere + "/bestand.pdf"},
    };
    for (const auto& [typed, written] : typedAndWritten) {
        facade->pdfTitleAnswers = {QStringLiteral("Infentar")};
        facade->saveAnswers = {typed};
        clickRibbon(*window.rib_main, window.act_pdf);
        EXPECT_TRUE(QFile::exists(written)) << written.toStdString();
        const QString asTyped = QDir(documents).absoluteFilePath(typed);
        // Unless the typed name is already the final one, no file may also appear under that name
        // without the extension.
        EXPECT_TRUE(asTyped == written || !QFile::exists(asTyped)) << typed.toStdString();
    }
    // The save dialog opened in the documents folder all four times, even after a file was saved
    // elsewhere.
    EXPECT_EQ(facade->saveFolders, QStringList(4, documents));
    EXPECT_TRUE(facade->boxes.empty()) << boxTexts().join('\n').toStdString();
}

TEST_F(MainWindowTest, FailingStatementsOfTheTableScriptReachTheGlobalHandlerAndTheScriptGoesOn)
{
    daten.db_stop();
    const std::string fresh = schema + "_neu";
    // An account that may make the tables of the new schema but no views.
    const std::string user = "ohne_sicht_" + schema.substr(schema.rfind('_') + 1);
    const std::string account = "'" + user + "'@'127.0.0.1'";
    exec("CREATE USER " + account + " IDENTIFIED BY 'geheim'");
    // The grants leave out CREATE VIEW, so the table script's view statements fail while its table
    // statements succeed.
    exec("GRANT SELECT, INSERT, UPDATE, DELETE, CREATE, DROP, INDEX, ALTER, REFERENCES ON `" + fresh + "`.* TO "
         + account);
    facade->confirmAnswers = {true};
    // The dialog's test creates the schema under this account, then the dialog is cancelled.
    facade->dialogScripts.push_back(typeTestAndEnd(
        {QString::fromStdString(user), QStringLiteral("geheim"), QString::fromStdString(TestServer::get().host),
         QString::fromStdString(fresh)},
        false));

    Tfrm_main window;
    const QStringList boxes = boxTexts();
    // Five boxes arise during construction; the checks cover only the last two, the view failures.
    ASSERT_EQ(boxes.size(), 5) << boxes.join('\n').toStdString();
    for (int i = 3; i < 5; ++i) {
        // The first view failure (box 3) is for medlist and the second (box 4) for infentar, which
        // is the order of the script.
        const QString view = i == 3 ? QStringLiteral("medlist") : QStringLiteral("infentar");
        EXPECT_TRUE(boxes[i].startsWith(QStringLiteral("error:CREATE VIEW Befehl nicht erlaubt"))) << boxes[i].toStdString();
        EXPECT_TRUE(boxes[i].contains(view)) << boxes[i].toStdString();
        EXPECT_TRUE(boxes[i].endsWith(QStringLiteral(" (Fehler 1142)") + globalSuffix)) << boxes[i].toStdString();
    }
    // Five tables exist, so the script went on after each failed statement.
    EXPECT_EQ(*scalar("SELECT COUNT(*) FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_SCHEMA = '" + fresh + "'"), "5");
    exec("DROP DATABASE `" + fresh + "`");
    // The schema and the account are removed so that later tests start from the same server state.
    exec("DROP USER " + account);
}

namespace {

// Returns the first widget named "progress" as a progress dialog. It returns null if there is no
// such widget, and the cast gives null if that widget is not a QProgressDialog.
QProgressDialog* progressWindow()
{
    for (QWidget* widget : QApplication::allWidgets())
        if (widget->objectName() == QLatin1String("progress"))
            return qobject_cast<QProgressDialog*>(widget);
    return nullptr;
}

} // namespace

TEST_F(MainWindowTest, AHeaderClickKeepsTheRowsWhenTheServerNeverAnswersAndTheCurrentRowWhenItDoes)
{
    addCatalogue();
    writeSettings(settingsLines(schema));
    Tfrm_main window;
    window.show();
    // Row 1 holds München both before and after an ascending title sort, so the current row should
    // stay on 1.
    clickRow(*window.strg_main, 1);
    clickSection(*window.hec_main, 1);
    EXPECT_EQ(column(*window.strg_main, 1), (QStringList{"Abendland", QStringLiteral("München"), "Zauberberg"}));
    EXPECT_EQ(window.strg_main->currentRow(), 1);

    Connection& c = *dat_medium->myc_medium;
    const unsigned port = c.port();
    daten.db_stop();
    // Port 1 makes the reconnect fail; the real port is restored right after so that later
    // statements can reach the server again.
    c.setPort(1);
    clickSection(*window.hec_main, 1);
    c.setPort(port);
    // The one box carries the sorting suffix, and the grid still shows its three rows instead of
    // being emptied.
    ASSERT_EQ(facade->boxes.size(), 1u);
    EXPECT_TRUE(facade->boxes[0].text.endsWith(QStringLiteral(". Medien können nicht sortiert werden.") + globalSuffix));
    EXPECT_EQ(column(*window.strg_main, 1), (QStringList{"Abendland", QStringLiteral("München"), "Zauberberg"}));
}

TEST_F(MainWindowTest, ALongExportShowsPagesDoneOfAllAndCancelThereWritesNoFile)
{
    const Lookups l = addLookups();
    // One medium per row of the 250-row sequence table, all sharing the same location, type and
    // category.
    exec("INSERT INTO medium (titel, ort_fk, typ_fk, kategorie_fk) SELECT CONCAT('Titel ', seq), "
         + std::to_string(l.standort) + ", " + std::to_string(l.typ) + ", " + std::to_string(l.kategorie)
         + " FROM `" + schema + "`.seq_1_to_250");
    writeSettings(settingsLines(schema));
    Tfrm_main window;
    window.show();
    // With real progress the facade lets the actual progress dialog appear, which the timer below
    // looks for.
    facade->realProgress = true;
    const QString pdf = home.path() + QStringLiteral("/inventar.pdf");
    facade->pdfTitleAnswers = {QStringLiteral("Infentar")};
    facade->saveAnswers = {pdf};

    // The user watches the window and cancels after the third page.
    QStringList seen;
    QTimer watch;
    // A zero-interval timer fires whenever the event loop runs, including inside the export while
    // it processes events. The seen check makes it click Cancel only once, at the third page.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QProgressDialog* progress = progressWindow();
        if (progress == nullptr || !progress->isVisible() || progress->value() < 3 || !seen.isEmpty())
            return;
        seen << progress->labelText() << progress->findChild<QProgressBar*>()->text();
        QTest::mouseClick(progress->findChild<QPushButton*>(), Qt::LeftButton);
    });
    watch.start(0);
    clickRibbon(*window.rib_main, window.act_pdf);
    watch.stop();

    // 20 rows on the first page, 22 on each further one.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("Infentar wird als PDF gespeichert"), QStringLiteral("3 von 12 Seiten")}));
    EXPECT_FALSE(QFile::exists(pdf));
    // No file matching *.pdf*, hidden ones included, is left in the home folder after the cancel.
    EXPECT_EQ(QDir(home.path()).entryList({QStringLiteral("*.pdf*")}, QDir::Files | QDir::Hidden), QStringList());
    EXPECT_TRUE(facade->boxes.empty()) << boxTexts().join('\n').toStdString();
    EXPECT_EQ(progressWindow(), nullptr) << "the window is gone";
}

TEST_F(MainWindowTest, WhileTheServerWorksTheProgressWindowAppearsAndTakesTheCancel)
{
    const Lookups l = addLookups();
    addMedium("Eins", l);
    writeSettings(settingsLines(schema));
    Tfrm_main window;
    window.show();
    facade->realProgress = true;
    const QString printed = home.path() + QStringLiteral("/gedruckt.pdf");
    facade->printFiles = {printed};
    // Another session holds the table: the inventory's statements wait for it.
    exec("LOCK TABLES `" + schema + "`.medium WRITE");

    // The user watches: the window comes after a moment, the report's size not known yet, and
    // takes the cancel.
    QString seen;
    bool hiddenAtFirst = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QProgressDialog* progress = progressWindow();
        if (progress == nullptr || !seen.isEmpty())
            return;
        // The dialog exists but is still hidden at first; the flag records that before it becomes
        // visible.
        if (!progress->isVisible()) {
            hiddenAtFirst = true;
            return;
        }
        seen = progress->labelText();
        QTest::mouseClick(progress->findChild<QPushButton*>(), Qt::LeftButton);
    });
    watch.start(0);
    // The table stays locked until the command has ended: the cancel ends it while the server
    // still waits.
    clickRibbon(*window.rib_main, window.act_print);
    watch.stop();
    // The lock is released only after the cancelled command has returned, so the cancel must have
    // worked while the server was still waiting.
    exec("UNLOCK TABLES");

    EXPECT_EQ(seen, QStringLiteral("Infentar wird gedruckt"));
    EXPECT_TRUE(hiddenAtFirst) << "shown at once for a report whose size is not known yet";
    EXPECT_FALSE(QFile::exists(printed));
    EXPECT_TRUE(facade->boxes.empty()) << boxTexts().join('\n').toStdString();
    // The next command finds the connection again.
    facade->realProgress = false;
    facade->printFiles = {printed};
    clickRibbon(*window.rib_main, window.act_print);
    EXPECT_TRUE(QFile::exists(printed));
}
