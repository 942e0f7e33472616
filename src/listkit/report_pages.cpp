/*
 * Splits a report grid into pages and draws them, with the same page painter behind images, PDF
 * files and paged devices. layout_report settles paper, table scale and the grid rows of each
 * page; PageGeometry turns one such row list into positions, blocks and row neighbours, which cell
 * painting and border lines both read. The layout stores row numbers and no cell content, so a
 * page has to be drawn with the grid it was laid out from. Lengths are tenths of a millimetre; the
 * entry points scale their painter to device dots, and paint_report_page adds margins and table
 * factor.
 */
#include "listkit/report_pages.h"

#include "listkit/report_lines.h"
#include "platform/fonts.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Font sizes of the grid count in this unit: size 33 is 10 points, which report_font turns into 35
// tenths of a millimetre.
constexpr double points_per_grid_unit = 1.0 / 3.3;
constexpr double tenth_mm_per_point = 254.0 / 72.0;
constexpr int cell_padding = 8;     // tenths of a millimetre between a cell's edge and its text
constexpr double line_width = 2.0;  // tenths of a millimetre
constexpr int page_number_size = 30; // grid units

// Red sits in the lowest byte and the top byte is ignored: 0x00FF8000 gives red 0, green 128, blue
// 255.
QColor colour_of(quint32 bbggrr)
{
    return QColor(int(bbggrr & 0xFF), int((bbggrr >> 8) & 0xFF), int((bbggrr >> 16) & 0xFF));
}

// Codes 1 to 9 run left to right, then top to bottom: 6 gives column 5 % 3 = 2 (right) and row 5 /
// 3 = 1 (middle). A code outside the range counts as 4, left and vertically centred.
Qt::Alignment qt_alignment(int code)
{
    if (code < 1 || code > 9)
        code = 4;
    static const Qt::Alignment horizontal[3] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    static const Qt::Alignment vertical[3] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
    return horizontal[(code - 1) % 3] | vertical[(code - 1) / 3];
}

// A font of the grid's name and size, sized in the painter's unit (tenths of a millimetre).
QFont report_font(const QString& name, int size, bool bold)
{
    QFont font = mapped_font(name, -1, bold);
    const double points = std::max(1, size) * points_per_grid_unit;
    // A pixel size follows the painter's scaling, where a point size would also depend on the
    // device's resolution. Both lower bounds keep it at 1 or more, since Qt rejects a pixel size
    // of zero.
    font.setPixelSize(std::max(1, int(std::lround(points * tenth_mm_per_point))));
    return font;
}

// The last row of the block that starts at `row`: rows that a merged range spans stay together.
int block_end(const ReportGrid& grid, int row)
{
    int end = row;
    // The end moves while the loop runs, so rows pulled in by one range are searched for further
    // ranges. With ranges over rows 5-6 and 6-8 in different columns, a block starting at 5 grows
    // to 6 and then to 8.
    for (int r = row; r <= end; ++r) {
        for (int c = 1; c <= grid.column_count(); ++c) {
            if (const std::optional<GridRange> range = grid.merge_at(r, c))
                end = std::max(end, range->last_row());
        }
    }
    // A range may reach past the last grid row; the cap keeps such rows out of the page lists.
    return std::min(end, grid.row_count());
}

// Axis-parallel segments sorted along their line and joined where one ends at the next one's start (or
// overlaps it); each shared edge is kept once.
QVector<QLineF> joined_lines(QVector<QLineF> segments, bool vertical)
{
    auto along = [vertical](const QPointF& point) { return vertical ? point.y() : point.x(); };
    auto across = [vertical](const QPointF& point) { return vertical ? point.x() : point.y(); };
    // Joining looks only at the last kept segment, so segments of one line must be neighbours and
    // in order of their start.
    std::sort(segments.begin(), segments.end(), [&](const QLineF& a, const QLineF& b) {
        if (across(a.p1()) != across(b.p1()))
            return across(a.p1()) < across(b.p1());
        return along(a.p1()) < along(b.p1());
    });
    QVector<QLineF> joined;
    for (const QLineF& segment : segments) {
        if (!joined.isEmpty()) {
            QLineF& last = joined.last();
            // Segments join only when they lie on exactly the same coordinate, with no tolerance.
            // On one line, 0-50, 50-120 and 80-100 become 0-120: the second extends the first, the
            // third is swallowed without pulling the end back.
            if (across(last.p1()) == across(segment.p1()) && along(segment.p1()) <= along(last.p2())) {
                if (along(segment.p2()) > along(last.p2()))
                    last.setP2(segment.p2());
                continue;
            }
        }
        joined << segment;
    }
    return joined;
}

// A spread line: its parts at their places between the edges of `rect`, each clipped to the rect.
void draw_spread_line(QPainter& painter, const QRectF& rect, Qt::Alignment vertical, const QString& text)
{
    const QStringList parts = text.split(line_part_separator);
    // Measured with the font set on the painter, so the caller must set the cell's font first.
    const QFontMetricsF metrics(painter.font(), painter.device());
    QVector<double> widths;
    for (const QString& part : parts)
        widths << metrics.horizontalAdvance(part);
    const QVector<double> lefts = spread_part_lefts(widths, rect.left(), rect.right());
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        // A part may use the room up to the right edge; one that starts beyond that edge gets
        // width 0 instead of a negative one.
        const QRectF place(lefts.at(i), rect.top(), std::max(0.0, rect.right() - lefts.at(i)), rect.height());
        painter.drawText(place, int(Qt::AlignLeft | vertical) | Qt::TextSingleLine, parts.at(i));
    }
    painter.restore();
}

} // namespace

ReportLayout layout_report(const ReportGrid& grid)
{
    const GridPrintSettings settings = grid.print_settings();
    ReportLayout layout;
    layout.paper_width = grid.paper_width();
    layout.paper_height = grid.paper_height();
    layout.orientation = settings.orientation == 1 ? 1 : 0;
    layout.left_margin = settings.left_margin;
    layout.top_margin = settings.top_margin;
    layout.right_margin = settings.right_margin;
    layout.bottom_margin = settings.bottom_margin;
    layout.page_number_position = settings.page_number_position;
    layout.table_width = grid.table_width();
    // Scale -1 only ever shrinks: a table 2500 wide on a page width of 1900 gets 0.76, a narrower
    // one keeps 1.0. The floor of 0.01 keeps the division by the factor below valid. Zero or
    // another negative scale leaves the default of 1.0.
    if (settings.scale == -1)
        layout.factor = layout.table_width > grid.page_width() && layout.table_width > 0
            ? std::max(0.01, double(grid.page_width()) / layout.table_width)
            : 1.0;
    else if (settings.scale > 0)
        layout.factor = settings.scale / 100.0;

    const int rows = grid.row_count();
    const int headings = std::clamp(grid.heading_rows(), 0, rows);
    ReportPage heading_page;
    double heading_height = 0;
    for (int r = 1; r <= headings; ++r) {
        heading_page.rows << r;
        heading_height += grid.row_height(r);
    }
    // Room for body rows in table units: at factor 0.5 a page height of 2600 holds 5200 of table,
    // less the heading rows. Since the headings are taken off here, `used` must not count them.
    const double capacity = grid.page_height() / layout.factor - heading_height;
    const int per_page = std::abs(settings.rows_per_page);

    ReportPage page = heading_page;
    bool page_has_rows = false;
    double used = 0;
    int body_rows = 0;
    GridRowRole last_role = GridRowRole::Body;
    // Advances by whole blocks, so a merged range among these rows is never split between pages.
    for (int r = headings + 1; r <= rows;) {
        const int end = block_end(grid, r);
        double height = 0;
        int body_in_block = 0;
        for (int k = r; k <= end; ++k) {
            height += grid.row_height(k);
            body_in_block += grid.row_role(k) == GridRowRole::Body ? 1 : 0;
        }
        const bool body = grid.row_role(r) == GridRowRole::Body;
        // A page that holds only headings is never closed. A block higher than the capacity is
        // therefore placed anyway, instead of leaving an empty page before it.
        if (page_has_rows) {
            // Only a block that starts with a body row can end a full page, so a footer row after
            // the last permitted body row stays with it if it fits. The count can overshoot: with
            // 10 per page, 9 rows followed by a block of 3 give 12.
            const bool full = per_page > 0 && body && body_rows >= per_page;
            const bool after_footer = last_role == GridRowRole::Footer && body;
            const bool overflow = used + height > capacity;
            if (full || after_footer || overflow) {
                layout.pages << page;
                page = heading_page;
                page_has_rows = false;
                used = 0;
                body_rows = 0;
            }
        }
        for (int k = r; k <= end; ++k)
            page.rows << k;
        page_has_rows = true;
        used += height;
        body_rows += body_in_block;
        // Taken from the block's last row, as that is the row the next block follows.
        last_role = grid.row_role(end);
        r = end + 1;
    }
    // Added unconditionally, so a grid with nothing below its headings still yields one page.
    layout.pages << page;
    return layout;
}

QString page_number_text(int page_number)
{
    return QStringLiteral("第 ") + QString::number(page_number) + QStringLiteral(" 页");
}

namespace {

// Where the rows and columns of one page stand, in tenths of a millimetre from the table's top-left
// corner, and its blocks: each single cell, and each merged range once at its first cell.
struct PageGeometry {
    PageGeometry(const ReportGrid& grid, const ReportPage& page) : grid(grid)
    {
        const int columns = grid.column_count();
        // Column edges: x[0] stays 0 and column c lies between x[c - 1] and x[c].
        x.resize(columns + 1);
        for (int c = 1; c <= columns; ++c)
            x[c] = x[c - 1] + grid.column_width(c);
        double y = 0;
        // Keyed by grid row because a page's rows need not be consecutive: with 3 heading rows and
        // a page starting at row 24, the row above 24 is 3, not 23.
        for (qsizetype i = 0; i < page.rows.size(); ++i) {
            const int row = page.rows.at(i);
            top.insert(row, y);
            y += grid.row_height(row);
            above.insert(row, i > 0 ? page.rows.at(i - 1) : 0);
            below.insert(row, i + 1 < page.rows.size() ? page.rows.at(i + 1) : 0);
        }
        for (int row : page.rows) {
            for (int c = 1; c <= columns; ++c) {
                const std::optional<GridRange> merged = grid.merge_at(row, c);
                if (!merged) {
                    blocks << GridRange{row, c, 1, 1};
                } else if (merged->row == row && merged->column == c) {
                    // The range's other cells match neither branch and add nothing. It is cut at
                    // the grid's end: 4 rows from row 9 in a 10-row grid become 2.
                    GridRange range = *merged;
                    range.rows = std::min(range.rows, grid.row_count() - range.row + 1);
                    blocks << range;
                }
            }
        }
    }

    QRectF rect(const GridRange& range) const
    {
        const double left = x[range.column - 1];
        const double right = x[range.last_column()];
        // Table units from the table's corner, before margins and factor. If the last row is not
        // on this page, its top falls back to the range's own top.
        const double upper = top.value(range.row);
        const double lower = top.value(range.last_row(), upper) + grid.row_height(range.last_row());
        return QRectF(left, upper, right - left, lower - upper);
    }

    // The horizontal lines go by the rows as they meet on this page, not in the grid: the first row
    // after the heading rows meets the column titles, and the last row of a page meets nothing below
    // it, so a row that starts the next page draws no line under the footer that ends this one.
    bool line_top(int row, int column) const
    {
        // Either of the two touching cells can ask for the line. Grid rows start at 1, so 0 can
        // stand for no neighbour.
        const int neighbour = above.value(row);
        return (grid.cell(row, column).borders & border_mask::top)
            || (neighbour > 0 && (grid.cell(neighbour, column).borders & border_mask::bottom));
    }
    bool line_bottom(int row, int column) const
    {
        const int neighbour = below.value(row);
        return (grid.cell(row, column).borders & border_mask::bottom)
            || (neighbour > 0 && (grid.cell(neighbour, column).borders & border_mask::top));
    }

    // Held by reference, so the geometry must not outlive the grid.
    const ReportGrid& grid;
    QVector<double> x;
    QHash<int, double> top;
    QHash<int, int> above; // the row above each row on this page, 0 for none
    QHash<int, int> below; // the row below it, 0 for none
    QVector<GridRange> blocks;
};

// The border lines of a page, shared edges once, joined where they continue.
QVector<QLineF> page_lines(const PageGeometry& geometry)
{
    const ReportGrid& grid = geometry.grid;
    QVector<QLineF> horizontal;
    QVector<QLineF> vertical;
    for (const GridRange& block : geometry.blocks) {
        const QRectF rect = geometry.rect(block);
        // Edges are tested row by row and column by column, since each cell of a merged range has
        // its own borders. Only the outer edges are tested, so no line crosses the inside of a
        // block.
        for (int r = block.row; r <= block.last_row(); ++r) {
            const double upper = geometry.top.value(r, rect.top());
            const double lower = upper + grid.row_height(r);
            // Columns adjoin alike on every page, so these lines can come from the grid itself;
            // only the horizontal ones need the page's neighbours.
            if (grid.has_line_left(r, block.column))
                vertical << QLineF(rect.left(), upper, rect.left(), lower);
            if (grid.has_line_right(r, block.last_column()))
                vertical << QLineF(rect.right(), upper, rect.right(), lower);
        }
        for (int c = block.column; c <= block.last_column(); ++c) {
            if (geometry.line_top(block.row, c))
                horizontal << QLineF(geometry.x[c - 1], rect.top(), geometry.x[c], rect.top());
            if (geometry.line_bottom(block.last_row(), c))
                horizontal << QLineF(geometry.x[c - 1], rect.bottom(), geometry.x[c], rect.bottom());
        }
    }
    // Two neighbouring cells both report their shared edge; joining drops the duplicate.
    QVector<QLineF> lines = joined_lines(horizontal, false);
    lines += joined_lines(vertical, true);
    return lines;
}

} // namespace

QVector<QLineF> report_page_lines(const ReportGrid& grid, const ReportLayout& layout, int page_index)
{
    if (page_index < 0 || page_index >= layout.pages.size())
        return {};
    return page_lines(PageGeometry(grid, layout.pages.at(page_index)));
}

void paint_report_page(QPainter& painter, const ReportGrid& grid, const ReportLayout& layout, int page_index)
{
    if (page_index < 0 || page_index >= layout.pages.size())
        return;
    const PageGeometry geometry(grid, layout.pages.at(page_index));

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    // Translating before scaling keeps the margins at paper size; the other way round they would
    // shrink with the table.
    painter.translate(layout.left_margin, layout.top_margin);
    painter.scale(layout.factor, layout.factor);

    // Fonts and pens change only where the cells' formats do.
    QString font_name;
    int font_size = -1;
    bool font_bold = false;
    // Differs from every three-byte colour, white 0x00FFFFFF included, so the first such text sets
    // the pen.
    quint32 pen_colour = 0xFFFFFFFFu;
    for (const GridRange& block : geometry.blocks) {
        const GridCell& cell = grid.cell(block.row, block.column);
        const QRectF rect = geometry.rect(block);
        if (cell.has_background)
            painter.fillRect(rect, colour_of(cell.background));
        // Up to 16 tenths of a millimetre the padding takes the whole width, so only the
        // background is painted.
        if (cell.text.isEmpty() || rect.width() <= 2 * cell_padding)
            continue;
        if (cell.font_size != font_size || cell.bold != font_bold || cell.font_name != font_name) {
            font_name = cell.font_name;
            font_size = cell.font_size;
            font_bold = cell.bold;
            painter.setFont(report_font(font_name, font_size, font_bold));
        }
        if (cell.text_colour != pen_colour) {
            pen_colour = cell.text_colour;
            painter.setPen(colour_of(pen_colour));
        }
        const QRectF text_rect = rect.adjusted(cell_padding, 0, -cell_padding, 0);
        // The places between the edges come from the parts themselves, so only the vertical half
        // of the alignment is used.
        if (cell.text.contains(line_part_separator)) {
            draw_spread_line(painter, text_rect, qt_alignment(cell.alignment) & Qt::AlignVertical_Mask, cell.text);
            continue;
        }
        int flags = int(qt_alignment(cell.alignment));
        // Only a block of several rows wraps its text; in a single row, line breaks count as
        // spaces.
        flags |= block.rows > 1 ? int(Qt::TextWordWrap) : int(Qt::TextSingleLine);
        painter.drawText(text_rect, flags, cell.text);
    }

    // The border lines, drawn in one call.
    QPen pen(Qt::black);
    pen.setWidthF(line_width);
    painter.setPen(pen);
    // Must follow all blocks: a line is centred on the cell edge, and a neighbour's background
    // painted later would cover half of it.
    painter.drawLines(page_lines(geometry));
    painter.restore();

    const int position = layout.page_number_position;
    // Painted after the restore, so the number keeps its place and size whatever the table factor.
    // Position 5 gives the bottom band and (5 - 1) % 3 = 1, centred; a position outside 1 to 6
    // writes nothing.
    if (position >= 1 && position <= 6) {
        const double left = layout.left_margin;
        const double right = layout.paper_width - layout.right_margin;
        const QRectF band = position <= 3
            ? QRectF(left, 0, right - left, layout.top_margin)
            : QRectF(left, layout.paper_height - layout.bottom_margin, right - left, layout.bottom_margin);
        const Qt::Alignment horizontal = (position - 1) % 3 == 0 ? Qt::AlignLeft
            : (position - 1) % 3 == 1                          ? Qt::AlignHCenter
                                                               : Qt::AlignRight;
        painter.save();
        painter.setFont(report_font(QStringLiteral("宋体"), page_number_size, false));
        painter.setPen(Qt::black);
        painter.drawText(band, int(horizontal | Qt::AlignVCenter) | Qt::TextSingleLine,
                         page_number_text(page_index + 1));
        painter.restore();
    }
}

QPageLayout report_page_layout(const ReportLayout& layout)
{
    // The size is given upright and the orientation turns it: paper of 2970 by 2100 in landscape
    // becomes 210 x 297 mm plus Landscape. Passing the turned sides would turn the page twice.
    const double short_side = std::min(layout.paper_width, layout.paper_height) / 10.0;
    const double long_side = std::max(layout.paper_width, layout.paper_height) / 10.0;
    const QPageSize size(QSizeF(short_side, long_side), QPageSize::Millimeter, QString(),
                         QPageSize::FuzzyOrientationMatch);
    return QPageLayout(size, layout.orientation == 1 ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

bool paint_report(const ReportGrid& grid, const ReportLayout& layout, QPagedPaintDevice& device)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    // 254 tenths of a millimetre make an inch, so 300 dpi gives about 1.18 dots per unit. The
    // horizontal resolution serves both directions.
    const double scale = device.logicalDpiX() / 254.0;
    for (int page = 0; page < layout.pages.size(); ++page) {
        // Beginning the painter already opens the first page, so a new one is requested only from
        // the second on.
        if (page > 0 && !device.newPage())
            return false;
        // Without the save and restore the scale would multiply from page to page.
        painter.save();
        painter.scale(scale, scale);
        paint_report_page(painter, grid, layout, page);
        painter.restore();
    }
    return painter.end();
}

QVector<QImage> render_report_images(const ReportGrid& grid, int dpi, ReportLayout* layout_out)
{
    const ReportLayout layout = layout_report(grid);
    if (layout_out)
        *layout_out = layout;
    const double scale = dpi / 254.0;
    QVector<QImage> images;
    for (int page = 0; page < layout.pages.size(); ++page) {
        // At 96 dpi a paper width of 2100 gives 793.7, rounded to 794 pixels; the lower bound
        // avoids a null image.
        QImage image(std::max(1, int(std::lround(layout.paper_width * scale))),
                     std::max(1, int(std::lround(layout.paper_height * scale))), QImage::Format_RGB32);
        image.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
        image.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.scale(scale, scale);
        paint_report_page(painter, grid, layout, page);
        painter.end();
        images << image;
    }
    return images;
}

bool render_report_pdf(const ReportGrid& grid, const QString& path, ReportLayout* layout_out)
{
    const ReportLayout layout = layout_report(grid);
    // Filled before any drawing, so the caller has the layout even when false is returned.
    if (layout_out)
        *layout_out = layout;
    QPdfWriter writer(path);
    writer.setResolution(300);
    // The page layout has to be set before paint_report begins painting, as the first page is
    // created at that moment.
    if (!writer.setPageLayout(report_page_layout(layout)))
        return false;
    return paint_report(grid, layout, writer);
}

// The layout is computed from the member copy, not the argument. This relies on grid_ being
// declared before layout_, because members are initialised in declaration order.
ReportDocument::ReportDocument(const ReportGrid& grid) : grid_(grid), layout_(layout_report(grid_)) {}

QPageLayout ReportDocument::page_layout() const
{
    return report_page_layout(layout_);
}

bool ReportDocument::paint(QPagedPaintDevice& device) const
{
    return paint_report(grid_, layout_, device);
}
