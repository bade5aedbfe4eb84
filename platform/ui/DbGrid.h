#pragma once

#include <QTableView>


class DataSource;
class DbGridModel;

// A data-aware grid: one column per column of the data source's table, titled with the column
// names, one line per row. A cell is edited in place and the first keystroke puts the row into
// edit state; a new row opens its first shown cell for typing at once; moving to another row
// posts the row being edited (a new row in which nothing was typed is dropped), and the grid's
// current row follows the table's. The keys of such grids work also while a cell is being
// edited: Up and Down (and the page keys) hand over the typed text and move, Down on the last
// row adds a row after it, Insert adds one before the current row, Ctrl+Delete deletes the
// current row after a question. Escape closes the cell without its text, and the row's edit
// with it when the cell held the row's only change (a new row stays only once something was
// entered); a further Escape cancels a change the row still holds, and once there is nothing to
// cancel, Escape goes on to the window.
// While the data source is disabled or the table closed the grid shows no data. A table
// operation that fails (the server refusing a row, say) goes to the global handler and the row
// stays as it was.
class DbGrid : public QTableView {
    Q_OBJECT
public:
    explicit DbGrid(DataSource& source, QWidget* parent = nullptr);
    ~DbGrid() override;

    DataSource& dataSource() const { return source_; }

    // Shows the table's column of that name alone from now on, whatever the grid shows later
    // (QTableView's own hiding is forgotten each time the columns are built anew): neither the
    // key nor a column that a newer version of the program added shows.
    void showOnlyColumn(const QString& name);

    // Hands the text of an open cell editor to its row and posts the row being edited; a new
    // row in which nothing was entered is dropped instead.
    void post();

    // Opens the cell editor, as Qt's view does.
    using QTableView::edit;

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void keyPressEvent(QKeyEvent* event) override;
    // The open cell editor hands the grid's own keys on to the grid.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool rowKey(QKeyEvent* event);
    void commitEditor();
    void follow();
    void showCurrentRow();

    DataSource& source_;
    DbGridModel* model_;
    bool inserting_ = false;
    // The row held no change of its own when the open cell editor was opened.
    bool editorOnUnchangedRow_ = false;
    QString shownColumn_;
    int tableObserver_;
    int sourceObserver_;
};
