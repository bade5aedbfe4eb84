#include "GridText.h"
#include "QtPrinting.h"
#include "Waiting.h"
#include "UserInput.h"
#include "ui/StringGrid.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr int columns = 6;

QStringList numbered(const QString& prefix, int count)
{
    QStringList values;
    values.reserve(count);
    for (int i = 1; i <= count; ++i)
        values << prefix + QString::number(i);
    return values;
}

// A grid on the (offscreen) screen, so that geometry, scrolling and mouse clicks are real.
class ShownGrid : public ::testing::Test {
protected:
    void SetUp() override
    {
        grid.resize(400, 300);
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid, patience));
        fixed = grid.findChild<QTableView*>(QStringLiteral("fixedColumn"));
        ASSERT_NE(fixed, nullptr);
    }

    void fill(int rows)
    {
        grid.setRowCount(rows);
        for (int col = 0; col < columns; ++col)
            grid.setColumn(col, numbered(QStringLiteral("c%1-").arg(col), rows));
        settle();
    }

    // The views lay themselves out (and size their scroll bars) in the event loop.
    static void settle() { QCoreApplication::processEvents(); }

    QPoint cellCentre(int row, int col) const
    {
        return grid.visualRect(grid.model()->index(row, col)).center();
    }

    StringGrid grid{columns};
    QTableView* fixed = nullptr;
};

} // namespace

TEST(StringGrid, StartsAsOneEmptyRowOfDefaultColumns)
{
    const StringGrid grid(columns);
    EXPECT_EQ(grid.rowCount(), 1);
    EXPECT_EQ(grid.model()->columnCount(), columns);
    EXPECT_EQ(column(grid, 0), QStringList{QString()});
    EXPECT_EQ(grid.currentRow(), 0);
    EXPECT_TRUE(grid.horizontalHeader()->isHidden());
    EXPECT_TRUE(grid.verticalHeader()->isHidden());
    EXPECT_EQ(grid.rowHeight(0), 24);
    EXPECT_EQ(grid.editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(grid.selectionMode(), QAbstractItemView::ContiguousSelection);
    EXPECT_EQ(grid.selectionBehavior(), QAbstractItemView::SelectItems);
    EXPECT_EQ(grid.horizontalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    EXPECT_TRUE(grid.showGrid());
    for (int col = 0; col < columns; ++col) {
        EXPECT_EQ(grid.columnWidth(col), 64) << col;
        EXPECT_EQ(grid.gridColumnWidth(col), 64) << col;
        EXPECT_FALSE(grid.model()->flags(grid.model()->index(0, col)) & Qt::ItemIsEditable) << col;
    }
}

TEST(StringGrid, RowCountIsAtLeastOne)
{
    StringGrid grid(columns);
    for (const auto& [requested, expected] : {std::pair{0, 1}, {-5, 1}, {1, 1}, {3, 3}, {100, 100}}) {
        grid.setRowCount(requested);
        EXPECT_EQ(grid.rowCount(), expected) << requested;
        EXPECT_EQ(grid.rowHeight(grid.rowCount() - 1), 24) << requested;
    }
}

TEST(StringGrid, ShortListKeepsTheCellsBeyondIt)
{
    StringGrid grid(columns);
    grid.setRowCount(3);
    grid.setColumn(1, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    grid.setColumn(1, {QStringLiteral("x")});
    EXPECT_EQ(column(grid, 1), (QStringList{QStringLiteral("x"), QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_EQ(column(grid, 2), (QStringList{QString(), QString(), QString()}));
}

TEST(StringGrid, EmptyResultRowBlanksTheGrid)
{
    StringGrid grid(columns);
    grid.setRowCount(2);
    for (int col = 0; col < columns; ++col)
        grid.setColumn(col, {QStringLiteral("alt"), QStringLiteral("alt")});
    grid.setRowCount(1);
    for (int col = 0; col < columns; ++col)
        grid.setColumn(col, {QString()});
    EXPECT_EQ(grid.rowCount(), 1);
    for (int col = 0; col < columns; ++col)
        EXPECT_EQ(column(grid, col), QStringList{QString()}) << col;
}

TEST(StringGrid, NewRowsStartEmpty)
{
    StringGrid grid(columns);
    grid.setRowCount(2);
    // A list longer than the grid fills only its rows; the rest must not turn up when it grows.
    grid.setColumn(2, numbered(QStringLiteral("v"), 5));
    EXPECT_EQ(grid.cell(2, 2), QString());
    grid.setRowCount(4);
    EXPECT_EQ(column(grid, 2), (QStringList{QStringLiteral("v1"), QStringLiteral("v2"), QString(), QString()}));

    grid.setColumn(3, numbered(QStringLiteral("w"), 4));
    grid.setRowCount(1);
    grid.setRowCount(3);
    EXPECT_EQ(column(grid, 3), (QStringList{QStringLiteral("w1"), QString(), QString()}));
}

TEST(StringGrid, FilledColumnIsIndependentOfTheCallersList)
{
    StringGrid grid(columns);
    QStringList values = numbered(QStringLiteral("t"), 3);
    grid.setRowCount(3);
    grid.setColumn(1, values);
    values[0] = QStringLiteral("geändert");
    values.clear();
    EXPECT_EQ(column(grid, 1), numbered(QStringLiteral("t"), 3));
    grid.setColumn(1, {QStringLiteral("neu")});
    EXPECT_EQ(column(grid, 1), (QStringList{QStringLiteral("neu"), QStringLiteral("t2"), QStringLiteral("t3")}));
}

TEST(StringGrid, OutsideTheGridIsEmptyAndIgnored)
{
    StringGrid grid(columns);
    grid.setColumn(-1, {QStringLiteral("x")});
    grid.setColumn(columns, {QStringLiteral("x")});
    grid.setGridColumnWidth(columns, 10);
    EXPECT_EQ(grid.cell(columns, 0), QString());
    EXPECT_EQ(grid.cell(0, 1), QString());
    EXPECT_EQ(grid.cell(0, -1), QString());
    EXPECT_EQ(grid.gridColumnWidth(columns), -1);
}

TEST(StringGrid, WidthsAndHiddenColumns)
{
    StringGrid grid(columns);
    struct Case {
        int width;
        int stored;
        bool hidden;
    };
    for (const Case c : {Case{249, 249, false}, {-1, -1, true}, {0, -1, true}, {1, 1, false}, {9999, 9999, false}}) {
        grid.setGridColumnWidth(2, c.width);
        EXPECT_EQ(grid.gridColumnWidth(2), c.stored) << c.width;
        EXPECT_EQ(grid.isColumnHidden(2), c.hidden) << c.width;
        if (!c.hidden) {
            EXPECT_EQ(grid.columnWidth(2), c.width);
        }
    }
    EXPECT_EQ(grid.columnWidth(1), 64);
}

TEST_F(ShownGrid, FixedColumnFollowsTheWidthOfColumnZero)
{
    grid.setGridColumnWidth(0, 29);
    EXPECT_EQ(fixed->width(), 29);
    EXPECT_EQ(fixed->columnWidth(0), 29);
    grid.setGridColumnWidth(0, -1);
    EXPECT_EQ(fixed->width(), 0);
    grid.setGridColumnWidth(0, 49);
    EXPECT_EQ(fixed->width(), 49);
    EXPECT_EQ(fixed->height(), grid.viewport()->height());
}

TEST_F(ShownGrid, FixedColumnIsShadedAndShowsTheKeys)
{
    fill(3);
    EXPECT_EQ(fixed->palette().color(QPalette::Base), grid.palette().color(QPalette::Button));
    EXPECT_EQ(fixed->model()->data(fixed->model()->index(2, 0)).toString(), QStringLiteral("c0-3"));
    for (int col = 1; col < columns; ++col)
        EXPECT_TRUE(fixed->isColumnHidden(col)) << col;
}

TEST_F(ShownGrid, ColumnZeroIsNeverSelected)
{
    fill(5);
    EXPECT_FALSE(grid.model()->flags(grid.model()->index(0, 0)) & Qt::ItemIsSelectable);

    grid.selectionModel()->select(QItemSelection(grid.model()->index(0, 0), grid.model()->index(2, 3)),
                                  QItemSelectionModel::ClearAndSelect);
    const QModelIndexList block = grid.selectionModel()->selectedIndexes();
    EXPECT_EQ(block.size(), 9);
    for (const QModelIndex& index : block)
        EXPECT_NE(index.column(), 0);

    QTest::mouseClick(fixed->viewport(), Qt::LeftButton, {},
                      fixed->visualRect(fixed->model()->index(3, 0)).center());
    EXPECT_EQ(grid.currentRow(), 3);
    EXPECT_EQ(grid.cell(0, grid.currentRow()), QStringLiteral("c0-4"));
    EXPECT_TRUE(grid.selectionModel()->selectedIndexes().isEmpty());

    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cellCentre(1, 2));
    EXPECT_EQ(grid.currentRow(), 1);
    EXPECT_EQ(grid.selectionModel()->selectedIndexes(), QModelIndexList{grid.model()->index(1, 2)});
}

TEST_F(ShownGrid, DraggingSelectsABlock)
{
    fill(5);
    drag(*grid.viewport(), cellCentre(0, 1), cellCentre(2, 3));
    EXPECT_EQ(grid.selectionModel()->selectedIndexes().size(), 9);
    EXPECT_EQ(grid.currentRow(), 2);
}

TEST_F(ShownGrid, KeyboardStaysOutOfTheFixedColumn)
{
    fill(5);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cellCentre(2, 1));
    for (const Qt::Key key : {Qt::Key_Left, Qt::Key_Home}) {
        QTest::keyClick(&grid, key);
        EXPECT_EQ(grid.currentIndex(), grid.model()->index(2, 1)) << key;
    }
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(grid.currentRow(), 3);
}

TEST_F(ShownGrid, FixedColumnStaysWhileScrollingSideways)
{
    fill(3);
    grid.setGridColumnWidth(0, 50);
    for (int col = 1; col < columns; ++col)
        grid.setGridColumnWidth(col, 200);
    settle();
    // To the row's far end with the keyboard.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cellCentre(0, 1));
    QTest::keyClick(&grid, Qt::Key_End);
    QScrollBar* sideways = grid.horizontalScrollBar();
    ASSERT_GT(sideways->maximum(), 0);
    EXPECT_EQ(sideways->value(), sideways->maximum());
    EXPECT_EQ(fixed->geometry(), QRect(grid.frameWidth(), grid.frameWidth(), 50, grid.viewport()->height()));
    EXPECT_EQ(fixed->visualRect(fixed->model()->index(0, 0)).left(), 0);

    // A cell reached from the far right comes out from under the fixed column.
    QTest::keyClick(&grid, Qt::Key_Home);
    EXPECT_EQ(grid.currentIndex(), grid.model()->index(0, 1));
    EXPECT_GE(grid.visualRect(grid.model()->index(0, 1)).left(), 50);
    // Clicking a key does not scroll sideways.
    const int before = sideways->value();
    QTest::mouseClick(fixed->viewport(), Qt::LeftButton, {}, fixed->visualRect(fixed->model()->index(1, 0)).center());
    EXPECT_EQ(sideways->value(), before);
}

TEST_F(ShownGrid, FixedColumnScrollsWithTheRows)
{
    fill(100);
    turnWheel(*grid.viewport(), 13);
    const int down = grid.verticalScrollBar()->value();
    EXPECT_GT(down, 0);
    EXPECT_EQ(fixed->verticalScrollBar()->value(), down);
    EXPECT_EQ(fixed->rowAt(0), grid.rowAt(0));
    // The wheel over the keys scrolls the rows too.
    turnWheel(*fixed->viewport(), -3);
    EXPECT_LT(grid.verticalScrollBar()->value(), down);
    EXPECT_GT(grid.verticalScrollBar()->value(), 0);
    EXPECT_EQ(grid.rowAt(0), fixed->rowAt(0));
}

TEST_F(ShownGrid, HundredThousandRowsFillAndScroll)
{
    constexpr int rows = 100000;
    fill(rows);
    EXPECT_EQ(grid.rowCount(), rows);
    EXPECT_EQ(grid.cell(0, rows - 1), QStringLiteral("c0-100000"));
    EXPECT_EQ(grid.cell(5, rows - 1), QStringLiteral("c5-100000"));

    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cellCentre(0, 1));
    QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
    settle();
    EXPECT_EQ(grid.currentRow(), rows - 1);
    EXPECT_EQ(grid.rowAt(grid.viewport()->height() - 1), rows - 1);
    EXPECT_EQ(fixed->rowAt(0), grid.rowAt(0));

    // A smaller fill afterwards (a search result, say) keeps a valid current row.
    grid.setRowCount(3);
    EXPECT_LT(grid.currentRow(), 3);
}

TEST_F(ShownGrid, RefillKeepsTheCurrentRow)
{
    fill(10);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cellCentre(5, 2));
    fill(10);
    EXPECT_EQ(grid.currentRow(), 5);
    grid.setCurrentRow(50);
    EXPECT_EQ(grid.currentRow(), 9);
    grid.setCurrentRow(-3);
    EXPECT_EQ(grid.currentRow(), 0);
}

TEST_F(ShownGrid, DoubleClickAnywhereIsReported)
{
    fill(3);
    QSignalSpy doubleClicks(&grid, &StringGrid::cellDoubleClicked);
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, cellCentre(1, 2));
    EXPECT_EQ(doubleClicks.count(), 1);
    EXPECT_EQ(grid.currentRow(), 1);
    QTest::mouseDClick(fixed->viewport(), Qt::LeftButton, {}, fixed->visualRect(fixed->model()->index(2, 0)).center());
    EXPECT_EQ(doubleClicks.count(), 2);
    EXPECT_EQ(grid.currentRow(), 2);
}
