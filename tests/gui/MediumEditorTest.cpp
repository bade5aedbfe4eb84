#include "GuiTest.h"
#include "Main_frm.h"
#include "Medium_frm.h"

#include "ui/HelpKey.h"
#include "ui/StringGrid.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtWidgets/qtestsupport_widgets.h>

#include <algorithm>
#include <set>

namespace {

const QString globalSuffix = QStringLiteral(". Es ist ein schwerer Ausnahmefehler aufgetreten.");

// Prints into a PDF file in place of a printer once a path is given; counts the print dialogs.
class PrintingFacade : public ScriptedFacade {
public:
    QString pdfPath;
    int printDialogs = 0;

    bool choosePrinter(QWidget*, QPrinter& printer) override
    {
        ++printDialogs;
        if (pdfPath.isEmpty())
            return false;
        printer.setOutputFileName(pdfPath);
        return true;
    }
};

QStringList column(const StringGrid& grid, int c)
{
    QStringList values;
    for (int r = 0; r < grid.rowCount(); ++r)
        values << grid.cell(c, r);
    return values;
}

QStringList items(const QComboBox& combo)
{
    QStringList names;
    for (int i = 0; i < combo.count(); ++i)
        names << combo.itemText(i);
    return names;
}

// Moves the focus as the user would, showing the control's tab first.
void moveFocus(QWidget* control)
{
    for (QWidget* w = control; w != nullptr; w = w->parentWidget()) {
        if (auto* tabs = qobject_cast<QTabWidget*>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr)) {
            tabs->setCurrentWidget(w);
            break;
        }
    }
    control->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(control->hasFocus()) << control->objectName().toStdString();
}

QString pdfText(const QString& path)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    EXPECT_TRUE(process.waitForFinished(60000));
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

class MediumEditorTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        auto printing = std::make_unique<PrintingFacade>();
        printer = printing.get();
        facade = printing.get();
        setWindowFacade(std::move(printing));
    }

    std::unique_ptr<Tfrm_main> openWindow()
    {
        const TestServer& s = TestServer::get();
        writeSettings({QString::fromStdString(s.user), QString::fromStdString(s.password),
                       QString::fromStdString(s.host), QString::fromStdString(schema)});
        return std::make_unique<Tfrm_main>();
    }

    static void selectMedium(Tfrm_main& window, int32_t key)
    {
        const int row = static_cast<int>(column(*window.strg_main, 0).indexOf(QString::number(key)));
        ASSERT_GE(row, 0);
        window.strg_main->setCurrentRow(row);
    }

    // The user at the editor: it is shown (its show handler runs), the user acts, and the dialog
    // ends with `result`.
    static std::function<int(QDialog&)> atEditor(std::function<void(Tfrm_medium&)> act,
                                                 int result = QDialog::Accepted)
    {
        return [act = std::move(act), result](QDialog& dialog) {
            auto& editor = dynamic_cast<Tfrm_medium&>(dialog);
            editor.show();
            editor.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&editor));
            act(editor);
            editor.hide();
            return result;
        };
    }

    // A script for a dialog that must never be shown.
    static std::function<int(QDialog&)> neverShown()
    {
        return [](QDialog&) {
            ADD_FAILURE() << "the editor was shown";
            return int(QDialog::Rejected);
        };
    }

    // A medium with description, keywords and lending data.
    int32_t addFullMedium(const std::string& titel, const Lookups& l)
    {
        const int32_t key = addMedium(titel, l);
        exec("UPDATE medium SET beschreibung = 'Alt\\r\\n', isbn = '111', ausgeliehen = 'Anna', "
             "datum = '2024-03-01', tage = 14 WHERE medium_pk = " + std::to_string(key));
        exec("INSERT INTO stichwort VALUES (" + std::to_string(key) + ", 'K1'), (" + std::to_string(key) + ", 'K2')");
        return key;
    }

    std::vector<std::string> words(int32_t key)
    {
        std::vector<std::string> found;
        for (const SqlRow& row : rows("SELECT wort FROM stichwort WHERE medium_fk = " + std::to_string(key)
                                      + " ORDER BY wort"))
            found.push_back(str(row[0]));
        return found;
    }

    PrintingFacade* printer = nullptr;
};

TEST_F(MediumEditorTest, NewWithTheDefaultsTakesTheFirstEntryOfEveryList)
{
    exec("INSERT INTO mediumtyp (typ) VALUES ('CD'), ('Buch')");
    exec("INSERT INTO kategorie (name) VALUES ('Sachbuch'), ('Roman')");
    exec("INSERT INTO standort (ort) VALUES ('Regal'), ('Keller')");
    auto window = openWindow();
    facade->dialogScripts.push_back(atEditor([](Tfrm_medium& e) {
        EXPECT_EQ(e.windowTitle(), QStringLiteral("Medium erfassen"));
        EXPECT_EQ(helpTopicFor(&e), QStringLiteral("104"));
        EXPECT_EQ(e.cbo_typ->currentText(), QStringLiteral("Buch"));
        EXPECT_EQ(e.cbo_kategorie->currentText(), QStringLiteral("Roman"));
        EXPECT_EQ(e.cbo_standort->currentText(), QStringLiteral("Keller"));
        EXPECT_TRUE(e.edt_auslei->isReadOnly());
        EXPECT_FALSE(e.dat_datum->isEnabled());
        EXPECT_TRUE(e.edt_tage->isReadOnly());
        EXPECT_FALSE(e.dat_ende->isEnabled());
        EXPECT_EQ(e.dat_datum->date(), QDate::currentDate());
        EXPECT_EQ(e.dat_ende->date(), QDate(2018, 2, 7));
        EXPECT_EQ(e.tab_medium->currentIndex(), 0);
        EXPECT_TRUE(e.edt_name->hasFocus());
        EXPECT_FALSE(e.medium_changed || e.stichwort_changed || e.leihe_changed);
        e.edt_name->setText(QStringLiteral("Neuer Titel"));
        e.edt_autor->setText(QStringLiteral("Ich"));
        e.edt_jahr->setText(QStringLiteral("1999"));
        e.edt_isbn->setText(QStringLiteral("978-3"));
        e.mem_beschrieb->setPlainText(QStringLiteral("Erste Zeile  \n\nDritte"));
    }));
    window->act_neu->trigger();

    EXPECT_TRUE(facade->boxes.empty()) << boxTexts().join('\n').toStdString();
    const auto stored = rows("SELECT titel, autor, jahr, isbn, t.typ, k.name, s.ort, beschreibung, ausgeliehen, datum, tage "
                             "FROM medium JOIN mediumtyp t ON typ_fk = mediumtyp_pk "
                             "JOIN kategorie k ON kategorie_fk = kategorie_pk JOIN standort s ON ort_fk = standort_pk");
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0], (SqlRow{"Neuer Titel", "Ich", "1999", "978-3", "Buch", "Roman", "Keller",
                                 "Erste Zeile  \r\n\r\nDritte\r\n", std::nullopt, std::nullopt, std::nullopt}));
    EXPECT_EQ(count("stichwort"), 0);
    EXPECT_EQ(column(*window->strg_main, 1), QStringList{"Neuer Titel"});
}

TEST_F(MediumEditorTest, NewStoresItsKeywordsOrNothingAtAll)
{
    const Lookups l = addLookups();
    addMedium("Vorhanden", l);
    auto window = openWindow();
    const struct {
        const char* memo;
        std::vector<std::string> words;
        QString failure;
    } cases[] = {
        {"Berg \nSee", {"Berg ", "See"}, {}},
        // The server refuses the second keyword; the medium and the first keyword go with it.
        {"See\nSee", {}, QStringLiteral(". Stichworte können nicht in die Datenbank gelegt werden")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.memo);
        facade->boxes.clear();
        facade->inputAnswers = {QStringLiteral("nichts%")};
        window->act_suchen->trigger();
        facade->dialogScripts.push_back(atEditor([&](Tfrm_medium& e) {
            e.edt_name->setText(QStringLiteral("Neu"));
            e.mem_stichwort->setPlainText(QString::fromLatin1(c.memo));
        }));
        window->quick_neu->trigger();

        if (c.failure.isEmpty()) {
            EXPECT_EQ(facade->boxes.size(), 1u) << boxTexts().join('\n').toStdString();
            const int32_t key = std::stoi(*scalar("SELECT medium_pk FROM medium WHERE titel = 'Neu'"));
            std::vector<std::string> stored;
            for (const SqlRow& row : rows("SELECT wort FROM stichwort WHERE medium_fk = " + std::to_string(key)
                                          + " ORDER BY wort"))
                stored.push_back(str(row[0]));
            EXPECT_EQ(stored, c.words);
            EXPECT_EQ(column(*window->strg_main, 1), (QStringList{"Neu", "Vorhanden"}));
        } else {
            ASSERT_EQ(facade->boxes.size(), 2u) << boxTexts().join('\n').toStdString();
            EXPECT_TRUE(facade->boxes[1].text.endsWith(c.failure + globalSuffix)) << facade->boxes[1].text.toStdString();
            EXPECT_EQ(count("medium"), 1);
            EXPECT_EQ(count("stichwort"), 0);
            EXPECT_EQ(column(*window->strg_main, 1), QStringList{""}) << "the grid is not refreshed";
        }
        exec("DELETE FROM stichwort");
        exec("DELETE FROM medium WHERE titel = 'Neu'");
    }
}

TEST_F(MediumEditorTest, NewRefusesWhatItCannotStoreBeforeWritingAnything)
{
    addLookups();
    auto window = openWindow();
    const struct {
        const char* name;
        std::string before;
        std::function<void(Tfrm_medium&)> act;
        QString message;
    } cases[] = {
        {"no type", "", [](Tfrm_medium& e) { e.cbo_typ->setCurrentIndex(-1); },
         QStringLiteral("Bitte einen Eintrag für Typ auswählen")},
        {"no category", "", [](Tfrm_medium& e) { e.cbo_kategorie->setCurrentIndex(-1); },
         QStringLiteral("Bitte einen Eintrag für Kategorie auswählen")},
        {"no location", "", [](Tfrm_medium& e) { e.cbo_standort->setCurrentIndex(-1); },
         QStringLiteral("Bitte einen Eintrag für Standort auswählen")},
        {"long title", "", [](Tfrm_medium& e) { e.edt_name->setText(QString(201, QLatin1Char('x'))); },
         QStringLiteral("Titel ist zu lang. Es sind Maximal 200 Zeichen möglich")},
        {"foreign character", "", [](Tfrm_medium& e) { e.edt_autor->setText(QStringLiteral("Ω")); },
         QStringLiteral("Das Zeichen „Ω“ (U+03A9) kann nicht als Text im Zeichensatz Windows-1252 gespeichert werden.")},
        // Last: from here on the category list is empty.
        {"empty category list", "DELETE FROM kategorie", [](Tfrm_medium&) {},
         QStringLiteral("Schlüssel für Kategorie ist ungültig")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.before.empty())
            exec(c.before);
        facade->boxes.clear();
        facade->dialogScripts.push_back(atEditor(c.act));
        window->act_neu->trigger();
        EXPECT_EQ(boxTexts(), QStringList{"error:" + c.message + globalSuffix});
        EXPECT_EQ(count("medium"), 0);
    }
}

TEST_F(MediumEditorTest, EditWritesTheGroupsWhoseFlagsTheUserRaised)
{
    const Lookups l = addLookups();
    const int32_t key = addFullMedium("Titel", l);
    exec("INSERT INTO kategorie (name) VALUES ('Krimi')");
    auto window = openWindow();
    selectMedium(*window, key);
    facade->dialogScripts.push_back(atEditor([&](Tfrm_medium& e) {
        EXPECT_EQ(e.windowTitle(), QStringLiteral("Medium bearbeiten"));
        EXPECT_EQ(helpTopicFor(&e), QStringLiteral("105"));
        EXPECT_EQ(e.edt_pk->text(), QString::number(key));
        EXPECT_EQ(e.edt_name->text(), QStringLiteral("Titel"));
        EXPECT_EQ(e.edt_autor->text(), QStringLiteral("Autor"));
        EXPECT_EQ(e.cbo_standort->currentText(), QStringLiteral("Regal"));
        EXPECT_EQ(e.cbo_standort->currentIndex(), -1);
        EXPECT_EQ(e.cbo_typ->currentText(), QStringLiteral("Buch"));
        EXPECT_EQ(e.edt_isbn->text(), QStringLiteral("111"));
        EXPECT_EQ(e.mem_beschrieb->toPlainText(), QStringLiteral("Alt"));
        EXPECT_EQ(e.mem_stichwort->toPlainText(), QStringLiteral("K1\nK2"));
        EXPECT_EQ(e.edt_auslei->text(), QStringLiteral("Anna"));
        EXPECT_EQ(e.edt_tage->text(), QStringLiteral("14"));
        EXPECT_FALSE(e.edt_auslei->isReadOnly());
        // The show handler puts today in place of the stored date; the return date stays computed
        // from the stored one.
        EXPECT_EQ(e.dat_datum->date(), QDate::currentDate());
        EXPECT_EQ(e.dat_ende->date(), QDate(2024, 3, 15));
        EXPECT_FALSE(e.medium_changed || e.stichwort_changed || e.leihe_changed);

        e.edt_name->setText(QStringLiteral("Neuer Titel"));
        moveFocus(e.edt_autor);
        EXPECT_TRUE(e.medium_changed);
        moveFocus(e.mem_stichwort);
        e.mem_stichwort->setPlainText(QStringLiteral("W1 \nW2"));
        EXPECT_FALSE(e.stichwort_changed);
        moveFocus(e.edt_isbn);
        EXPECT_TRUE(e.stichwort_changed);
        e.edt_isbn->setText(QStringLiteral("222"));
        e.mem_beschrieb->setPlainText(QStringLiteral("Neu  \t\nZeile 2 "));
        // A name typed into a combo box is not stored; a selected item is.
        e.cbo_typ->setEditText(QStringLiteral("Irgendwas"));
        e.cbo_kategorie->setCurrentIndex(e.cbo_kategorie->findText(QStringLiteral("Krimi")));
        EXPECT_FALSE(e.leihe_changed);
    }));
    window->quick_berbeiten->trigger();

    EXPECT_TRUE(facade->boxes.empty()) << boxTexts().join('\n').toStdString();
    EXPECT_EQ(rows("SELECT titel, isbn, beschreibung, ausgeliehen, datum, tage FROM medium")[0],
              (SqlRow{"Neuer Titel", "222", "Neu\r\nZeile 2\r\n", "Anna", "2024-03-01 00:00:00", "14"}));
    EXPECT_EQ(rows("SELECT typ_fk, kategorie_fk, ort_fk FROM medium")[0],
              (SqlRow{std::to_string(l.typ), std::to_string(l.kategorie + 1), std::to_string(l.standort)}));
    EXPECT_EQ(words(key), (std::vector<std::string>{"W1 ", "W2"}));
    EXPECT_EQ(column(*window->strg_main, 1), QStringList{"Neuer Titel"});
}

TEST_F(MediumEditorTest, EditStoresTheLendingWithTheShownDateAndTheStoredPeriod)
{
    const Lookups l = addLookups();
    const int32_t key = addFullMedium("Titel", l);
    auto window = openWindow();
    selectMedium(*window, key);
    facade->dialogScripts.push_back(atEditor([](Tfrm_medium& e) {
        e.edt_ausleiEnter();
        e.edt_auslei->setText(QStringLiteral("Max"));
        e.edt_tage->setText(QStringLiteral("99"));
    }));
    window->act_offen->trigger();

    EXPECT_TRUE(facade->boxes.empty()) << boxTexts().join('\n').toStdString();
    const std::string today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")).toStdString();
    EXPECT_EQ(rows("SELECT titel, ausgeliehen, datum, tage FROM medium")[0],
              (SqlRow{"Titel", "Max", today + " 00:00:00", "14"}));
    EXPECT_EQ(words(key), (std::vector<std::string>{"K1", "K2"}));
}

TEST_F(MediumEditorTest, EditReplacesTheKeywordsOrKeepsTheOldOnes)
{
    const Lookups l = addLookups();
    const int32_t key = addFullMedium("Titel", l);
    auto window = openWindow();
    const struct {
        const char* memo;
        QString failure;
    } cases[] = {
        // A cleared memo gives no keywords, and the record keeps those it read.
        {"", {}},
        // The server refuses the second word; the deleted keywords come back with the rollback.
        {"W\nW", QStringLiteral(". Stichworte können nicht in die Datenbank gelegt werden")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.memo);
        facade->boxes.clear();
        selectMedium(*window, key);
        facade->dialogScripts.push_back(atEditor([&](Tfrm_medium& e) {
            e.mem_stichwort->setPlainText(QString::fromLatin1(c.memo));
            e.mem_stichwortExit();
        }));
        window->act_offen->trigger();
        if (c.failure.isEmpty()) {
            EXPECT_TRUE(facade->boxes.empty()) << boxTexts().join('\n').toStdString();
        } else {
            ASSERT_EQ(facade->boxes.size(), 1u) << boxTexts().join('\n').toStdString();
            EXPECT_TRUE(facade->boxes[0].text.endsWith(c.failure + globalSuffix)) << facade->boxes[0].text.toStdString();
        }
        EXPECT_EQ(words(key), (std::vector<std::string>{"K1", "K2"}));
    }
}

TEST_F(MediumEditorTest, OkWithoutAFlagWritesNothingAndRefreshesTheGrid)
{
    const Lookups l = addLookups();
    addMedium("Abend", l);
    const int32_t key = addMedium("Zauber", l);
    auto window = openWindow();
    facade->inputAnswers = {QStringLiteral("Z%")};
    window->act_suchen->trigger();
    ASSERT_EQ(column(*window->strg_main, 1), QStringList{"Zauber"});
    selectMedium(*window, key);
    facade->dialogScripts.push_back(atEditor([](Tfrm_medium& e) {
        // Typed without leaving the title field: neither field raises a flag of its own.
        e.edt_isbn->setText(QStringLiteral("999"));
        e.edt_tage->setText(QStringLiteral("77"));
    }));
    window->act_offen->trigger();

    EXPECT_EQ(boxTexts(), QStringList{"input:Suche einen Eintrag|Suchbegriff|%%"});
    EXPECT_EQ(rows("SELECT isbn, tage FROM medium WHERE medium_pk = " + std::to_string(key))[0],
              (SqlRow{std::nullopt, std::nullopt}));
    EXPECT_EQ(column(*window->strg_main, 1), (QStringList{"Abend", "Zauber"}));
}

TEST_F(MediumEditorTest, CancelWritesNothingAndKeepsTheSearchResult)
{
    const Lookups l = addLookups();
    addMedium("Abend", l);
    const int32_t key = addMedium("Zauber", l);
    auto window = openWindow();
    for (QAction* command : {window->act_neu, window->act_offen}) {
        SCOPED_TRACE(command->objectName().toStdString());
        facade->inputAnswers = {QStringLiteral("Z%")};
        window->act_suchen->trigger();
        selectMedium(*window, key);
        facade->dialogScripts.push_back(atEditor(
            [](Tfrm_medium& e) {
                e.edt_name->setText(QStringLiteral("Geändert"));
                moveFocus(e.mem_stichwort);
                e.mem_stichwort->setPlainText(QStringLiteral("Wort"));
                moveFocus(e.edt_auslei);
                e.edt_auslei->setText(QStringLiteral("Max"));
            },
            QDialog::Rejected));
        command->trigger();
        EXPECT_TRUE(facade->dialogScripts.empty());
        EXPECT_EQ(rows("SELECT titel, ausgeliehen FROM medium ORDER BY medium_pk"),
                  (std::vector<SqlRow>{{"Abend", std::nullopt}, {"Zauber", std::nullopt}}));
        EXPECT_EQ(count("stichwort"), 0);
        EXPECT_EQ(column(*window->strg_main, 1), QStringList{"Zauber"});
    }
}

TEST_F(MediumEditorTest, EditOfAVanishedMediumFailsBeforeTheEditorIsShown)
{
    const Lookups l = addLookups();
    const int32_t key = addMedium("Weg", l);
    auto window = openWindow();
    selectMedium(*window, key);
    exec("DELETE FROM medium");
    facade->dialogScripts.push_back(neverShown());
    window->act_offen->trigger();
    ASSERT_EQ(facade->boxes.size(), 1u) << boxTexts().join('\n').toStdString();
    EXPECT_TRUE(facade->boxes[0].text.endsWith(
        QStringLiteral(". Multimedia Daten können nicht aus der Datenbank gelesen werden") + globalSuffix))
        << facade->boxes[0].text.toStdString();
    EXPECT_EQ(column(*window->strg_main, 1), QStringList{"Weg"}) << "the grid is not refreshed";
}

TEST_F(MediumEditorTest, DeleteAsksAndRemovesTheMediumWithItsKeywords)
{
    const Lookups l = addLookups();
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        exec("DELETE FROM stichwort");
        exec("DELETE FROM medium");
        const int32_t key = addFullMedium("Alt", l);
        auto window = openWindow();
        facade->boxes.clear();
        selectMedium(*window, key);
        facade->confirmAnswers = {yes};
        window->act_loeschen->trigger();
        EXPECT_EQ(boxTexts(), QStringList{"confirm:Soll Multimediaobjekt mit Schlüssel " + QString::number(key)
                                          + " wirklich gelöscht werden?"});
        EXPECT_EQ(count("medium"), yes ? 0 : 1);
        EXPECT_EQ(count("stichwort"), yes ? 0 : 2);
        EXPECT_EQ(column(*window->strg_main, 1), QStringList{yes ? "" : "Alt"});
    }
}

TEST_F(MediumEditorTest, AFailedDeleteLeavesTheKeywords)
{
    const Lookups l = addLookups();
    const int32_t key = addFullMedium("Alt", l);
    exec("CREATE TRIGGER gesperrt BEFORE DELETE ON medium FOR EACH ROW "
         "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'gesperrt'");
    auto window = openWindow();
    selectMedium(*window, key);
    facade->confirmAnswers = {true};
    window->act_loeschen->trigger();
    ASSERT_EQ(facade->boxes.size(), 2u) << boxTexts().join('\n').toStdString();
    EXPECT_TRUE(facade->boxes[1].text.endsWith(QStringLiteral(". Multimediaeintrag kann nicht gelöscht werden")
                                               + globalSuffix));
    EXPECT_EQ(words(key), (std::vector<std::string>{"K1", "K2"}));
}

TEST_F(MediumEditorTest, TheEmptyCatalogueRowHasNothingToEditOrDelete)
{
    addLookups();
    auto window = openWindow();
    ASSERT_EQ(column(*window->strg_main, 0), QStringList{""});
    facade->dialogScripts.push_back(neverShown());
    window->act_offen->trigger();
    window->act_loeschen->trigger();
    EXPECT_TRUE(facade->boxes.empty()) << boxTexts().join('\n').toStdString();
}

TEST_F(MediumEditorTest, ComboBoxesHoldTheLookupListsWithTheirKeys)
{
    exec("INSERT INTO kategorie (name) VALUES ('Roman'), ('Krimi'), ('Roman')");
    exec("INSERT INTO standort (ort) VALUES ('Regal')");
    auto window = openWindow();
    Tfrm_medium editor(window.get());

    EXPECT_EQ(items(*editor.cbo_typ), QStringList{""});
    EXPECT_EQ(editor.typ_pks, std::vector<int32_t>{0});
    EXPECT_EQ(items(*editor.cbo_kategorie), (QStringList{"Krimi", "Roman", "Roman"}));
    ASSERT_EQ(editor.kategorie_pks.size(), 3u);
    EXPECT_EQ(editor.kategorie_pks[0], 2);
    EXPECT_EQ((std::set<int32_t>{editor.kategorie_pks[1], editor.kategorie_pks[2]}), (std::set<int32_t>{1, 3}));
    EXPECT_EQ(items(*editor.cbo_standort), QStringList{"Regal"});
    for (const QComboBox* combo : {editor.cbo_typ, editor.cbo_kategorie, editor.cbo_standort}) {
        EXPECT_EQ(combo->currentIndex(), -1);
        EXPECT_EQ(combo->currentText(), QString());
    }
    EXPECT_FALSE(editor.medium_changed || editor.stichwort_changed || editor.leihe_changed);
    EXPECT_TRUE(facade->boxes.empty());
}

TEST_F(MediumEditorTest, AFailedListReadingLeavesTheLaterComboBoxesEmpty)
{
    addLookups();
    auto window = openWindow();
    exec("RENAME TABLE kategorie TO kategorie_weg");
    Tfrm_medium editor(window.get());
    ASSERT_EQ(facade->boxes.size(), 1u) << boxTexts().join('\n').toStdString();
    EXPECT_TRUE(facade->boxes[0].text.endsWith(
        QStringLiteral(". Kategorie Daten können nicht gelesen werden. Comboboxen können nicht aufgebaut werden.")))
        << facade->boxes[0].text.toStdString();
    EXPECT_EQ(items(*editor.cbo_typ), QStringList{"Buch"});
    EXPECT_EQ(editor.cbo_kategorie->count(), 0);
    EXPECT_EQ(editor.cbo_standort->count(), 0);
    editor.prepareNew();
    EXPECT_EQ(editor.cbo_typ->currentIndex(), 0);
    EXPECT_EQ(editor.cbo_kategorie->currentIndex(), -1);
    EXPECT_EQ(editor.cbo_standort->currentIndex(), -1);
}

TEST_F(MediumEditorTest, AddButtonsStoreTheEntryReloadTheListAndSelectIt)
{
    addLookups();
    auto window = openWindow();
    const struct {
        QPushButton* Tfrm_medium::*button;
        QComboBox* Tfrm_medium::*combo;
        std::vector<int32_t> Tfrm_medium::*keys;
        std::string table, key, name;
        QString existing, notice;
    } cases[] = {
        {&Tfrm_medium::btn_eingabe_ort, &Tfrm_medium::cbo_standort, &Tfrm_medium::standort_pks, "standort",
         "standort_pk", "ort", "Regal", QStringLiteral("Standort wurde erfolgreich angefügt")},
        {&Tfrm_medium::btn_eingabe_typ, &Tfrm_medium::cbo_typ, &Tfrm_medium::typ_pks, "mediumtyp", "mediumtyp_pk",
         "typ", "Buch", QStringLiteral("Mediumtyp wurde erfolgreich angefügt")},
        {&Tfrm_medium::btn_eingabe_kat, &Tfrm_medium::cbo_kategorie, &Tfrm_medium::kategorie_pks, "kategorie",
         "kategorie_pk", "name", "Roman", QStringLiteral("Kategorie wurde erfolgreich angefügt")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        Tfrm_medium editor(window.get());
        QComboBox& combo = *(editor.*c.combo);
        // Typed texts and what the list holds after each click: the new name twice (the later one
        // selected; Ä sorts with A, before the existing name), then an empty name, which sorts first.
        const struct {
            QString typed;
            QStringList listed;
            int selected;
        } clicks[] = {
            {QStringLiteral("Äußeres"), {QStringLiteral("Äußeres"), c.existing}, 0},
            {QStringLiteral("Äußeres"), {QStringLiteral("Äußeres"), QStringLiteral("Äußeres"), c.existing}, 1},
            {QString(), {"", QStringLiteral("Äußeres"), QStringLiteral("Äußeres"), c.existing}, 0},
        };
        for (const auto& click : clicks) {
            facade->boxes.clear();
            combo.setEditText(click.typed);
            editor.medium_changed = false;
            (editor.*c.button)->click();
            EXPECT_EQ(boxTexts(), QStringList{"information:" + c.notice});
            EXPECT_EQ(items(combo), click.listed);
            EXPECT_EQ(combo.currentIndex(), click.selected);
            EXPECT_EQ(combo.currentText(), click.typed);
            EXPECT_FALSE(editor.medium_changed);
            // Each item's key is the key of a row of that name.
            const std::vector<int32_t>& keys = editor.*c.keys;
            ASSERT_EQ(keys.size(), static_cast<size_t>(combo.count()));
            for (int i = 0; i < combo.count(); ++i) {
                const auto name = scalar("SELECT " + c.name + " FROM " + c.table + " WHERE " + c.key + " = "
                                         + std::to_string(keys[static_cast<size_t>(i)]));
                EXPECT_EQ(QString::fromLatin1(str(name)), combo.itemText(i)) << i;
            }
        }
        const std::vector<int32_t>& all = editor.*c.keys;
        EXPECT_EQ(std::set<int32_t>(all.begin(), all.end()).size(), 4u) << "four distinct rows";
    }
}

TEST_F(MediumEditorTest, TheLendingTabComputesTheReturnDate)
{
    auto window = openWindow();
    Tfrm_medium editor(window.get());
    editor.dat_datum->setDate(QDate(2024, 3, 1));
    editor.btn_sechs->click();
    EXPECT_EQ(editor.edt_tage->text(), QStringLiteral("60"));
    EXPECT_EQ(editor.dat_ende->date(), QDate(2024, 4, 30));

    // A lending date changed by hand computes nothing until the period changes.
    editor.dat_datum->setDate(QDate(2024, 3, 10));
    editor.btn_sechs->click();
    EXPECT_EQ(editor.dat_ende->date(), QDate(2024, 4, 30));
    editor.btn_drei->click();
    EXPECT_EQ(editor.dat_ende->date(), QDate(2024, 4, 9));
    editor.neun->click();
    EXPECT_EQ(editor.dat_ende->date(), QDate(2024, 6, 8));
    editor.edt_tage->setText(QStringLiteral("-5"));
    EXPECT_EQ(editor.dat_ende->date(), QDate(2024, 3, 5));
    EXPECT_TRUE(facade->boxes.empty());

    for (const QString& text : {QStringLiteral(""), QStringLiteral("abc"), QStringLiteral("12.5"),
                                QStringLiteral("99999999999")}) {
        SCOPED_TRACE(text.toStdString());
        facade->boxes.clear();
        editor.edt_tage->setText(text);
        EXPECT_EQ(boxTexts(), QStringList{"error:'" + text + "' ist kein gültiger Integerwert"
                                          + ". Es werden nur ganze Zahlen erlaubt"});
        EXPECT_EQ(editor.edt_tage->text(), text);
        EXPECT_EQ(editor.dat_ende->date(), QDate(2024, 3, 5));
    }
    EXPECT_FALSE(editor.medium_changed || editor.stichwort_changed || editor.leihe_changed);
}

TEST_F(MediumEditorTest, TodaySetsTheLendingDateAndComputesFromIt)
{
    auto window = openWindow();
    Tfrm_medium editor(window.get());
    editor.edt_tage->setText(QStringLiteral("10"));
    editor.btn_heute->click();
    EXPECT_EQ(editor.dat_datum->date(), QDate::currentDate());
    EXPECT_EQ(editor.dat_ende->date(), QDate::currentDate().addDays(10));

    editor.edt_tage->setText(QStringLiteral("10x"));
    facade->boxes.clear();
    editor.dat_datum->setDate(QDate(2024, 3, 1));
    editor.btn_heute->click();
    EXPECT_EQ(editor.dat_datum->date(), QDate::currentDate());
    EXPECT_EQ(editor.dat_ende->date(), QDate::currentDate().addDays(10));
    EXPECT_EQ(boxTexts(), QStringList{"error:'10x' ist kein gültiger Integerwert" + globalSuffix});
}

TEST_F(MediumEditorTest, PeriodButtonsWorkForANewMediumToo)
{
    addLookups();
    auto window = openWindow();
    Tfrm_medium editor(window.get());
    editor.prepareNew();
    editor.dat_datum->setDate(QDate(2024, 3, 1));
    editor.btn_drei->click();
    EXPECT_EQ(editor.edt_tage->text(), QStringLiteral("30"));
    EXPECT_EQ(editor.dat_ende->date(), QDate(2024, 3, 31));
}

TEST_F(MediumEditorTest, TheReceiptOfANewMediumAsksToStoreItFirst)
{
    addLookups();
    auto window = openWindow();
    facade->dialogScripts.push_back(atEditor([](Tfrm_medium& e) { e.btn_quitung->click(); }, QDialog::Rejected));
    window->act_neu->trigger();
    EXPECT_EQ(boxTexts(), QStringList{"error:Daten müssen zuerst gespeichert werden" + globalSuffix});
    EXPECT_EQ(count("medium"), 0);
    EXPECT_EQ(printer->printDialogs, 0);
}

TEST_F(MediumEditorTest, TheReceiptStoresTheLendingAtOnceAndPrintsIt)
{
    const Lookups l = addLookups();
    const int32_t key = addMedium("Buch zum Leihen", l);
    QTemporaryDir out;
    printer->pdfPath = out.filePath(QStringLiteral("quitung.pdf"));
    auto window = openWindow();
    selectMedium(*window, key);
    facade->dialogScripts.push_back(atEditor(
        [](Tfrm_medium& e) {
            e.edt_auslei->setText(QStringLiteral("Erika Müller"));
            e.dat_datum->setDate(QDate(2024, 3, 1));
            e.edt_tage->setText(QStringLiteral("30"));
            e.btn_quitung->click();
        },
        QDialog::Rejected));
    window->act_offen->trigger();

    EXPECT_TRUE(facade->boxes.empty()) << boxTexts().join('\n').toStdString();
    EXPECT_EQ(rows("SELECT ausgeliehen, datum, tage FROM medium")[0],
              (SqlRow{"Erika M\xFCller", "2024-03-01 00:00:00", "30"}));
    EXPECT_EQ(printer->printDialogs, 1);
    const QString text = pdfText(printer->pdfPath);
    EXPECT_TRUE(text.contains(QStringLiteral("Erika Müller"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("31.03.2024"))) << text.toStdString();

    // A period that is no whole number is stored as 0 days.
    printer->pdfPath.clear();
    facade->dialogScripts.push_back(atEditor(
        [](Tfrm_medium& e) {
            e.edt_tage->setText(QStringLiteral("viel"));
            e.btn_quitung->click();
        },
        QDialog::Rejected));
    window->act_offen->trigger();
    EXPECT_EQ(scalar("SELECT tage FROM medium"), "0");
    EXPECT_EQ(printer->printDialogs, 2);
}

TEST_F(MediumEditorTest, HelpAsksForTheKeywordOrTheNearestContext)
{
    auto window = openWindow();
    Tfrm_medium editor(window.get());
    const std::pair<QWidget*, const char*> cases[] = {
        {editor.edt_name, "Titel eingeben"}, {editor.edt_autor, "Autor erfassen"}, {editor.edt_jahr, "Jahrzahl"},
        {editor.edt_auslei, "Person eingeben"}, {editor.dat_datum, "Datum angeben"}, {editor.edt_isbn, "105"},
        {editor.cbo_typ, "105"}, {editor.mem_beschrieb, "105"}, {editor.edt_tage, "110"},
        {editor.btn_quitung, "110"}, {editor.btn_ok, "104"}, {editor.btn_help, "104"},
    };
    for (const auto& [control, topic] : cases)
        EXPECT_EQ(helpTopicFor(control), QString::fromUtf8(topic)) << control->objectName().toStdString();
    editor.btn_help->click();
    EXPECT_EQ(facade->helpTopics, QStringList{"104"});
}

TEST_F(MediumEditorTest, TheTabKeyFollowsTheLaidOutOrder)
{
    auto window = openWindow();
    Tfrm_medium editor(window.get());
    editor.show();
    editor.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    auto walk = [&](QWidget* start, int steps) {
        moveFocus(start);
        QStringList names{start->objectName()};
        for (int i = 0; i < steps; ++i) {
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            QApplication::sendEvent(QApplication::focusWidget(), &tab);
            QWidget* w = QApplication::focusWidget();
            // The inner parts of a control (a combo box's or date picker's edit) count as the control.
            while (w != nullptr && (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_"))))
                w = w->parentWidget();
            names << (w ? w->objectName() : QString());
        }
        return names;
    };
    EXPECT_EQ(walk(editor.edt_pk, 14),
              (QStringList{"edt_pk", "edt_name", "edt_autor", "edt_jahr", "mem_stichwort", "cbo_standort",
                           "btn_eingabe_ort", "cbo_typ", "cbo_kategorie", "btn_eingabe_typ", "btn_eingabe_kat",
                           "edt_isbn", "btn_ok", "btn_cansle", "btn_help"}));
    EXPECT_EQ(walk(editor.edt_auslei, 9),
              (QStringList{"edt_auslei", "dat_datum", "edt_tage", "dat_ende", "btn_quitung", "btn_heute", "btn_drei",
                           "btn_sechs", "neun", "btn_ok"}));
}
