// The computed rows and columns of a report: custom formula columns row by row, the totals row and the
// statistics row, built on a report table from a source list.

#include "list_fixtures.h"
#include "report_fixtures.h"

#include "listkit/print_job.h"
#include "listkit/report_list.h"
#include "listkit/report_table.h"
#include "listkit/report_totals.h"
#include "listkit/table_template.h"

#include <QTest>

namespace {

// Gives each column the same 60 and 0, so that tests differ only in titles and cell texts. The
// rows are taken as they are, without a check that their length matches the titles.
ReportSource source_of(const QStringList& titles, const QVector<QStringList>& rows)
{
    ReportSource source;
    for (const QString& title : titles)
        source.columns << ReportSourceColumn{title, 60, 0};
    source.rows = rows;
    return source;
}

// Reads downwards from first_row. Grid rows and columns count from 1, while the print_columns of a
// job count source columns from 0.
QStringList column_texts(const ReportGrid& grid, int column, int first_row, int count)
{
    QStringList texts;
    for (int r = first_row; r < first_row + count; ++r)
        texts << grid.cell_text(r, column);
    return texts;
}

} // namespace

// The tests rely on one grid layout: column titles in row 3, data from row 4 on, and the closing
// row, if the job asks for one, directly below the data. With n data rows it is therefore row n +
// 4.
class TestReportTotals : public QObject {
    Q_OBJECT

private slots:
    // The store holds pairs of title and formula, so an odd name at the end has no formula and
    // adds no column. The first row gives 3 * 2.5 = 7.50, 4938.24 * 2.5 = 12345.60 and 1 * 0.5 =
    // 0.50.
    void custom_columns_data()
    {
        QTest::addColumn<QStringList>("store");
        QTest::addColumn<QList<int>>("print_columns");
        QTest::addColumn<bool>("serial");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<bool>("thousands");
        QTest::addColumn<QStringList>("titles");   // row 3
        QTest::addColumn<QStringList>("values");   // the last column, data rows
        // Source columns 数量, 单价, 备注; rows (3, 2.5, ""), (4938.24, 2.5, "x"), (1, 0.5, "").
        QTest::newRow("a trailing name is ignored")
            << QStringList{"金额", "[数量]*[单价]", "多余"} << QList<int>{0, 1} << true << 2 << false
            << QStringList{"序号", "数量", "单价", "金额"} << QStringList{"7.50", "12345.60", "0.50"};
        QTest::newRow("thousands separators")
            << QStringList{"金额", "[数量]*[单价]"} << QList<int>{0, 1} << true << 2 << true
            << QStringList{"序号", "数量", "单价", "金额"} << QStringList{"7.50", "12,345.60", "0.50"};
        // The serial number is a printed column like the others, so a formula can refer to it by
        // its title: 1, 2 and 3 times 10.
        QTest::newRow("the serial number")
            << QStringList{"十倍", "[序号]*10"} << QList<int>{0} << true << 0 << false
            << QStringList{"序号", "数量", "十倍"} << QStringList{"10", "20", "30"};
        // A reference is looked up among the printed columns. 单价 is in the source but not in
        // print_columns, so the formula can't be computed and each row shows 0 with the wanted
        // decimals.
        QTest::newRow("a column that is not printed gives 0")
            << QStringList{"金额", "[单价]*2"} << QList<int>{0} << false << 2 << false
            << QStringList{"数量", "金额"} << QStringList{"0.00", "0.00", "0.00"};
        // 甲 stands to the left of 乙 in the grid, yet a formula does not see the result of another
        // custom column.
        QTest::newRow("another custom column gives 0")
            << QStringList{"甲", "[数量]*2", "乙", "[甲]+1"} << QList<int>{0} << false << 1 << false
            << QStringList{"数量", "甲", "乙"} << QStringList{"0.0", "0.0", "0.0"};
        // The empty 备注 turns the formula into "+5", which gives 5. In the second row "x+5" is no
        // number and gives 0.
        QTest::newRow("an empty cell leaves nothing")
            << QStringList{"加五", "[备注]+5"} << QList<int>{0, 2} << false << 2 << false
            << QStringList{"数量", "备注", "加五"} << QStringList{"5.00", "0.00", "5.00"};
        // Rounding to hundreds takes 7.5 and 0.5 to 0 and 12345.6 to 12300.
        QTest::newRow("-2 decimals")
            << QStringList{"金额", "[数量]*[单价]"} << QList<int>{0, 1} << false << -2 << false
            << QStringList{"数量", "单价", "金额"} << QStringList{"0", "12300", "0"};
        QTest::newRow("3 decimals")
            << QStringList{"金额", "[数量]*[单价]"} << QList<int>{0, 1} << false << 3 << false
            << QStringList{"数量", "单价", "金额"} << QStringList{"7.500", "12345.600", "0.500"};
    }

    void custom_columns()
    {
        QFETCH(QStringList, store);
        QFETCH(QList<int>, print_columns);
        QFETCH(bool, serial);
        QFETCH(int, decimals);
        QFETCH(bool, thousands);
        QFETCH(QStringList, titles);
        QFETCH(QStringList, values);

        const ReportSource source = source_of({"数量", "单价", "备注"},
                                              {{"3", "2.5", ""}, {"4938.24", "2.5", "x"}, {"1", "0.5", ""}});
        // The job keeps a pointer to the store, not a copy, so the list has to live until the grid
        // is built.
        PrintJob job = plain_report_job(print_columns);
        job.serial_column = serial ? 1 : 0;
        job.custom_columns = &store;
        job.custom_decimals = decimals;
        job.custom_thousands = thousands ? 1 : 0;
        const ReportGrid grid = built_report_grid(source, job);
        QCOMPARE(report_row_texts(grid, 3), titles);
        // Columns count from 1, so column_count() is itself the last column, where the custom one
        // stands.
        QCOMPARE(column_texts(grid, grid.column_count(), 4, 3), values);
        // The custom values are centred; the spare column of the template is gone.
        QCOMPARE(grid.cell(4, grid.column_count()).alignment, 5);
    }

    // Row 3 supplies the titles and the given row the values: with the title "Qty" and a 3 below
    // it, "[qTY]*2" becomes "3*2". A full Unicode case comparison would also match the full-width
    // and Greek pairs, which have to stay as written.
    void references_fold_ascii_letters_only_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("text");
        QTest::newRow("same case") << "Qty" << "[Qty]*2" << "3*2";
        QTest::newRow("ASCII letters fold") << "Qty" << "[qTY]*2" << "3*2";
        QTest::newRow("full-width letters do not") << QString::fromUtf16(u"\uFF31ty") << QString::fromUtf16(u"[\uFF51ty]*2")
                                                   << QString::fromUtf16(u"[\uFF51ty]*2");
        QTest::newRow("Greek letters do not") << QString::fromUtf16(u"\u03A3") << QString::fromUtf16(u"[\u03C3]")
                                              << QString::fromUtf16(u"[\u03C3]");
        QTest::newRow("every occurrence") << "Qty" << "[Qty]+[QTY]" << "3+3";
        QTest::newRow("a cell text goes in unchanged") << "Qty" << "([Qty])" << "(3)";
    }

    void references_fold_ascii_letters_only()
    {
        QFETCH(QString, title);
        QFETCH(QString, formula);
        QFETCH(QString, text);
        ReportGrid grid;
        QVERIFY(grid.load_table(table_template()));
        grid.append_rows(1);
        grid.set_cell_text(3, 1, title);
        grid.set_cell_text(4, 1, QStringLiteral("3"));
        // The last two arguments are the number of columns to search, counted from the left, and
        // the row that supplies the values.
        QCOMPARE(substitute_row_values(grid, formula, 1, 4), text);
    }

    void two_columns_with_one_title_take_the_left_value()
    {
        ReportGrid grid;
        QVERIFY(grid.load_table(table_template()));
        grid.append_rows(1);
        grid.set_cell_text(3, 1, QStringLiteral("金额"));
        grid.set_cell_text(3, 2, QStringLiteral("金额"));
        grid.set_cell_text(4, 1, QStringLiteral("1"));
        grid.set_cell_text(4, 2, QStringLiteral("2"));
        // Both references get the 1 of the left column; the 2 in column 2 is not used, although
        // the search covers both columns.
        QCOMPARE(substitute_row_values(grid, QStringLiteral("[金额]+[金额]"), 2, 4), QStringLiteral("1+1"));
        // Only the first column_count columns are replaced.
        grid.set_cell_text(3, 1, QStringLiteral("甲"));
        QCOMPARE(substitute_row_values(grid, QStringLiteral("[金额]"), 1, 4), QStringLiteral("[金额]"));
    }

    // The first entry of the totals picks the kind of closing row and the further ones are titles
    // to sum. B over three rows is 2.1 + 2.2 + 2.3 = 6.60 and D is 4.1 + 4.2 + 4.3 = 12.60.
    // Columns without a sum show dashes, except the first, which shows 统计.
    void closing_rows_data()
    {
        QTest::addColumn<QStringList>("totals");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QStringList>("closing");
        QTest::addColumn<bool>("merged");
        // Source columns A to E (no serial column), every row 1, 2, 3, 4, 5 plus the row number / 10.
        QTest::newRow("totals") << QStringList{"一"} << 3
                                << QStringList{" 合计共 3 条记录", "", "", "", ""} << true;
        QTest::newRow("totals with no rows") << QStringList{"一"} << 0
                                             << QStringList{" 合计共 0 条记录", "", "", "", ""} << true;
        QTest::newRow("statistics over columns 2 and 4 of 5")
            << QStringList{"二", "B", "D"} << 3 << QStringList{"统计", "6.60", "-----", "12.60", "-----"} << false;
        QTest::newRow("titles that match nothing")
            << QStringList{"二", "X", "Y"} << 3 << QStringList{"统计", "-----", "-----", "-----", "-----"} << false;
        // A matched column without data sums to 0.00, not to dashes, which mark columns nobody
        // asked for.
        QTest::newRow("statistics with no rows")
            << QStringList{"二", "B"} << 0 << QStringList{"统计", "0.00", "-----", "-----", "-----"} << false;
        QTest::newRow("a sum in column 1 replaces 统计")
            << QStringList{"二", "A"} << 3 << QStringList{"3.60", "-----", "-----", "-----", "-----"} << false;
    }

    void closing_rows()
    {
        QFETCH(QStringList, totals);
        QFETCH(int, rows);
        QFETCH(QStringList, closing);
        QFETCH(bool, merged);
        QVector<QStringList> data;
        for (int r = 1; r <= rows; ++r) {
            QStringList row;
            for (int c = 1; c <= 5; ++c)
                row << QString::number(c + r / 10.0);
            data << row;
        }
        PrintJob job = plain_report_job({0, 1, 2, 3, 4});
        job.totals = totals;
        const ReportGrid grid = built_report_grid(source_of({"A", "B", "C", "D", "E"}, data), job);
        QCOMPARE(report_row_texts(grid, rows + 4), closing);
        // A failed QCOMPARE leaves the slot at once, so the merge is dereferenced below only when
        // it exists.
        QCOMPARE(bool(grid.merge_at(rows + 4, 1)), merged);
        if (merged)
            QCOMPARE(grid.merge_at(rows + 4, 1)->columns, 5);
        // The closing row is plain, as high as the column titles, centred.
        QVERIFY(!grid.cell(rows + 4, 2).bold);
        QCOMPARE(grid.row_height(rows + 4), grid.row_height(3));
        QCOMPARE(grid.cell(rows + 4, 5).alignment, 5);
        QCOMPARE(grid.font_size(rows + 4, 5), 30);
    }

    // Two data rows end at row 5, so a row count of 5 proves that nothing follows them.
    void no_closing_row_without_totals()
    {
        const ReportGrid grid = built_report_grid(source_of({"A"}, {{"1"}, {"2"}}), plain_report_job({0}));
        QCOMPARE(grid.row_count(), 5);
        QCOMPARE(grid.cell_text(5, 1), QStringLiteral("2"));
    }

    void a_custom_column_with_separators_sums_right()
    {
        QStringList store{"金额", "[数量]*1000"};
        PrintJob job = plain_report_job({0});
        job.custom_columns = &store;
        job.custom_thousands = 1;
        job.totals = {totals_statistics, QStringLiteral("金额"), QStringLiteral("数量")};
        job.statistics_thousands = 1;
        const ReportGrid grid = built_report_grid(source_of({"数量"}, {{"1.2345"}, {"2"}}), job);
        QCOMPARE(column_texts(grid, 2, 4, 2), (QStringList{"1,234.50", "2,000.00"}));
        QCOMPARE(report_row_texts(grid, 6), (QStringList{"3.23", "3,234.50"}));
    }

    // The list's own last row is read as an ordinary data row. Four receipts therefore count as 5
    // records, and the amount is summed twice, once from the receipts and once from that row.
    void the_lists_own_totals_row_is_counted_and_summed()
    {
        std::unique_ptr<ReportListWidget> widget(make_receipt_summary_list());
        // ReportList gets a bare pointer; the widget still belongs to the unique_ptr. The source
        // read here serves both grids below.
        const ReportSource source = read_report_source(ReportList(widget.get()));
        QCOMPARE(source.rows.size(), 5);
        PrintJob job = plain_report_job({6, 7});
        job.totals = {totals_sum};
        ReportGrid grid = built_report_grid(source, job);
        // Five data rows fill rows 4 to 8, which puts the closing row at 9 and the list's own
        // totals row at 8.
        QCOMPARE(grid.cell_text(9, 1), QStringLiteral(" 合计共 5 条记录"));
        QCOMPARE(grid.cell_text(8, 1), QStringLiteral("合   计 ( 4 份 )"));

        job.totals = {totals_statistics, QStringLiteral("金额")};
        grid = built_report_grid(source, job);
        // 100 + 50 + 1234.5 + (empty) + the totals row's "1,334.50".
        QCOMPARE(report_row_texts(grid, 9), (QStringList{"统计", "2719.00"}));
    }
};

// One test builds a list widget, so this program needs the full application object, unlike a test
// of plain texts.
QTEST_MAIN(TestReportTotals)
#include "test_report_totals.moc"
