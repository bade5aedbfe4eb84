// Every window opened again shows the very icons it showed the first time. Qt keeps what it
// paints of an icon in its process-wide pixmap cache under keys of that icon object, and keeps
// those keys: a window that made its icons anew would leave new entries with every opening.
#include "GuiTest.h"
#include "Main_frm.h"
#include "ShownModally.h"
#include "UserInput.h"

#include "ui/HelpWindow.h"
#include "ui/Ribbon.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialog>

namespace {

struct Opening {
    const char* what;
    QAction* Tfrm_main::*command;
};

const Opening openings[] = {
    {"medium editor, new", &Tfrm_main::act_neu},
    {"medium editor, edit", &Tfrm_main::act_offen},
    {"category editor", &Tfrm_main::act_kat},
    {"location editor", &Tfrm_main::act_stand},
    {"media type editor", &Tfrm_main::act_typneu},
    {"connection dialog", &Tfrm_main::act_bank},
    {"about box", &Tfrm_main::act_infoneu},
};

// The icons the window shows, its own and those of its buttons, each by the icon object.
QList<qint64> shownIcons(const QWidget& window)
{
    QList<qint64> icons{window.windowIcon().cacheKey()};
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        if (!button->icon().isNull())
            icons << button->icon().cacheKey();
    }
    return icons;
}

class WindowIconsTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        writeSettings(testSettings());
        addMedium("Zauberberg", addLookups());
    }

    // The icons of the dialog that the command opens, as the user sees it; Cancel ends it.
    QList<qint64> iconsOfDialog(Tfrm_main& window, const Opening& opening)
    {
        QList<qint64> icons;
        facade->dialogScripts.push_back([&](QDialog& dialog) {
            ShownModally modal(dialog);
            icons = shownIcons(dialog);
            return int(QDialog::Rejected);
        });
        clickRibbon(*window.rib_main, window.*opening.command);
        facade->dialogScripts.clear();
        return icons;
    }

    static QList<qint64> iconsOfHelpWindow()
    {
        HelpWindow::showTopic(QStringLiteral("101"));
        const QWidget* viewer = HelpWindow::openWindow();
        const QList<qint64> icons = viewer ? shownIcons(*viewer) : QList<qint64>();
        HelpWindow::closeOpen();
        return icons;
    }
};

TEST_F(WindowIconsTest, EveryWindowOpenedAgainShowsTheIconsOfTheFirst)
{
    Tfrm_main window;
    window.show();
    for (const Opening& opening : openings) {
        SCOPED_TRACE(opening.what);
        const QList<qint64> first = iconsOfDialog(window, opening);
        ASSERT_FALSE(first.isEmpty()) << "not shown";
        EXPECT_EQ(iconsOfDialog(window, opening), first);
    }
    const QList<qint64> help = iconsOfHelpWindow();
    ASSERT_FALSE(help.isEmpty()) << "no help window";
    EXPECT_EQ(iconsOfHelpWindow(), help);
    EXPECT_TRUE(facade->boxes.empty()) << boxTexts().join('\n').toStdString();
}

} // namespace
