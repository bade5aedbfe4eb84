#include "QtPrinting.h"
#include "UserInput.h"
#include "Waiting.h"
#include "ui/Icons.h"
#include "ui/HintHook.h"
#include "ui/Ribbon.h"

#include <QAction>
#include <QKeySequence>
#include <QLabel>
#include <QPointer>
#include <QMenu>
#include <QApplication>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

struct ItemRow {
    const char* caption;  // the action's own text
    const char* hint;
    int picture;
    const char* shown;    // the caption on the ribbon's button
};

struct GroupRow {
    int tab;
    const char* caption;
    const char* objectName;
    int width;
    std::vector<ItemRow> items;
};

struct TabRow {
    const char* title;
    const char* objectName;
};

const std::vector<TabRow> tabRows = {{"Daten", "rib_daten"}, {"Extra", "rib_extra"}, {"Hilfe", "rib_help"}};

const std::vector<GroupRow> groupRows = {
    {0, "Medien", "grp_medien", 165,
     {{"&Neu...", "Neu|Neuer Eintrag erstellen", 0, "&Neu..."},
      {"&Bearbeiten...", "Bearbeiten|Eintrag bearbeiten", 2, "&Bearbeiten..."},
      {"&Löschen...", "Löschen|Eintrag löschen", 1, "&Löschen..."},
      {"Suchen", "Suchen|Suche ein Eintrag", 13, "&Suchen"}}},
    {1, "Metadaten", "grp_meta", 101,
     {{"&Mediumtyp...", "Medientyp|Medientypen verwalten", 7, "&Mediumtyp..."},
      {"&Kategorie...", "Kategorie|Kategorieen verwalten", 5, "&Kategorie..."},
      {"&Standort...", "Standorte|Standorte verwalten", 6, "&Standort..."}}},
    {1, "Datenbank", "grp_bank", 110,
     {{"Stichwortsuche", "Stichwortsuche|Stichworte durchsuchen", 15, "Stich&wortsuche"},
      {"&Datenbank", "Datenbank|Datenbank verwalten", 9, "&Datenbank"}}},
    {1, "Drucken", "rib_print", 102,
     {{"Drucken", "Drucken|Inventar Drucken", 16, "D&rucken"},
      {"PDF-Inventar", "Drucke PDF|Drucke ein PDF-Inventar", 17, "&PDF-Inventar"}}},
    {2, "Hilfe", "grp_help", 69,
     {{"&Hilfe", "Hilfe|Hilfe zum Programm", 4, "&Hilfe"},
      {"&Info...", "Info|Informationen über Archivina", 3, "&Info..."}}},
};

struct QuickRow {
    const char* caption;
    const char* hint;
    int picture;
    const char* shown;
};

const std::vector<QuickRow> quickRows = {
    {"Neu", "Neu|Neues Medim anlgegen", 11, "&Neu"},
    {"Bearbeiten", "Bearbeiten|Medium bearbeiten", 12, "&Bearbeiten"},
    {"Suchen", "Suchen|Suche einen Eintrag", 14, "&Suchen"},
};

QAction* makeAction(QObject* owner, const char* caption, const char* hint, int picture)
{
    auto* action = new QAction(archivinaIcon(picture), QString::fromUtf8(caption), owner);
    setHint(action, QString::fromUtf8(hint));
    return action;
}

// The main window's ribbon, built from the tables above.
class RibbonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        useIconTheme();
        ribbon = std::make_unique<Ribbon>();
        ribbon->setCaption(QStringLiteral("Archivina"));
        ribbon->setHint(QStringLiteral("Archivina bedienen"));
        for (const TabRow& tab : tabRows)
            ribbon->addTab(QString::fromUtf8(tab.title), QString::fromUtf8(tab.objectName));
        for (const GroupRow& row : groupRows) {
            QWidget* group = ribbon->addGroup(row.tab, QString::fromUtf8(row.caption),
                                              QString::fromUtf8(row.objectName), row.width);
            for (const ItemRow& item : row.items) {
                QAction* action = makeAction(ribbon.get(), item.caption, item.hint, item.picture);
                ribbon->addItem(group, action, QString::fromUtf8(item.shown));
            }
        }
        for (const QuickRow& row : quickRows) {
            QAction* action = makeAction(ribbon.get(), row.caption, row.hint, row.picture);
            ribbon->addQuickAccess(action, QString::fromUtf8(row.shown));
        }
        ribbon->setApplicationButton(QStringLiteral("&Archivina Schliessen"), archivinaIcon(8),
                                     QStringLiteral("Archivina Schliessen"));
        ribbon->resize(909, ribbon->sizeHint().height());
    }

    std::unique_ptr<Ribbon> ribbon;
};

TEST_F(RibbonTest, TabsGroupsAndItemsFollowTheTable)
{
    ASSERT_EQ(ribbon->tabCount(), int(tabRows.size()));
    for (int tab = 0; tab < ribbon->tabCount(); ++tab) {
        EXPECT_EQ(ribbon->tabTitle(tab), QString::fromUtf8(tabRows[tab].title));
        for (QWidget* group : ribbon->groups(tab))
            EXPECT_EQ(group->parentWidget()->objectName(), QString::fromUtf8(tabRows[tab].objectName));
    }

    std::vector<QWidget*> groups;
    for (int tab = 0; tab < ribbon->tabCount(); ++tab) {
        for (QWidget* group : ribbon->groups(tab))
            groups.push_back(group);
    }
    ASSERT_EQ(groups.size(), groupRows.size());
    for (size_t g = 0; g < groups.size(); ++g) {
        const GroupRow& row = groupRows[g];
        SCOPED_TRACE(row.caption);
        EXPECT_EQ(groups[g]->objectName(), QString::fromUtf8(row.objectName));
        EXPECT_EQ(ribbon->groupCaption(groups[g]), QString::fromUtf8(row.caption));
        EXPECT_GE(groups[g]->minimumWidth(), row.width);

        const QList<QToolButton*> items = ribbon->items(groups[g]);
        ASSERT_EQ(items.size(), qsizetype(row.items.size()));
        for (size_t i = 0; i < row.items.size(); ++i) {
            const ItemRow& item = row.items[i];
            QAction* action = items[i]->defaultAction();
            ASSERT_NE(action, nullptr);
            EXPECT_EQ(items[i]->text(), QString::fromUtf8(item.shown));
            EXPECT_EQ(action->text(), QString::fromUtf8(item.caption));
            EXPECT_EQ(items[i]->toolTip(), shortHint(QString::fromUtf8(item.hint)));
            EXPECT_EQ(HintHook::hintFor(items[i]), longHint(QString::fromUtf8(item.hint)));
            EXPECT_EQ(items[i]->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
            EXPECT_EQ(items[i]->iconSize(), QSize(32, 32));
            EXPECT_FALSE(items[i]->icon().isNull());
        }
    }
}

TEST_F(RibbonTest, ItemKeepsItsCaptionWhenItsActionChanges)
{
    QToolButton* search = ribbon->items(ribbon->groups(0).at(0)).at(3);
    QAction* action = search->defaultAction();

    setHint(action, QStringLiteral("Finden|Sucht etwas"));
    action->setEnabled(false);

    EXPECT_EQ(search->text(), QStringLiteral("&Suchen"));
    EXPECT_EQ(action->text(), QStringLiteral("Suchen"));
    EXPECT_EQ(search->toolTip(), QStringLiteral("Finden"));
    EXPECT_FALSE(search->isEnabled());
}

TEST_F(RibbonTest, ItemAndQuickAccessButtonRunTheirCommand)
{
    QToolButton* item = ribbon->items(ribbon->groups(2).at(0)).at(1);
    QToolButton* quick = ribbon->quickAccessButtons().at(2);
    QSignalSpy itemRuns(item->defaultAction(), &QAction::triggered);
    QSignalSpy quickRuns(quick->defaultAction(), &QAction::triggered);

    ribbon->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(ribbon.get(), patience));
    auto* tabs = ribbon->findChild<QTabBar*>();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
    clickButton(*item);
    clickButton(*quick);

    EXPECT_EQ(itemRuns.count(), 1);
    EXPECT_EQ(quickRuns.count(), 1);
}

TEST_F(RibbonTest, GeometryOfRibbonPageAndGroups)
{
    ribbon->show();
    for (int tab = 0; tab < ribbon->tabCount(); ++tab) {
        ribbon->setActiveTab(tab);
        EXPECT_EQ(ribbon->activeTab(), tab);
        const QList<QWidget*> groups = ribbon->groups(tab);
        ASSERT_FALSE(groups.isEmpty());
        EXPECT_TRUE(groups.first()->isVisible());
        EXPECT_EQ(groups.first()->x(), 4);
        EXPECT_EQ(groups.first()->parentWidget()->height(), 93);
        for (qsizetype g = 0; g < groups.size(); ++g) {
            EXPECT_EQ(groups[g]->height(), 86);
            if (g > 0) {
                EXPECT_EQ(groups[g]->x(), groups[g - 1]->geometry().right() + 1 + 2);
            }
        }
    }
    EXPECT_EQ(ribbon->height(), 143);
}

TEST_F(RibbonTest, QuickAccessButtonsShowTheirPictureOnly)
{
    const QList<QToolButton*> buttons = ribbon->quickAccessButtons();
    ASSERT_EQ(buttons.size(), qsizetype(quickRows.size()));
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        SCOPED_TRACE(quickRows[i].shown);
        EXPECT_EQ(buttons[i]->toolButtonStyle(), Qt::ToolButtonIconOnly);
        EXPECT_EQ(buttons[i]->text(), QString::fromUtf8(quickRows[i].shown));
        EXPECT_EQ(buttons[i]->toolTip(), shortHint(QString::fromUtf8(quickRows[i].hint)));
        EXPECT_FALSE(buttons[i]->icon().isNull());
        // The ribbon's own "Neu...", "Bearbeiten..." and "Suchen" keep their access keys.
        EXPECT_TRUE(buttons[i]->shortcut().isEmpty());
    }
}

TEST_F(RibbonTest, ApplicationButtonCaptionIconAndMenu)
{
    QToolButton* button = ribbon->applicationButton();
    EXPECT_EQ(button->text(), QStringLiteral("&Archivina Schliessen"));
    EXPECT_EQ(button->toolTip(), QStringLiteral("Archivina Schliessen"));
    EXPECT_FALSE(button->icon().isNull());
    EXPECT_EQ(button->menu(), ribbon->applicationMenu());
    EXPECT_EQ(button->popupMode(), QToolButton::InstantPopup);
    EXPECT_EQ(button->shortcut(), QKeySequence(Qt::ALT | Qt::Key_F));
}

TEST_F(RibbonTest, AltThenFOpensTheApplicationMenu)
{
    ribbon->show();
    ribbon->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(ribbon.get(), patience));
    using Keys = std::vector<std::pair<Qt::Key, bool>>;  // key, pressed (true) or released
    struct Case {
        const char* what;
        Keys keys;
        bool opens;
    };
    const Case cases[] = {
        {"Alt, then F", {{Qt::Key_Alt, true}, {Qt::Key_Alt, false}, {Qt::Key_F, true}, {Qt::Key_F, false}}, true},
        {"Alt held with F", {{Qt::Key_Alt, true}, {Qt::Key_F, true}, {Qt::Key_F, false}, {Qt::Key_Alt, false}}, true},
        {"Alt, Escape, F",
         {{Qt::Key_Alt, true}, {Qt::Key_Alt, false}, {Qt::Key_Escape, true}, {Qt::Key_F, true}}, false},
        {"Alt twice, F",
         {{Qt::Key_Alt, true}, {Qt::Key_Alt, false}, {Qt::Key_Alt, true}, {Qt::Key_Alt, false}, {Qt::Key_F, true}},
         false},
        {"Alt with D, F",
         {{Qt::Key_Alt, true}, {Qt::Key_D, true}, {Qt::Key_D, false}, {Qt::Key_Alt, false}, {Qt::Key_F, true}}, false},
        {"F alone", {{Qt::Key_F, true}, {Qt::Key_F, false}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The menu runs its own event loop; the timer looks at it from inside and closes it.
        QPointer<QWidget> opened;
        QTimer watch;
        watch.setInterval(10);
        QObject::connect(&watch, &QTimer::timeout, [&opened] {
            if (QWidget* popup = QApplication::activePopupWidget()) {
                opened = popup;
                popup->close();
            }
        });
        watch.start();
        QSignalSpy clicks(ribbon->applicationButton(), &QToolButton::clicked);
        Qt::KeyboardModifiers held;
        for (const auto& [key, pressed] : c.keys) {
            QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : ribbon.get();
            if (key == Qt::Key_Alt && !pressed)
                held &= ~Qt::AltModifier;
            if (pressed)
                QTest::keyPress(target, key, held);
            else
                QTest::keyRelease(target, key, held);
            if (key == Qt::Key_Alt && pressed)
                held |= Qt::AltModifier;
        }
        // What the keys left to be done afterwards, as a click that comes after the key: a menu the
        // keys open opens now. Its button's click ends a moment later, before the next keys.
        QCoreApplication::sendPostedEvents();
        if (c.opens)
            waitUntil([&] { return !opened.isNull() && !clicks.isEmpty(); });
        EXPECT_EQ(opened.data(), c.opens ? ribbon->applicationMenu() : nullptr);
    }
}

TEST_F(RibbonTest, AltAloneShowsTheKeyTipBesideTheApplicationButton)
{
    ribbon->show();
    ribbon->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(ribbon.get(), patience));
    auto shownTips = [this] {
        QStringList tips;
        for (QLabel* label : ribbon->findChildren<QLabel*>()) {
            if (label->isVisible() && label->text() == QStringLiteral("F"))
                tips << label->text();
        }
        return tips;
    };
    EXPECT_TRUE(shownTips().isEmpty());
    QTest::keyPress(ribbon.get(), Qt::Key_Alt);
    QTest::keyRelease(ribbon.get(), Qt::Key_Alt);
    EXPECT_EQ(shownTips(), QStringList{"F"});
    QTest::mouseClick(ribbon->helpButton(), Qt::LeftButton);
    EXPECT_TRUE(shownTips().isEmpty()) << "a click ends it";
}

TEST_F(RibbonTest, HelpButtonAndHint)
{
    QSignalSpy requests(ribbon.get(), &Ribbon::helpButtonClicked);
    ribbon->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(ribbon.get(), patience));
    clickButton(*ribbon->helpButton());
    EXPECT_EQ(requests.count(), 1);

    EXPECT_EQ(ribbon->caption(), QStringLiteral("Archivina"));
    EXPECT_EQ(ribbon->toolTip(), QStringLiteral("Archivina bedienen"));
    EXPECT_EQ(HintHook::hintFor(ribbon.get()), QStringLiteral("Archivina bedienen"));
}

} // namespace
