#pragma once

#include <QString>
#include <qnamespace.h>

class QAction;
class QTabWidget;
class QToolButton;
class QWidget;
class Ribbon;

// What a user does with the keyboard and the mouse, sent as real events to the real widgets, so
// that the focus moves and every signal fires as it does for a person.

// Types the text key by key into the widget that has the focus, any character included (QTest's
// own typing knows only ASCII); a line break is the Return key.
void typeText(const QString& text);

// Presses one key in the widget that has the focus.
void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// Clicks into a control: the focus moves there (into the text of an editable combo box).
void clickInto(QWidget& control);

// Clicks into a text control, selects all of it and types the text over it; an empty text
// deletes what was there.
void retype(QWidget& control, const QString& text);

// Moves the mouse pointer onto the middle of a control.
void pointAt(QWidget& control);

// Turns the mouse wheel over a control by whole notches, towards the user (down) when positive.
void turnWheel(QWidget& control, int notches);

// Clicks a button or the tab of a page.
void clickButton(QWidget& button);
void clickTab(QTabWidget& tabs, int index);

// The ribbon's button of a command and the tab it stands on; nullptr when the ribbon has none.
QToolButton* ribbonButton(const Ribbon& ribbon, const QAction* command, int& tab);
// Starts a command as the user does: a click on its tab, then on its button.
void clickRibbonCommand(Ribbon& ribbon, QAction* command);

// The control that has the focus, or the nearest named control around it (the inner edit of a
// combo box or date picker counts as the control).
QWidget* focusedControl();
