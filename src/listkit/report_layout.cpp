/*
 * Shapes a report grid for paper: it sets borders and fills, inserts footer rows and writes the
 * page settings. insert_footer_rows chains the paging helpers: the usable height gives the rows
 * per page, those give the break positions, and each position becomes a merged footer row. Borders
 * and colours treat the body as one unbroken run of rows from row 4, so they belong before the
 * footer rows, which shift the rows below them. apply_paper comes before apply_job_page, which
 * needs the printable width it returns.
 */
#include "listkit/report_layout.h"

#include "listkit/print_job.h"

#include <cmath>
#include <cstdlib>

void apply_line_style(ReportGrid& grid, int line_style)
{
    const int rows = grid.row_count();
    const int columns = grid.column_count();
    if (rows < 3 || columns < 1)
        return;
    const GridRange body_and_titles{3, 1, rows - 2, columns};
    const GridRange body{4, 1, rows - 3, columns};
    // Every line is set first and a style then takes some away, so an unknown style ends up like
    // style 1 with the full grid.
    grid.set_borders(body_and_titles, border_mask::all);
    switch (line_style) {
    case 2:
        grid.remove_borders(GridRange{3, 1, 1, columns}, border_mask::inner_horizontal);
        // With only the three heading rows present the body range would have zero rows, hence the
        // test.
        if (rows >= 4)
            grid.remove_borders(body, border_mask::inner_vertical | border_mask::inner_horizontal);
        break;
    case 3:
        grid.remove_borders(body_and_titles, border_mask::inner_horizontal);
        break;
    case 4:
        grid.remove_borders(body_and_titles, border_mask::inner_vertical);
        break;
    default:
        break;
    }
}

void apply_background_colours(ReportGrid& grid, int mode, quint32 c1, quint32 c2, quint32 c3, int data_rows,
                              bool closing_row)
{
    if (mode < 1 || mode > 3)
        return;
    const int columns = grid.column_count();
    grid.set_background(GridRange{3, 1, 1, columns}, c1);
    if (data_rows > 0) {
        if (mode == 1) {
            grid.set_background(GridRange{4, 1, data_rows, columns}, c2);
        } else if (mode == 2) {
            // Data row r sits at grid row r + 3, so grid row 4 takes c2, row 5 takes c3, row 6
            // takes c2 again.
            for (int r = 1; r <= data_rows; ++r)
                grid.set_background(GridRange{r + 3, 1, 1, columns}, r % 2 == 1 ? c2 : c3);
        } else {
            for (int c = 1; c <= columns; ++c)
                grid.set_background(GridRange{4, c, data_rows, 1}, c % 2 == 1 ? c2 : c3);
        }
    }
    if (closing_row)
        grid.set_background(GridRange{data_rows + 4, 1, 1, columns}, c1);
}

int usable_page_height(const FooterPageMeasures& measures, int header_height, int body_font_size)
{
    const std::array<int, 2> paper = paper_size(measures.paper);
    // Orientation 1 turns the sheet, so the first paper measure becomes the height.
    const int height = measures.orientation == 1 ? paper[0] : paper[1];
    const double usable = double(height) - fitted_vertical_margin - fitted_vertical_margin
        - 3.0 * measures.title_size - header_height - 1.7 * body_font_size;
    return int(std::trunc(usable));
}

int automatic_page_rows(int usable, int row_height)
{
    if (row_height < 1)
        return 0;
    // A small page can make this zero or negative; footer_break_rows then returns no breaks.
    return int(std::floor(double(usable) / row_height)) - 4;
}

QVector<int> footer_break_rows(int body_rows, int rows_per_page, int automatic_rows)
{
    QVector<int> breaks;
    // Ten body rows at 4 per page give breaks after rows 4 and 8; with automatic_rows 4 the step
    // is 3 and the breaks are 3, 6 and 9.
    const int step = rows_per_page != 0 ? std::abs(rows_per_page) : automatic_rows - 1;
    if (step < 1 || body_rows < 1)
        return breaks;
    for (int row = step; row <= body_rows; row += step)
        breaks << row;
    return breaks;
}

namespace {

void make_footer_row(ReportGrid& grid, int row, const QString& line)
{
    const GridRange whole{row, 1, 1, grid.column_count()};
    grid.merge(whole);
    grid.set_cell_text(row, 1, line);
    grid.set_alignment(whole, alignment_code(0, 0));
    grid.set_font_size(whole, 30);
    // The row takes the table's lines less its left, right and bottom edges: its top edge closes the
    // table above it (unless a footer row stands there already).
    if (grid.row_role(row - 1) != GridRowRole::Footer)
        grid.set_borders(whole, border_mask::top);
    grid.remove_borders(whole, border_mask::left | border_mask::right | border_mask::bottom);
    // The role is read again by the check above when another footer row follows directly, and by
    // layout_report, which starts a new page at a body row after a footer.
    grid.set_row_role(row, GridRowRole::Footer);
}

} // namespace

void insert_footer_rows(ReportGrid& grid, int body_font_size, const QString& line, int rows_per_page,
                        const FooterPageMeasures& measures)
{
    const int body_rows = grid.row_count() - 3;
    int automatic_rows = 0;
    if (rows_per_page == 0) {
        // Both heights are read before the first insertion, while row 4 is still the first body
        // row.
        const int usable = usable_page_height(measures, grid.row_height(2), body_font_size);
        automatic_rows = automatic_page_rows(usable, grid.row_height(4));
    }
    const QVector<int> breaks = footer_break_rows(body_rows, rows_per_page, automatic_rows);
    // The breaks ascend, so each insertion moves only later ones: breaks 4 and 8 land at grid rows
    // 8 and 13.
    for (int k = 0; k < breaks.size(); ++k) {
        // With k footer rows above it, the footer after body row i is grid row i + k + 4.
        const int row = breaks.at(k) + k + 4;
        grid.insert_row(row);
        make_footer_row(grid, row, line);
    }
    grid.append_rows(1);
    make_footer_row(grid, grid.row_count(), line);
}

int apply_paper(ReportGrid& grid, int paper, int orientation)
{
    // Starting from the current settings keeps the fields that are not assigned here, such as the
    // margins.
    GridPrintSettings settings = grid.print_settings();
    settings.paper = paper;
    settings.orientation = orientation;
    settings.scale = 100;
    grid.apply_print_settings(settings);
    // The width is asked for only after the new paper and orientation are in the grid.
    return grid.page_width();
}

int fitted_left_margin(int page_width, int table_width, bool centre)
{
    // A page width of 1900 and a table of 1500 give (1900 + 200 - 1500) / 2 = 300 when centred.
    return centre ? (page_width + 200 - table_width) / 2 : 180;
}

void apply_fitted_page(ReportGrid& grid, int page_width, int table_width, bool centre, int paper,
                       int orientation, int rows_per_page, int page_number_position)
{
    GridPrintSettings settings = grid.print_settings();
    settings.left_margin = fitted_left_margin(page_width, table_width, centre);
    settings.paper = paper;
    settings.orientation = orientation;
    settings.top_margin = fitted_vertical_margin;
    settings.bottom_margin = fitted_vertical_margin;
    settings.scale = 100;
    settings.rows_per_page = rows_per_page;
    settings.page_number_position = page_number_position;
    grid.apply_print_settings(settings);
}

void apply_scaled_page(ReportGrid& grid, int rows_per_page, int page_number_position)
{
    GridPrintSettings settings = grid.print_settings();
    // layout_report reads -1 as "shrink to the printable width"; paper and orientation stay as
    // apply_paper set them.
    settings.scale = -1;
    settings.rows_per_page = rows_per_page;
    settings.page_number_position = page_number_position;
    grid.apply_print_settings(settings);
}

void apply_job_page(ReportGrid& grid, const PrintJob& job, int page_width, int table_width)
{
    if (table_width > page_width)
        apply_scaled_page(grid, job.rows_per_page, job.page_number_position);
    else
        apply_fitted_page(grid, page_width, table_width, job.centre_on_page == 1, job.paper, job.orientation,
                          job.rows_per_page, job.page_number_position);
}
