/*
 * Prepares report tables for tests in steps: load the template into a grid, describe a plain job,
 * build the table on that grid, then read a row back as texts.
 */
#include "report_fixtures.h"

#include "listkit/table_template.h"

#include <QtGlobal>

ReportGrid empty_report_grid()
{
    ReportGrid grid;
    // qFatal ends the process, so callers never get an unloaded grid.
    if (!grid.load_table(table_template()))
        qFatal("the table template does not load");
    return grid;
}

PrintJob plain_report_job(const QList<int>& columns)
{
    PrintJob job;
    job.title = QStringLiteral("报表");
    job.title_font = {QStringLiteral("宋体"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("39.6")};
    job.header_parts = {QString()};
    job.print_columns = columns;
    job.totals = {totals_none};
    job.font_size = 30;
    job.orientation = 0;
    return job;
}

ReportGrid built_report_grid(const ReportSource& source, const PrintJob& job, QStringList* notices)
{
    ReportGrid grid = empty_report_grid();
    build_report_table(grid, source, job, [notices](const QString& text) {
        if (notices)
            *notices << text;
    });
    return grid;
}

QStringList report_row_texts(const ReportGrid& grid, int row)
{
    QStringList texts;
    // Grid columns count from 1, so column 1 becomes element 0.
    for (int c = 1; c <= grid.column_count(); ++c)
        texts << grid.cell_text(row, c);
    return texts;
}
