#include "GuiTest.h"
#include "Info_frm.h"
#include "LookupEditor.h"
#include "Main_frm.h"
#include "UserInput.h"
#include "Waiting.h"

#include "ui/DbGrid.h"
#include "ui/DbNavigator.h"
#include "ui/HintHook.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <functional>

namespace {

const QString globalSuffix = QStringLiteral(". Es ist ein schwerer Ausnahmefehler aufgetreten.");

// What tells the three editors apart, as far as the tests look.
struct EditorCase {
    const char* className;
    const char* caption;
    QSize size;
    QAction* Tfrm_main::*command;
    std::unique_ptr<Table> Tdat_medium::*table;
    std::unique_ptr<DataSource> Tdat_medium::*source;
    std::string tableName;
    std::string key;
    std::string name;
    bool nameMayBeNull;
    const char* openSuffix;
};

const EditorCase editors[] = {
    {"Tdlg_kategorie", "Kategorien", {409, 675}, &Tfrm_main::act_kat, &Tdat_medium::myt_kategorie,
     &Tdat_medium::myds_kategorie, "kategorie", "kategorie_pk", "name", false,
     " .Tabelle Kategorie kann nicht geöffnet werden"},
    {"Tfrm_standort", "Standorte verwalten", {296, 702}, &Tfrm_main::act_stand, &Tdat_medium::myt_standort,
     &Tdat_medium::myds_standort, "standort", "standort_pk", "ort", true, " .Tabelle Ort kann nicht geöffnet werden"},
    {"Tdlg_typ", "Medientypen", {358, 655}, &Tfrm_main::act_typneu, &Tdat_medium::myt_typ, &Tdat_medium::myds_typ,
     "mediumtyp", "mediumtyp_pk", "typ", true, " .Tabelle Typ kann nicht geöffnet werden"},
};

// The texts the grid shows in its one visible column, top to bottom.
QStringList shownNames(const DbGrid& grid)
{
    QStringList names;
    const QAbstractItemModel& model = *grid.model();
    for (int row = 0; row < model.rowCount(); ++row)
        names << model.data(model.index(row, 1)).toString();
    return names;
}

// Clicks the name cell of a row.
void clickCell(DbGrid& grid, int row)
{
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(grid.model()->index(row, 1)).center());
}

// Clicks a cell, opens its editor with F2 and types a new text over the old one.
void typeIntoCell(DbGrid& grid, int row, const QString& text)
{
    clickCell(grid, row);
    pressKey(Qt::Key_F2);
    ASSERT_NE(qobject_cast<QLineEdit*>(QApplication::focusWidget()), nullptr) << "no cell editor";
    pressKey(Qt::Key_A, Qt::ControlModifier);
    typeText(text);
}

// Waits for a button pressed by its access key, which clicks it a moment later.
void waitUntilClosed(const QWidget& dialog)
{
    EXPECT_TRUE(waitUntil([&] { return !dialog.isVisible(); })) << "the dialog stays open";
}

} // namespace

class LookupEditorTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        writeSettings(testSettings());
    }

    // The user clicks the editor's command in the (shown) window; `user` plays the user while the
    // dialog is up, who then closes it with its close button unless the user closed it already.
    void runEditor(Tfrm_main& window, const EditorCase& editor, const std::function<void(LookupEditor&)>& user)
    {
        window.show();
        bool shown = false;
        facade->dialogScripts.push_back([&](QDialog& dialog) {
            shown = true;
            auto& lookup = dynamic_cast<LookupEditor&>(dialog);
            lookup.show();
            lookup.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&lookup, patience));
            user(lookup);
            if (lookup.isVisible())
                clickButton(*lookup.closeButton());
            EXPECT_FALSE(lookup.isVisible()) << "the dialog did not close";
            lookup.hide();
            return int(QDialog::Rejected);
        });
        clickRibbon(*window.rib_main, window.*editor.command);
        EXPECT_TRUE(shown) << editor.className;
    }

    std::string nameOf(const EditorCase& editor, int key)
    {
        return str(scalar("SELECT " + editor.name + " FROM " + editor.tableName + " WHERE " + editor.key + " = "
                          + std::to_string(key)));
    }
    void addNames(const EditorCase& editor, const std::string& values)
    {
        exec("INSERT INTO " + editor.tableName + " (" + editor.name + ") VALUES " + values);
    }
    // The names stored, in the order of their keys.
    QStringList storedNames(const EditorCase& editor)
    {
        QStringList names;
        for (const SqlRow& row : rows("SELECT " + editor.name + " FROM " + editor.tableName + " ORDER BY " + editor.key))
            names << QString::fromLatin1(str(row[0]));
        return names;
    }
    Table& table(const EditorCase& editor) { return *(dat_medium->*editor.table); }
    DataSource& source(const EditorCase& editor) { return *(dat_medium->*editor.source); }
};

TEST_F(LookupEditorTest, EachEditorOpenedTwiceShowsOnlyTheNamesAndEndsWithTheTableClosedAndANewConnection)
{
    Tfrm_main window;
    for (const EditorCase& editor : editors) {
        addNames(editor, "('Roman'), ('Sachbuch')");
        for (int opening = 1; opening <= 2; ++opening) {
            SCOPED_TRACE(std::string(editor.className) + " opening " + std::to_string(opening));
            const std::string connectionBefore = str(scalarOnProgram("SELECT CONNECTION_ID()"));
            runEditor(window, editor, [&](LookupEditor& dialog) {
                EXPECT_STREQ(dialog.metaObject()->className(), editor.className);
                EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8(editor.caption));
                EXPECT_EQ(dialog.size(), editor.size);
                EXPECT_TRUE(source(editor).enabled());
                const DbGrid& grid = *dialog.grid();
                ASSERT_EQ(grid.model()->columnCount(), 2);
                EXPECT_TRUE(grid.isColumnHidden(0));
                EXPECT_FALSE(grid.isColumnHidden(1));
                EXPECT_EQ(grid.model()->headerData(1, Qt::Horizontal), QString::fromStdString(editor.name));
                EXPECT_EQ(shownNames(grid), (QStringList{"Roman", "Sachbuch"}));
                clickButton(*dialog.helpButton());
            });
            EXPECT_FALSE(table(editor).active());
            EXPECT_FALSE(source(editor).enabled());
            EXPECT_NE(str(scalarOnProgram("SELECT CONNECTION_ID()")), connectionBefore);
        }
    }
    EXPECT_EQ(facade->helpTopics, QStringList(6, QStringLiteral("103")));
    EXPECT_TRUE(facade->boxes.empty()) << boxTexts().join('\n').toStdString();
}

TEST_F(LookupEditorTest, ATypedNameIsStoredWhenTheUserMovesToAnotherRow)
{
    Tfrm_main window;
    for (const EditorCase& editor : editors) {
        SCOPED_TRACE(editor.className);
        addNames(editor, "('Roman'), ('Sachbuch')");
        runEditor(window, editor, [&](LookupEditor& dialog) {
            DbGrid& grid = *dialog.grid();
            typeIntoCell(grid, 0, QStringLiteral("Lyrik \u00FCber M\u00FCnchen"));
            EXPECT_EQ(table(editor).state(), Table::State::Edit) << "typing starts the edit";
            EXPECT_EQ(nameOf(editor, 1), "Roman");
            clickCell(grid, 1);
            EXPECT_EQ(table(editor).currentRow(), 1);
            EXPECT_EQ(table(editor).state(), Table::State::Browse);
        });
        EXPECT_EQ(nameOf(editor, 1), "Lyrik \xFC" "ber M\xFC" "nchen");
        EXPECT_EQ(nameOf(editor, 2), "Sachbuch");
    }
}

TEST_F(LookupEditorTest, InsertAndPostStoresANewRowUnderTheServersKey)
{
    Tfrm_main window;
    for (const EditorCase& editor : editors) {
        SCOPED_TRACE(editor.className);
        addNames(editor, "('Roman'), ('Sachbuch')");
        exec("DELETE FROM " + editor.tableName + " WHERE " + editor.key + " = 2");
        runEditor(window, editor, [&](LookupEditor& dialog) {
            DbNavigator& navigator = *dialog.navigator();
            EXPECT_FALSE(navigator.button(DbNavigator::Post)->isEnabled());
            clickButton(*navigator.button(DbNavigator::Insert));
            EXPECT_TRUE(navigator.button(DbNavigator::Post)->isEnabled());
            const int row = table(editor).currentRow();
            EXPECT_EQ(dialog.grid()->currentIndex().row(), row);
            // The new row's name cell takes the typing at once.
            typeText(QStringLiteral("Krimi"));
            clickButton(*navigator.button(DbNavigator::Post));
            EXPECT_FALSE(navigator.button(DbNavigator::Post)->isEnabled());
            EXPECT_EQ(table(editor).value(row, 0), AnsiString("3")) << "the auto-increment key, not max + 1";
        });
        EXPECT_EQ(nameOf(editor, 3), "Krimi");
        EXPECT_EQ(count(editor.tableName), 2);
    }
    EXPECT_TRUE(facade->boxes.empty()) << boxTexts().join('\n').toStdString();
}

TEST_F(LookupEditorTest, AnEmptyNameIsRefusedForACategoryOnlyAndTheRowStaysBeingInserted)
{
    Tfrm_main window;
    for (const EditorCase& editor : editors) {
        SCOPED_TRACE(editor.className);
        facade->boxes.clear();
        runEditor(window, editor, [&](LookupEditor& dialog) {
            clickButton(*dialog.navigator()->button(DbNavigator::Insert));
            clickButton(*dialog.navigator()->button(DbNavigator::Post));
            const Table::State expected = editor.nameMayBeNull ? Table::State::Browse : Table::State::Insert;
            EXPECT_EQ(table(editor).state(), expected);
            EXPECT_EQ(dialog.grid()->model()->rowCount(), 1);
            // Closing drops the new row that holds nothing, without a further word.
        });
        if (editor.nameMayBeNull) {
            EXPECT_TRUE(facade->boxes.empty()) << boxTexts().join('\n').toStdString();
            EXPECT_EQ(nameOf(editor, 1), "NULL");
        } else {
            ASSERT_EQ(facade->boxes.size(), 1u);
            EXPECT_EQ(facade->boxes[0].kind, QStringLiteral("error"));
            EXPECT_TRUE(facade->boxes[0].text.endsWith(globalSuffix)) << facade->boxes[0].text.toStdString();
            EXPECT_EQ(count(editor.tableName), 0);
        }
    }
}

TEST_F(LookupEditorTest, ANameStillBeingTypedIsStoredWhenTheDialogIsClosed)
{
    Tfrm_main window;
    const struct {
        const char* how;
        std::function<void(LookupEditor&)> close;
    } ways[] = {
        {"close button clicked", [](LookupEditor& dialog) { clickButton(*dialog.closeButton()); }},
        {"access key of the close button", [](LookupEditor& dialog) {
             pressKey(Qt::Key_S, Qt::AltModifier);
             waitUntilClosed(dialog);
         }},
    };
    for (const EditorCase& editor : editors) {
        addNames(editor, "('Roman'), ('Krimi')");
        for (const auto& way : ways) {
            SCOPED_TRACE(std::string(editor.className) + ", " + way.how);
            exec("UPDATE " + editor.tableName + " SET " + editor.name + " = 'Roman' WHERE " + editor.key + " = 1");
            runEditor(window, editor, [&](LookupEditor& dialog) {
                typeIntoCell(*dialog.grid(), 0, QStringLiteral("Lyrik"));
                clickButton(*dialog.navigator()->button(DbNavigator::Insert));
                typeText(QStringLiteral("Neu"));
                way.close(dialog);
                EXPECT_FALSE(dialog.isVisible());
                EXPECT_FALSE(table(editor).active()) << "closing the dialog closes the table";
            });
            EXPECT_EQ(nameOf(editor, 1), "Lyrik");
            EXPECT_EQ(str(scalar("SELECT " + editor.name + " FROM " + editor.tableName + " WHERE " + editor.key
                                 + " > 2")),
                      "Neu");
            exec("DELETE FROM " + editor.tableName + " WHERE " + editor.key + " > 2");
        }
    }
    EXPECT_TRUE(facade->boxes.empty()) << boxTexts().join('\n').toStdString();
}

TEST_F(LookupEditorTest, ANewRowLeftEmptyIsDroppedWhenTheDialogIsClosed)
{
    Tfrm_main window;
    for (const EditorCase& editor : editors) {
        SCOPED_TRACE(editor.className);
        addNames(editor, "('Roman')");
        runEditor(window, editor, [&](LookupEditor& dialog) {
            clickButton(*dialog.navigator()->button(DbNavigator::Insert));
            EXPECT_EQ(table(editor).state(), Table::State::Insert);
        });
        EXPECT_EQ(count(editor.tableName), 1);
    }
    EXPECT_TRUE(facade->boxes.empty()) << boxTexts().join('\n').toStdString();
}

TEST_F(LookupEditorTest, ANameTheServerRefusesKeepsTheDialogOpenUntilTheUserMendsOrCancelsIt)
{
    const EditorCase& editor = editors[0];
    addNames(editor, "('Roman')");
    Tfrm_main window;
    const QString tooLong(101, QLatin1Char('x'));
    for (const bool mend : {true, false}) {
        SCOPED_TRACE(mend ? "mended" : "cancelled");
        facade->boxes.clear();
        runEditor(window, editor, [&](LookupEditor& dialog) {
            typeIntoCell(*dialog.grid(), 0, tooLong);
            clickButton(*dialog.closeButton());
            ASSERT_EQ(facade->boxes.size(), 1u);
            EXPECT_TRUE(facade->boxes[0].text.contains(QStringLiteral("Daten zu lang für Feld")))
                << facade->boxes[0].text.toStdString();
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(table(editor).state(), Table::State::Edit);
            if (mend)
                typeIntoCell(*dialog.grid(), 0, QStringLiteral("Lyrik"));
            else
                clickButton(*dialog.navigator()->button(DbNavigator::Cancel));
            clickButton(*dialog.closeButton());
        });
        EXPECT_EQ(nameOf(editor, 1), mend ? "Lyrik" : "Roman");
        exec("UPDATE kategorie SET name = 'Roman'");
    }
}

TEST_F(LookupEditorTest, DeletingAnEntryAMediumUsesShowsTheRefusalAndTheRowStays)
{
    addMedium("Zauberberg", addLookups());
    Tfrm_main window;
    for (const EditorCase& editor : editors) {
        SCOPED_TRACE(editor.className);
        facade->boxes.clear();
        facade->confirmAnswers = {true};
        runEditor(window, editor, [&](LookupEditor& dialog) {
            clickButton(*dialog.navigator()->button(DbNavigator::Delete));
            EXPECT_EQ(shownNames(*dialog.grid()).size(), 1);
        });
        ASSERT_EQ(facade->boxes.size(), 2u) << boxTexts().join('\n').toStdString();
        EXPECT_EQ(boxTexts()[0], QStringLiteral("confirm:Datensatz löschen?"));
        EXPECT_TRUE(facade->boxes[1].text.startsWith(QStringLiteral("Kann Eltern-Zeile nicht löschen oder "
                                                                    "aktualisieren: eine Fremdschlüsselbedingung "
                                                                    "schlägt fehl")))
            << facade->boxes[1].text.toStdString();
        EXPECT_TRUE(facade->boxes[1].text.contains(QStringLiteral(" (Fehler 1451). ")));
        EXPECT_TRUE(facade->boxes[1].text.endsWith(globalSuffix));
        EXPECT_EQ(count(editor.tableName), 1);
    }
}

TEST_F(LookupEditorTest, DeleteAsksFirstAndOnlyYesDeletes)
{
    Tfrm_main window;
    for (const EditorCase& editor : editors) {
        SCOPED_TRACE(editor.className);
        addNames(editor, "('Roman'), ('Sachbuch')");
        facade->confirmAnswers = {false, true};
        runEditor(window, editor, [&](LookupEditor& dialog) {
            QToolButton& remove = *dialog.navigator()->button(DbNavigator::Delete);
            clickButton(remove);
            EXPECT_EQ(shownNames(*dialog.grid()), (QStringList{"Roman", "Sachbuch"}));
            clickButton(remove);
            EXPECT_EQ(shownNames(*dialog.grid()), QStringList{"Sachbuch"});
        });
        EXPECT_EQ(count(editor.tableName), 1);
        EXPECT_EQ(nameOf(editor, 2), "Sachbuch");
    }
    EXPECT_EQ(facade->boxes.size(), 6u);
}

TEST_F(LookupEditorTest, RefreshShowsRowsOfOtherWritersAndKeepsTheCurrentRow)
{
    const EditorCase& editor = editors[0];
    addNames(editor, "('A'), ('B'), ('C')");
    Tfrm_main window;
    runEditor(window, editor, [&](LookupEditor& dialog) {
        DbNavigator& navigator = *dialog.navigator();
        clickButton(*navigator.button(DbNavigator::Next));
        exec("INSERT INTO kategorie (name) VALUES ('D')");
        exec("UPDATE kategorie SET name = 'b' WHERE kategorie_pk = 2");
        clickButton(*navigator.button(DbNavigator::Refresh));
        EXPECT_EQ(shownNames(*dialog.grid()), (QStringList{"A", "b", "C", "D"}));
        EXPECT_EQ(table(editor).currentRow(), 1);
        EXPECT_EQ(dialog.grid()->currentIndex().row(), 1);
        clickButton(*navigator.button(DbNavigator::Last));
        EXPECT_FALSE(navigator.button(DbNavigator::Next)->isEnabled());
        EXPECT_TRUE(navigator.button(DbNavigator::First)->isEnabled());
    });
}

TEST_F(LookupEditorTest, EscapeCancelsWhatTheGridHoldsFirstAndThenClosesTheDialogAsItsCloseButtonDoes)
{
    const EditorCase& editor = editors[1];
    Tfrm_main window;
    auto typeDachboden = [](LookupEditor& dialog) { typeIntoCell(*dialog.grid(), 0, QStringLiteral("Dachboden")); };
    const struct {
        const char* what;
        std::function<void(LookupEditor&)> before;
        // What the grid shows after each Escape that it takes; the next Escape closes the dialog.
        std::vector<QStringList> shownAfterEscapes;
        QStringList stored;
    } cases[] = {
        {"nothing edited", [](LookupEditor&) {}, {}, {"Keller"}},
        {"a name being typed", typeDachboden, {{"Keller"}}, {"Keller"}},
        {"a typed name handed to the row with Return",
         [&](LookupEditor& dialog) {
             typeDachboden(dialog);
             pressKey(Qt::Key_Return);
         },
         {{"Keller"}},
         {"Keller"}},
        {"a name handed to the row, then typed over again",
         [&](LookupEditor& dialog) {
             typeDachboden(dialog);
             pressKey(Qt::Key_Return);
             typeIntoCell(*dialog.grid(), 0, QStringLiteral("Garage"));
         },
         {{"Dachboden"}, {"Keller"}},
         {"Keller"}},
        {"a new row just added",
         [](LookupEditor& dialog) { clickButton(*dialog.navigator()->button(DbNavigator::Insert)); },
         {{"Keller"}},
         {"Keller"}},
        {"a name typed into a new row",
         [](LookupEditor& dialog) {
             clickButton(*dialog.navigator()->button(DbNavigator::Insert));
             typeText(QStringLiteral("Garage"));
         },
         {{"Keller"}},
         {"Keller"}},
        {"a typed name, then the help button", [&](LookupEditor& dialog) {
             typeDachboden(dialog);
             clickButton(*dialog.helpButton());
         },
         {},
         {"Dachboden"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        exec("DELETE FROM standort");
        addNames(editor, "('Keller')");
        runEditor(window, editor, [&](LookupEditor& dialog) {
            c.before(dialog);
            for (const QStringList& shown : c.shownAfterEscapes) {
                pressKey(Qt::Key_Escape);
                EXPECT_TRUE(dialog.isVisible());
                EXPECT_EQ(shownNames(*dialog.grid()), shown);
            }
            pressKey(Qt::Key_Escape);
            EXPECT_FALSE(dialog.isVisible());
            EXPECT_FALSE(table(editor).active()) << "closed as by the close button";
        });
        EXPECT_EQ(storedNames(editor), c.stored);
    }
    EXPECT_TRUE(facade->boxes.empty()) << boxTexts().join('\n').toStdString();
}

TEST_F(LookupEditorTest, AnUnreachableServerShowsTwoBoxesAndNoDialog)
{
    Tfrm_main window;
    window.show();
    for (const EditorCase& editor : editors) {
        SCOPED_TRACE(editor.className);
        facade->boxes.clear();
        dat_medium->myc_medium->setPassword("falsch");
        facade->dialogScripts.push_back([](QDialog&) {
            ADD_FAILURE() << "the dialog was shown";
            return int(QDialog::Rejected);
        });
        clickRibbon(*window.rib_main, window.*editor.command);
        facade->dialogScripts.clear();
        ASSERT_EQ(facade->boxes.size(), 2u) << boxTexts().join('\n').toStdString();
        EXPECT_EQ(facade->boxes[0].text,
                  QStringLiteral("Der Datenbankserver „%1“ lehnt die Anmeldung von „%2“ ab: Benutzername oder "
                                 "Passwort stimmt nicht (Fehler 1045)")
                          .arg(QString::fromStdString(TestServer::get().host), QString::fromStdString(TestServer::get().user))
                      + globalSuffix);
        EXPECT_TRUE(facade->boxes[1].text.endsWith(QString::fromUtf8(editor.openSuffix) + globalSuffix))
            << facade->boxes[1].text.toStdString();
        EXPECT_FALSE(table(editor).active());
        dat_medium->myc_medium->setPassword(TestServer::get().password);
    }
}

TEST_F(LookupEditorTest, WithoutADataAccessObjectTheCommandsDoNothing)
{
    Tfrm_main window;
    window.show();
    delete window.daten;
    window.daten = nullptr;
    facade->dialogScripts.push_back([](QDialog&) {
        ADD_FAILURE() << "a dialog was shown";
        return int(QDialog::Rejected);
    });
    for (const EditorCase& editor : editors) {
        clickRibbon(*window.rib_main, window.*editor.command);
        EXPECT_FALSE(table(editor).active()) << editor.className;
    }
    EXPECT_EQ(facade->dialogScripts.size(), 1u);
    EXPECT_TRUE(facade->boxes.empty()) << boxTexts().join('\n').toStdString();
}

TEST_F(LookupEditorTest, TheAboutBoxNeedsNoDatabaseAndStaysOpenWhenTheLinkIsClicked)
{
    QFile::remove(settingsPath());
    Tfrm_main window;
    window.show();
    daten.db_stop();
    facade->boxes.clear();
    bool shown = false;
    facade->dialogScripts.push_back([&](QDialog& dialog) {
        shown = true;
        auto& info = dynamic_cast<Tfrm_info&>(dialog);
        EXPECT_EQ(info.windowTitle(), QStringLiteral("Info zu Archivina"));
        EXPECT_EQ(info.minimumSize(), QSize(490, 325));
        EXPECT_EQ(info.maximumSize(), QSize(490, 325));
        EXPECT_EQ(info.img_info->pixmap().size(), QSize(142, 142));
        EXPECT_EQ(info.lbl_info->text(), QStringLiteral("Verwaltet die Multimediabibliothek eines Privathaushaltes."));
        EXPECT_EQ(info.lbl_linkinfo->text(), QStringLiteral("Weitere Informationen :"));
        info.show();
        QTest::mouseClick(info.lll_info, Qt::LeftButton, {}, QPoint(4, info.lll_info->height() / 2));
        EXPECT_EQ(facade->openedLinks, QStringList{"https://www.kornadyne.de"});
        EXPECT_TRUE(info.isVisible());
        QTest::keyClick(&info, Qt::Key_Return);
        EXPECT_FALSE(info.isVisible());
        EXPECT_EQ(info.result(), int(QDialog::Accepted));
        return info.result();
    });
    clickRibbon(*window.rib_main, window.act_infoneu);
    EXPECT_TRUE(shown);
    EXPECT_FALSE(dat_medium->myc_medium->connected());
    EXPECT_TRUE(facade->boxes.empty()) << boxTexts().join('\n').toStdString();
}

TEST_F(LookupEditorTest, ClickingPostStoresTheTextStillInTheCellEditor)
{
    const EditorCase& editor = editors[2];
    addNames(editor, "('Buch')");
    Tfrm_main window;
    runEditor(window, editor, [&](LookupEditor& dialog) {
        typeIntoCell(*dialog.grid(), 0, QStringLiteral("Hörbuch"));
        clickButton(*dialog.navigator()->button(DbNavigator::Post));
        EXPECT_EQ(table(editor).state(), Table::State::Browse);
    });
    EXPECT_EQ(nameOf(editor, 1), "H\xF6" "rbuch");
}

TEST_F(LookupEditorTest, MovingAwayFromARowTheServerRefusesKeepsTheGridOnIt)
{
    const EditorCase& editor = editors[0];
    addNames(editor, "('Roman')");
    Tfrm_main window;
    runEditor(window, editor, [&](LookupEditor& dialog) {
        DbGrid& grid = *dialog.grid();
        clickButton(*dialog.navigator()->button(DbNavigator::Insert));
        ASSERT_EQ(grid.model()->rowCount(), 2);
        typeText(QString(101, QLatin1Char('x')));
        clickCell(grid, 1);
        EXPECT_EQ(table(editor).state(), Table::State::Insert);
        EXPECT_EQ(table(editor).currentRow(), 0);
        EXPECT_EQ(grid.currentIndex().row(), 0);
        pressKey(Qt::Key_Escape);
    });
    ASSERT_EQ(facade->boxes.size(), 1u);
    EXPECT_TRUE(facade->boxes[0].text.contains(QStringLiteral("Daten zu lang für Feld"))) << facade->boxes[0].text.toStdString();
    EXPECT_TRUE(facade->boxes[0].text.endsWith(globalSuffix)) << facade->boxes[0].text.toStdString();
    EXPECT_EQ(count(editor.tableName), 1);
}

TEST_F(LookupEditorTest, ANewRowLeftWithoutATypedNameIsDroppedNotStored)
{
    Tfrm_main window;
    for (const EditorCase& editor : editors) {
        SCOPED_TRACE(editor.className);
        addNames(editor, "('Roman'), ('Sachbuch')");
        runEditor(window, editor, [&](LookupEditor& dialog) {
            DbGrid& grid = *dialog.grid();
            DbNavigator& navigator = *dialog.navigator();
            // Left by a click into another row, by the navigator, by a second insert.
            clickButton(*navigator.button(DbNavigator::Insert));
            clickCell(grid, 2);
            EXPECT_EQ(shownNames(grid), (QStringList{"Roman", "Sachbuch"}));
            EXPECT_EQ(grid.currentIndex().row(), 1);
            clickButton(*navigator.button(DbNavigator::Insert));
            clickButton(*navigator.button(DbNavigator::Next));
            EXPECT_EQ(grid.currentIndex().row(), 1) << "the row after the new one";
            clickButton(*navigator.button(DbNavigator::Insert));
            clickButton(*navigator.button(DbNavigator::Insert));
            EXPECT_EQ(shownNames(grid).size(), 3);
            clickButton(*navigator.button(DbNavigator::First));
            EXPECT_EQ(shownNames(grid), (QStringList{"Roman", "Sachbuch"}));
        });
        EXPECT_EQ(storedNames(editor), (QStringList{"Roman", "Sachbuch"}));
    }
    EXPECT_TRUE(facade->boxes.empty()) << boxTexts().join('\n').toStdString();
}

TEST_F(LookupEditorTest, TheKeyboardAloneAddsRowsAndMovesOnWithWhatWasTyped)
{
    Tfrm_main window;
    for (const EditorCase& editor : editors) {
        SCOPED_TRACE(editor.className);
        addNames(editor, "('Roman')");
        runEditor(window, editor, [&](LookupEditor& dialog) {
            DbGrid& grid = *dialog.grid();
            ASSERT_EQ(focusedControl(), &grid);
            // Insert: a new row before the current one, its name cell open for typing.
            pressKey(Qt::Key_Insert);
            typeText(QStringLiteral("Buch"));
            // Down hands over the text, posts the row and moves on.
            pressKey(Qt::Key_Down);
            EXPECT_EQ(storedNames(editor), (QStringList{"Roman", "Buch"}));
            EXPECT_EQ(shownNames(grid), (QStringList{"Buch", "Roman"}));
            EXPECT_EQ(grid.currentIndex().row(), 1);
            // Down on the last row begins a new row after it.
            pressKey(Qt::Key_Down);
            typeText(QStringLiteral("DVD"));
            pressKey(Qt::Key_Down);
            typeText(QStringLiteral("Hörspiel"));
            // Up, too, posts the row and moves.
            pressKey(Qt::Key_Up);
            EXPECT_EQ(storedNames(editor), (QStringList{"Roman", "Buch", "DVD", "H\u00F6rspiel"}));
            EXPECT_EQ(shownNames(grid), (QStringList{"Buch", "Roman", "DVD", "H\u00F6rspiel"}));
            EXPECT_EQ(grid.currentIndex().row(), 2);
            EXPECT_EQ(table(editor).state(), Table::State::Browse);
            // A row begun and left empty is dropped again, never stored.
            pressKey(Qt::Key_Down);
            pressKey(Qt::Key_Down);
            EXPECT_EQ(shownNames(grid).size(), 5);
            pressKey(Qt::Key_Down);
            EXPECT_EQ(shownNames(grid).size(), 5) << "no second empty row";
            pressKey(Qt::Key_Up);
            EXPECT_EQ(shownNames(grid), (QStringList{"Buch", "Roman", "DVD", "H\u00F6rspiel"}));
            EXPECT_EQ(grid.currentIndex().row(), 3);
        });
        EXPECT_EQ(storedNames(editor), (QStringList{"Roman", "Buch", "DVD", "H\u00F6rspiel"}));
    }
    EXPECT_TRUE(facade->boxes.empty()) << boxTexts().join('\n').toStdString();
}

TEST_F(LookupEditorTest, CtrlDeleteAsksAndDeletesTheCurrentRowAlsoWhileItIsBeingEdited)
{
    const EditorCase& editor = editors[1];
    addNames(editor, "('Keller'), ('Dachboden'), ('Garage')");
    Tfrm_main window;
    facade->confirmAnswers = {false, true, true};
    runEditor(window, editor, [&](LookupEditor& dialog) {
        DbGrid& grid = *dialog.grid();
        clickCell(grid, 1);
        pressKey(Qt::Key_Delete, Qt::ControlModifier);
        EXPECT_EQ(shownNames(grid), (QStringList{"Keller", "Dachboden", "Garage"})) << "answered No";
        pressKey(Qt::Key_Delete, Qt::ControlModifier);
        EXPECT_EQ(shownNames(grid), (QStringList{"Keller", "Garage"}));
        // A row with a change still being typed goes, change and all.
        typeIntoCell(grid, 1, QStringLiteral("Schuppen"));
        pressKey(Qt::Key_Delete, Qt::ControlModifier);
        EXPECT_EQ(shownNames(grid), QStringList{"Keller"});
        EXPECT_EQ(table(editor).state(), Table::State::Browse);
    });
    EXPECT_EQ(boxTexts(), QStringList(3, QStringLiteral("confirm:Datensatz löschen?")));
    EXPECT_EQ(storedNames(editor), QStringList{"Keller"});
}

TEST_F(LookupEditorTest, TheEditorsOwnKeysLeaveTheTextKeysToTheCellEditor)
{
    const EditorCase& editor = editors[2];
    addNames(editor, "('Buch')");
    Tfrm_main window;
    runEditor(window, editor, [&](LookupEditor& dialog) {
        typeIntoCell(*dialog.grid(), 0, QStringLiteral("Hörbuch CD"));
        // Delete alone and Shift+Insert work on the text, as in any text field.
        pressKey(Qt::Key_Home);
        pressKey(Qt::Key_Delete);
        QApplication::clipboard()->setText(QStringLiteral("Das "));
        pressKey(Qt::Key_Insert, Qt::ShiftModifier);
        auto* cell = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(cell, nullptr) << "the cell editor stays open";
        EXPECT_EQ(cell->text(), QStringLiteral("Das örbuch CD"));
    });
    EXPECT_EQ(nameOf(editor, 1), "Das \xF6rbuch CD");
}

TEST_F(LookupEditorTest, AHintShownInTheStatusBarGoesWithTheEditor)
{
    Tfrm_main window;
    for (const EditorCase& editor : editors) {
        SCOPED_TRACE(editor.className);
        runEditor(window, editor, [&](LookupEditor& dialog) {
            pointAt(*dialog.navigator()->button(DbNavigator::Post));
            EXPECT_EQ(window.statusPanelText(0), QStringLiteral("Datensatz speichern"));
            // Closed from the keyboard: the pointer stays where the button was.
            pressKey(Qt::Key_S, Qt::AltModifier);
            waitUntilClosed(dialog);
        });
        // What the pointer rests on now gives its own hint, if any.
        waitUntil([&] { return window.statusPanelText(0) != QStringLiteral("Datensatz speichern"); });
        EXPECT_EQ(window.statusPanelText(0), HintHook::hintFor(QApplication::widgetAt(QCursor::pos())));
    }
}

// Another PC deletes the row the user renames or deletes, and adds a column of a newer version:
// the user is told, the grid reads the table again, and new rows get the column's default.
TEST_F(LookupEditorTest, ARowAnotherPcDeletedIsSaidAndTheGridReadsTheTableAgain)
{
    Tfrm_main window;
    const QString gone = QStringLiteral("error:Der Datensatz ist nicht mehr vorhanden: er wurde inzwischen an einem "
                                        "anderen PC gelöscht");
    for (const EditorCase& editor : editors) {
        SCOPED_TRACE(editor.className);
        addNames(editor, "('Roman'), ('Sachbuch')");
        exec("ALTER TABLE " + editor.tableName + " ADD COLUMN neu int NOT NULL DEFAULT 7");
        facade->boxes.clear();
        facade->confirmAnswers = {true};
        runEditor(window, editor, [&](LookupEditor& dialog) {
            DbGrid& grid = *dialog.grid();
            EXPECT_EQ(shownNames(grid), (QStringList{"Roman", "Sachbuch"}));
            for (int column = 0; column < grid.model()->columnCount(); ++column)
                EXPECT_EQ(grid.isColumnHidden(column), column != 1) << "only the names show";

            typeIntoCell(grid, 0, QStringLiteral("Lyrik"));
            exec("DELETE FROM " + editor.tableName + " WHERE " + editor.key + " = 1");
            clickButton(*dialog.navigator()->button(DbNavigator::Post));
            EXPECT_EQ(boxTexts(), QStringList{gone});
            EXPECT_EQ(shownNames(grid), QStringList{"Sachbuch"});

            exec("DELETE FROM " + editor.tableName + " WHERE " + editor.key + " = 2");
            clickButton(*dialog.navigator()->button(DbNavigator::Delete));
            EXPECT_EQ(boxTexts(), (QStringList{gone, QStringLiteral("confirm:Datensatz löschen?"), gone}));
            EXPECT_EQ(shownNames(grid), QStringList{});

            clickButton(*dialog.navigator()->button(DbNavigator::Insert));
            typeText(QStringLiteral("Krimi"));
            clickButton(*dialog.navigator()->button(DbNavigator::Post));
        });
        EXPECT_EQ(rows("SELECT " + editor.name + ", neu FROM " + editor.tableName),
                  (std::vector<SqlRow>{{"Krimi", "7"}}));
    }
}

// Another PC renames an entry that the user renames too: posting stores nothing, one box names the
// name stored there, compared byte for byte, and the grid keeps what was typed; posting again
// stores it. A name both stored alike is no conflict.
TEST_F(LookupEditorTest, ANameAnotherPcChangedMeanwhileIsSaidAndTheNextPostStoresWhatWasTyped)
{
    Tfrm_main window;
    const struct {
        const char* name;
        const char* otherPc;  // the name the other PC stores meanwhile
        bool said;
    } cases[] = {
        {"another name", "Krimi", true},
        {"the name in other letter case", "ROMAN", true},
        {"the name typed here", "Lyrik", false},
    };
    for (const EditorCase& editor : editors) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(editor.className) + ", " + c.name);
            exec("DELETE FROM " + editor.tableName);
            addNames(editor, "('Roman')");
            const std::string key = *scalar("SELECT " + editor.key + " FROM " + editor.tableName);
            facade->boxes.clear();
            runEditor(window, editor, [&](LookupEditor& dialog) {
                DbGrid& grid = *dialog.grid();
                typeIntoCell(grid, 0, QStringLiteral("Lyrik"));
                exec("UPDATE " + editor.tableName + " SET " + editor.name + " = '" + c.otherPc + "'");
                clickButton(*dialog.navigator()->button(DbNavigator::Post));
                if (!c.said)
                    return;
                EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("error:An einem anderen PC wurde der Datensatz inzwischen "
                                                                 "geändert:\n%1: „%2“\nHier wurde nichts gespeichert; "
                                                                 "Ihre Eingaben sind erhalten. Wenn Sie noch einmal "
                                                                 "speichern, ersetzen sie diese Werte.")
                                                      .arg(QString::fromStdString(editor.name), QString::fromLatin1(c.otherPc))});
                EXPECT_EQ(nameOf(editor, std::stoi(key)), c.otherPc) << "nothing is stored";
                EXPECT_EQ(table(editor).state(), Table::State::Edit);
                EXPECT_EQ(shownNames(grid), QStringList{"Lyrik"});
                clickButton(*dialog.navigator()->button(DbNavigator::Post));
            });
            EXPECT_EQ(facade->boxes.size(), c.said ? 1u : 0u) << boxTexts().join('\n').toStdString();
            EXPECT_EQ(nameOf(editor, std::stoi(key)), "Lyrik");
        }
    }
}
