// The pages of a finished report: which rows each page holds (heading rows atop every page, footer rows
// closing their pages, rows per page, rows that do not fit, merged blocks kept together), the scale, and
// the renders to images and to PDF that the preview and the printer share.

#include "report_fixtures.h"

#include "listkit/print_job.h"
#include "listkit/report_layout.h"
#include "listkit/report_pages.h"
#include "listkit/report_table.h"
#include "listkit/table_template.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <utility>

namespace {

PrintJob paged_job(int columns, int rows_per_page)
{
    PrintJob job;
    job.title = QStringLiteral("明细");
    job.title_font = {QStringLiteral("宋体"), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("59.4")};
    job.header_parts = {QStringLiteral("单位：测试"), QStringLiteral("2026-12-21")};
    job.footer_parts = {QStringLiteral("制表人："), QStringLiteral("审核：")};
    for (int c = 0; c < columns; ++c)
        job.print_columns << c;
    job.totals = {totals_none};
    job.rows_per_page = rows_per_page;
    job.font_size = 30;
    job.orientation = 0;
    job.page_number_position = 5;
    return job;
}

int body_rows_on(const ReportGrid& grid, const ReportPage& page)
{
    int count = 0;
    for (int row : page.rows)
        count += row > 3 && grid.row_role(row) == GridRowRole::Body ? 1 : 0;
    return count;
}

int height_of(const ReportGrid& grid, const ReportPage& page)
{
    int height = 0;
    for (int row : page.rows)
        height += grid.row_height(row);
    return height;
}

// Pixels darker than light grey in a part of an image.
int ink(const QImage& image, const QRect& area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += qGray(image.pixel(x, y)) < 200 ? 1 : 0;
    return count;
}

// The leftmost and rightmost columns of an image area that hold ink, passing over pixel rows that are
// mostly ink (border lines); {-1, -1} when there is none.
std::pair<int, int> ink_extent(const QImage& image, const QRect& area)
{
    int first = -1;
    int last = -1;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        if (ink(image, QRect(area.left(), y, area.width(), 1)) > area.width() / 2)
            continue;
        for (int x = area.left(); x <= area.right(); ++x) {
            if (qGray(image.pixel(x, y)) < 200) {
                first = first < 0 ? x : std::min(first, x);
                last = std::max(last, x);
            }
        }
    }
    return {first, last};
}

// The top of each row of a page, from the table's top edge.
QHash<int, int> row_tops(const ReportGrid& grid, const ReportPage& page)
{
    QHash<int, int> tops;
    int y = 0;
    for (int row : page.rows) {
        tops.insert(row, y);
        y += grid.row_height(row);
    }
    return tops;
}

// How much of the horizontal line at `y` the lines cover.
double horizontal_length_at(const QVector<QLineF>& lines, double y)
{
    double length = 0;
    for (const QLineF& line : lines) {
        if (line.y1() == y && line.y2() == y)
            length += qAbs(line.x2() - line.x1());
    }
    return length;
}

// Checks that every row of the grid is on exactly one page after the heading rows, in order.
void verify_every_row_once(const ReportGrid& grid, const ReportLayout& layout)
{
    int next = 4;
    for (const ReportPage& page : layout.pages) {
        QVERIFY(page.rows.size() >= 3);
        QCOMPARE(page.rows.mid(0, 3), (QVector<int>{1, 2, 3}));
        for (qsizetype i = 3; i < page.rows.size(); ++i)
            QCOMPARE(page.rows.at(i), next++);
    }
    QCOMPARE(next, grid.row_count() + 1);
}

} // namespace

class TestReportPages : public QObject {
    Q_OBJECT

private slots:
    void fixed_pages_of_a_hundred_rows()
    {
        const ReportGrid grid = finished_report_grid(numbered_report_source(100), paged_job(3, 10));
        const ReportLayout layout = layout_report(grid);
        verify_every_row_once(grid, layout);
        QCOMPARE(layout.pages.size(), 10);
        for (int p = 0; p < layout.pages.size(); ++p) {
            const ReportPage& page = layout.pages.at(p);
            QCOMPARE(body_rows_on(grid, page), 10);
            // The footer after every tenth body row ends its page...
            QCOMPARE(grid.row_role(page.rows.at(3 + 10)), GridRowRole::Footer);
            QVERIFY(height_of(grid, page) <= grid.page_height());
        }
        // ... and the two footers that end the table share the last page.
        const ReportPage& last = layout.pages.last();
        QCOMPARE(last.rows.size(), 3 + 10 + 2);
        QCOMPARE(grid.row_role(last.rows.last()), GridRowRole::Footer);
        QCOMPARE(grid.row_role(last.rows.at(last.rows.size() - 2)), GridRowRole::Footer);
    }

    void a_closing_row_after_the_last_full_page()
    {
        PrintJob job = paged_job(3, 10);
        job.totals = {totals_sum};
        job.remark = QStringLiteral("备注");
        const ReportGrid grid = finished_report_grid(numbered_report_source(100), job);
        const ReportLayout layout = layout_report(grid);
        verify_every_row_once(grid, layout);
        // The totals row is the 101st body row: it opens an 11th page with the final footer and the remark.
        QCOMPARE(layout.pages.size(), 11);
        const ReportPage& last = layout.pages.last();
        QCOMPARE(grid.cell_text(last.rows.at(3), 1), QStringLiteral(" 合计共 100 条记录"));
        QCOMPARE(grid.row_role(last.rows.at(4)), GridRowRole::Footer);
        QCOMPARE(last.rows.size(), 3 + 1 + 1 + 3);
    }

    void automatic_pages_end_with_their_footers()
    {
        const ReportGrid grid = finished_report_grid(numbered_report_source(100), paged_job(3, 0));
        const ReportLayout layout = layout_report(grid);
        verify_every_row_once(grid, layout);
        QVERIFY(layout.pages.size() >= 2);
        for (int p = 0; p < layout.pages.size(); ++p) {
            const ReportPage& page = layout.pages.at(p);
            // Every page, the last included, closes with a footer row, and the pages before the last
            // hold the same count of body rows: no page broke for want of room.
            QCOMPARE(grid.row_role(page.rows.last()), GridRowRole::Footer);
            if (p + 1 < layout.pages.size())
                QCOMPARE(body_rows_on(grid, page), body_rows_on(grid, layout.pages.first()));
            QVERIFY(height_of(grid, page) <= grid.page_height());
        }
    }

    void rows_that_do_not_fit_and_merged_blocks()
    {
        // Heading rows of 100 in all on a page of 1000 (A4 portrait, top and bottom margins 985).
        ReportGrid grid;
        QVERIFY(grid.load_table(table_template()));
        grid.set_heading_rows(3);
        grid.set_row_height(1, 3, 100 / 3 + 1); // 34 x 3 = 102
        grid.append_rows(6);
        GridPrintSettings settings = grid.print_settings();
        settings.top_margin = 985;
        settings.bottom_margin = 985;
        grid.apply_print_settings(settings);
        QCOMPARE(grid.page_height(), 1000);
        // Body rows 4 to 9: 500, 300, 2000 (taller than any page), 100, then a merged block of 400 + 400.
        const QList<int> heights{500, 300, 2000, 100, 400, 400};
        for (int i = 0; i < heights.size(); ++i)
            grid.set_row_height(4 + i, 1, heights.at(i));
        grid.merge(GridRange{8, 1, 2, 2});
        const ReportLayout layout = layout_report(grid);
        QList<QVector<int>> pages;
        for (const ReportPage& page : layout.pages)
            pages << page.rows.mid(3);
        // 500 + 300 fit; 2000 does not fit anywhere yet takes a page; 100 and the 800 block would be
        // 900 + 102 > 1000: the block moves on whole.
        QCOMPARE(pages, (QList<QVector<int>>{{4, 5}, {6}, {7}, {8, 9}}));
    }

    void a_scaled_report_fits_the_printable_width()
    {
        // Twelve columns of 100 pixels: 3000 wide on A4 portrait (1900 printable).
        const ReportGrid grid = finished_report_grid(numbered_report_source(30, 12, 100), paged_job(12, 0));
        QCOMPARE(grid.print_settings().scale, -1);
        const ReportLayout layout = layout_report(grid);
        QCOMPARE(layout.table_width, 3000);
        QVERIFY(qAbs(layout.table_width * layout.factor - 1900.0) < 1e-6);
        // Scaled down, a page takes more rows than the footer rows allow: it still ends at its footer.
        for (const ReportPage& page : layout.pages)
            QCOMPARE(grid.row_role(page.rows.last()), GridRowRole::Footer);
        // The painted table ends at the right margin, not beyond.
        const QVector<QImage> images = render_report_images(grid, 50);
        const QImage& first = images.first();
        const double per_tenth = 50 / 254.0;
        const int right_margin = int((layout.paper_width - layout.right_margin) * per_tenth);
        QVERIFY(ink(first, QRect(right_margin + 3, 0, first.width() - right_margin - 3, first.height())) == 0);
        QVERIFY(ink(first, QRect(right_margin - 30, 0, 30, first.height())) > 0);
    }

    void header_and_footer_parts_reach_both_table_edges_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<int>("scale");
        // Ten columns of 100 pixels (2500): they fit A4 landscape and are scaled down on portrait.
        QTest::newRow("fitted on landscape") << 1 << 100;
        QTest::newRow("scaled on portrait") << 0 << -1;
    }

    void header_and_footer_parts_reach_both_table_edges()
    {
        QFETCH(int, orientation);
        QFETCH(int, scale);
        PrintJob job = paged_job(10, 0);
        job.header_parts = {QStringLiteral("单位：示范市"), QStringLiteral("日期：今天")};
        job.footer_parts = {QStringLiteral("制表人：张三"), QStringLiteral("Page A"), QStringLiteral("审核：李四")};
        job.orientation = orientation;
        job.page_number_position = 0;
        const ReportGrid grid = finished_report_grid(numbered_report_source(5, 10, 100), job);
        QCOMPARE(grid.print_settings().scale, scale);
        constexpr int dpi = 150;
        ReportLayout layout;
        const QVector<QImage> images = render_report_images(grid, dpi, &layout);
        QCOMPARE(images.size(), 1);
        const double per_tenth = dpi / 254.0 * layout.factor;
        const double left = layout.left_margin * dpi / 254.0;
        const double right = left + layout.table_width * per_tenth;
        const double slack = 20 * dpi / 254.0; // 2 mm: the cell's padding and the glyphs' side bearings

        // The band of a row, inset so that the border lines around it stay outside.
        const ReportPage& page = layout.pages.first();
        const QHash<int, int> tops = row_tops(grid, page);
        auto band = [&](int row) {
            const int top = int(std::ceil(layout.top_margin * dpi / 254.0 + tops.value(row) * per_tenth)) + 3;
            const int height = int(grid.row_height(row) * per_tenth) - 6;
            return QRect(0, top, images.first().width(), height);
        };
        const int footer = page.rows.last();
        QCOMPARE(grid.row_role(footer), GridRowRole::Footer);
        for (const int row : {2, footer}) {
            const auto [first, last] = ink_extent(images.first(), band(row));
            QVERIFY2(first >= left - 1 && first <= left + slack,
                     qPrintable(QString("row %1 starts at %2, the table at %3").arg(row).arg(first).arg(left)));
            QVERIFY2(last <= right + 1 && last >= right - slack,
                     qPrintable(QString("row %1 ends at %2, the table at %3").arg(row).arg(last).arg(right)));
        }
    }

    void page_break_footers_have_no_line_under_them_data()
    {
        QTest::addColumn<int>("line_style");
        QTest::newRow("style 1") << 1;
        QTest::newRow("style 2") << 2;
        QTest::newRow("style 3") << 3;
        QTest::newRow("style 4") << 4;
    }

    void page_break_footers_have_no_line_under_them()
    {
        QFETCH(int, line_style);
        PrintJob job = paged_job(3, 10);
        job.line_style = line_style;
        const ReportGrid grid = finished_report_grid(numbered_report_source(25), job);
        const ReportLayout layout = layout_report(grid);
        QCOMPARE(layout.pages.size(), 3);
        const double table_width = layout.table_width;
        const double first_body_line =
            horizontal_length_at(report_page_lines(grid, layout, 0), row_tops(grid, layout.pages.first()).value(4));
        for (int p = 0; p < layout.pages.size(); ++p) {
            const ReportPage& page = layout.pages.at(p);
            const QHash<int, int> tops = row_tops(grid, page);
            const QVector<QLineF> lines = report_page_lines(grid, layout, p);
            const int footer = page.rows.last();
            QCOMPARE(grid.row_role(footer), GridRowRole::Footer);
            // The footer closes the table above it with its top line and has none under it, at a page
            // break as at the end.
            QCOMPARE(horizontal_length_at(lines, tops.value(footer)), table_width);
            QCOMPARE(horizontal_length_at(lines, tops.value(footer) + grid.row_height(footer)), 0.0);
            // The first body row of every page meets the column titles as on the first page.
            QCOMPARE(horizontal_length_at(lines, tops.value(page.rows.at(3))), first_body_line);
        }
    }

    void renders_to_images_and_pdf()
    {
        const ReportGrid grid = finished_report_grid(numbered_report_source(100), paged_job(3, 10));
        ReportLayout layout;
        const QVector<QImage> images = render_report_images(grid, 72, &layout);
        QCOMPARE(images.size(), layout.pages.size());
        const QImage& first = images.first();
        QCOMPARE(first.size(), QSize(qRound(2100 * 72 / 254.0), qRound(2970 * 72 / 254.0)));
        QVERIFY(ink(first, first.rect()) > 500);
        // Page number 下中: ink in the bottom margin band, none in the top one.
        const double per_tenth = 72 / 254.0;
        const int bottom_band = int((layout.paper_height - layout.bottom_margin) * per_tenth) + 1;
        QVERIFY(ink(first, QRect(0, bottom_band, first.width(), first.height() - bottom_band)) > 0);
        QCOMPARE(ink(first, QRect(0, 0, first.width(), int(layout.top_margin * per_tenth) - 1)), 0);
        QCOMPARE(page_number_text(3), QStringLiteral("第 3 页"));

        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("report.pdf"));
        ReportLayout pdf_layout;
        QVERIFY(render_report_pdf(grid, path, &pdf_layout));
        QFile pdf(path);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        const QByteArray bytes = pdf.readAll();
        const QRegularExpression page_object(QStringLiteral("/Type\\s*/Page[^s]"));
        QCOMPARE(int(QString::fromLatin1(bytes).count(page_object)), int(pdf_layout.pages.size()));
        QCOMPARE(pdf_layout.pages.size(), 10);
    }

    void a_document_is_a_snapshot()
    {
        ReportGrid grid = finished_report_grid(numbered_report_source(20), paged_job(3, 10));
        const ReportDocument document(grid);
        const int pages = document.page_count();
        grid.load_table(table_template());
        grid.set_cell_text(1, 1, QStringLiteral("另一张报表"));
        QCOMPARE(document.page_count(), pages);
        QCOMPARE(document.grid().cell_text(1, 1), QStringLiteral("明细"));
        QCOMPARE(document.page_layout().orientation(), QPageLayout::Portrait);
        QCOMPARE(document.page_layout().pageSize().size(QPageSize::Millimeter), QSizeF(210, 297));
    }
};

QTEST_MAIN(TestReportPages)
#include "test_report_pages.moc"
