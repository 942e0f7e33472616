#include "listkit/report_table.h"

#include "listkit/report_layout.h"
#include "listkit/report_lines.h"
#include "listkit/report_list.h"
#include "listkit/report_totals.h"
#include "store/money.h"

#include <cmath>

namespace {

const QString data_source_name = QStringLiteral("数据源1");

int cut(double value)
{
    return int(std::trunc(value));
}

// The title row merged over all columns in the title font, three times its size high.
void place_title(ReportGrid& grid, const PrintJob& job)
{
    const int columns = grid.column_count();
    grid.merge(GridRange{1, 1, 1, columns});
    grid.set_cell_text(1, 1, job.title);
    const GridRange first{1, 1, 1, 1};
    grid.set_font_name(first, job.title_font.value(0));
    grid.set_text_colour(first, quint32(qint64(text_to_number(job.title_font.value(1)))));
    grid.set_font_size(first, cut(text_to_number(job.title_font.value(3))));
    grid.set_alignment(first, alignment_code(1, 1));
    grid.set_bold(GridRange{1, 1, 1, columns}, job.title_font.value(2) == QStringLiteral("1"));
    grid.set_row_height(1, 1, 3 * grid.font_size(1, 1));
}

// The remark block, three rows: the remark in column 1 of the second, merged with the row below and up to the
// second-last column; the last row 150 high.
void place_remark(ReportGrid& grid, const QString& remark)
{
    grid.append_rows(3);
    const int last = grid.row_count();
    for (int row = last - 2; row <= last; ++row)
        grid.set_row_role(row, GridRowRole::Trailing);
    QString text = remark;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    grid.set_cell_text(last - 1, 1, text);
    grid.set_font_size(GridRange{last - 1, 1, 1, 1}, 30);
    grid.set_alignment(GridRange{last - 1, 1, 1, 1}, alignment_code(0, 0));
    const int columns = grid.column_count();
    if (columns > 1)
        grid.merge(GridRange{last - 1, 1, 2, columns - 1});
    grid.set_row_height(last, 1, 150);
}

} // namespace

ReportSource read_report_source(const ReportList& list)
{
    ReportSource source;
    for (int c = 0; c < list.column_count(); ++c)
        source.columns << ReportSourceColumn{list.column_title(c), list.column_width(c), list.column_alignment(c)};
    const bool ticked_only = list.has_check_boxes();
    const int rows = list.row_count();
    for (int r = 0; r < rows; ++r) {
        if (!ticked_only || list.is_checked(r))
            source.rows << list.row_texts(r);
    }
    return source;
}

int build_report_table(ReportGrid& grid, const ReportSource& source, const PrintJob& job,
                       const ReportNotice& notice)
{
    const int n = int(source.rows.size());
    const int c = job.font_size;
    const bool serial = job.serial_column == 1;
    const int printed = int(job.print_columns.size());
    const bool closing = has_closing_row(job.totals);
    const int offset = serial ? 1 : 0; // report column of print column k (1-based) is k + offset

    // One column per printed list column (and the serial column) before the spare column.
    grid.insert_columns(2, serial ? printed : printed - 1);
    grid.append_rows(n + (closing ? 1 : 0));

    // Widths and data alignment.
    if (serial)
        grid.set_column_width(1, 1, 100);
    for (int k = 1; k <= printed; ++k) {
        const ReportSourceColumn column = source.columns.value(job.print_columns.at(k - 1));
        grid.set_column_width(k + offset, 1, cut(column.width * 2.5));
        if (n > 0)
            grid.set_alignment(GridRange{4, k + offset, n, 1}, column.alignment + 4);
    }

    // Column titles.
    if (serial)
        grid.set_cell_text(3, 1, QStringLiteral("序号"));
    for (int k = 1; k <= printed; ++k)
        grid.set_cell_text(3, k + offset, source.columns.value(job.print_columns.at(k - 1)).title);

    // Data rows, with the view unbound while the cells are written.
    grid.unbind_view();
    for (int r = 1; r <= n; ++r) {
        const QStringList& texts = source.rows.at(r - 1);
        for (int k = 1; k <= printed; ++k)
            grid.set_cell_text(r + 3, k + offset, texts.value(job.print_columns.at(k - 1)));
        if (serial)
            grid.set_cell_text(r + 3, 1, QString::number(r));
    }
    grid.bind_view(data_source_name);

    // Custom formula columns; the spare column goes.
    const QStringList store = job.custom_columns ? *job.custom_columns : QStringList();
    add_custom_columns(grid, store, n, job.custom_decimals, job.custom_thousands == 1);

    // The serial numbers centred.
    if (serial && n > 0)
        grid.set_alignment(GridRange{4, 1, n, 1}, alignment_code(1, 1));

    // The closing row.
    add_closing_row(grid, job.totals, n, job.statistics_decimals, job.statistics_thousands == 1);

    // The table width, on which the header, the footer and the page settings decide.
    const int table_width = grid.table_width();
    const int columns = grid.column_count();

    // The header line in row 2.
    if (job.header_on != 0) {
        const LineText header = line_text(job.header_parts, line_capacity(table_width));
        if (header.too_long && notice)
            notice(header_too_long_message);
        const GridRange row2{2, 1, 1, columns};
        grid.merge(row2);
        grid.set_cell_text(2, 1, header.text);
        grid.set_alignment(row2, alignment_code(2, 0));
        grid.set_bold(row2, false);
        grid.set_font_size(row2, 30);
    }

    // Borders and background colours.
    apply_line_style(grid, job.line_style);
    apply_background_colours(grid, job.colours.mode, quint32(job.colours.c1), quint32(job.colours.c2),
                             quint32(job.colours.c3), n, closing);

    // Fonts and heights.
    grid.set_font_size(GridRange{3, 1, n + 1 + (closing ? 1 : 0), columns}, c);
    grid.set_alignment(GridRange{3, 1, 1, columns}, alignment_code(1, 1));
    grid.set_bold(GridRange{3, 1, 1, columns}, true);
    if (n > 0)
        grid.set_row_height(4, n, cut(c * 1.5));
    grid.set_row_height(3, 1, cut(c * 1.7));
    grid.set_heading_rows(3);
    if (closing) {
        const GridRange row{n + 4, 1, 1, columns};
        grid.set_bold(row, false);
        grid.set_row_height(n + 4, 1, grid.row_height(3));
        grid.set_alignment(row, alignment_code(1, 1));
    }

    // Footer rows at the page breaks and after the table.
    if (!job.footer_parts.isEmpty()) {
        const LineText footer = line_text(job.footer_parts, line_capacity(table_width));
        if (footer.too_long && notice)
            notice(footer_too_long_message);
        const FooterPageMeasures measures{job.paper, job.orientation, cut(text_to_number(job.title_font.value(3)))};
        insert_footer_rows(grid, c, footer.text, job.rows_per_page, measures);
    }

    // The title row and the remark block.
    place_title(grid, job);
    if (!job.remark.isEmpty())
        place_remark(grid, job.remark);
    return table_width;
}
