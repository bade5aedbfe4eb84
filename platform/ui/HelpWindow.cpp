#include "HelpWindow.h"

#include "FramePlacement.h"
#include "Icons.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFile>
#include <QKeyEvent>
#include <QListWidget>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>
#include <QWindow>

#include <algorithm>

namespace {

const QString helpWindowTitle = QStringLiteral("Archivina Hilfe");
const QString contentsPage = QStringLiteral(":/help/101.html");

// The help keywords of the medium editor's fields and the pages that answer them.
struct KeywordPage {
    const char* keyword;
    const char* page;
};
constexpr KeywordPage keywordPages[] = {
    {"Titel eingeben", ":/help/titel.html"},
    {"Autor erfassen", ":/help/autor.html"},
    {"Jahrzahl", ":/help/jahr.html"},
    {"Person eingeben", ":/help/person.html"},
    {"Datum angeben", ":/help/datum.html"},
};

// The contents list shows the pages of the help contexts in this range.
constexpr int firstContext = 101;
constexpr int lastContext = 112;

const char* const missingPage =
    "<html><body><h1>Archivina Hilfe</h1>"
    "<p>Zu diesem Thema gibt es keine Hilfeseite.</p>"
    "<p><a href=\"qrc:/help/101.html\">Inhalt der Hilfe</a></p></body></html>";

QUrl pageUrl(const QString& file)
{
    return QUrl(QStringLiteral("qrc") + file);
}

QString pageTitle(const QString& file)
{
    QFile page(file);
    if (!page.open(QIODevice::ReadOnly))
        return {};
    static const QRegularExpression title(QStringLiteral("<title>(.*)</title>"));
    return title.match(QString::fromUtf8(page.readAll())).captured(1);
}

QToolButton* navigationButton(const QString& iconName, const QString& text, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setIcon(themeIcon(iconName));
    button->setText(text);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    return button;
}

const QSize viewerSize(700, 550);

// The window itself: a toolbar, the contents list and the page.
class HelpViewer : public QWidget {
public:
    HelpViewer()
    {
        setWindowTitle(helpWindowTitle);
        setWindowIcon(applicationIcon());
        setAttribute(Qt::WA_DeleteOnClose);
        // An open help window does not keep the program running after the main window closed.
        setAttribute(Qt::WA_QuitOnClose, false);

        auto* back = navigationButton(QStringLiteral("go-previous"), QStringLiteral("Zurück"), this);
        auto* forward = navigationButton(QStringLiteral("go-next"), QStringLiteral("Vorwärts"), this);
        auto* home = navigationButton(QStringLiteral("go-home"), QStringLiteral("Inhalt"), this);
        back->setEnabled(false);
        forward->setEnabled(false);
        auto* toolbar = new QHBoxLayout;
        toolbar->addWidget(back);
        toolbar->addWidget(forward);
        toolbar->addWidget(home);
        toolbar->addStretch();

        contents_ = new QListWidget(this);
        for (int context = firstContext; context <= lastContext; ++context) {
            const QString file = HelpWindow::topicFile(QString::number(context));
            auto* item = new QListWidgetItem(pageTitle(file), contents_);
            item->setData(Qt::UserRole, pageUrl(file));
        }
        browser_ = new QTextBrowser(this);
        auto* splitter = new QSplitter(this);
        splitter->addWidget(contents_);
        splitter->addWidget(browser_);
        splitter->setStretchFactor(1, 1);
        // The list as wide as its longest topic, so that every title shows whole; the page
        // takes the rest.
        const int listWidth = contents_->sizeHintForColumn(0) + 2 * contents_->frameWidth()
                              + contents_->verticalScrollBar()->sizeHint().width();
        splitter->setSizes({listWidth, viewerSize.width() - listWidth});

        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(4, 4, 4, 4);
        column->addLayout(toolbar);
        column->addWidget(splitter);

        connect(back, &QToolButton::clicked, browser_, &QTextBrowser::backward);
        connect(forward, &QToolButton::clicked, browser_, &QTextBrowser::forward);
        connect(home, &QToolButton::clicked, this, [this] { browser_->setSource(pageUrl(contentsPage)); });
        connect(browser_, &QTextBrowser::backwardAvailable, back, &QToolButton::setEnabled);
        connect(browser_, &QTextBrowser::forwardAvailable, forward, &QToolButton::setEnabled);
        connect(contents_, &QListWidget::itemClicked, this,
                [this](QListWidgetItem* item) { browser_->setSource(item->data(Qt::UserRole).toUrl()); });
        connect(browser_, &QTextBrowser::sourceChanged, this, &HelpViewer::markInContents);
    }

    void open(const QString& topic)
    {
        const QString file = HelpWindow::topicFile(topic);
        if (file.isEmpty())
            browser_->setHtml(QString::fromUtf8(missingPage));
        else
            browser_->setSource(pageUrl(file));
    }

protected:
    // Escape closes the help, as users know it from help viewers.
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->matches(QKeySequence::Cancel))
            close();
        else
            QWidget::keyPressEvent(event);
    }

private:
    void markInContents(const QUrl& source)
    {
        const QUrl page = source.adjusted(QUrl::RemoveFragment);
        contents_->clearSelection();
        for (int row = 0; row < contents_->count(); ++row) {
            if (contents_->item(row)->data(Qt::UserRole).toUrl() == page)
                contents_->setCurrentRow(row);
        }
    }

    QListWidget* contents_;
    QTextBrowser* browser_;
};

// Narrower than this the contents list and the page get too cramped to sit beside a window.
constexpr int narrowestBeside = 420;

// Right of the window that asked for help, else left of it, narrower where that makes it fit,
// else at the screen's right edge over it; always whole on that window's screen. Without such a
// window, or where its place is not known, in the middle of the screen.
QRect besideOnScreen(const QWidget* asking)
{
    const QScreen* screen = asking ? asking->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(QPoint(0, 0), viewerSize);
    QRect frame(QPoint(0, 0), viewerSize.boundedTo(area.size()));
    if (asking == nullptr || !windowPlacesKnown()) {
        frame.moveCenter(area.center());
        return frame;
    }
    const QRect beside = frameOf(*asking);
    const int roomRight = area.right() - beside.right();
    const int roomLeft = beside.left() - area.left();
    const int room = std::max(roomRight, roomLeft);
    if (room < frame.width() && room >= narrowestBeside)
        frame.setWidth(room);
    if (roomRight >= frame.width())
        frame.moveLeft(beside.right() + 1);
    else if (roomLeft >= frame.width())
        frame.moveRight(beside.left() - 1);
    else
        frame.moveRight(area.right());
    frame.moveTop(std::clamp(beside.top(), area.top(), area.bottom() - frame.height() + 1));
    return frame;
}

// A modal dialog blocks every window of the program but its own: the viewer becomes one of the
// dialog's windows, to Qt (so it takes input) and to the window manager (a dialog of the dialog:
// it opens in front of it and never goes behind the main window). Once the dialog is gone, it is
// a window of its own again.
void belongTo(QWidget* viewer, QWidget* modal)
{
    viewer->winId();
    viewer->windowHandle()->setTransientParent(modal->window()->windowHandle());
}

} // namespace

void HelpWindow::showTopic(const QString& topic)
{
    closeOpen();
    QWidget* modal = QApplication::activeModalWidget();
    QWidget* asking = modal ? modal : QApplication::activeWindow();
    auto* viewer = new HelpViewer;
    viewer->open(topic);
    // Its kind of window is fixed before the window exists, as is its place.
    if (modal != nullptr)
        viewer->setWindowFlags(Qt::Dialog);
    // Placed while the window does not exist yet, so that the window manager puts its frame there.
    placeFrame(viewer, besideOnScreen(asking));
    if (modal != nullptr)
        belongTo(viewer, modal);
    viewer->show();
    viewer->raise();
    viewer->activateWindow();
}

void HelpWindow::closeOpen()
{
    if (QWidget* window = openWindow())
        window->close();
}

QWidget* HelpWindow::openWindow()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        if (window->isVisible() && window->windowTitle() == helpWindowTitle)
            return window;
    }
    return nullptr;
}

QString HelpWindow::topicFile(const QString& topic)
{
    static const QRegularExpression contextNumber(QStringLiteral("^[0-9]+$"));
    QString file;
    if (contextNumber.match(topic).hasMatch()) {
        file = QStringLiteral(":/help/%1.html").arg(topic);
    } else {
        for (const KeywordPage& entry : keywordPages) {
            if (topic == QLatin1String(entry.keyword))
                file = QLatin1String(entry.page);
        }
    }
    return QFile::exists(file) ? file : QString();
}
