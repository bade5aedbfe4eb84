#include "DbGrid.h"

#include "Guard.h"
#include "RowActions.h"
#include "db/DataSource.h"
#include "db/Table.h"
#include "sys/AnsiText.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>

// The table as Qt's views see it: every cell read live from the table, and its shape (rows and
// columns) as last announced to the view, so that the view never asks for a cell it was not told of.
class DbGridModel : public QAbstractTableModel {
public:
    DbGridModel(DataSource& source, QObject* parent) : QAbstractTableModel(parent), source_(source) {}

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : shape_.rows; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : shape_.columns; }
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // Catches up with the table: a new shape rebuilds the view, otherwise every cell and title
    // is redrawn.
    void follow();

private:
    struct Shape {
        int rows = 0;
        int columns = 0;
        bool operator==(const Shape&) const = default;
    };
    Table& table() const { return source_.dataSet(); }
    bool showsData() const { return source_.enabled() && table().active(); }
    bool holds(const QModelIndex& index) const
    {
        return showsData() && index.isValid() && index.row() < table().rowCount()
               && index.column() < table().columnCount();
    }

    DataSource& source_;
    Shape shape_;
};

QVariant DbGridModel::data(const QModelIndex& index, int role) const
{
    if ((role != Qt::DisplayRole && role != Qt::EditRole) || !holds(index))
        return {};
    const Table::Value value = table().value(index.row(), index.column());
    return value ? fromAnsi(*value) : QString();
}

QVariant DbGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || !showsData())
        return {};
    if (orientation == Qt::Horizontal)
        return section < table().columnCount() ? table().columnName(section) : QString();
    // The row marker: the current row, and whether it is being edited or inserted.
    if (section != table().currentRow())
        return QString();
    switch (table().state()) {
    case Table::State::Edit:
        return QStringLiteral("\u270E");
    case Table::State::Insert:
        return QStringLiteral("*");
    default:
        return QStringLiteral("\u25B6");
    }
}

Qt::ItemFlags DbGridModel::flags(const QModelIndex& index) const
{
    return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
}

bool DbGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !holds(index))
        return false;
    // An editor closed without a change leaves the row alone, a NULL included.
    const QString text = value.toString();
    if (text == data(index, Qt::EditRole).toString())
        return true;
    bool stored = false;
    runGuarded([&] {
        const AnsiString ansi = toAnsi(text);
        table().moveTo(index.row());
        if (table().currentRow() != index.row())
            return;
        table().setValue(index.column(), ansi);
        stored = true;
    });
    return stored;
}

void DbGridModel::follow()
{
    const Shape shape = showsData() ? Shape{table().rowCount(), table().columnCount()} : Shape{};
    if (shape == shape_) {
        if (shape.rows > 0 && shape.columns > 0)
            emit dataChanged(index(0, 0), index(shape.rows - 1, shape.columns - 1));
        if (shape.columns > 0)
            emit headerDataChanged(Qt::Horizontal, 0, shape.columns - 1);
        if (shape.rows > 0)
            emit headerDataChanged(Qt::Vertical, 0, shape.rows - 1);
        return;
    }
    beginResetModel();
    shape_ = shape;
    endResetModel();
}

// Cell editors that tell the table of the first keystroke, so that the row is being edited (and
// can be posted or cancelled) while the text is still in the editor, and that keep what the user
// typed when the view refreshes them from the table.
class DbGridDelegate : public QStyledItemDelegate {
public:
    DbGridDelegate(Table& table, QObject* parent) : QStyledItemDelegate(parent), table_(table) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        editor->installEventFilter(this->parent());
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            connect(line, &QLineEdit::textEdited, line, [this, row = index.row()] {
                runGuarded([&] {
                    if (table_.currentRow() == row)
                        table_.edit();
                });
            });
        }
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        const auto* line = qobject_cast<QLineEdit*>(editor);
        if (line != nullptr && line->isModified())
            return;
        QStyledItemDelegate::setEditorData(editor, index);
    }

private:
    Table& table_;
};

DbGrid::DbGrid(DataSource& source, QWidget* parent)
    : QTableView(parent), source_(source), model_(new DbGridModel(source, this))
{
    setModel(model_);
    setItemDelegate(new DbGridDelegate(source_.dataSet(), this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    horizontalHeader()->setStretchLastSection(true);
    tableObserver_ = source_.dataSet().observers().add([this] { follow(); });
    sourceObserver_ = source_.observers().add([this] { follow(); });
    follow();
}

DbGrid::~DbGrid()
{
    source_.dataSet().observers().remove(tableObserver_);
    source_.observers().remove(sourceObserver_);
}

void DbGrid::showOnlyColumn(const QString& name)
{
    shownColumn_ = name;
    follow();
}

void DbGrid::follow()
{
    model_->follow();
    const Table& table = source_.dataSet();
    for (int column = 0; column < model_->columnCount(); ++column)
        setColumnHidden(column, !shownColumn_.isEmpty() && table.columnName(column) != shownColumn_);
    showCurrentRow();
    // A row just inserted is there to be typed into.
    const bool inserting = source_.enabled() && source_.dataSet().state() == Table::State::Insert;
    if (inserting && !inserting_ && currentIndex().isValid()) {
        setFocus(Qt::OtherFocusReason);
        edit(currentIndex());
    }
    inserting_ = inserting;
}

void DbGrid::post()
{
    commitEditor();
    Table& table = source_.dataSet();
    if (isBlankNewRow(table))
        table.cancel();
    else
        table.post();
}

// The text of an open cell editor goes to its row, which stays unposted.
void DbGrid::commitEditor()
{
    if (state() != QAbstractItemView::EditingState)
        return;
    if (QWidget* editor = indexWidget(currentIndex())) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

bool DbGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    const bool opening = state() != QAbstractItemView::EditingState;
    const Table::State row = source_.dataSet().state();
    const bool editing = QTableView::edit(index, trigger, event);
    if (opening && editing)
        editorOnUnchangedRow_ = row == Table::State::Browse;
    return editing;
}

// The delegate closes its editor on Escape with this hint, the text dropped. What is left of the
// row is then as before the editor, unless it had been changed before.
void DbGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    QTableView::closeEditor(editor, hint);
    if (hint != QAbstractItemDelegate::RevertModelCache)
        return;
    Table& table = source_.dataSet();
    if ((editorOnUnchangedRow_ && table.state() == Table::State::Edit) || isBlankNewRow(table))
        runGuarded([&] { table.cancel(); });
}

void DbGrid::showCurrentRow()
{
    const int row = source_.dataSet().currentRow();
    if (row < 0 || row >= model_->rowCount())
        return;
    int column = currentIndex().column();
    if (column < 0 || isColumnHidden(column)) {
        column = 0;
        while (column < model_->columnCount() && isColumnHidden(column))
            ++column;
    }
    const QModelIndex index = model_->index(row, column);
    if (index.isValid() && index != currentIndex())
        setCurrentIndex(index);
}

void DbGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    // The base class first hands an open editor's text to the row it was opened on.
    QTableView::currentChanged(current, previous);
    Table& table = source_.dataSet();
    if (!current.isValid() || current.row() == table.currentRow())
        return;
    runGuarded([&] { moveToRow(table, current.row()); });
    // Back to the table's row when the row could not be posted.
    showCurrentRow();
}

void DbGrid::keyPressEvent(QKeyEvent* event)
{
    if (source_.enabled() && source_.dataSet().active() && rowKey(event)) {
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

// The keys that act on whole rows; false for any other key.
bool DbGrid::rowKey(QKeyEvent* event)
{
    Table& table = source_.dataSet();
    const bool editing = table.state() == Table::State::Edit || table.state() == Table::State::Insert;
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (editing && event->matches(QKeySequence::Cancel)) {
        runGuarded([&] { table.cancel(); });
    } else if (event->key() == Qt::Key_Insert && modifiers == Qt::NoModifier) {
        commitEditor();
        runGuarded([&] {
            dropBlankNewRow(table);
            table.insert();
        });
    } else if (event->key() == Qt::Key_Delete && modifiers == Qt::ControlModifier) {
        commitEditor();
        runGuarded([&] { deleteWithQuestion(this, table); });
    } else if (event->key() == Qt::Key_Down && modifiers == Qt::NoModifier
               && table.currentRow() == table.rowCount() - 1) {
        // Below the last row a new one begins, unless the last row is a new one still empty.
        commitEditor();
        if (!isBlankNewRow(table))
            runGuarded([&] { table.append(); });
    } else {
        return false;
    }
    return true;
}

bool DbGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || watched == this)
        return QTableView::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        break;
    case Qt::Key_Insert:
    case Qt::Key_Delete:
        // Shift+Insert pastes and a Delete alone deletes text: those stay with the editor.
        if (rowKey(key))
            return true;
        return QTableView::eventFilter(watched, event);
    default:
        return QTableView::eventFilter(watched, event);
    }
    keyPressEvent(key);
    return true;
}
