#include "UserInput.h"

#include "ui/Ribbon.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QLineEdit>
#include <QToolButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <gtest/gtest.h>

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

QToolButton* ribbonButton(Ribbon& ribbon, QAction* command, int* tab)
{
    for (*tab = 0; *tab < ribbon.tabCount(); ++*tab) {
        for (QWidget* group : ribbon.groups(*tab)) {
            for (QToolButton* item : ribbon.items(group))
                if (item->defaultAction() == command)
                    return item;
        }
    }
    ADD_FAILURE() << "no ribbon button for " << command->objectName().toStdString();
    return nullptr;
}

void clickCommand(Ribbon& ribbon, QAction* command)
{
    int tab = 0;
    QToolButton* button = ribbonButton(ribbon, command, &tab);
    if (button == nullptr)
        return;
    auto* tabs = ribbon.findChild<QTabBar*>();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());
    clickButton(*button);
}

QWidget* focusedControl()
{
    QWidget* w = QApplication::focusWidget();
    while (w != nullptr && (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_"))))
        w = w->parentWidget();
    return w;
}
