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
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

ReportSource numbered_source(int rows, int columns = 3, int width = 60)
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

// A finished report: the table of the job and the page settings of a table that fits or is scaled.
ReportGrid finished(const ReportSource& source, const PrintJob& job)
{
    ReportGrid grid = empty_report_grid();
    const int width = build_report_table(grid, source, job, {});
    apply_job_page(grid, job, apply_paper(grid, job.paper, job.orientation), width);
    return grid;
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
        const ReportGrid grid = finished(numbered_source(100), paged_job(3, 10));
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
        const ReportGrid grid = finished(numbered_source(100), job);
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
        const ReportGrid grid = finished(numbered_source(100), paged_job(3, 0));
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
        const ReportGrid grid = finished(numbered_source(30, 12, 100), paged_job(12, 0));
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

    void renders_to_images_and_pdf()
    {
        const ReportGrid grid = finished(numbered_source(100), paged_job(3, 10));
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
        ReportGrid grid = finished(numbered_source(20), paged_job(3, 10));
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
