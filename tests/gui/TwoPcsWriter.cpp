// One PC of the two that TwoPcsTest starts at once on one catalogue: the main window on the shared
// schema, whose media it changes, deletes and adds from the ribbon as fast as it can, each with the
// editor confirmed, for the time it is given. The only box it may meet is that a medium it works on
// was deleted at the other PC; a deadlock, a lock wait or any other failure fails it.
//   ARCHIVINA_SHARED_SCHEMA  the schema both PCs work in
//   ARCHIVINA_PC             this PC's number, which its titles and keywords carry
//   ARCHIVINA_SECONDS        how long it works
#include "Main_frm.h"
#include "Medium_frm.h"
#include "ScriptedFacade.h"
#include "TwoPcs.h"
#include "UserInput.h"

#include "sys/SettingsFile.h"
#include "ui/Ribbon.h"
#include "ui/StringGrid.h"

#include <QDeadlineTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The user at the editor: the change of this PC's turn, confirmed with OK.
std::function<int(QDialog&)> confirmChange(const Change& change)
{
    return [change](QDialog& dialog) {
        auto& editor = dynamic_cast<Tfrm_medium&>(dialog);
        editor.show();
        editor.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&editor));
        retype(*editor.edt_name, change.titel());
        retype(*editor.mem_stichwort, change.stichworte().join(QLatin1Char('\n')));
        if (!editor.isNew())
            retype(*editor.edt_auslei, change.titel());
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
    // is gone; they are forgotten.
    QStringList unexpectedBoxes()
    {
        QStringList unexpected;
        for (const ScriptedFacade::Box& box : facade->boxes)
            if (box.kind != QStringLiteral("confirm") && !box.text.contains(QStringLiteral("gibt es nicht mehr")))
                unexpected << box.kind + QLatin1Char(':') + box.text;
        facade->boxes.clear();
        facade->dialogScripts.clear();
        facade->confirmAnswers.clear();
        return unexpected;
    }

    QTemporaryDir home;
    ScriptedFacade* facade = nullptr;
};

TEST_F(OnePc, WorksOnTheSharedMediaUntilItsTimeIsUp)
{
    const int pc = qEnvironmentVariableIntValue("ARCHIVINA_PC");
    QDeadlineTimer timeUp(qEnvironmentVariableIntValue("ARCHIVINA_SECONDS") * 1000);
    QRandomGenerator chance(static_cast<quint32>(pc));
    Tfrm_main window;
    window.show();
    ASSERT_TRUE(unexpectedBoxes().isEmpty());
    int commands = 0;
    for (int turn = 1; !timeUp.hasExpired(); ++turn) {
        const Change change{pc, turn};
        const int rows = window.strg_main->cell(0, 0).isEmpty() ? 0 : window.strg_main->rowCount();
        const int kind = rows < 3 ? 0 : static_cast<int>(chance.bounded(5));
        if (kind == 0) {
            facade->dialogScripts.push_back(confirmChange(change));
            clickRibbon(*window.rib_main, window.act_neu);
        } else {
            clickCell(*window.strg_main, static_cast<int>(chance.bounded(rows)), 1);
            if (kind == 1) {
                facade->confirmAnswers.push_back(true);
                clickRibbon(*window.rib_main, window.act_loeschen);
            } else {
                facade->dialogScripts.push_back(confirmChange(change));
                clickRibbon(*window.rib_main, window.act_offen);
            }
        }
        const QStringList unexpected = unexpectedBoxes();
        ASSERT_TRUE(unexpected.isEmpty()) << "PC " << pc << ": " << unexpected.join('\n').toStdString();
        ++commands;
    }
    std::printf("PC %d: %d commands\n", pc, commands);
}
