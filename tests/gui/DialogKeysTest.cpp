// Escape in every dialog of the program, and the search box, as the user meets them.
#include "GuiTest.h"
#include "Main_frm.h"
#include "Medium_frm.h"
#include "ShownModally.h"
#include "UserInput.h"

#include "ui/Ribbon.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <functional>

namespace {

struct DialogCase {
    const char* what;
    QAction* Tfrm_main::*command;
    int page;  // the medium editor's page the user turns to first; -1: none
};

const DialogCase dialogs[] = {
    {"connection dialog", &Tfrm_main::act_bank, -1},
    {"medium editor, page Medium", &Tfrm_main::act_neu, 0},
    {"medium editor, page Beschreibung", &Tfrm_main::act_neu, 1},
    {"medium editor, page Ausleihe", &Tfrm_main::act_neu, 2},
    {"category editor", &Tfrm_main::act_kat, -1},
    {"location editor", &Tfrm_main::act_stand, -1},
    {"media type editor", &Tfrm_main::act_typneu, -1},
    {"about box", &Tfrm_main::act_infoneu, -1},
};

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The control by its name, else by its kind and place.
QString nameOf(const QWidget* control)
{
    if (control == nullptr)
        return QStringLiteral("nothing");
    if (!control->objectName().isEmpty())
        return control->objectName();
    const QPoint at = control->mapTo(control->window(), QPoint(0, 0));
    return QStringLiteral("%1 at %2,%3").arg(QLatin1String(control->metaObject()->className())).arg(at.x()).arg(at.y());
}

} // namespace

class DialogKeysTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        writeSettings(testSettings());
        addMedium("Zauberberg", addLookups());
    }

    // Runs the dialog's command from the ribbon; `user` acts in the shown dialog, which is left
    // to it to end, and gives the dialog's result.
    void runDialog(Tfrm_main& window, const DialogCase& dialog, const std::function<void(QDialog&)>& user)
    {
        bool shown = false;
        facade->dialogScripts.push_back([&](QDialog& d) {
            shown = true;
            ShownModally modal(d);
            if (dialog.page >= 0)
                clickTab(*dynamic_cast<Tfrm_medium&>(d).tab_medium, dialog.page);
            user(d);
            return d.result();
        });
        clickRibbon(*window.rib_main, window.*dialog.command);
        facade->dialogScripts.clear();
        EXPECT_TRUE(shown) << dialog.what;
    }

    // The controls that Tab reaches in turn, from where the focus is when the dialog comes up.
    QStringList focusStops(Tfrm_main& window, const DialogCase& dialog)
    {
        QStringList stops;
        runDialog(window, dialog, [&stops](QDialog&) {
            for (int step = 0; step < 60; ++step) {
                const QString control = nameOf(QApplication::focusWidget());
                if (stops.contains(control))
                    return;
                stops << control;
                pressKey(Qt::Key_Tab);
            }
            ADD_FAILURE() << "Tab never comes back to the first control";
        });
        return stops;
    }
};

TEST_F(DialogKeysTest, EscapeInAnyControlOfEveryDialogEndsItAsItsCancelOrCloseButtonDoes)
{
    const QByteArray settingsBefore = fileBytes(settingsPath());
    Tfrm_main window;
    window.show();
    for (const DialogCase& dialog : dialogs) {
        const QStringList stops = focusStops(window, dialog);
        EXPECT_GE(stops.size(), 2) << dialog.what << ": " << stops.join(", ").toStdString();
        for (int stop = 0; stop < stops.size(); ++stop) {
            SCOPED_TRACE(std::string(dialog.what) + ", Escape in " + stops[stop].toStdString());
            bool closed = false;
            int result = -1;
            runDialog(window, dialog, [&](QDialog& d) {
                for (int step = 0; step < stop; ++step)
                    pressKey(Qt::Key_Tab);
                EXPECT_EQ(nameOf(QApplication::focusWidget()), stops[stop]);
                pressKey(Qt::Key_Escape);
                closed = !d.isVisible();
                result = d.result();
            });
            EXPECT_TRUE(closed);
            EXPECT_EQ(result, int(QDialog::Rejected));
        }
    }
    // Cancelled: nothing stored, nothing written, nothing to report.
    EXPECT_EQ(count("medium"), 1);
    EXPECT_EQ(fileBytes(settingsPath()), settingsBefore);
    EXPECT_TRUE(facade->boxes.empty()) << boxTexts().join('\n').toStdString();
}

TEST_F(DialogKeysTest, TheSearchBoxShowsItsWholePromptAndIsWiderThanItsTitle)
{
    Tfrm_main window;
    window.show();
    const std::unique_ptr<WindowFacade> real = makeQtWindowFacade();
    QFont titleFont = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    titleFont.setBold(true);
    for (const QString& caption : {QStringLiteral("Suche einen Eintrag"), QStringLiteral("Durchsuche die Stichworte")}) {
        SCOPED_TRACE(caption.toStdString());
        bool seen = false;
        QTimer user;
        QObject::connect(&user, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            if (box == nullptr || seen)
                return;
            seen = true;
            const auto* prompt = box->findChild<QLabel*>();
            const auto* text = box->findChild<QLineEdit*>();
            EXPECT_EQ(prompt->text(), QStringLiteral("Suchbegriff"));
            EXPECT_TRUE(box->rect().contains(prompt->geometry()));
            EXPECT_GE(prompt->contentsRect().width(), prompt->fontMetrics().horizontalAdvance(prompt->text()));
            EXPECT_EQ(text->text(), QStringLiteral("%%"));
            EXPECT_GT(box->width(), QFontMetrics(titleFont).horizontalAdvance(caption));
            for (QPushButton* button : box->findChildren<QPushButton*>())
                if (button->text() == QStringLiteral("Abbrechen"))
                    clickButton(*button);
        });
        user.start(0);
        EXPECT_EQ(real->input(&window, caption, QStringLiteral("Suchbegriff"), QStringLiteral("%%")),
                  QStringLiteral("%%"));
        EXPECT_TRUE(seen);
    }
}
