#pragma once

// What lays the table of a report out on paper: borders by line style, background
// colours, the footer rows that close every page and the table, and the page settings.
//
// Grid rows: heading rows 1 to 3 (title, header line, column titles), then the body rows (the n data
// rows and the closing row, if any), then the footer rows and the remark block.

#include "listkit/report_grid.h"

#include <QString>
#include <QVector>

struct PrintJob;

// Borders over every column from row 3 to the last row: style 1 every line; 2 every line of the column
// titles and only the frame of the body below them; 3 no inner horizontal lines; 4 no inner vertical
// lines. Rows 1 and 2 are not touched.
void apply_line_style(ReportGrid& grid, int line_style);

// Background colours by colour mode (0 none, 1 built-in, 2 by row, 3 by column): row 3 gets c1; the
// data cells (rows 4 to data_rows + 3) c2, or c2 and c3 alternating by odd and even data row (mode 2) or
// by odd and even grid column (mode 3); the closing row, when there is one and the mode is not 0, c1.
void apply_background_colours(ReportGrid& grid, int mode, quint32 c1, quint32 c2, quint32 c3, int data_rows,
                              bool closing_row);

// What the automatic page size is measured on: the paper and orientation the printout uses and the
// title size in grid units (the title row is three times as high).
struct FooterPageMeasures {
    int paper = 1;
    int orientation = 0;
    int title_size = 0;
};

// Top and bottom margins of a printout that fits its paper.
inline constexpr int fitted_vertical_margin = 180;

// Height left for the body rows on a page: the paper height less the margins 180 and 180, the title
// row (3 x title size), the header line (`header_height`) and the column titles (1.7 x body font size),
// cut to a whole number.
int usable_page_height(const FooterPageMeasures& measures, int header_height, int body_font_size);

// Rows per page of automatic paging: the whole part of usable / row height, minus 4 (usable 2000 and
// rows 45 high give 40). A row height below 1 gives 0.
int automatic_page_rows(int usable, int row_height);

// The body rows (1-based among the body rows) after which a page-break footer row goes.
// Fixed paging (rows_per_page not 0, p = |rows_per_page|): after body rows p, 2p, ... up to body_rows.
// Automatic paging (rows_per_page 0, p = automatic_rows): after body rows p - 1, 2(p - 1), ... up to
// body_rows, so each page holds p - 1 body rows and a footer row; none when p is below 2.
QVector<int> footer_break_rows(int body_rows, int rows_per_page, int automatic_rows);

// Adds the footer rows: one after each body row of footer_break_rows (automatic paging measured by
// `measures` on row 2 and row 4 of the grid) and one appended after the last row. A footer row is
// merged over all columns, holds `line`, has alignment 1 and font size 30, has a top line (closing the
// table above it, unless that is a footer row too) but no left, right or bottom lines, and has the footer
// role. The grid holds the heading rows and the
// body rows on entry.
void insert_footer_rows(ReportGrid& grid, int body_font_size, const QString& line, int rows_per_page,
                        const FooterPageMeasures& measures);

// Page settings: paper and orientation with scale 100; the printable width for them.
int apply_paper(ReportGrid& grid, int paper, int orientation);

// Left margin of a table that fits: centred on the paper ((page width + 200 - table width) / 2, cut)
// or 180.
int fitted_left_margin(int page_width, int table_width, bool centre);

// Page settings of a table that fits the printable `page_width`: the left margin, paper, orientation, top and bottom margins 180,
// scale 100, the rows per page and the page-number position.
void apply_fitted_page(ReportGrid& grid, int page_width, int table_width, bool centre, int paper,
                       int orientation, int rows_per_page, int page_number_position);

// Page settings of a table scaled to the paper's width: scale -1, the rows per page and the page-number
// position; the margins keep their values.
void apply_scaled_page(ReportGrid& grid, int rows_per_page, int page_number_position);

// The page settings of `job` for a table `table_width` wide, once apply_paper gave the printable
// `page_width`: a wider table is scaled to the paper, any other is fitted (centred when the job says so).
// build_list_report asks the operator before it scales.
void apply_job_page(ReportGrid& grid, const PrintJob& job, int page_width, int table_width);
