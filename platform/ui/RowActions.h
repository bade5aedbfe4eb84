#pragma once

class QWidget;
class Table;

// What the data-aware grid and navigator do alike to the table's current row.

// A new row in which nothing was entered.
bool isBlankNewRow(const Table& table);

// Leaving the current row drops a blank new row, as a user who added a row and typed nothing
// expects; anything else is left for the next step (a move, an insert) to post.
void dropBlankNewRow(Table& table);

// Moves to a row as it was numbered before the current row was left.
void moveToRow(Table& table, int row);

// Asks "Datensatz löschen?" and on Yes deletes the current row; a change still pending on it is
// dropped with it, a new row is simply dropped.
void deleteWithQuestion(QWidget* parent, Table& table);
