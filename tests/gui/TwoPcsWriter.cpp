// One PC of the two that TwoPcsTest starts at once on one catalogue: the main window on the shared
// schema, whose media it changes, deletes and adds from the ribbon as fast as it can, each with the
// editor confirmed, until its input ends. The only boxes it may meet are that a medium it works on
// was deleted at the other PC, and that the other PC stored a change of the fields this PC changes
// too since the editor opened, after which OK stores this PC's change; a deadlock, a lock wait or
// any other failure fails it. Each time it meets the other PC's work on a medium (the editor shows
// the other PC's change, a box names it, or the medium is gone) it says so on a line of its own,
// "PC <n>: met the other".
//   ARCHIVINA_SHARED_SCHEMA  the schema both PCs work in
//   ARCHIVINA_PC             this PC's number, which its titles and keywords carry
#include "Main_frm.h"
#include "Medium_frm.h"
#include "ScriptedFacade.h"
#include "TwoPcs.h"
#include "UserInput.h"

#include "sys/SettingsFile.h"
#include "ui/Ribbon.h"
#include "ui/StringGrid.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

#include <cstdio>

namespace {

// The test closes this PC's input once both PCs have met often enough.
bool inputEnded()
{
    pollfd input{STDIN_FILENO, POLLIN, 0};
    return poll(&input, 1, 0) > 0;
}

// Whether the last box named a change that the other PC stored in the fields this PC changes.
bool changedElsewhere(const ScriptedFacade& facade)
{
    return !facade.boxes.empty() && facade.boxes.back().text.startsWith(changedElsewhereHead);
}

// The user at the editor: the change of this PC's turn, confirmed with OK, and with OK again after
// a box that names the other PC's change. `stored` learns the change the editor showed for a
// stored medium.
std::function<int(QDialog&)> confirmChange(const Change& change, std::optional<Change>& stored,
                                           const ScriptedFacade& facade)
{
    return [change, &stored, &facade](QDialog& dialog) {
        auto& editor = dynamic_cast<Tfrm_medium&>(dialog);
        editor.show();
        editor.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&editor));
        if (!editor.isNew())
            stored = Change::of(editor.edt_name->text());
        retype(*editor.edt_name, change.titel());
        retype(*editor.mem_stichwort, change.stichworte().join(QLatin1Char('\n')));
        if (!editor.isNew())
            retype(*editor.edt_auslei, change.titel());
        clickButton(*editor.btn_ok);
        while (editor.isVisible() && changedElsewhere(facade))
            clickButton(*editor.btn_ok);
        editor.hide();
        return editor.result();
    };
}

} // namespace

class OnePc : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home.path() + QStringLiteral("/config"));
        facade = &ScriptedFacade::install();
        ensureDataModule();
        const TestServer& s = TestServer::get();
        saveLines(settingsFilePath(),
                  {QString::fromStdString(s.user), QString::fromStdString(s.password), QString::fromStdString(s.host),
                   qEnvironmentVariable("ARCHIVINA_SHARED_SCHEMA")},
                  TextLines::Encoding::Ansi);
    }

    // The boxes of the last command that were not the question before a delete, nor that a medium
    // is gone or changed at the other PC; they are forgotten. Whether one said either.
    QStringList unexpectedBoxes(bool& metThere)
    {
        QStringList unexpected;
        metThere = false;
        for (const ScriptedFacade::Box& box : facade->boxes) {
            if (box.text.contains(QStringLiteral("gibt es nicht mehr")) || box.text.startsWith(changedElsewhereHead))
                metThere = true;
            else if (box.kind != QStringLiteral("confirm"))
                unexpected << box.kind + QLatin1Char(':') + box.text;
        }
        facade->boxes.clear();
        facade->dialogScripts.clear();
        facade->confirmAnswers.clear();
        return unexpected;
    }

    QTemporaryDir home;
    ScriptedFacade* facade = nullptr;
};

TEST_F(OnePc, WorksOnTheSharedMediaUntilItsInputEnds)
{
    const int pc = qEnvironmentVariableIntValue("ARCHIVINA_PC");
    const int otherPc = 3 - pc;
    QRandomGenerator chance(static_cast<quint32>(pc));
    Tfrm_main window;
    window.show();
    bool metThere = false;
    ASSERT_TRUE(unexpectedBoxes(metThere).isEmpty());
    int commands = 0;
    int meetings = 0;
    for (int turn = 1; !inputEnded(); ++turn) {
        const Change change{pc, turn};
        std::optional<Change> stored;
        const int rows = window.strg_main->cell(0, 0).isEmpty() ? 0 : window.strg_main->rowCount();
        const int kind = rows < 3 ? 0 : static_cast<int>(chance.bounded(5));
        if (kind == 0) {
            facade->dialogScripts.push_back(confirmChange(change, stored, *facade));
            clickRibbon(*window.rib_main, window.act_neu);
        } else {
            clickCell(*window.strg_main, static_cast<int>(chance.bounded(rows)), 1);
            if (kind == 1) {
                facade->confirmAnswers.push_back(true);
                clickRibbon(*window.rib_main, window.act_loeschen);
            } else {
                facade->dialogScripts.push_back(confirmChange(change, stored, *facade));
                clickRibbon(*window.rib_main, window.act_offen);
            }
        }
        const QStringList unexpected = unexpectedBoxes(metThere);
        ASSERT_TRUE(unexpected.isEmpty()) << "PC " << pc << ": " << unexpected.join('\n').toStdString();
        ++commands;
        if (metThere || (stored && stored->pc == otherPc)) {
            ++meetings;
            std::printf("PC %d: %s\n", pc, qPrintable(metTheOther));
            std::fflush(stdout);
        }
    }
    std::printf("PC %d: %d commands, %d meetings\n", pc, commands, meetings);
}
