#pragma once

// The report grid: the table a printed list is built in, without any widget. It holds cells with their
// text and format, merged ranges, border lines, row heights and column widths, the heading rows and the
// print settings of the page. The page layout and the painter (report_pages.h) read it.
//
// Conventions of this grid:
// - rows and columns count from 1; a range is first row, first column, row count, column count; a range
//   is clipped to the grid, so one that reaches past the last row or column acts on what exists;
// - lengths (row heights, column widths, margins) are in tenths of a millimetre;
// - font sizes are in grid units, a size in points times 3.3;
// - colours are 0x00BBGGRR (red in the low byte);
// - alignment code = 3 x vertical (0 top, 1 middle, 2 bottom) + horizontal (0 left, 1 centre, 2 right) + 1,
//   so 1 is top left, 4 middle left, 5 middle centre, 6 middle right, 7 bottom left;
// - border mask bits: 1 left, 2 top, 4 right, 8 bottom edge of the range, 16 the inner vertical lines,
//   32 the inner horizontal lines of the range;
// - a new column is 312 wide, a new row 59 high; new cells are empty, in 宋体 at size 30, alignment 4,
//   black on no background, without borders;
// - inserting or deleting rows or columns moves the cells with their formats and borders, the heights or
//   widths and the merged ranges; a merged range that the insertion cuts through grows, one that the
//   deletion cuts shrinks, one that shrinks to a single cell is no longer merged.

#include <QByteArray>
#include <QString>
#include <QVector>

#include <array>
#include <optional>

struct GridRange {
    int row = 1;
    int column = 1;
    int rows = 1;
    int columns = 1;

    int last_row() const { return row + rows - 1; }
    int last_column() const { return column + columns - 1; }
    bool contains(int r, int c) const { return r >= row && r <= last_row() && c >= column && c <= last_column(); }
    friend bool operator==(const GridRange&, const GridRange&) = default;
};

namespace border_mask {
inline constexpr int left = 1;
inline constexpr int top = 2;
inline constexpr int right = 4;
inline constexpr int bottom = 8;
inline constexpr int inner_vertical = 16;
inline constexpr int inner_horizontal = 32;
inline constexpr int all = 63;
} // namespace border_mask

// The alignment code of a vertical (0 top, 1 middle, 2 bottom) and a horizontal (0 left, 1 centre,
// 2 right) position.
constexpr int alignment_code(int vertical, int horizontal)
{
    return 3 * vertical + horizontal + 1;
}

// How the page layout treats a row below the heading rows: a body row (data or closing row) counts
// against the rows per page; a footer row closes its page when a body row follows it; a trailing row
// (the remark block) only has to fit.
enum class GridRowRole { Body, Footer, Trailing };

struct GridCell {
    QString text;
    QString font_name = QStringLiteral("宋体");
    int font_size = 30;
    bool bold = false;
    quint32 text_colour = 0;
    bool has_background = false;
    quint32 background = 0x00FFFFFF;
    int alignment = 4;
    int borders = 0; // the cell's own edges: 1 left, 2 top, 4 right, 8 bottom
};

// Paper codes 0 to 7, in the order of the paper list of the print settings: A3, A4, A5, B4, B5, 四开,
// 十六开, 三十二开.
inline constexpr int paper_code_count = 8;
// Width and height of a paper in portrait, in tenths of a millimetre; an unknown code gives A4.
std::array<int, 2> paper_size(int paper_code);

// The grid's print settings, 19 values in this order. Loading a table resets them to A4, portrait,
// margins 100, no page number, rows per page 0, scale 100.
struct GridPrintSettings {
    qint32 paper = 1;
    qint32 orientation = 0; // 0 portrait, 1 landscape
    qint32 left_margin = 100;
    qint32 top_margin = 100;
    qint32 right_margin = 100;
    qint32 bottom_margin = 100;
    qint32 page_number_position = 0; // 0 none, 1 top left, 2 top centre, 3 top right, 4-6 bottom ditto
    std::array<qint32, 3> fields_8_to_10{};
    QString field_11;
    std::array<qint32, 6> fields_12_to_17{};
    qint32 rows_per_page = 0; // 0 automatic; otherwise |value| body rows per page
    qint32 scale = 100;       // percent; -1 fits the table to the printable width
    friend bool operator==(const GridPrintSettings&, const GridPrintSettings&) = default;
};

class ReportGrid {
public:
    ReportGrid();

    // The data source's provider and the view's binding; kept as the grid's state only.
    void set_provider(const QString& name) { provider_ = name; }
    QString provider() const { return provider_; }
    void bind_view(const QString& data_source) { bound_source_ = data_source; }
    void unbind_view() { bound_source_.clear(); }
    QString bound_source() const { return bound_source_; }

    // Replaces the table by the one in `bytes` (the table format of table_template.h) and resets the print
    // settings, merges, borders and heading rows. On a malformed table nothing changes and false is
    // returned.
    bool load_table(const QByteArray& bytes);

    int row_count() const { return int(rows_.size()); }
    int column_count() const { return columns_; }

    void insert_columns(int position, int count);
    void delete_columns(int position, int count);
    void append_rows(int count);
    // One new row that takes `position` (1 to row count + 1).
    void insert_row(int position);
    void delete_rows(int position, int count);

    void set_cell_text(int row, int column, const QString& text);
    QString cell_text(int row, int column) const;
    const GridCell& cell(int row, int column) const;

    void set_column_width(int first_column, int count, int width);
    int column_width(int column) const;
    // Sum of the widths of every column.
    int table_width() const;
    void set_row_height(int first_row, int count, int height);
    int row_height(int row) const;

    void set_font_name(const GridRange& range, const QString& name);
    void set_font_size(const GridRange& range, int size);
    void set_bold(const GridRange& range, bool bold);
    void set_text_colour(const GridRange& range, quint32 colour);
    void set_background(const GridRange& range, quint32 colour);
    void set_alignment(const GridRange& range, int code);
    int font_size(int row, int column) const;

    // The range becomes one cell showing the text and format of its first cell; merges it overlaps are
    // dissolved. A single cell is not merged.
    void merge(const GridRange& range);
    const QVector<GridRange>& merges() const { return merges_; }
    // The merged range that holds the cell, if any.
    std::optional<GridRange> merge_at(int row, int column) const;

    void set_borders(const GridRange& range, int mask);
    void remove_borders(const GridRange& range, int mask);
    // Whether a line is drawn on that side of the cell: its own edge or the facing edge of its neighbour.
    bool has_line_left(int row, int column) const;
    bool has_line_top(int row, int column) const;
    bool has_line_right(int row, int column) const;
    bool has_line_bottom(int row, int column) const;

    void set_heading_rows(int count) { heading_rows_ = count; }
    int heading_rows() const { return heading_rows_; }

    void set_row_role(int row, GridRowRole role);
    GridRowRole row_role(int row) const;

    GridPrintSettings print_settings() const { return settings_; }
    void apply_print_settings(const GridPrintSettings& settings) { settings_ = settings; }
    // Paper width and height for the current paper and orientation.
    int paper_width() const;
    int paper_height() const;
    // Printable width and height: the paper less the margins.
    int page_width() const;
    int page_height() const;

private:
    struct Row {
        QVector<GridCell> cells;
        int height = 59;
        GridRowRole role = GridRowRole::Body;
    };

    bool valid_cell(int row, int column) const;
    std::optional<GridRange> clipped(const GridRange& range) const;
    template <typename Change> void for_each_cell(const GridRange& range, Change change);
    Row new_row() const;
    void change_borders(const GridRange& range, int mask, bool set);
    void rebuild_merge_index() const;

    QString provider_;
    QString bound_source_;
    QVector<Row> rows_;
    QVector<int> widths_;
    int columns_ = 0;
    QVector<GridRange> merges_;
    int heading_rows_ = 0;
    GridPrintSettings settings_;

    // For each row, the positions in merges_ of the ranges that cover it; rebuilt when stale.
    mutable QVector<QVector<int>> merge_index_;
    mutable bool merge_index_stale_ = true;
};
