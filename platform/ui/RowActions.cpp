/*
 * Helpers for the table's current row. A new row counts as blank when the current row holds no
 * value in any column, and moving or deleting first cancels such a row or a pending edit.
 */
#include "RowActions.h"

#include "WindowFacade.h"
#include "db/Table.h"

bool isBlankNewRow(const Table& table)
{
    if (table.state() != Table::State::Insert)
        return false;
    for (int column = 0; column < table.columnCount(); ++column) {
        if (table.value(table.currentRow(), column).has_value())
            return false;
    }
    return true;
}

void dropBlankNewRow(Table& table)
{
    if (isBlankNewRow(table))
        table.cancel();
}

void moveToRow(Table& table, int row)
{
    // Cancelling the blank row removes it, so later rows move up one: a target of 5 past a blank
    // row at 3 becomes 4.
    if (isBlankNewRow(table) && row > table.currentRow())
        --row;
    dropBlankNewRow(table);
    table.moveTo(row);
}

void deleteWithQuestion(QWidget* parent, Table& table)
{
    if (table.rowCount() == 0 || !windowFacade().confirm(parent, QStringLiteral("Datensatz löschen?")))
        return;
    if (table.state() == Table::State::Edit)
        table.cancel();
    table.deleteRecord();
}
