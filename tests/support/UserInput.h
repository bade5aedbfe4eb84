#pragma once

#include <QPoint>
#include <QString>
#include <qnamespace.h>

#include <functional>

class QAbstractItemView;
class QAction;
class QHeaderView;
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

// Drags with the left button held from one point of a widget to another.
void drag(QWidget& widget, QPoint from, QPoint to);

// Moves the mouse pointer onto the middle of a control.
void pointAt(QWidget& control);

// Turns the mouse wheel over a control by whole notches, towards the user (down) when positive.
void turnWheel(QWidget& control, int notches);

// Clicks a button or the tab of a page.
void clickButton(QWidget& button);
void clickTab(QTabWidget& tabs, int index);

// Clicks a cell of a table or list, or a section of a column header.
void clickCell(QAbstractItemView& view, int row, int column);
void clickSection(QHeaderView& header, int section);

// How a test clicks a point of a widget: Qt's own mouse events by default; on a desktop the
// clicks of a tool that goes through the window system.
using Click = std::function<void(QWidget& widget, QPoint at)>;
void clickPoint(QWidget& widget, QPoint at);

// Runs a command as the user does: a click on the tab of its ribbon button unless that tab is
// shown, then on the button; or on its button in the quick access toolbar. Returns once the
// command has run; a command without a button, or one that did not run, fails the test.
void clickRibbon(Ribbon& ribbon, QAction* command, const Click& click = clickPoint);
// Clicks a command's tab and button as clickRibbon does, whatever then happens: for a click that
// is meant to run nothing.
void pressRibbon(Ribbon& ribbon, QAction* command);

// The control that has the focus, or the nearest named control around it (the inner edit of a
// combo box or date picker counts as the control).
QWidget* focusedControl();
