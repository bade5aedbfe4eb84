#include "Ribbon.h"

#include "Icons.h"
#include "KeyTip.h"

#include <QAction>
#include <QActionEvent>
#include <QBoxLayout>
#include <QGridLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>

namespace {

// Heights in pixels at 96 dpi, as the main window's layout expects them.
constexpr int ribbonHeight = 143;
constexpr int titleRowHeight = 26;
constexpr int tabRowHeight = 24;
constexpr int pageHeight = 93;
constexpr int groupHeight = 86;
constexpr int captionBandHeight = 17;
constexpr int quickAccessLeft = 49;

const QColor frameColour(0x99, 0xb5, 0xdb);
const QColor textColour(0x15, 0x42, 0x8b);

// A button bound to a command that shows a caption of its own. QToolButton copies the action's
// text onto the button whenever the action changes, so the caption is put back each time.
class CommandButton : public QToolButton {
public:
    CommandButton(QAction* action, const QString& caption, bool accessKey, QWidget* parent)
        : QToolButton(parent), caption_(caption), accessKey_(accessKey)
    {
        setDefaultAction(action);
        showCaption();
    }

protected:
    void actionEvent(QActionEvent* event) override
    {
        QToolButton::actionEvent(event);
        if (event->type() == QEvent::ActionChanged && event->action() == defaultAction())
            showCaption();
    }

private:
    void showCaption()
    {
        setText(caption_);
        // An icon-only button must not take Alt plus the caption's access key from the
        // ribbon's buttons.
        if (!accessKey_)
            setShortcut(QKeySequence());
    }

    QString caption_;
    bool accessKey_;
};

// A framed group of large buttons with its caption in a band below them.
class RibbonGroup : public QWidget {
public:
    RibbonGroup(const QString& caption, int width, QWidget* parent) : QWidget(parent)
    {
        setMinimumWidth(width);
        setFixedHeight(groupHeight);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(3, 2, 3, 0);
        column->setSpacing(0);
        buttons_ = new QHBoxLayout;
        buttons_->setSpacing(1);
        buttons_->addStretch();
        buttons_->addStretch();
        column->addLayout(buttons_, 1);
        caption_ = new QLabel(caption, this);
        caption_->setAlignment(Qt::AlignCenter);
        caption_->setFixedHeight(captionBandHeight);
        QPalette palette = caption_->palette();
        palette.setColor(QPalette::WindowText, textColour);
        caption_->setPalette(palette);
        column->addWidget(caption_);
    }

    void add(QToolButton* button)
    {
        buttons_->insertWidget(buttons_->count() - 1, button, 0, Qt::AlignTop);
        items_.append(button);
    }
    QString caption() const { return caption_->text(); }
    QList<QToolButton*> items() const { return items_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath outline;
        outline.addRoundedRect(frame, 3, 3);
        QLinearGradient body(0, 0, 0, height());
        body.setColorAt(0, QColor(0xfb, 0xfd, 0xff));
        body.setColorAt(1, QColor(0xe4, 0xed, 0xf8));
        painter.fillPath(outline, body);
        const QRectF band(frame.left(), frame.bottom() - captionBandHeight, frame.width(), captionBandHeight);
        QPainterPath bandPath;
        bandPath.addRect(band);
        painter.fillPath(outline.intersected(bandPath), QColor(0xcd, 0xdc, 0xf0));
        painter.setPen(frameColour);
        painter.drawPath(outline);
    }

private:
    QHBoxLayout* buttons_;
    QLabel* caption_;
    QList<QToolButton*> items_;
};

// One tab's page: groups side by side from the left.
class RibbonPage : public QWidget {
public:
    explicit RibbonPage(const QString& objectName)
    {
        setObjectName(objectName);
        row_ = new QHBoxLayout(this);
        row_->setContentsMargins(4, 3, 4, pageHeight - groupHeight - 3);
        row_->setSpacing(2);
        row_->addStretch();
    }

    void add(RibbonGroup* group)
    {
        row_->insertWidget(row_->count() - 1, group);
        groups_.append(group);
    }
    QList<QWidget*> groups() const { return groups_; }

private:
    QHBoxLayout* row_;
    QList<QWidget*> groups_;
};

const char* const tabStyle = R"(
QTabBar::tab {
    color: #15428b; background: transparent; padding: 3px 14px 4px 14px; margin: 2px 1px 0 1px;
    border: 1px solid transparent; border-bottom: none;
    border-top-left-radius: 3px; border-top-right-radius: 3px;
}
QTabBar::tab:selected { background: #f5f9fd; border-color: #99b5db; }
QTabBar::tab:hover:!selected { background: rgba(255, 255, 255, 110); border-color: #c0d3ec; }
)";

const char* const applicationButtonStyle = R"(
QToolButton {
    border: 1px solid #6d8fc4; border-radius: 21px;
    background: qradialgradient(cx: 0.5, cy: 0.35, radius: 0.7, fx: 0.5, fy: 0.25,
                                stop: 0 #ffffff, stop: 0.6 #d6e4f6, stop: 1 #a9c4e8);
}
QToolButton:hover { background: qradialgradient(cx: 0.5, cy: 0.35, radius: 0.7, fx: 0.5, fy: 0.25,
                                stop: 0 #ffffff, stop: 0.6 #fbe7b5, stop: 1 #f3c56b); }
QToolButton::menu-indicator { image: none; width: 0px; }
)";

QToolButton* largeButton(QToolButton* button)
{
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setIconSize(QSize(32, 32));
    button->setAutoRaise(true);
    button->setMinimumWidth(42);
    return button;
}

} // namespace

Ribbon::Ribbon(QWidget* parent) : QWidget(parent)
{
    setFixedHeight(ribbonHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Title row: the caption centred over the whole row, the quick access toolbar at its left.
    auto* titleRow = new QWidget(this);
    titleRow->setFixedHeight(titleRowHeight);
    auto* titleGrid = new QGridLayout(titleRow);
    titleGrid->setContentsMargins(quickAccessLeft, 1, 4, 1);
    caption_ = new QLabel(titleRow);
    caption_->setAlignment(Qt::AlignCenter);
    QPalette captionPalette = caption_->palette();
    captionPalette.setColor(QPalette::WindowText, textColour);
    caption_->setPalette(captionPalette);
    titleGrid->addWidget(caption_, 0, 0, Qt::AlignCenter);
    quickAccess_ = new QWidget(titleRow);
    auto* quickRow = new QHBoxLayout(quickAccess_);
    quickRow->setContentsMargins(0, 0, 0, 0);
    quickRow->setSpacing(1);
    titleGrid->addWidget(quickAccess_, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
    column->addWidget(titleRow);

    // Tab row: room for the application button, the tabs, the help button at the right.
    auto* tabRow = new QWidget(this);
    tabRow->setFixedHeight(tabRowHeight);
    auto* tabLayout = new QHBoxLayout(tabRow);
    tabLayout->setContentsMargins(quickAccessLeft - 1, 0, 4, 0);
    tabLayout->setSpacing(0);
    tabs_ = new QTabBar(tabRow);
    tabs_->setDrawBase(false);
    tabs_->setExpanding(false);
    tabs_->setStyleSheet(QString::fromLatin1(tabStyle));
    tabLayout->addWidget(tabs_, 0, Qt::AlignBottom);
    tabLayout->addStretch();
    helpButton_ = new QToolButton(tabRow);
    helpButton_->setIcon(archivinaIcon(4));
    helpButton_->setIconSize(QSize(16, 16));
    helpButton_->setAutoRaise(true);
    helpButton_->setToolTip(QStringLiteral("Hilfe"));
    tabLayout->addWidget(helpButton_);
    column->addWidget(tabRow);

    pages_ = new QStackedWidget(this);
    pages_->setFixedHeight(pageHeight);
    column->addWidget(pages_);
    connect(tabs_, &QTabBar::currentChanged, pages_, &QStackedWidget::setCurrentIndex);
    connect(tabs_, &QTabBar::currentChanged, this, qOverload<>(&QWidget::update));
    connect(helpButton_, &QToolButton::clicked, this, &Ribbon::helpButtonClicked);

    // The application button spans the title and tab rows at the top left.
    applicationMenu_ = new QMenu(this);
    applicationButton_ = new QToolButton(this);
    applicationButton_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    applicationButton_->setIconSize(QSize(32, 32));
    applicationButton_->setPopupMode(QToolButton::InstantPopup);
    applicationButton_->setMenu(applicationMenu_);
    applicationButton_->setStyleSheet(QString::fromLatin1(applicationButtonStyle));
    applicationButton_->setGeometry(3, 3, 43, 43);
    applicationButton_->raise();
}

void Ribbon::setCaption(const QString& caption)
{
    caption_->setText(caption);
}

QString Ribbon::caption() const
{
    return caption_->text();
}

void Ribbon::setHint(const QString& hint)
{
    ::setHint(this, hint);
}

int Ribbon::addTab(const QString& title, const QString& objectName)
{
    pages_->addWidget(new RibbonPage(objectName));
    return tabs_->addTab(title);
}

QWidget* Ribbon::addGroup(int tab, const QString& caption, const QString& objectName, int width)
{
    auto* page = dynamic_cast<RibbonPage*>(pages_->widget(tab));
    Q_ASSERT(page);
    auto* group = new RibbonGroup(caption, width, page);
    group->setObjectName(objectName);
    page->add(group);
    return group;
}

QToolButton* Ribbon::addItem(QWidget* group, QAction* action, const QString& shownCaption)
{
    auto* ribbonGroup = dynamic_cast<RibbonGroup*>(group);
    Q_ASSERT(ribbonGroup);
    auto* button = largeButton(new CommandButton(action, shownCaption, true, group));
    ribbonGroup->add(button);
    return button;
}

void Ribbon::setActiveTab(int index)
{
    tabs_->setCurrentIndex(index);
}

int Ribbon::activeTab() const
{
    return tabs_->currentIndex();
}

QString Ribbon::tabTitle(int index) const
{
    return tabs_->tabText(index);
}

int Ribbon::tabCount() const
{
    return tabs_->count();
}

QList<QWidget*> Ribbon::groups(int tab) const
{
    auto* page = dynamic_cast<RibbonPage*>(pages_->widget(tab));
    return page ? page->groups() : QList<QWidget*>();
}

QString Ribbon::groupCaption(QWidget* group) const
{
    auto* ribbonGroup = dynamic_cast<RibbonGroup*>(group);
    return ribbonGroup ? ribbonGroup->caption() : QString();
}

QList<QToolButton*> Ribbon::items(QWidget* group) const
{
    auto* ribbonGroup = dynamic_cast<RibbonGroup*>(group);
    return ribbonGroup ? ribbonGroup->items() : QList<QToolButton*>();
}

QMenu* Ribbon::applicationMenu() const
{
    return applicationMenu_;
}

QToolButton* Ribbon::applicationButton() const
{
    return applicationButton_;
}

void Ribbon::setApplicationButton(const QString& caption, const QIcon& icon, const QString& screenTipHeader)
{
    applicationButton_->setText(caption);
    applicationButton_->setIcon(icon);
    applicationButton_->setToolTip(screenTipHeader);
    // The ribbon's key tip "F" in place of the access key that the caption brings: Alt, then F,
    // or both together.
    applicationButton_->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F));
    new KeyTip(applicationButton_, QStringLiteral("F"));
}

void Ribbon::addQuickAccess(QAction* action, const QString& shownCaption)
{
    auto* button = new CommandButton(action, shownCaption, false, quickAccess_);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setIconSize(QSize(16, 16));
    button->setAutoRaise(true);
    quickAccess_->layout()->addWidget(button);
    quickAccessButtons_.append(button);
}

QList<QToolButton*> Ribbon::quickAccessButtons() const
{
    return quickAccessButtons_;
}

QAbstractButton* Ribbon::helpButton() const
{
    return helpButton_;
}

void Ribbon::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int pageTop = titleRowHeight + tabRowHeight;

    QLinearGradient top(0, 0, 0, pageTop);
    top.setColorAt(0, QColor(0xe3, 0xed, 0xf9));
    top.setColorAt(1, QColor(0xcf, 0xdf, 0xf3));
    painter.fillRect(0, 0, width(), pageTop, top);

    QLinearGradient page(0, pageTop, 0, height());
    page.setColorAt(0, QColor(0xf5, 0xf9, 0xfd));
    page.setColorAt(1, QColor(0xdc, 0xe8, 0xf6));
    painter.fillRect(0, pageTop, width(), height() - pageTop, page);

    // The page's top edge, left open under the selected tab so that tab and page look as one.
    painter.setPen(frameColour);
    QRect selected = tabs_->tabRect(tabs_->currentIndex());
    selected.moveTopLeft(tabs_->mapTo(this, selected.topLeft()));
    if (selected.isValid()) {
        painter.drawLine(0, pageTop, selected.left(), pageTop);
        painter.drawLine(selected.right(), pageTop, width(), pageTop);
    } else {
        painter.drawLine(0, pageTop, width(), pageTop);
    }
    painter.drawLine(0, height() - 1, width(), height() - 1);
}
