#pragma once

// The medium editor as a user meets it: the main window on a test schema, the editor opened by
// its commands, and what the tests look at afterwards.
#include "GridText.h"
#include "GuiTest.h"
#include "Main_frm.h"
#include "Medium_frm.h"
#include "UserInput.h"
#include "Waiting.h"

#include "ui/HelpKey.h"
#include "ui/Ribbon.h"
#include "ui/StringGrid.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <set>

inline const QString globalSuffix = QStringLiteral(". Es ist ein schwerer Ausnahmefehler aufgetreten.");

// The box that names what another PC stored, since the editor read the medium, in fields that the
// user changed too: one line for each such field, its caption and the stored value.
inline QString changedElsewhereBox(const QStringList& fields)
{
    return QStringLiteral("error:") + (QStringList{QStringLiteral("An einem anderen PC wurde das Medium inzwischen geändert:")}
                                       + fields
                                       + QStringList{QStringLiteral("Hier wurde nichts gespeichert; Ihre Eingaben sind erhalten. "
                                                                    "Wenn Sie noch einmal speichern, ersetzen sie diese Werte.")})
                                          .join(QLatin1Char('\n'));
}

// Prints into a PDF file in place of a printer once a path is given, else as scripted; counts the
// print dialogs.
class PrintingFacade : public ScriptedFacade {
public:
    QString pdfPath;
    int printDialogs = 0;

    bool choosePrinter(QWidget* parent, QPrinter& printer) override
    {
        ++printDialogs;
        if (pdfPath.isEmpty())
            return ScriptedFacade::choosePrinter(parent, printer);
        printer.setOutputFileName(pdfPath);
        return true;
    }
};

inline QStringList items(const QComboBox& combo)
{
    QStringList names;
    for (int i = 0; i < combo.count(); ++i)
        names << combo.itemText(i);
    return names;
}

inline QString pdfText(const QString& path)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    EXPECT_TRUE(process.waitForFinished(60000));
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The editor's pages.
enum Page { mediumPage, beschreibungPage, ausleihPage };

// The user pastes text, tabs included, into the control that has the focus, over what it holds.
inline void pasteOver(const QString& text)
{
    pressKey(Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty()) {
        pressKey(Qt::Key_Delete);
        return;
    }
    QApplication::clipboard()->setText(text);
    pressKey(Qt::Key_V, Qt::ControlModifier);
}

// The user types a lending date into the date picker, reached with the Tab key from the
// borrower's field as the picker is entered in practice.
inline void typeLendingDate(Tfrm_medium& e, const QString& date)
{
    clickTab(*e.tab_medium, ausleihPage);
    clickInto(*e.edt_auslei);
    pressKey(Qt::Key_Tab);
    ASSERT_EQ(focusedControl(), e.dat_datum);
    typeText(date);
}

// The user lends the medium to Erika Müller on 01.03.2024 for 30 days, typing on the lending tab.
inline void typeLending(Tfrm_medium& e)
{
    clickTab(*e.tab_medium, ausleihPage);
    retype(*e.edt_auslei, QStringLiteral("Erika Müller"));
    pressKey(Qt::Key_Tab);
    typeText(QStringLiteral("01.03.2024"));
    pressKey(Qt::Key_Tab);
    typeText(QStringLiteral("30"));
}

// One of the editor's controls, whatever its type.
using EditorControl = std::function<QWidget*(const Tfrm_medium&)>;

template <class Control>
EditorControl fieldOf(Control* Tfrm_medium::*control)
{
    return [control](const Tfrm_medium& e) -> QWidget* { return e.*control; };
}

// The text a control shows.
inline QString shownText(const QWidget* control)
{
    if (const auto* edit = qobject_cast<const QLineEdit*>(control))
        return edit->text();
    if (const auto* memo = qobject_cast<const QPlainTextEdit*>(control))
        return memo->toPlainText();
    if (const auto* combo = qobject_cast<const QComboBox*>(control))
        return combo->currentText();
    return qobject_cast<const QDateEdit*>(control)->text();
}

// The two roads into the editor: a stored medium and a new one.
struct EditorRoad {
    const char* name;
    bool isNew;
};
inline constexpr EditorRoad editorRoads[] = {{"edit", false}, {"new", true}};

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
        writeSettings(testSettings());
        auto window = std::make_unique<Tfrm_main>();
        window->show();
        return window;
    }

    // The user clicks the medium's row in the grid.
    static void selectMedium(Tfrm_main& window, int32_t key)
    {
        const int row = static_cast<int>(column(*window.strg_main, 0).indexOf(QString::number(key)));
        ASSERT_GE(row, 0);
        clickCell(*window.strg_main, row, 1);
        ASSERT_EQ(window.strg_main->currentRow(), row);
    }

    // The user at the editor: it is shown (its show handler runs), the user works in it and ends
    // it as a user does, with OK (button or Enter) or Cancel; the dialog's result is returned.
    static std::function<int(QDialog&)> atEditor(std::function<void(Tfrm_medium&)> act)
    {
        return [act = std::move(act)](QDialog& dialog) {
            auto& editor = dynamic_cast<Tfrm_medium&>(dialog);
            editor.show();
            editor.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&editor, patience));
            act(editor);
            EXPECT_FALSE(editor.isVisible()) << "the editor is still open";
            editor.hide();
            return editor.result();
        };
    }

    // Opens the editor on the medium for the user.
    void edit(Tfrm_main& window, int32_t key, std::function<void(Tfrm_medium&)> act)
    {
        selectMedium(window, key);
        facade->dialogScripts.push_back(atEditor(std::move(act)));
        clickRibbon(*window.rib_main, window.act_offen);
        EXPECT_TRUE(facade->dialogScripts.empty()) << "the editor was not shown";
    }

    // The editor of a new medium (key 0) or of a stored one, opened from the ribbon.
    static void openEditor(Tfrm_main& window, int32_t key)
    {
        if (key == 0) {
            clickRibbon(*window.rib_main, window.act_neu);
            return;
        }
        selectMedium(window, key);
        clickRibbon(*window.rib_main, window.act_offen);
    }

    // A script for a dialog that must never be shown.
    static std::function<int(QDialog&)> neverShown()
    {
        return [](QDialog&) {
            ADD_FAILURE() << "the editor was shown";
            return int(QDialog::Rejected);
        };
    }

    // A medium lent to Anna on 1 March 2024 for 14 days, with description and keywords.
    int32_t addFullMedium(const std::string& titel, const Lookups& l)
    {
        const int32_t key = addMedium(titel, l);
        exec("UPDATE medium SET beschreibung = 'Alt\\r\\n', isbn = '111', ausgeliehen = 'Anna', "
             "datum = '2024-03-01', tage = 14 WHERE medium_pk = " + std::to_string(key));
        exec("INSERT INTO stichwort (medium_fk, wort) VALUES (" + std::to_string(key) + ", 'K1'), ("
             + std::to_string(key) + ", 'K2')");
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

    // Everything stored of a medium: its row and its keywords.
    std::vector<SqlRow> stored(int32_t key)
    {
        std::vector<SqlRow> all = rows("SELECT * FROM medium WHERE medium_pk = " + std::to_string(key));
        for (const std::string& word : words(key))
            all.push_back({word});
        return all;
    }

    // One lent medium in place of all, listed in the grid; no box shown so far.
    int32_t freshMedium(Tfrm_main& window, const Lookups& l)
    {
        exec("DELETE FROM stichwort");
        exec("DELETE FROM medium");
        const int32_t key = addFullMedium("Titel", l);
        facade->inputAnswers = {QStringLiteral("%")};
        clickRibbon(*window.rib_main, window.act_suchen);
        facade->boxes.clear();
        return key;
    }

    PrintingFacade* printer = nullptr;
};
