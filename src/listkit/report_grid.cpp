/*
 * Stores a table as a list of rows of cells, and edits cells, column widths and merged ranges
 * together so that they keep describing the same table. Structural edits check or cut their
 * position and count first, then change the storage, shift the merged ranges and mark the merge
 * index stale; merge_at rebuilds that index when it is next needed. Format and border changes go
 * through clipped, which cuts a range to the existing cells before a loop visits them. Callers
 * count from 1 while the containers count from 0, hence the "- 1" at each access.
 */
#include "listkit/report_grid.h"

#include "listkit/table_template.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int new_column_width = 312;
constexpr int new_row_height = 59;

// Portrait sizes in tenths of a millimetre, in the order of the paper codes.
constexpr std::array<std::array<int, 2>, paper_code_count> paper_sizes = {{
    {2970, 4200}, // A3
    {2100, 2970}, // A4
    {1480, 2100}, // A5
    {2500, 3540}, // B4
    {1820, 2570}, // B5
    {2150, 2750}, // 四开
    {1460, 2150}, // 十六开
    {970, 1510},  // 三十二开
}};

// Moves a range along one axis for an insertion of `count` lines before `position`: a range at or after
// the position moves, one that the position cuts through grows.
void insert_into(int& first, int& length, int position, int count)
{
    if (first >= position)
        first += count;
    else if (first + length - 1 >= position)
        length += count;
}

// The part of a range that is left on one axis when lines `position` .. `position + count - 1` go.
void delete_from(int& first, int& length, int position, int count)
{
    const int last = first + length - 1;
    const int delete_last = position + count - 1;
    const int before = std::max(0, std::min(last, position - 1) - first + 1);
    const int after = std::max(0, last - std::max(first, delete_last + 1) + 1);
    const int new_first = first < position ? first : std::max(position, first - count);
    length = before + after;
    first = new_first;
}

} // namespace

std::array<int, 2> paper_size(int paper_code)
{
    if (paper_code < 0 || paper_code >= paper_code_count)
        return paper_sizes[1];
    return paper_sizes[size_t(paper_code)];
}

ReportGrid::ReportGrid() = default;

bool ReportGrid::load_table(const QByteArray& bytes)
{
    // The whole table is parsed before any member is touched, which is what keeps the old grid
    // intact on failure. The provider and the bound source are not reset by a successful load
    // either.
    const std::optional<TableTemplateData> table = read_table_template(bytes);
    if (!table)
        return false;
    rows_.clear();
    columns_ = table->columns;
    widths_ = table->column_widths;
    for (int r = 0; r < table->rows; ++r) {
        Row row;
        row.height = table->row_heights.at(r);
        for (int c = 0; c < table->columns; ++c) {
            // The source cells lie row after row in one list: with 5 columns, zero-based row 2 and
            // column 3 is entry 13.
            const TableTemplateCell& source = table->cells.at(r * table->columns + c);
            GridCell cell;
            cell.font_name = source.font_name;
            // Rounds to the nearest grid unit, so 9 points (29.7) become 30 and 10.5 points
            // (34.65) become 35.
            cell.font_size = int(std::lround(source.font_points * 3.3));
            cell.alignment = source.alignment;
            row.cells << cell;
        }
        rows_ << row;
    }
    merges_.clear();
    heading_rows_ = 0;
    settings_ = GridPrintSettings();
    merge_index_stale_ = true;
    return true;
}

// Gives the row exactly columns_ default cells. Valid_cell checks a column against columns_ alone,
// so a row with fewer cells would be indexed past its end.
ReportGrid::Row ReportGrid::new_row() const
{
    Row row;
    row.height = new_row_height;
    row.cells.resize(columns_);
    return row;
}

void ReportGrid::insert_columns(int position, int count)
{
    // Position columns_ + 1 is allowed and appends behind the last column. Without rows the widths
    // and the column count still grow, so columns can be set up first and rows appended later.
    if (count <= 0 || position < 1 || position > columns_ + 1)
        return;
    for (Row& row : rows_)
        row.cells.insert(position - 1, count, GridCell());
    widths_.insert(position - 1, count, new_column_width);
    columns_ += count;
    for (GridRange& range : merges_)
        insert_into(range.column, range.columns, position, count);
    merge_index_stale_ = true;
}

void ReportGrid::delete_columns(int position, int count)
{
    if (position < 1 || position > columns_)
        return;
    // Cuts the count to the columns that exist from position on: with 6 columns, position 5 and
    // count 9, it becomes 2. The test for a count of zero or less comes after this and covers
    // negative arguments too.
    count = std::min(count, columns_ - position + 1);
    if (count <= 0)
        return;
    for (Row& row : rows_)
        row.cells.remove(position - 1, count);
    widths_.remove(position - 1, count);
    columns_ -= count;
    QVector<GridRange> kept;
    for (GridRange range : merges_) {
        delete_from(range.column, range.columns, position, count);
        // A range whose columns are all deleted has 0 columns left and is dropped, as is one
        // reduced to a single cell. A 2 by 3 range cut to one column stays merged as 2 by 1.
        if (range.columns >= 1 && range.rows * range.columns > 1)
            kept << range;
    }
    merges_ = kept;
    merge_index_stale_ = true;
}

void ReportGrid::append_rows(int count)
{
    for (int i = 0; i < count; ++i)
        rows_ << new_row();
    merge_index_stale_ = true;
}

void ReportGrid::insert_row(int position)
{
    // Position row_count() + 1 adds the row at the end; no merged range can reach that far, so
    // none changes.
    if (position < 1 || position > row_count() + 1)
        return;
    rows_.insert(position - 1, new_row());
    for (GridRange& range : merges_)
        insert_into(range.row, range.rows, position, 1);
    merge_index_stale_ = true;
}

void ReportGrid::delete_rows(int position, int count)
{
    if (position < 1 || position > row_count())
        return;
    count = std::min(count, row_count() - position + 1);
    if (count <= 0)
        return;
    rows_.remove(position - 1, count);
    QVector<GridRange> kept;
    for (GridRange range : merges_) {
        delete_from(range.row, range.rows, position, count);
        if (range.rows >= 1 && range.rows * range.columns > 1)
            kept << range;
    }
    merges_ = kept;
    merge_index_stale_ = true;
}

bool ReportGrid::valid_cell(int row, int column) const
{
    return row >= 1 && row <= row_count() && column >= 1 && column <= columns_;
}

void ReportGrid::set_cell_text(int row, int column, const QString& text)
{
    if (valid_cell(row, column))
        rows_[row - 1].cells[column - 1].text = text;
}

QString ReportGrid::cell_text(int row, int column) const
{
    return valid_cell(row, column) ? rows_.at(row - 1).cells.at(column - 1).text : QString();
}

// The returned reference points into the grid's storage and must not be kept across a change to
// the grid. Outside the grid it refers to one shared default cell, so callers get default
// formatting and no borders.
const GridCell& ReportGrid::cell(int row, int column) const
{
    static const GridCell none;
    return valid_cell(row, column) ? rows_.at(row - 1).cells.at(column - 1) : none;
}

void ReportGrid::set_column_width(int first_column, int count, int width)
{
    // The end is measured from the first column as passed, not from the clipped start: first
    // column -1 with count 4 covers -1 to 2 and so sets columns 1 and 2. The row height loop works
    // the same way.
    for (int c = std::max(1, first_column); c < first_column + count && c <= columns_; ++c)
        widths_[c - 1] = width;
}

int ReportGrid::column_width(int column) const
{
    return column >= 1 && column <= columns_ ? widths_.at(column - 1) : 0;
}

int ReportGrid::table_width() const
{
    int sum = 0;
    for (int width : widths_)
        sum += width;
    return sum;
}

void ReportGrid::set_row_height(int first_row, int count, int height)
{
    for (int r = std::max(1, first_row); r < first_row + count && r <= row_count(); ++r)
        rows_[r - 1].height = height;
}

int ReportGrid::row_height(int row) const
{
    return row >= 1 && row <= row_count() ? rows_.at(row - 1).height : 0;
}

// Returns the part of the range inside the grid, or nothing if no cell is left. In a grid of 5
// rows, a range of 10 rows from row 4 is cut to 2 rows. A range with zero or negative rows or
// columns ends before it starts and also yields nothing.
std::optional<GridRange> ReportGrid::clipped(const GridRange& range) const
{
    const int first_row = std::max(1, range.row);
    const int first_column = std::max(1, range.column);
    const int last_row = std::min(row_count(), range.last_row());
    const int last_column = std::min(columns_, range.last_column());
    if (first_row > last_row || first_column > last_column)
        return std::nullopt;
    return GridRange{first_row, first_column, last_row - first_row + 1, last_column - first_column + 1};
}

template <typename Change> void ReportGrid::for_each_cell(const GridRange& range, Change change)
{
    const std::optional<GridRange> area = clipped(range);
    if (!area)
        return;
    for (int r = area->row; r <= area->last_row(); ++r) {
        QVector<GridCell>& cells = rows_[r - 1].cells;
        for (int c = area->column; c <= area->last_column(); ++c)
            change(cells[c - 1]);
    }
}

void ReportGrid::set_font_name(const GridRange& range, const QString& name)
{
    for_each_cell(range, [&](GridCell& cell) { cell.font_name = name; });
}

void ReportGrid::set_font_size(const GridRange& range, int size)
{
    for_each_cell(range, [&](GridCell& cell) { cell.font_size = size; });
}

void ReportGrid::set_bold(const GridRange& range, bool bold)
{
    for_each_cell(range, [&](GridCell& cell) { cell.bold = bold; });
}

void ReportGrid::set_text_colour(const GridRange& range, quint32 colour)
{
    // Drops the high byte, so 0xFF0000FF is stored as 0x000000FF, plain red.
    for_each_cell(range, [&](GridCell& cell) { cell.text_colour = colour & 0x00FFFFFFu; });
}

void ReportGrid::set_background(const GridRange& range, quint32 colour)
{
    for_each_cell(range, [&](GridCell& cell) {
        // White is the default background value, so a separate flag has to tell a cell painted
        // white from one without a background.
        cell.has_background = true;
        cell.background = colour & 0x00FFFFFFu;
    });
}

void ReportGrid::set_alignment(const GridRange& range, int code)
{
    for_each_cell(range, [&](GridCell& cell) { cell.alignment = code; });
}

int ReportGrid::font_size(int row, int column) const
{
    return cell(row, column).font_size;
}

void ReportGrid::merge(const GridRange& range)
{
    const std::optional<GridRange> area = clipped(range);
    // The size is tested after clipping, so a larger range of which only one cell lies in the grid
    // is not merged and leaves existing merges as they are.
    if (!area || area->rows * area->columns < 2)
        return;
    QVector<GridRange> kept;
    for (const GridRange& existing : merges_) {
        // Two ranges overlap only if they share a line on both axes. Rows 1 to 2 and rows 3 to 4
        // merely touch, so both merges stay. Dropping every overlapping range keeps the merges
        // disjoint, and merge_at can therefore stop at its first hit.
        const bool overlaps = existing.row <= area->last_row() && area->row <= existing.last_row()
            && existing.column <= area->last_column() && area->column <= existing.last_column();
        if (!overlaps)
            kept << existing;
    }
    kept << *area;
    merges_ = kept;
    merge_index_stale_ = true;
}

// Lists each merge under every row it covers, so that merge_at searches one row's merges instead
// of all of them. The entries are positions in merges_, so any change to the order or content of
// merges_, or to the row count, must set the stale flag.
void ReportGrid::rebuild_merge_index() const
{
    merge_index_ = QVector<QVector<int>>(row_count());
    for (int i = 0; i < merges_.size(); ++i) {
        const GridRange& range = merges_.at(i);
        for (int r = std::max(1, range.row); r <= range.last_row() && r <= row_count(); ++r)
            merge_index_[r - 1] << i;
    }
    merge_index_stale_ = false;
}

std::optional<GridRange> ReportGrid::merge_at(int row, int column) const
{
    if (!valid_cell(row, column) || merges_.isEmpty())
        return std::nullopt;
    // This const method may rewrite the mutable index here, so simultaneous calls on one grid need
    // a lock outside.
    if (merge_index_stale_)
        rebuild_merge_index();
    for (int i : merge_index_.at(row - 1)) {
        if (merges_.at(i).contains(row, column))
            return merges_.at(i);
    }
    return std::nullopt;
}

void ReportGrid::change_borders(const GridRange& range, int mask, bool set)
{
    const std::optional<GridRange> area = clipped(range);
    if (!area)
        return;
    for (int r = area->row; r <= area->last_row(); ++r) {
        QVector<GridCell>& cells = rows_[r - 1].cells;
        for (int c = area->column; c <= area->last_column(); ++c) {
            int edges = 0;
            // An edge on the rim of the range follows the outer bit, an edge inside it the inner
            // bit. In a 2 by 2 range, mask 15 gives the top left cell 3 and the bottom right cell
            // 12. Mask 16 gives the left cells 4 and the right cells 1, so an inner line is
            // recorded on both of its sides. In a range one column wide, bit 16 has no effect.
            if (c == area->column ? mask & border_mask::left : mask & border_mask::inner_vertical)
                edges |= border_mask::left;
            if (c == area->last_column() ? mask & border_mask::right : mask & border_mask::inner_vertical)
                edges |= border_mask::right;
            if (r == area->row ? mask & border_mask::top : mask & border_mask::inner_horizontal)
                edges |= border_mask::top;
            if (r == area->last_row() ? mask & border_mask::bottom : mask & border_mask::inner_horizontal)
                edges |= border_mask::bottom;
            int& borders = cells[c - 1].borders;
            // Only the selected edges change; the others keep their state. Cells outside the range
            // are not touched, so after a removal the has_line methods still report a line that an
            // outside neighbour holds on its facing edge.
            borders = set ? borders | edges : borders & ~edges;
        }
    }
}

void ReportGrid::set_borders(const GridRange& range, int mask)
{
    change_borders(range, mask, true);
}

void ReportGrid::remove_borders(const GridRange& range, int mask)
{
    change_borders(range, mask, false);
}

bool ReportGrid::has_line_left(int row, int column) const
{
    return (cell(row, column).borders & border_mask::left)
        || (column > 1 && (cell(row, column - 1).borders & border_mask::right));
}

bool ReportGrid::has_line_right(int row, int column) const
{
    return (cell(row, column).borders & border_mask::right)
        || (column < columns_ && (cell(row, column + 1).borders & border_mask::left));
}

bool ReportGrid::has_line_top(int row, int column) const
{
    return (cell(row, column).borders & border_mask::top)
        || (row > 1 && (cell(row - 1, column).borders & border_mask::bottom));
}

bool ReportGrid::has_line_bottom(int row, int column) const
{
    return (cell(row, column).borders & border_mask::bottom)
        || (row < row_count() && (cell(row + 1, column).borders & border_mask::top));
}

void ReportGrid::set_row_role(int row, GridRowRole role)
{
    if (row >= 1 && row <= row_count())
        rows_[row - 1].role = role;
}

GridRowRole ReportGrid::row_role(int row) const
{
    return row >= 1 && row <= row_count() ? rows_.at(row - 1).role : GridRowRole::Body;
}

int ReportGrid::paper_width() const
{
    const std::array<int, 2> size = paper_size(settings_.paper);
    // Only orientation 1 swaps the sides, making A4 2970 wide; any other value counts as portrait.
    return settings_.orientation == 1 ? size[1] : size[0];
}

int ReportGrid::paper_height() const
{
    const std::array<int, 2> size = paper_size(settings_.paper);
    return settings_.orientation == 1 ? size[0] : size[1];
}

int ReportGrid::page_width() const
{
    // A4 portrait with margins of 100 leaves 1900. The result is not held at zero, so margins
    // wider than the paper give a negative width.
    return paper_width() - settings_.left_margin - settings_.right_margin;
}

int ReportGrid::page_height() const
{
    return paper_height() - settings_.top_margin - settings_.bottom_margin;
}
