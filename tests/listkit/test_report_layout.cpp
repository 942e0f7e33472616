// The page layout of a report's table: header and footer lines on the table, borders by line style,
// background colours, footer rows at page breaks (fixed and automatic paging) and the page settings.

#include "report_fixtures.h"

#include "listkit/print_job.h"
#include "listkit/report_layout.h"
#include "listkit/report_table.h"
#include "listkit/table_template.h"

#include <QTest>

namespace {

// Columns of `width` pixels each, titled A, B, C, ...; rows of numbers.
ReportSource source_of(int columns, int rows, int width = 60)
{
    ReportSource source;
    for (int c = 0; c < columns; ++c)
        source.columns << ReportSourceColumn{QString(QChar(u'A' + c)), width, 0};
    for (int r = 1; r <= rows; ++r) {
        QStringList row;
        for (int c = 0; c < columns; ++c)
            row << QString::number(r * 10 + c);
        source.rows << row;
    }
    return source;
}

// A grid with the heading rows and `body` body rows over `columns` columns, each body row 45 high.
ReportGrid body_grid(int body, int columns = 2)
{
    ReportGrid grid = empty_report_grid();
    grid.append_rows(body);
    grid.insert_columns(3, columns - 2);
    for (int r = 1; r <= body; ++r)
        grid.set_cell_text(r + 3, 1, QString::number(r));
    grid.set_row_height(4, body, 45);
    return grid;
}

QList<int> footer_rows(const ReportGrid& grid)
{
    QList<int> rows;
    for (int r = 1; r <= grid.row_count(); ++r)
        if (grid.row_role(r) == GridRowRole::Footer)
            rows << r;
    return rows;
}

QString lines_of(const ReportGrid& grid, int row, int column)
{
    return QString("%1%2%3%4")
        .arg(int(grid.has_line_left(row, column)))
        .arg(int(grid.has_line_top(row, column)))
        .arg(int(grid.has_line_right(row, column)))
        .arg(int(grid.has_line_bottom(row, column)));
}

} // namespace

class TestReportLayout : public QObject {
    Q_OBJECT

private slots:
    void header_and_footer_lines_data()
    {
        QTest::addColumn<QStringList>("header");
        QTest::addColumn<QStringList>("footer");
        QTest::addColumn<QString>("header_line");
        QTest::addColumn<QString>("footer_line");
        QTest::addColumn<QStringList>("notices");
        // One column 136 pixels wide: 340 tenths of a millimetre, capacity 20.
        QTest::newRow("A|B|C spread") << QStringList{"A", "B", "C"} << QStringList{"甲", "乙"}
                                      << "A\tB\tC" << "甲\t乙" << QStringList{};
        QTest::newRow("exactly the capacity warns and prints whole")
            << QStringList{"0123456789", "0123456789"} << QStringList{}
            << "01234567890123456789" << "" << QStringList{header_too_long_message};
        QTest::newRow("a long footer is cut and warned about")
            << QStringList{""} << QStringList{"第一部分很长很长", "第二部分很长"}
            << "" << "第一部分很长很长第二" << QStringList{footer_too_long_message};
    }

    void header_and_footer_lines()
    {
        QFETCH(QStringList, header);
        QFETCH(QStringList, footer);
        QFETCH(QString, header_line);
        QFETCH(QString, footer_line);
        QFETCH(QStringList, notices);
        PrintJob job = plain_report_job({0});
        job.header_parts = header;
        job.footer_parts = footer;
        QStringList shown;
        const ReportGrid grid = built_report_grid(source_of(1, 2, 136), job, &shown);
        QCOMPARE(grid.table_width(), 340);
        QCOMPARE(shown, notices);
        QCOMPARE(grid.cell_text(2, 1), header_line);
        const QList<int> footers = footer_rows(grid);
        QCOMPARE(footers.size(), footer.isEmpty() ? 0 : 1);
        if (!footer.isEmpty())
            QCOMPARE(grid.cell_text(footers.first(), 1), footer_line);
        // The header line: bottom left, plain, size 30, 59 high.
        QCOMPARE(grid.cell(2, 1).alignment, 7);
        QCOMPARE(grid.font_size(2, 1), 30);
        QVERIFY(!grid.cell(2, 1).bold);
        QCOMPARE(grid.row_height(2), 59);
    }

    void line_styles_on_a_three_by_three_body_data()
    {
        QTest::addColumn<int>("style");
        // For rows 3 to 6 (column titles and three body rows), each of the three cells as "LTRB".
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("1 every line") << 1
                                      << QStringList{"1111", "1111", "1111", "1111", "1111", "1111",
                                                     "1111", "1111", "1111", "1111", "1111", "1111"};
        QTest::newRow("2 titles in a grid, body framed") << 2
                                                         << QStringList{"1111", "1111", "1111", "1100", "0100", "0110",
                                                                        "1000", "0000", "0010", "1001", "0001", "0011"};
        QTest::newRow("3 no inner horizontal lines") << 3
                                                     << QStringList{"1110", "1110", "1110", "1010", "1010", "1010",
                                                                    "1010", "1010", "1010", "1011", "1011", "1011"};
        QTest::newRow("4 no inner vertical lines") << 4
                                                   << QStringList{"1101", "0101", "0111", "1101", "0101", "0111",
                                                                  "1101", "0101", "0111", "1101", "0101", "0111"};
    }

    void line_styles_on_a_three_by_three_body()
    {
        QFETCH(int, style);
        QFETCH(QStringList, lines);
        ReportGrid grid = body_grid(3, 3);
        apply_line_style(grid, style);
        QStringList drawn;
        for (int r = 3; r <= 6; ++r)
            for (int c = 1; c <= 3; ++c)
                drawn << lines_of(grid, r, c);
        QCOMPARE(drawn, lines);
        // Rows 1 and 2 get nothing of their own; row 2's bottom is the titles' top line.
        for (int c = 1; c <= 3; ++c) {
            QCOMPARE(grid.cell(1, c).borders, 0);
            QCOMPARE(grid.cell(2, c).borders, 0);
            QVERIFY(grid.has_line_bottom(2, c));
        }
    }

    void colour_modes_data()
    {
        QTest::addColumn<int>("mode");
        // Backgrounds of rows 3 to 7 (titles, three data rows, the totals row) in the three columns
        // (serial, printed, custom) as letters: - none, t title colour c1, o c2, e c3.
        QTest::addColumn<QStringList>("colours");
        QTest::newRow("0 default") << 0 << QStringList{"---", "---", "---", "---", "---"};
        QTest::newRow("1 built-in") << 1 << QStringList{"ttt", "ooo", "ooo", "ooo", "ttt"};
        QTest::newRow("2 rows") << 2 << QStringList{"ttt", "ooo", "eee", "ooo", "ttt"};
        QTest::newRow("3 columns") << 3 << QStringList{"ttt", "oeo", "oeo", "oeo", "ttt"};
    }

    void colour_modes()
    {
        QFETCH(int, mode);
        QFETCH(QStringList, colours);
        QStringList store{"两倍", "[A]*2"};
        PrintJob job = plain_report_job({0});
        job.serial_column = 1;
        job.custom_columns = &store;
        job.totals = {totals_sum};
        job.colours = PrintColourRecord{mode, 0x000000FF, 0x0000FF00, 0x00FF0000};
        const ReportGrid grid = built_report_grid(source_of(1, 3), job);
        QCOMPARE(grid.column_count(), 3);
        QStringList actual;
        for (int r = 3; r <= 7; ++r) {
            QString row;
            for (int c = 1; c <= 3; ++c) {
                const GridCell& cell = grid.cell(r, c);
                row += !cell.has_background              ? u'-'
                    : cell.background == 0x000000FFu    ? u't'
                    : cell.background == 0x0000FF00u    ? u'o'
                    : cell.background == 0x00FF0000u    ? u'e'
                                                        : u'?';
            }
            actual << row;
        }
        QCOMPARE(actual, colours);
    }

    void fixed_paging_data()
    {
        QTest::addColumn<int>("body");
        QTest::addColumn<int>("rows_per_page");
        QTest::addColumn<QList<int>>("footers"); // grid rows of the footer rows
        // 26 body rows: footers after body rows 10 and 20 (rows 14 and 25) and the final one.
        QTest::newRow("26 body rows") << 26 << 10 << QList<int>{14, 25, 32};
        // 30 body rows: after 10, 20 and 30, then the final one: two footers end the table.
        QTest::newRow("30 body rows") << 30 << 10 << QList<int>{14, 25, 36, 37};
        QTest::newRow("negative counts its size") << 5 << -2 << QList<int>{6, 9, 11};
        QTest::newRow("fewer rows than a page") << 4 << 10 << QList<int>{8};
        QTest::newRow("no body row") << 0 << 10 << QList<int>{4};
    }

    void fixed_paging()
    {
        QFETCH(int, body);
        QFETCH(int, rows_per_page);
        QFETCH(QList<int>, footers);
        ReportGrid grid = body_grid(body);
        insert_footer_rows(grid, 30, QStringLiteral("页脚"), rows_per_page, FooterPageMeasures{1, 0, 39});
        QCOMPARE(footer_rows(grid), footers);
        QCOMPARE(grid.row_count(), 3 + body + int(footers.size()));
        // The body rows keep their order around the footers.
        int expected = 1;
        for (int r = 4; r <= grid.row_count(); ++r)
            if (grid.row_role(r) == GridRowRole::Body)
                QCOMPARE(grid.cell_text(r, 1), QString::number(expected++));
        QCOMPARE(expected, body + 1);
    }

    void a_footer_row_is_made_one_way()
    {
        ReportGrid grid = body_grid(3, 3);
        apply_line_style(grid, 1);
        insert_footer_rows(grid, 30, QStringLiteral("制表人：张三"), 2, FooterPageMeasures{1, 0, 39});
        QCOMPARE(footer_rows(grid), (QList<int>{6, 8}));
        for (int row : {6, 8}) {
            QCOMPARE(grid.merge_at(row, 2), std::optional<GridRange>(GridRange{row, 1, 1, 3}));
            QCOMPARE(grid.cell_text(row, 1), QStringLiteral("制表人：张三"));
            QCOMPARE(grid.cell(row, 1).alignment, 1);
            QCOMPARE(grid.font_size(row, 3), 30);
            QVERIFY(!grid.has_line_left(row, 1));
            QVERIFY(!grid.has_line_right(row, 3));
            QCOMPARE(grid.cell(row, 2).borders & border_mask::bottom, 0);
        }
        // The body row under the first footer keeps its own top line.
        QVERIFY(grid.has_line_top(7, 1));
    }

    void footer_rows_close_the_table_above_them()
    {
        // Line style 2 draws no lines between body rows: the footer's top line closes each page's table,
        // once only where two footers meet.
        ReportGrid grid = body_grid(4, 3);
        apply_line_style(grid, 2);
        insert_footer_rows(grid, 30, QStringLiteral("f"), 2, FooterPageMeasures{1, 0, 39});
        QCOMPARE(footer_rows(grid), (QList<int>{6, 9, 10}));
        QVERIFY(!grid.has_line_bottom(4, 1));
        for (int c = 1; c <= 3; ++c) {
            QVERIFY(grid.has_line_top(6, c));
            QVERIFY(grid.has_line_top(9, c));
            QVERIFY(!grid.has_line_top(10, c));
            QVERIFY(!grid.has_line_bottom(10, c));
        }
    }

    void automatic_rows_per_page_data()
    {
        QTest::addColumn<int>("usable");
        QTest::addColumn<int>("row_height");
        QTest::addColumn<int>("rows");
        QTest::newRow("usable 2000, rows 45 high") << 2000 << 45 << 40;
        QTest::newRow("a row too high for a page") << 200 << 45 << 0;
        QTest::newRow("row height 0") << 2000 << 0 << 0;
        QTest::newRow("negative height") << 2000 << -5 << 0;
    }

    void automatic_rows_per_page()
    {
        QFETCH(int, usable);
        QFETCH(int, row_height);
        QFETCH(int, rows);
        QCOMPARE(automatic_page_rows(usable, row_height), rows);
    }

    void footer_breaks_data()
    {
        QTest::addColumn<int>("body");
        QTest::addColumn<int>("rows_per_page");
        QTest::addColumn<int>("automatic");
        QTest::addColumn<QList<int>>("breaks");
        // p = 40: 39 body rows and a footer per page, over every body row of the table.
        QTest::newRow("automatic p 40") << 100 << 0 << 40 << QList<int>{39, 78};
        QTest::newRow("automatic p 40, long table") << 200 << 0 << 40 << QList<int>{39, 78, 117, 156, 195};
        QTest::newRow("automatic p 2: one body row a page") << 3 << 0 << 2 << QList<int>{1, 2, 3};
        QTest::newRow("automatic p 1: none") << 30 << 0 << 1 << QList<int>{};
        QTest::newRow("automatic p 0: none") << 30 << 0 << 0 << QList<int>{};
        QTest::newRow("fixed 10") << 30 << 10 << 0 << QList<int>{10, 20, 30};
        QTest::newRow("no body row") << 0 << 0 << 40 << QList<int>{};
    }

    void footer_breaks()
    {
        QFETCH(int, body);
        QFETCH(int, rows_per_page);
        QFETCH(int, automatic);
        QFETCH(QList<int>, breaks);
        const QVector<int> actual = footer_break_rows(body, rows_per_page, automatic);
        QCOMPARE(QList<int>(actual.begin(), actual.end()), breaks);
    }

    void automatic_paging_measures_the_printout()
    {
        // A4 portrait 2970 less margins 180 + 180, a title of size 39 (117), row 2 (59) and the column
        // titles (1.7 x 30 = 51): 2383. Landscape: 2100 - 587 = 1513.
        QCOMPARE(usable_page_height(FooterPageMeasures{1, 0, 39}, 59, 30), 2383);
        QCOMPARE(usable_page_height(FooterPageMeasures{1, 1, 39}, 59, 30), 1513);
        // The whole is cut: 4200 - 360 - 59 - 52.7.
        QCOMPARE(usable_page_height(FooterPageMeasures{0, 0, 0}, 59, 31), 3728);

        // Rows 45 high on A4 portrait: 2383 / 45 = 52, p = 48, 47 body rows a page.
        ReportGrid grid = body_grid(100);
        insert_footer_rows(grid, 30, QStringLiteral("f"), 0, FooterPageMeasures{1, 0, 39});
        QCOMPARE(footer_rows(grid), (QList<int>{51, 99, 106}));

        // A row 4 lower than 1 gives no page breaks, only the final footer.
        ReportGrid flat = body_grid(10);
        flat.set_row_height(4, 1, 0);
        insert_footer_rows(flat, 30, QStringLiteral("f"), 0, FooterPageMeasures{1, 0, 39});
        QCOMPARE(footer_rows(flat), (QList<int>{14}));
        // A title so large that no body row fits: only the final footer too.
        ReportGrid crowded = body_grid(10);
        insert_footer_rows(crowded, 30, QStringLiteral("f"), 0, FooterPageMeasures{1, 0, 800});
        QCOMPARE(footer_rows(crowded), (QList<int>{14}));
    }

    void page_settings()
    {
        QCOMPARE(fitted_left_margin(970, 800, true), 185);
        QCOMPARE(fitted_left_margin(970, 800, false), 180);
        QCOMPARE(fitted_left_margin(1900, 1900, true), 100);

        ReportGrid grid = body_grid(2);
        GridPrintSettings before = grid.print_settings();
        before.fields_8_to_10 = {7, 8, 9};
        grid.apply_print_settings(before);
        const int width = apply_paper(grid, 1, 1);
        QCOMPARE(width, 2770);
        apply_fitted_page(grid, width, 800, true, 1, 1, 25, 5);
        GridPrintSettings fitted = grid.print_settings();
        QCOMPARE(fitted.left_margin, (2770 + 200 - 800) / 2);
        QCOMPARE(fitted.right_margin, 100);
        QCOMPARE(fitted.top_margin, 180);
        QCOMPARE(fitted.bottom_margin, 180);
        QCOMPARE(fitted.paper, 1);
        QCOMPARE(fitted.orientation, 1);
        QCOMPARE(fitted.scale, 100);
        QCOMPARE(fitted.rows_per_page, 25);
        QCOMPARE(fitted.page_number_position, 5);
        QCOMPARE(fitted.fields_8_to_10[2], 9);

        ReportGrid scaled = body_grid(2);
        apply_paper(scaled, 2, 0);
        apply_scaled_page(scaled, 12, 6);
        const GridPrintSettings settings = scaled.print_settings();
        QCOMPARE(settings.scale, -1);
        QCOMPARE(settings.rows_per_page, 12);
        QCOMPARE(settings.page_number_position, 6);
        QCOMPARE(settings.left_margin, 100);
        QCOMPARE(settings.top_margin, 100);
        QCOMPARE(settings.paper, 2);
    }
};

QTEST_GUILESS_MAIN(TestReportLayout)
#include "test_report_layout.moc"
