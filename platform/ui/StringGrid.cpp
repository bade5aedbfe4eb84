/*
 * Shows text cells from one string list per column. It does this through a model, a main view and
 * a second view that draws only column 0. Both views share the model and one selection model, and
 * the grid's vertical scroll bar drives the fixed view's. The fixed view lies over the grid's left
 * edge, sized to column 0 and the viewport height. The cursor and scrollTo are adjusted so
 * keyboard moves skip column 0 and cells never stay hidden under it.
 */
#include "StringGrid.h"

#include <QAbstractTableModel>
#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>

#include <algorithm>
#include <vector>

namespace {

constexpr int rowHeight = 24;
constexpr int defaultColumnWidth = 64;

// What the grid and its fixed column share: no headers, fixed 24-pixel rows, no editing.
void setUpCells(QTableView* view)
{
    view->horizontalHeader()->hide();
    view->verticalHeader()->hide();
    view->horizontalHeader()->setMinimumSectionSize(0);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->horizontalHeader()->setDefaultSectionSize(defaultColumnWidth);
    view->verticalHeader()->setMinimumSectionSize(0);
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(rowHeight);
    // Per row, so a scroll bar value is a row index and the same value means the same row in both
    // views.
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionMode(QAbstractItemView::ContiguousSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectItems);
    view->setWordWrap(false);
    view->setTextElideMode(Qt::ElideNone);
    // Tab leaves the grid instead of moving between cells.
    view->setTabKeyNavigation(false);
}

} // namespace

// The cells as one string list per column. A list may be longer than the grid; entries past
// the last row mean nothing and are dropped before the grid grows over them.
class StringGridModel : public QAbstractTableModel {
public:
    // At least one column, so column 0 always exists: a count of 0 gives one column.
    StringGridModel(int columnCount, QObject* parent)
        : QAbstractTableModel(parent), columns_(static_cast<size_t>(std::max(columnCount, 1)))
    {
    }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows_; }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(columns_.size());
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        return cell(index.column(), index.row());
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        // The fixed column shows the keys but never joins a selection.
        return index.column() == 0 ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    }

    QString cell(int column, int row) const
    {
        if (column < 0 || column >= columnCount() || row < 0 || row >= rows_)
            return {};
        // QList::value gives an empty string past the list's end, so a list shorter than the grid
        // shows empty text in the rows it lacks.
        return columns_[static_cast<size_t>(column)].value(row);
    }

    void setRowCount(int rows)
    {
        // Entries past the old last row are cut before growing, so they never show up in the new
        // rows. Example: 3 rows, a list of 5, grow to 10: the list keeps 3, and rows 3 to 9 are
        // empty.
        rows = std::max(rows, 1);
        if (rows > rows_) {
            for (QStringList& list : columns_) {
                if (list.size() > rows_)
                    list.resize(rows_);
            }
            beginInsertRows({}, rows_, rows - 1);
            rows_ = rows;
            endInsertRows();
        } else if (rows < rows_) {
            // Shrinking only lowers the count; the surplus entries stay until the next growth cuts
            // them.
            beginRemoveRows({}, rows, rows_ - 1);
            rows_ = rows;
            endRemoveRows();
        }
    }

    void setColumn(int column, const QStringList& values)
    {
        if (column < 0 || column >= columnCount())
            return;
        QStringList& list = columns_[static_cast<size_t>(column)];
        // A list that covers every row replaces the old one whole. A shorter one overwrites only
        // the front. Example: 10 rows, old list of 10, 4 values: entries 0 to 3 change and 4 to 9
        // keep their text. An old list of 2 is first lengthened to 4.
        if (values.size() >= rows_) {
            list = values;
        } else {
            if (list.size() < values.size())
                list.resize(values.size());
            std::copy(values.begin(), values.end(), list.begin());
        }
        // The whole column is reported, since the list may have been replaced entirely.
        emit dataChanged(index(0, column), index(rows_ - 1, column), {Qt::DisplayRole});
    }

    void clearCells()
    {
        // Empty lists let go of the old ones; cell then yields empty text for every row.
        for (QStringList& list : columns_)
            list = QStringList();
        emit dataChanged(index(0, 0), index(rows_ - 1, columnCount() - 1), {Qt::DisplayRole});
    }

private:
    std::vector<QStringList> columns_;
    int rows_ = 1;
};

StringGrid::StringGrid(int columnCount, QWidget* parent)
    : QTableView(parent),
      model_(new StringGridModel(columnCount, this)),
      fixedColumn_(new QTableView(this)),
      widths_(model_->columnCount(), defaultColumnWidth)
{
    setUpCells(this);
    setModel(model_);
    // Per pixel, so that the cells slide smoothly under the fixed column.
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setUpFixedColumn();
    // The first visible column after the key column, or column 0 when there is none (-1 becomes
    // 0).
    setCurrentIndex(model_->index(0, std::max(firstScrollingColumn(), 0)));
}

void StringGrid::setUpFixedColumn()
{
    fixedColumn_->setObjectName(QStringLiteral("fixedColumn"));
    setUpCells(fixedColumn_);
    fixedColumn_->setModel(model_);
    // Sharing one selection model keeps both views' selections the same. setSelectionModel does
    // not delete the view's own one, so it is deleted here.
    QItemSelectionModel* ownSelection = fixedColumn_->selectionModel();
    fixedColumn_->setSelectionModel(selectionModel());
    delete ownSelection;
    // Only column 0 is shown in the fixed view.
    for (int column = 1; column < model_->columnCount(); ++column)
        fixedColumn_->setColumnHidden(column, true);

    // Base and text take the button colours, so the column looks like a header.
    QPalette shaded = fixedColumn_->palette();
    shaded.setColor(QPalette::Base, shaded.color(QPalette::Button));
    shaded.setColor(QPalette::Text, shaded.color(QPalette::ButtonText));
    fixedColumn_->setPalette(shaded);
    // Keyboard focus stays on the grid; a press on the fixed column gives the grid focus through
    // eventFilter.
    fixedColumn_->setFocusPolicy(Qt::NoFocus);
    fixedColumn_->setFrameShape(QFrame::NoFrame);
    fixedColumn_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fixedColumn_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fixedColumn_->viewport()->installEventFilter(this);
    // The fixed view is drawn over the grid's cells, not under them.
    viewport()->stackUnder(fixedColumn_);

    // The grid's own scroll position rules. Each view lays itself out later on its own, so a
    // position the fixed column could not take yet is given again when its range changes.
    QScrollBar* rows = verticalScrollBar();
    QScrollBar* fixedRows = fixedColumn_->verticalScrollBar();
    const auto followGrid = [rows, fixedRows] { fixedRows->setValue(rows->value()); };
    connect(rows, &QAbstractSlider::valueChanged, fixedRows, followGrid);
    connect(rows, &QAbstractSlider::rangeChanged, fixedRows, followGrid);
    connect(fixedRows, &QAbstractSlider::rangeChanged, fixedRows, followGrid);
    // Wheel and drag in the fixed column scroll the grid.
    connect(fixedRows, &QAbstractSlider::valueChanged, rows, &QAbstractSlider::setValue);
    updateFixedColumnGeometry();
}

void StringGrid::updateFixedColumnGeometry()
{
    const int width = columnWidth(0);
    fixedColumn_->setColumnWidth(0, width);
    // Placed inside the frame, as wide as column 0 and as tall as the viewport, which leaves out
    // the horizontal scroll bar.
    fixedColumn_->setGeometry(frameWidth(), frameWidth(), width, viewport()->height());
}

int StringGrid::firstScrollingColumn() const
{
    // Column 0 never counts. The result is -1 when there is only one column or all the others are
    // hidden.
    for (int column = 1; column < model_->columnCount(); ++column) {
        if (!isColumnHidden(column))
            return column;
    }
    return -1;
}

int StringGrid::rowCount() const
{
    return model_->rowCount();
}

void StringGrid::setRowCount(int rows)
{
    model_->setRowCount(rows);
}

void StringGrid::setColumn(int column, const QStringList& values)
{
    model_->setColumn(column, values);
}

void StringGrid::clearCells()
{
    model_->clearCells();
}

QString StringGrid::cell(int column, int row) const
{
    return model_->cell(column, row);
}

int StringGrid::currentRow() const
{
    const QModelIndex current = currentIndex();
    // Row 0 when there is no current cell.
    return current.isValid() ? current.row() : 0;
}

void StringGrid::setCurrentRow(int row)
{
    // Keeps the current column but never column 0. Example: current column 0 and first scrolling
    // column 2 gives 2; with no scrolling column it falls back to 0.
    const int column = std::max({currentIndex().column(), firstScrollingColumn(), 0});
    // rowCount is at least 1, so the range is valid. Row 500 on 100 rows becomes 99, and -3
    // becomes 0.
    setCurrentIndex(model_->index(std::clamp(row, 0, rowCount() - 1), column));
}

void StringGrid::setGridColumnWidth(int column, int width)
{
    if (column < 0 || column >= widths_.size())
        return;
    // A hidden column is stored as -1, which gridColumnWidth reports.
    widths_[column] = width > 0 ? width : -1;
    setColumnHidden(column, width <= 0);
    if (width > 0)
        setColumnWidth(column, width);
    // The fixed view takes its width from column 0.
    if (column == 0)
        updateFixedColumnGeometry();
}

int StringGrid::gridColumnWidth(int column) const
{
    // -1 also for a column outside the grid.
    return widths_.value(column, -1);
}

void StringGrid::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    // Kept so a scroll to column 0 can undo any sideways move; the fixed view shows that column
    // anyway.
    const int sideways = horizontalScrollBar()->value();
    QTableView::scrollTo(index, hint);
    if (!index.isValid() || isColumnHidden(index.column()))
        return;
    if (index.column() == 0) {
        horizontalScrollBar()->setValue(sideways);
        return;
    }
    // The fixed column covers the left edge of the viewport: the cell must come out from under it.
    const int covered = columnWidth(0) - visualRect(index).left();
    if (covered > 0)
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - covered);
}

QModelIndex StringGrid::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    // The keyboard never moves into the fixed column.
    const QModelIndex next = QTableView::moveCursor(cursorAction, modifiers);
    const int column = firstScrollingColumn();
    // A move that lands on column 0 goes to the same row in the first scrolling column.
    // firstScrollingColumn never returns 0, so column > 0 only rules out -1.
    return next.column() == 0 && column > 0 ? next.sibling(next.row(), column) : next;
}

void StringGrid::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    // The viewport height is known only after the base resize.
    updateFixedColumnGeometry();
}

void StringGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTableView::mouseDoubleClickEvent(event);
    emit cellDoubleClicked();
}

bool StringGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == fixedColumn_->viewport()) {
        // Double clicks on the fixed view never reach mouseDoubleClickEvent, so they are signalled
        // here.
        if (event->type() == QEvent::MouseButtonPress)
            setFocus(Qt::MouseFocusReason);
        else if (event->type() == QEvent::MouseButtonDblClick)
            emit cellDoubleClicked();
    }
    // Nothing is consumed; the fixed view still handles the event itself.
    return QTableView::eventFilter(watched, event);
}
