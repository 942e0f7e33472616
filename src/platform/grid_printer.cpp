/*
 * Paints a table onto a QPrinter as ruled rows under an optional title, breaking pages as needed.
 * Printing and previewing both go through paint_grid_pages, so the preview breaks pages by the
 * same rules as the printout. It returns the page count, and the two callers turn 0 into Failed.
 * The first entry of the job's rows is the heading, repeated on each page; the title appears on
 * the first page only.
 */
#include "platform/grid_printer.h"

#include "platform/fonts.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <algorithm>
#include <numeric>

namespace {

const QString ticked_text = QStringLiteral("真");

} // namespace

// Returns 0 when painting cannot begin or finish; a success counts at least 1, even with no rows.
int paint_grid_pages(QPrinter& printer, const GridPrintJob& job)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return 0;
    int pages = 1;
    // The painter's origin is the top left corner of the printable area.
    const QRect printable = printer.pageLayout().paintRectPixels(printer.resolution());
    const QRectF page(0, 0, printable.width(), printable.height());
    const double grid_width = std::accumulate(job.column_widths.begin(), job.column_widths.end(), 0.0);
    // Column widths count 96 to the inch. At 600 dots per inch the scale is 6.25, so a grid 960
    // wide needs 6000 dots; on a page of 4800 the scale drops to 5. Only widths shrink: font and
    // row height stay.
    double scale = printer.resolution() / 96.0;
    if (grid_width * scale > page.width() && grid_width > 0)
        scale = page.width() / grid_width;

    QFont body = mapped_font(QStringLiteral("宋体"), 9, false, FontUse::Print);
    body.setPointSizeF(9);
    painter.setFont(body);
    const QFontMetricsF body_metrics(body, &printer);
    const double row_height = body_metrics.height() * 1.6;
    const double padding = body_metrics.averageCharWidth() * 0.5;

    // The column widths decide how many cells are drawn: a short row is filled up with empty
    // cells, and surplus texts are dropped. A heading stays text even over a check column.
    auto draw_row = [&](const QStringList& cells, double top, bool heading) {
        double left = page.left();
        for (int column = 0; column < job.column_widths.size(); ++column) {
            const double width = job.column_widths.at(column) * scale;
            const QRectF cell(left, top, width, row_height);
            painter.drawRect(cell);
            const QString text = column < cells.size() ? cells.at(column) : QString();
            const bool check = !heading && column < job.check_columns.size() && job.check_columns.at(column);
            if (check) {
                // A check-box cell prints as a box, ticked as on the screen.
                const double side = std::min(row_height * 0.6, width * 0.8);
                const QRectF box(cell.center().x() - side / 2, cell.center().y() - side / 2, side, side);
                painter.drawRect(box);
                if (text == ticked_text) {
                    const QPointF points[] = {{box.left() + side * 0.2, box.top() + side * 0.5},
                                              {box.left() + side * 0.42, box.top() + side * 0.75},
                                              {box.left() + side * 0.8, box.top() + side * 0.25}};
                    painter.drawPolyline(points, 3);
                }
            } else {
                painter.drawText(cell.adjusted(padding, 0, -padding, 0),
                                 Qt::AlignVCenter | (heading ? Qt::AlignHCenter : Qt::AlignLeft), text);
            }
            left += width;
        }
    };

    double top = page.top();
    if (!job.title.isEmpty()) {
        QFont title_font = mapped_font(job.title_font_name, job.title_font_size > 0 ? job.title_font_size : 12,
                                       job.title_bold, FontUse::Print);
        painter.setFont(title_font);
        const double title_height = QFontMetricsF(title_font, &printer).height() * 1.8;
        // A narrow grid would cut the title off, so its box is at least half the page wide.
        painter.drawText(QRectF(page.left(), top, std::max(grid_width * scale, page.width() / 2), title_height),
                         Qt::AlignCenter, job.title);
        top += title_height;
        // draw_row uses the painter's current font, while row_height was measured from the body
        // font.
        painter.setFont(body);
    }
    const QStringList heading = job.rows.isEmpty() ? QStringList() : job.rows.first();
    draw_row(heading, top, true);
    top += row_height;
    for (int row = 1; row < job.rows.size(); ++row) {
        // Tested before drawing, so no row is split across pages.
        if (top + row_height > page.bottom()) {
            printer.newPage();
            ++pages;
            top = page.top();
            draw_row(heading, top, true);
            top += row_height;
        }
        draw_row(job.rows.at(row), top, false);
        top += row_height;
    }
    // The painter must end first, so that the state read includes closing the output.
    if (!painter.end() || printer.printerState() == QPrinter::Error)
        return 0;
    return pages;
}

QString grid_preview_title(const QString& caption)
{
    return caption + QStringLiteral(" - 预览");
}

GridPrintResult QtGridPrinter::print(QWidget* parent, const GridPrintJob& job)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(job.caption);
    QPrintDialog dialog(&printer, parent);
    if (dialog.exec() != QDialog::Accepted)
        return GridPrintResult::Cancelled;
    return paint_grid_pages(printer, job) > 0 ? GridPrintResult::Done : GridPrintResult::Failed;
}

GridPrintResult QtGridPrinter::preview(QWidget* parent, const GridPrintJob& job)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(job.caption);
    QPrintPreviewDialog dialog(&printer, parent);
    // Never "打印预览": that title belongs to the report preview, which the list toolkit watches.
    dialog.setWindowTitle(grid_preview_title(job.caption));
    // The dialog may request painting repeatedly; one failure keeps this false.
    bool painted = true;
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&job, &painted](QPrinter* target) { painted = paint_grid_pages(*target, job) > 0 && painted; });
    dialog.exec();
    return painted ? GridPrintResult::Done : GridPrintResult::Failed;
}
