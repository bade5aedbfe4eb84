#include "QtPrinting.h"
#include "Waiting.h"
#include "UserInput.h"
#include "ui/HelpWindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QScrollBar>
#include <QTest>
#include <QPointer>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

const QString helpTitle = QStringLiteral("Archivina Hilfe");

QString readPage(const QString& file)
{
    QFile page(file);
    return page.open(QIODevice::ReadOnly) ? QString::fromUtf8(page.readAll()) : QString();
}

QStringList helpPages()
{
    QStringList pages;
    const QStringList names = QDir(QStringLiteral(":/help")).entryList({QStringLiteral("*.html")});
    for (const QString& name : names)
        pages << QStringLiteral(":/help/") + name;
    return pages;
}

int openHelpWindows()
{
    int count = 0;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows)
        count += window->isVisible() && window->windowTitle() == helpTitle;
    return count;
}

QTextBrowser* shownPage()
{
    QWidget* window = HelpWindow::openWindow();
    return window ? window->findChild<QTextBrowser*>() : nullptr;
}

class HelpWindowTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        HelpWindow::closeOpen();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST(HelpTopics, EveryContextAndKeywordHasAPage)
{
    QStringList topics;
    for (int context = 101; context <= 112; ++context)
        topics << QString::number(context);
    topics << QStringLiteral("Titel eingeben") << QStringLiteral("Autor erfassen") << QStringLiteral("Jahrzahl")
           << QStringLiteral("Person eingeben") << QStringLiteral("Datum angeben");
    for (const QString& topic : topics) {
        const QString file = HelpWindow::topicFile(topic);
        EXPECT_TRUE(QFile::exists(file)) << topic.toStdString() << " -> " << file.toStdString();
        EXPECT_TRUE(readPage(file).contains(QStringLiteral("<title>"))) << file.toStdString();
    }
}

TEST(HelpTopics, UnknownTopicsHaveNoPage)
{
    for (const QString topic : {"", "0", "113", "Unbekannt", "titel", "../help/101", "101.html"})
        EXPECT_EQ(HelpWindow::topicFile(topic), QString()) << topic.toStdString();
}

TEST(HelpTopics, EveryLinkLeadsToAPageAndEveryPageToTheContents)
{
    static const QRegularExpression link(QStringLiteral("href=\"([^\"#]*)[^\"]*\""));
    const QStringList pages = helpPages();
    ASSERT_GE(pages.size(), 17);
    for (const QString& page : pages) {
        const QString text = readPage(page);
        QStringList targets;
        for (const QRegularExpressionMatch& match : link.globalMatch(text))
            targets << match.captured(1);
        for (const QString& target : targets)
            EXPECT_TRUE(QFile::exists(QStringLiteral(":/help/") + target)) << page.toStdString() << ": " << target.toStdString();
        if (!page.endsWith(QStringLiteral("/101.html"))) {
            EXPECT_TRUE(targets.contains(QStringLiteral("101.html"))) << page.toStdString();
        }
    }
}

TEST_F(HelpWindowTest, ShowsTheTopicInAWindowOfItsOwn)
{
    HelpWindow::showTopic(QStringLiteral("102"));

    QWidget* window = HelpWindow::openWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isWindow());
    EXPECT_EQ(window->parentWidget(), nullptr);
    EXPECT_EQ(window->windowModality(), Qt::NonModal);
    EXPECT_EQ(window->windowTitle(), helpTitle);
    ASSERT_NE(shownPage(), nullptr);
    EXPECT_EQ(shownPage()->source().path(), QStringLiteral("/help/102.html"));
    EXPECT_EQ(shownPage()->documentTitle(), QStringLiteral("Das Hauptfenster"));
}

TEST_F(HelpWindowTest, NewRequestReplacesTheOpenWindow)
{
    HelpWindow::showTopic(QStringLiteral("101"));
    QPointer<QWidget> first = HelpWindow::openWindow();

    HelpWindow::showTopic(QStringLiteral("Jahrzahl"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(openHelpWindows(), 1);
    ASSERT_NE(shownPage(), nullptr);
    EXPECT_EQ(shownPage()->source().path(), QStringLiteral("/help/jahr.html"));
}

TEST_F(HelpWindowTest, CloseOpenClosesTheWindow)
{
    HelpWindow::closeOpen();
    HelpWindow::showTopic(QStringLiteral("111"));
    ASSERT_NE(HelpWindow::openWindow(), nullptr);

    HelpWindow::closeOpen();

    EXPECT_EQ(HelpWindow::openWindow(), nullptr);
    EXPECT_EQ(openHelpWindows(), 0);
}

TEST_F(HelpWindowTest, EscapeClosesTheHelpWhereverTheFocusIs)
{
    for (const char* where : {"contents", "page"}) {
        SCOPED_TRACE(where);
        HelpWindow::showTopic(QStringLiteral("103"));
        QWidget* window = HelpWindow::openWindow();
        ASSERT_NE(window, nullptr);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window, patience));
        QWidget* control = std::string(where) == "page" ? static_cast<QWidget*>(shownPage())
                                                         : window->findChild<QListWidget*>();
        clickInto(*control);
        pressKey(Qt::Key_Escape);
        EXPECT_EQ(HelpWindow::openWindow(), nullptr);
    }
}

TEST_F(HelpWindowTest, TheContentsListShowsEveryTopicWhole)
{
    HelpWindow::showTopic(QStringLiteral("101"));
    QWidget* window = HelpWindow::openWindow();
    ASSERT_NE(window, nullptr);
    auto* contents = window->findChild<QListWidget*>();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window, patience));
    const QList<QListWidgetItem*> topics = contents->findItems(QStringLiteral("Kategorien, Standorte, Medientypen"), Qt::MatchExactly);
    ASSERT_EQ(topics.size(), 1);
    EXPECT_EQ(contents->horizontalScrollBar()->maximum(), 0);
    EXPECT_FALSE(contents->horizontalScrollBar()->isVisible());
    for (int row = 0; row < contents->count(); ++row) {
        EXPECT_LE(contents->fontMetrics().horizontalAdvance(contents->item(row)->text()),
                  contents->viewport()->width())
            << contents->item(row)->text().toStdString();
    }
}

TEST_F(HelpWindowTest, TopicWithoutPageShowsANotice)
{
    HelpWindow::showTopic(QStringLiteral("0"));

    ASSERT_NE(shownPage(), nullptr);
    EXPECT_TRUE(shownPage()->toPlainText().contains(QStringLiteral("Zu diesem Thema gibt es keine Hilfeseite.")));
}

} // namespace
