#pragma once

// The table of a report: what is read from the list (columns and the rows to print, taken at once), and
// the build of the table in the report grid from the empty template up to the remark block: everything
// of the report but the page settings.

#include "listkit/print_job.h"
#include "listkit/report_grid.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

class ReportList;

struct ReportSourceColumn {
    QString title;
    int width = 0;     // pixels
    int alignment = 0; // 0 left, 1 centre, 2 right
};

// The list as the report prints it: every column, and the printed rows with every cell's text (the
// ticked rows of a list with check boxes, otherwise every row, in list order).
struct ReportSource {
    QVector<ReportSourceColumn> columns;
    QVector<QStringList> rows;
};

ReportSource read_report_source(const ReportList& list);

// Information boxes of the build (titled "提示" by the caller): a header or footer longer than the
// table allows.
using ReportNotice = std::function<void(const QString& message)>;

inline const QString header_too_long_message = QStringLiteral("页眉长度超过了列宽，页眉将会打印不完全！");
inline const QString footer_too_long_message = QStringLiteral("页脚长度超过了列宽，页脚将会打印不完全！");

// Builds the table of `job` in `grid`, which holds the freshly loaded template (3 rows, 2 columns):
// columns and data, custom columns, the closing row, header line, borders, colours, fonts and heights,
// footer rows, title row and remark block. Returns the table width (the sum of the column widths before
// the header line was placed), on which the page settings decide.
int build_report_table(ReportGrid& grid, const ReportSource& source, const PrintJob& job,
                       const ReportNotice& notice);
