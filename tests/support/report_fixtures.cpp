#include "report_fixtures.h"

#include "listkit/report_layout.h"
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

ReportSource numbered_report_source(int rows, int columns, int width)
{
    ReportSource source;
    for (int c = 0; c < columns; ++c)
        source.columns << ReportSourceColumn{QStringLiteral("列") + QString::number(c + 1), width, 0};
    for (int r = 1; r <= rows; ++r) {
        QStringList row;
        for (int c = 0; c < columns; ++c)
            row << QString::number(r * 100 + c);
        source.rows << row;
    }
    return source;
}

ReportGrid finished_report_grid(const ReportSource& source, const PrintJob& job)
{
    ReportGrid grid = empty_report_grid();
    const int width = build_report_table(grid, source, job, {});
    apply_job_page(grid, job, apply_paper(grid, job.paper, job.orientation), width);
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
