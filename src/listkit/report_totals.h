#pragma once

// The computed content of a report: the custom formula columns after the printed list columns, and the
// closing row under the data (a totals row that counts the printed rows, or a statistics row that sums
// chosen columns). Grid rows: column titles in row 3, n data rows from row 4, the closing row n + 4.

#include "listkit/report_grid.h"

#include <QString>
#include <QStringList>

// `formula` with every "[" + title of cell (3, i) + "]" replaced by the text of cell (grid_row, i), for
// the columns i = 1 .. column_count from left to right (so of two columns with one title the left one
// wins). ASCII letters of a reference match without regard to case; no other character is folded.
QString substitute_row_values(const ReportGrid& grid, const QString& formula, int column_count, int grid_row);

// The custom columns of `store` (name, formula, name, formula, ...; a trailing name is ignored) inserted
// before the grid's last column (the template's spare column), which is then deleted; with an empty
// store only the spare column goes. Each data cell holds its row's formula value (0 when the evaluation
// fails) with `decimals` decimals and thousands separators when asked; the data cells are centred.
void add_custom_columns(ReportGrid& grid, const QStringList& store, int data_rows, int decimals, bool thousands);

// The report columns, left to right for each title in turn, whose title (row 3) equals a title of
// `titles`.
QList<int> statistics_columns(const ReportGrid& grid, const QStringList& titles);

// The closing row n + 4 by `totals` ("零" none, "一" totals, "二" followed by the titles to sum): the
// totals row " 合计共 N 条记录" merged over all columns; the statistics row "统计", "-----" in every other
// cell and, in each statistics column, the sum of its data cells read with "," removed, as text with
// `decimals` decimals and separators when asked.
void add_closing_row(ReportGrid& grid, const QStringList& totals, int data_rows, int decimals, bool thousands);

// Whether `totals` asks for a closing row.
bool has_closing_row(const QStringList& totals);
