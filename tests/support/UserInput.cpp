#include "UserInput.h"

#include "Waiting.h"

#include "ui/Ribbon.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QHeaderView>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <optional>

void typeText(const QString& text)
{
    for (const QChar c : text) {
        if (c == QLatin1Char('\n'))
            pressKey(Qt::Key_Return);
        else
            QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}

void clickInto(QWidget& control)
{
    auto* combo = qobject_cast<QComboBox*>(&control);
    QWidget& target = combo != nullptr && combo->lineEdit() != nullptr ? *combo->lineEdit() : control;
    QTest::mouseClick(&target, Qt::LeftButton, {}, QPoint(4, target.height() / 2));
}

void retype(QWidget& control, const QString& text)
{
    clickInto(control);
    pressKey(Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        pressKey(Qt::Key_Delete);
    else
        typeText(text);
}

void drag(QWidget& widget, QPoint from, QPoint to)
{
    QTest::mousePress(&widget, Qt::LeftButton, {}, from);
    QTest::mouseMove(&widget, to);
    QTest::mouseRelease(&widget, Qt::LeftButton, {}, to);
}

void pointAt(QWidget& control)
{
    const QPoint middle = control.rect().center();
    QCursor::setPos(control.mapToGlobal(middle));
    QTest::mouseMove(&control, middle);
}

void turnWheel(QWidget& control, int notches)
{
    const QPointF middle = QRectF(control.rect()).center();
    QWheelEvent wheel(middle, control.mapToGlobal(middle), QPoint(), QPoint(0, -QWheelEvent::DefaultDeltasPerStep * notches),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&control, &wheel);
}

void clickButton(QWidget& button)
{
    QTest::mouseClick(&button, Qt::LeftButton);
}

void clickTab(QTabWidget& tabs, int index)
{
    QTabBar& bar = *tabs.tabBar();
    QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.tabRect(index).center());
}

void clickCell(QAbstractItemView& view, int row, int column)
{
    clickPoint(*view.viewport(), view.visualRect(view.model()->index(row, column)).center());
}

void clickSection(QHeaderView& header, int section)
{
    clickPoint(*header.viewport(),
               {header.sectionViewportPosition(section) + header.sectionSize(section) / 2, header.height() / 2});
}

void clickPoint(QWidget& widget, QPoint at)
{
    QTest::mouseClick(&widget, Qt::LeftButton, {}, at);
}

namespace {

struct RibbonButton {
    std::optional<int> tab;  // none: the quick access toolbar's
    QToolButton* button;
};

std::optional<RibbonButton> ribbonButton(Ribbon& ribbon, QAction* command)
{
    for (int tab = 0; tab < ribbon.tabCount(); ++tab) {
        for (QWidget* group : ribbon.groups(tab)) {
            for (QToolButton* item : ribbon.items(group)) {
                if (item->defaultAction() == command)
                    return RibbonButton{tab, item};
            }
        }
    }
    for (QToolButton* quick : ribbon.quickAccessButtons()) {
        if (quick->defaultAction() == command)
            return RibbonButton{std::nullopt, quick};
    }
    return std::nullopt;
}

// Clicks the tab of the command's button unless it is shown, then the button: the button, or
// nullptr when the ribbon has none.
QToolButton* clickTabAndButton(Ribbon& ribbon, QAction* command, const Click& click)
{
    const std::optional<RibbonButton> found = ribbonButton(ribbon, command);
    if (!found) {
        ADD_FAILURE() << "no ribbon button runs " << command->objectName().toStdString();
        return nullptr;
    }
    QToolButton& button = *found->button;
    if (found->tab && ribbon.activeTab() != *found->tab) {
        auto* tabs = ribbon.findChild<QTabBar*>();
        click(*tabs, tabs->tabRect(*found->tab).center());
    }
    click(button, button.rect().center());
    return &button;
}

} // namespace

void clickRibbon(Ribbon& ribbon, QAction* command, const Click& click)
{
    // Connected after the program's own handler, this runs once that has finished.
    bool ran = false;
    const QMetaObject::Connection done = QObject::connect(command, &QAction::triggered, [&ran] { ran = true; });
    const Click visibleFirst = [&click](QWidget& widget, QPoint at) {
        if (waitUntil([&widget] { return widget.isVisible(); }))
            click(widget, at);
        else
            ADD_FAILURE() << widget.objectName().toStdString() << " is not on the screen";
    };
    if (clickTabAndButton(ribbon, command, visibleFirst) != nullptr)
        EXPECT_TRUE(waitUntil([&ran] { return ran; })) << "the click on " << command->objectName().toStdString()
                                                        << " ran nothing";
    QObject::disconnect(done);
}

void pressRibbon(Ribbon& ribbon, QAction* command)
{
    clickTabAndButton(ribbon, command, clickPoint);
}

QWidget* focusedControl()
{
    QWidget* w = QApplication::focusWidget();
    while (w != nullptr && (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_"))))
        w = w->parentWidget();
    return w;
}
