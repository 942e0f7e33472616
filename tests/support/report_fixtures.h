#pragma once

// Report tables for the tests of the list toolkit's report: the empty table loaded, the plainest print
// job, a numbered source list, a table built from a source list (with its page settings, finished), and
// the texts of a grid row.

#include "listkit/print_job.h"
#include "listkit/report_grid.h"
#include "listkit/report_table.h"

#include <QList>
#include <QStringList>

// A grid holding the empty table of the template; ends the test program when the template does not load.
ReportGrid empty_report_grid();

// The plainest job over the list columns `columns`: the title "报表" in 宋体 39.6, one empty header part,
// no totals, font size 30, portrait.
PrintJob plain_report_job(const QList<int>& columns);

// The report table of `job` built from `source` on the empty table; its notices are added to `notices`
// when given.
ReportGrid built_report_grid(const ReportSource& source, const PrintJob& job, QStringList* notices = nullptr);

// A source of `columns` columns `width` pixels wide, titled 列1, 列2, ..., and `rows` rows whose cell in
// row r, column c (both from 1) reads r x 100 + c - 1.
ReportSource numbered_report_source(int rows, int columns = 3, int width = 60);

// A finished report: the table of `job` built from `source` and the page settings of a table that fits
// its paper or is scaled to it (the operator's answer to the width question taken as yes).
ReportGrid finished_report_grid(const ReportSource& source, const PrintJob& job);

// The texts of one grid row, from column 1 to the last.
QStringList report_row_texts(const ReportGrid& grid, int row);
