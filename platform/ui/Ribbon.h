#pragma once

#include "Hint.h"

#include <QList>
#include <QString>
#include <QWidget>

class QAbstractButton;
class QAction;
class QIcon;
class QLabel;
class QMenu;
class QStackedWidget;
class QTabBar;
class QToolButton;

// The command bar at the top of the main window: a title row with the application button, the
// quick access toolbar, the caption and the help button, then tabs whose pages hold groups of
// large buttons, each bound to a command (QAction).
class Ribbon : public QWidget {
    Q_OBJECT
public:
    explicit Ribbon(QWidget* parent = nullptr);

    void setCaption(const QString& caption);
    QString caption() const;
    // "short|long" or plain; shown when the pointer rests on an empty part of the ribbon.
    void setHint(const QString& hint);

    int addTab(const QString& title, const QString& objectName);
    // A group of the given tab, placed right of the groups before it; width is its least width.
    QWidget* addGroup(int tab, const QString& caption, const QString& objectName, int width);
    // A large button for the action. It shows shownCaption while the action keeps its own text;
    // everything else (icon, tooltip, status text, enabled state) follows the action.
    QToolButton* addItem(QWidget* group, QAction* action, const QString& shownCaption);

    void setActiveTab(int index);
    int activeTab() const;
    QString tabTitle(int index) const;
    int tabCount() const;
    QList<QWidget*> groups(int tab) const;
    QString groupCaption(QWidget* group) const;
    QList<QToolButton*> items(QWidget* group) const;

    QMenu* applicationMenu() const;
    QToolButton* applicationButton() const;
    // The button shows the icon only; Alt and then F (or Alt+F) opens its menu.
    void setApplicationButton(const QString& caption, const QIcon& icon, const QString& screenTipHeader);

    // An icon-only button in the title row; its tooltip is the short hint of the action.
    void addQuickAccess(QAction* action, const QString& shownCaption);
    QList<QToolButton*> quickAccessButtons() const;

    QAbstractButton* helpButton() const;

signals:
    void helpButtonClicked();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* caption_;
    QWidget* quickAccess_;
    QList<QToolButton*> quickAccessButtons_;
    QToolButton* applicationButton_;
    QMenu* applicationMenu_;
    QTabBar* tabs_;
    QStackedWidget* pages_;
    QToolButton* helpButton_;
};
