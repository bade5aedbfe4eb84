#include "QtPrinting.h"
#include "UserInput.h"
#include "Waiting.h"
#include "ui/HeaderControl.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QStringList captions{QStringLiteral("ID"),       QStringLiteral("Titel"), QStringLiteral("Autor"),
                           QStringLiteral("Standort"), QStringLiteral("Typ"),   QStringLiteral("Kategorie")};

class ShownHeader : public ::testing::Test {
protected:
    void SetUp() override
    {
        header.setSections(captions, {50, 400, 100, 100, 60, 100});
        header.resize(909, header.height());
        header.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&header, patience));
    }

    QPoint rightEdge(int index) const
    {
        return {header.sectionViewportPosition(index) + header.sectionSize(index) - 1, header.height() / 2};
    }

    // Drags as a person resizing a section.
    void drag(QPoint from, QPoint to) { ::drag(*header.viewport(), from, to); }

    HeaderControl header;
};

} // namespace

TEST(HeaderControl, Settings)
{
    const HeaderControl header;
    EXPECT_EQ(header.orientation(), Qt::Horizontal);
    EXPECT_EQ(header.minimumHeight(), 17);
    EXPECT_EQ(header.maximumHeight(), 17);
    EXPECT_TRUE(header.sectionsClickable());
    EXPECT_FALSE(header.sectionsMovable());
    EXPECT_EQ(header.minimumSectionSize(), 0);
    EXPECT_EQ(header.maximumSectionSize(), 10000);
    EXPECT_EQ(header.sectionCount(), 0);
}

TEST(HeaderControl, SectionsWithCaptionsAndWidths)
{
    HeaderControl header;
    header.setSections(captions, {50, 400, 100, 100, 60, 100});
    ASSERT_EQ(header.sectionCount(), 6);
    const QList<int> widths{50, 400, 100, 100, 60, 100};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(header.sectionCaption(i), captions[i]);
        EXPECT_EQ(header.sectionWidth(i), widths[i]);
        EXPECT_EQ(header.sectionResizeMode(i), QHeaderView::Interactive);
    }
    header.setSections({QStringLiteral("A")}, {20000});
    EXPECT_EQ(header.sectionCount(), 1);
    EXPECT_EQ(header.sectionWidth(0), 10000);
}

TEST(HeaderControl, WidthIsClamped)
{
    HeaderControl header;
    header.setSections(captions, {50, 400, 100, 100, 60, 100});
    for (const auto& [requested, expected] :
         {std::pair{20000, 10000}, {10000, 10000}, {10001, 10000}, {250, 250}, {0, 0}, {-5, 0}}) {
        header.setSectionWidth(3, requested);
        EXPECT_EQ(header.sectionWidth(3), expected) << requested;
    }
}

TEST(HeaderControl, ProgrammaticWidthsRaiseNoResizeSignal)
{
    HeaderControl header;
    QSignalSpy resized(&header, &HeaderControl::sectionResizedByUser);
    header.setSections(captions, {50, 400, 100, 100, 60, 100});
    for (int i = 0; i < 6; ++i)
        header.setSectionWidth(i, 10 * i);
    EXPECT_EQ(resized.count(), 0);
}

TEST_F(ShownHeader, ClickGivesTheCaption)
{
    QSignalSpy clicked(&header, &HeaderControl::sectionClickedCaption);
    const int index = 2;
    QTest::mouseClick(header.viewport(), Qt::LeftButton, {},
                      {header.sectionViewportPosition(index) + header.sectionSize(index) / 2, header.height() / 2});
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.at(0).at(0).toInt(), 2);
    EXPECT_EQ(clicked.at(0).at(1).toString(), QStringLiteral("Autor"));
}

TEST_F(ShownHeader, DraggingAnEdgeResizesAndIsReported)
{
    QSignalSpy resized(&header, &HeaderControl::sectionResizedByUser);
    drag(rightEdge(1), rightEdge(1) + QPoint(30, 0));
    EXPECT_EQ(header.sectionWidth(1), 430);
    ASSERT_GE(resized.count(), 1);
    EXPECT_EQ(resized.last().at(0).toInt(), 1);
}

TEST_F(ShownHeader, DraggingCannotMoveASection)
{
    const QPoint middle(header.sectionViewportPosition(1) + 200, header.height() / 2);
    drag(middle, middle + QPoint(400, 0));
    EXPECT_EQ(header.logicalIndexAt(middle), 1);
    EXPECT_EQ(header.visualIndex(1), 1);
}

TEST_F(ShownHeader, CollapsedSectionCanBeDraggedOpen)
{
    header.setSectionWidth(2, 0);
    drag(rightEdge(1) + QPoint(1, 0), rightEdge(1) + QPoint(41, 0));
    EXPECT_EQ(header.sectionWidth(1), 400);
    EXPECT_EQ(header.sectionWidth(2), 40);
}

TEST_F(ShownHeader, CollapsedSectionsAtTheEndCanBeDraggedOpen)
{
    QSignalSpy resized(&header, &HeaderControl::sectionResizedByUser);
    header.setSections(captions, {0, 0, 0, 0, 0, 0});
    drag({0, header.height() / 2}, {40, header.height() / 2});
    EXPECT_EQ(header.sectionWidth(5), 40);
    ASSERT_GE(resized.count(), 1);
    EXPECT_EQ(resized.last().at(0).toInt(), 5);
    // The next one opens at the left edge of the one just opened, and so on.
    drag({1, header.height() / 2}, {31, header.height() / 2});
    EXPECT_EQ(header.sectionWidth(4), 30);
    EXPECT_EQ(header.sectionWidth(5), 40);

    header.setSections(captions, {50, 400, 100, 100, 60, 0});
    const int end = header.length();
    drag({end + 1, header.height() / 2}, {end + 71, header.height() / 2});
    EXPECT_EQ(header.sectionWidth(4), 60);
    EXPECT_EQ(header.sectionWidth(5), 70);
}
