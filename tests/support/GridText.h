#pragma once

#include "ui/StringGrid.h"

#include <QStringList>

// What a grid shows in one column, row by row.
inline QStringList column(const StringGrid& grid, int c)
{
    QStringList values;
    for (int r = 0; r < grid.rowCount(); ++r)
        values << grid.cell(c, r);
    return values;
}

// The titles the catalogue grid shows.
inline QStringList titles(const StringGrid& grid)
{
    return column(grid, 1);
}
