#include "QtPrinting.h"
#include "UserInput.h"
#include "ui/Hint.h"
#include "ui/HintHook.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

TEST(Hint, SplitsAtTheFirstBar)
{
    struct Case {
        QString hint, shortPart, longPart;
    };
    const Case cases[] = {
        {"Neu|Neuer Eintrag erstellen", "Neu", "Neuer Eintrag erstellen"},
        {"Archivina bedienen", "Archivina bedienen", "Archivina bedienen"},
        {"a|b|c", "a", "b|c"},
        {"|nur lang", "", "nur lang"},
        {"nur kurz|", "nur kurz", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shortHint(c.hint), c.shortPart) << c.hint.toStdString();
        EXPECT_EQ(longHint(c.hint), c.longPart) << c.hint.toStdString();
    }
}

TEST(Hint, TheTooltipShowsTheShortPartAndTheHookTheLongOne)
{
    QLabel label;
    setHint(&label, QStringLiteral("Sortieren|Spaltenbreite bestimmen oder sortieren"));
    EXPECT_EQ(label.toolTip(), QStringLiteral("Sortieren"));
    EXPECT_EQ(HintHook::hintFor(&label), QStringLiteral("Spaltenbreite bestimmen oder sortieren"));

    QAction action;
    setHint(&action, QStringLiteral("Löschen|Eintrag löschen"));
    QToolButton button;
    button.setDefaultAction(&action);
    EXPECT_EQ(button.toolTip(), QStringLiteral("Löschen"));
    EXPECT_EQ(action.statusTip(), QString()) << "the hint hook alone shows the long part";
    EXPECT_EQ(HintHook::hintFor(&button), QStringLiteral("Eintrag löschen"));
}

// A window with a hinted panel holding a command button, a plain label and a hinted label whose
// long part is empty; next to it a button of a command without hint.
class HintHookTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&window);
        panel = new QWidget(&window);
        setHint(panel, QStringLiteral("Archivina bedienen"));
        auto* panelLayout = new QVBoxLayout(panel);
        setHint(&remove, QStringLiteral("Löschen|Eintrag löschen"));
        removeButton = new QToolButton(panel);
        removeButton->setDefaultAction(&remove);
        plain = new QLabel(QStringLiteral("ohne Hinweis"), panel);
        shortOnly = new QLabel(QStringLiteral("nur kurz"), panel);
        setHint(shortOnly, QStringLiteral("Kurz|"));
        unhintedButton = new QToolButton(panel);
        unhintedButton->setDefaultAction(&unhinted);
        panelLayout->addWidget(removeButton);
        panelLayout->addWidget(plain);
        panelLayout->addWidget(shortOnly);
        panelLayout->addWidget(unhintedButton);
        outside = new QLabel(QStringLiteral("außerhalb"), &window);
        layout->addWidget(panel);
        layout->addWidget(outside);
    }

    QWidget window;
    QAction remove;
    QAction unhinted;
    QWidget* panel;
    QToolButton* removeButton;
    QLabel* plain;
    QLabel* shortOnly;
    QToolButton* unhintedButton;
    QLabel* outside;
};

TEST_F(HintHookTest, FindsTheNearestHint)
{
    EXPECT_EQ(HintHook::hintFor(removeButton), QStringLiteral("Eintrag löschen"));
    EXPECT_EQ(HintHook::hintFor(plain), QStringLiteral("Archivina bedienen"));
    EXPECT_EQ(HintHook::hintFor(unhintedButton), QStringLiteral("Archivina bedienen"));
    EXPECT_EQ(HintHook::hintFor(panel), QStringLiteral("Archivina bedienen"));
    // A hint with an empty long part is still the control's own hint.
    EXPECT_EQ(HintHook::hintFor(shortOnly), QString());
    EXPECT_EQ(HintHook::hintFor(outside), QString());
    EXPECT_EQ(HintHook::hintFor(nullptr), QString());
}

TEST_F(HintHookTest, MenuShowsTheHintOfItsHighlightedEntry)
{
    QMenu menu(panel);
    menu.addAction(&remove);
    menu.popup(QPoint(0, 0));
    menu.setActiveAction(&remove);
    EXPECT_EQ(HintHook::hintFor(&menu), QStringLiteral("Eintrag löschen"));
    menu.close();
}

TEST_F(HintHookTest, ReportsEachChangeOfTheHintUnderThePointer)
{
    window.show();
    HintHook hook;
    QSignalSpy changes(&hook, &HintHook::hintChanged);

    pointAt(*removeButton);
    pointAt(*removeButton);
    pointAt(*plain);
    pointAt(*outside);

    QStringList reported;
    for (const QList<QVariant>& change : changes)
        reported << change.at(0).toString();
    EXPECT_EQ(reported, QStringList({QStringLiteral("Eintrag löschen"), QStringLiteral("Archivina bedienen"), QString()}));
    EXPECT_EQ(hook.currentHint(), QString());
}

} // namespace
