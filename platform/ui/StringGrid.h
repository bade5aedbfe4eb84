#pragma once

#include <QList>
#include <QStringList>
#include <QTableView>

class StringGridModel;

// A read-only grid of text cells over column lists, so that a hundred thousand rows fill and
// scroll at once. No headers of its own (a HeaderControl stands above it). Column 0 is the
// fixed key column: shaded like a header, never selected and never scrolled sideways; the
// other cells are selected one or a dragged block at a time. Rows are 24 pixels high; every
// column is 64 pixels wide until its width is set, and the user cannot resize columns here.
class StringGrid : public QTableView {
    Q_OBJECT
public:
    explicit StringGrid(int columnCount, QWidget* parent = nullptr);

    int rowCount() const;
    // A value below 1 becomes 1. New rows start empty.
    void setRowCount(int rows);
    // Cells 0 to min(values.size(), rowCount()) - 1 of the column receive the values; the cells
    // beyond keep their text. A list that covers the whole column is shared, not copied.
    void setColumn(int column, const QStringList& values);
    // Empties every cell and lets go of the lists that held them; the rows and the current cell stay.
    void clearCells();
    // Empty outside the grid.
    QString cell(int column, int row) const;

    int currentRow() const;
    // A row outside the grid is brought to the nearest one.
    void setCurrentRow(int row);

    // A width of 0 or less hides the column.
    void setGridColumnWidth(int column, int width);
    // The width last set, -1 for a hidden column.
    int gridColumnWidth(int column) const;

    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

signals:
    // Any double click in the grid, the fixed column included.
    void cellDoubleClicked();

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setUpFixedColumn();
    void updateFixedColumnGeometry();
    int firstScrollingColumn() const;

    StringGridModel* model_;
    // Column 0 drawn a second time in a view of its own that lies over the left edge and
    // scrolls only up and down, as in Qt's "Frozen Column" example.
    QTableView* fixedColumn_;
    QList<int> widths_;
};
