#pragma once

// The pages of a finished report: one layout and one painter for the preview, the printer and the
// tests. The layout splits the grid's rows into pages under the grid's print settings; the painter draws
// one page in tenths of a millimetre from the paper's top-left corner.
//
// Layout rules:
// - the heading rows (1 to 3) stand atop every page;
// - the table stands at its own width from the left margin and the top margin (the right margin never
//   clips it); scale -1 shrinks it to the printable width, another scale s draws it at s percent;
// - a page ends before a body row once it holds |rows per page| body rows (when that is not 0), after a
//   footer row that a body row follows, and before a row that does not fit, yet takes at least one row;
//   the rows of a merged block stay together;
// - "第 N 页" stands in the top or bottom margin, at the left margin, centred or at the right margin, by
//   the page-number position 1 to 6 (0: none).

#include "listkit/report_grid.h"
#include "platform/report_preview.h"

#include <QImage>
#include <QLineF>
#include <QString>
#include <QVector>

class QPainter;
class QPagedPaintDevice;

struct ReportPage {
    QVector<int> rows; // grid rows from top to bottom, the heading rows first
};

struct ReportLayout {
    int paper_width = 0;  // tenths of a millimetre, as oriented
    int paper_height = 0;
    int orientation = 0;
    int left_margin = 0;
    int top_margin = 0;
    int right_margin = 0;
    int bottom_margin = 0;
    int page_number_position = 0;
    int table_width = 0;
    double factor = 1.0; // paper length per table length
    QVector<ReportPage> pages;
};

ReportLayout layout_report(const ReportGrid& grid);

// "第 N 页".
QString page_number_text(int page_number);

// The border lines of page `page_index` (0-based), in tenths of a millimetre from the table's top-left
// corner at full size: shared edges once, joined where they continue. A horizontal line goes by the rows
// as they meet on the page: the first row after the heading rows meets the column titles, the last row of
// a page meets nothing below it.
QVector<QLineF> report_page_lines(const ReportGrid& grid, const ReportLayout& layout, int page_index);

// Paints page `page_index` (0-based) of the layout; the painter's unit is a tenth of a millimetre and its
// origin the paper's top-left corner.
void paint_report_page(QPainter& painter, const ReportGrid& grid, const ReportLayout& layout, int page_index);

// Paints every page onto a printer or PDF writer whose page is the layout's paper without margins; false
// when the device cannot be painted on.
bool paint_report(const ReportGrid& grid, const ReportLayout& layout, QPagedPaintDevice& device);

// The page layout (paper, orientation, no margins) a device needs for the layout's pages.
QPageLayout report_page_layout(const ReportLayout& layout);

// Test and export seams: every page as an image at `dpi`, and every page into a PDF file; both return
// the layout they drew.
QVector<QImage> render_report_images(const ReportGrid& grid, int dpi, ReportLayout* layout = nullptr);
bool render_report_pdf(const ReportGrid& grid, const QString& path, ReportLayout* layout = nullptr);

// A report as a preview shows and prints it: a copy of the grid taken when the report was finished, so
// that a later build never changes what an open preview shows or prints.
class ReportDocument : public PreviewDocument {
public:
    explicit ReportDocument(const ReportGrid& grid);

    const ReportGrid& grid() const { return grid_; }
    const ReportLayout& layout() const { return layout_; }

    QPageLayout page_layout() const override;
    int page_count() const override { return int(layout_.pages.size()); }
    bool paint(QPagedPaintDevice& device) const override;

private:
    ReportGrid grid_;
    ReportLayout layout_;
};
