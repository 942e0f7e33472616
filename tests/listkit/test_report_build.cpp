// The report build from a list and a print job: the grid it makes of the fixture list (columns, serial
// numbers, widths, alignments, ticked rows, title, remark), its refusals (a list not in report view, a
// table that cannot be read), the width question, the page settings, the settings window, the host and
// the wait cursor on every way out.

#include "fakes.h"
#include "list_fixtures.h"
#include "report_fixtures.h"

#include "core/app_context.h"
#include "listkit/list_report.h"
#include "listkit/preview_host_window.h"
#include "listkit/report_pages.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace {

// A list window with the fixture list, a stand-in for the print settings window (a top-level window
// with the page control 选择夹1 on its last page) and a context on the fakes.
struct BuildFixture {
    // The settings window is a child of the list window, so it goes with the fixture if a build
    // leaves it alive. Both windows are shown here, because the tests read from isVisible()
    // whether a build hid or restored the settings window.
    BuildFixture(bool check_boxes = false)
    {
        context.services = platform.services();
        window.setWindowTitle(QStringLiteral("票证使用情况"));
        list = make_receipt_summary_list(&window, check_boxes);
        settings = new QWidget(&window, Qt::Window);
        settings->setWindowTitle(QStringLiteral("打印预览设置"));
        pages = new QTabWidget(settings);
        pages->setObjectName(QStringLiteral("选择夹1"));
        for (const char* page : {"基本设置", "行列设置", "统计/颜色"})
            pages->addTab(new QWidget, QString::fromUtf8(page));
        // Starting on page index 2 makes a return to the first page visible: the refusal and
        // cancel tests expect index 0 afterwards.
        pages->setCurrentIndex(2);
        window.show();
        settings->show();
    }

    // By default all ten list columns are printed on paper 1, orientation 1, with 2770 tenths of a
    // millimetre to print on. The fixture columns add up to 2525, or 2625 with a serial column, so
    // the width question stays out of tests that are not about it.
    PrintJob job(const QList<int>& columns = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9})
    {
        PrintJob job = plain_report_job(columns);
        job.source_list = {&window, list};
        job.title = QStringLiteral("票证使用情况");
        job.paper = 1;
        job.orientation = 1;
        // The job holds only a pointer to the fixture's store, so a job must not be used after its
        // fixture. The store is empty and therefore adds no columns to the grid.
        job.custom_columns = &store;
        return job;
    }

    void build(const PrintJob& job, const QByteArray& table = table_template())
    {
        build_list_report(context, settings, job, table);
    }

    // Looked up afresh on each call, since there is no host until a build has made one; null then
    // tells a test that the build stopped before that step.
    PreviewHostWindow* host() { return PreviewHostWindow::find(&window); }

    // The grid of the last preview opened.
    const ReportGrid& previewed() const
    {
        // At least one preview must have been opened, as last() needs an entry. The returned grid
        // belongs to the recorded document, so the reference holds only while that record stays in
        // the fake platform.
        const auto* document = dynamic_cast<const ReportDocument*>(platform.report_preview.opened.last().document.get());
        // QVERIFY cannot be used here: on failure it returns without a value, which does not
        // compile in a function that returns a reference. qFatal ends the whole test program
        // instead.
        if (!document)
            qFatal("no report document was previewed");
        return document->grid();
    }

    // Order matters: members are destroyed in reverse, so the window and its children, the host
    // among them, go while the context and the platform still exist.
    FakePlatform platform;
    AppContext context;
    QWidget window;
    ReportListWidget* list = nullptr;
    // A finished build deletes the settings window. QPointer turns null at that moment, which lets
    // a test ask whether it is gone without touching a dangling pointer.
    QPointer<QWidget> settings;
    QTabWidget* pages = nullptr;
    QStringList store;
};

// deleteLater() only posts an event, and no event loop runs between the steps of a test. Sending
// the DeferredDelete events by hand carries out the pending deletions, so that a QPointer shows
// the result.
void run_deferred_deletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

// Qt Test runs each slot ending in _data first and then calls its partner once per row. Every call
// makes its own windows and fakes, so no test depends on what another left behind.
class TestReportBuild : public QObject {
    Q_OBJECT

private slots:
    void report_grids_of_the_fixture_list_data()
    {
        // A key, not just a label: the test function compares this text to decide how to change
        // the job and the list, so both places must use the same spelling.
        QTest::addColumn<QString>("variant");
        QTest::addColumn<QStringList>("titles");     // row 3
        QTest::addColumn<QList<int>>("widths");      // every column
        QTest::addColumn<QList<int>>("alignments");  // row 4, every column
        QTest::addColumn<QStringList>("first_rows"); // column 1 of the data rows
        QTest::addColumn<QStringList>("numbers");    // 税票号码 of the data rows

        const QStringList all_titles{"领购日期", "税票类别", "类别名称", "税票号码", "税票状态",
                                     "开单日期", "纳税人名称", "金额",     "ID",       "说明"};
        // Widths are in tenths of a millimetre, 2.5 to a pixel: a list column of 110 pixels gives
        // 275.
        const QList<int> all_widths{275, 200, 450, 250, 150, 275, 375, 200, 100, 250};
        const QList<int> all_alignments{4, 4, 4, 4, 5, 4, 4, 6, 4, 4};
        // In list order. The fifth row has an empty number and an empty date, and still has to
        // come out as a row.
        const QStringList numbers{"00012347", "00012345", "00012346", "00012348", ""};
        QTest::newRow("every column, no serial column")
            << "plain" << all_titles << all_widths << all_alignments
            << QStringList{"2026-11-22", "2026-11-22", "2026-11-21", "2026-11-23", ""} << numbers;
        // The serial column is 100 wide, centred, and pushes every list column one place to the
        // right. The empty fifth row is numbered too.
        QTest::newRow("serial column in front")
            << "serial" << QStringList{"序号"} + all_titles << QList<int>{100} + all_widths
            << QList<int>{5} + all_alignments << QStringList{"1", "2", "3", "4", "5"} << numbers;
        QTest::newRow("print columns 0, 2, 3")
            << "columns 0 2 3" << QStringList{"领购日期", "类别名称", "税票号码"} << QList<int>{275, 450, 250}
            << QList<int>{4, 4, 4} << QStringList{"2026-11-22", "2026-11-22", "2026-11-21", "2026-11-23", ""}
            << numbers;
        // A column of width 0 is kept in the grid with width 0, not dropped. 33 pixels are 82.5
        // tenths, and the fraction is cut, giving 82.
        QTest::newRow("a column of width 0, widths cut")
            << "widths" << QStringList{"税票类别", "类别名称", "税票号码"} << QList<int>{0, 82, 250}
            << QList<int>{4, 4, 4} << QStringList{"01", "01", "02", "01", ""} << numbers;
        // With check boxes only ticked rows are printed. With none ticked the preview still opens,
        // holding just the three heading rows, so there are no alignments to expect.
        QTest::newRow("check boxes, none ticked")
            << "none ticked" << QStringList{"序号", "税票号码"} << QList<int>{100, 250} << QList<int>{}
            << QStringList{} << QStringList{};
        // Serial numbers count the printed rows, not the list rows: list rows 0, 2 and 3 become 1,
        // 2 and 3.
        QTest::newRow("check boxes, the third ticked row is 3")
            << "ticked" << QStringList{"序号", "税票号码"} << QList<int>{100, 250} << QList<int>{5, 4}
            << QStringList{"1", "2", "3"} << QStringList{"00012347", "00012346", "00012348"};
    }

    void report_grids_of_the_fixture_list()
    {
        QFETCH(QString, variant);
        QFETCH(QStringList, titles);
        QFETCH(QList<int>, widths);
        QFETCH(QList<int>, alignments);
        QFETCH(QStringList, first_rows);
        QFETCH(QStringList, numbers);

        const bool check_boxes = variant == "none ticked" || variant == "ticked";
        BuildFixture fixture(check_boxes);
        PrintJob job = fixture.job();
        // Grid columns count from 1 and list columns from 0, so list column 3 is grid column 4
        // when everything is printed. A serial column adds one; a shorter choice of columns moves
        // it forward.
        int number_column = 4;
        if (variant == "serial") {
            job.serial_column = 1;
            number_column = 5;
        } else if (variant == "columns 0 2 3") {
            job.print_columns = {0, 2, 3};
            number_column = 3;
        } else if (variant == "widths") {
            fixture.list->setColumnWidth(1, 0);
            fixture.list->setColumnWidth(2, 33);
            job.print_columns = {1, 2, 3};
            number_column = 3;
        } else if (check_boxes) {
            job.serial_column = 1;
            job.print_columns = {3};
            number_column = 2;
            if (variant == "ticked")
                for (int row : {0, 2, 3})
                    fixture.list->set_row_checked(row, true);
        }
        fixture.build(job);

        // Checked before previewed() is called, which needs an opened preview.
        QCOMPARE(fixture.platform.report_preview.opened.size(), 1);
        const ReportGrid& grid = fixture.previewed();
        QCOMPARE(grid.column_count(), int(titles.size()));
        QCOMPARE(report_row_texts(grid, 3), titles);
        QList<int> actual_widths;
        for (int c = 1; c <= grid.column_count(); ++c)
            actual_widths << grid.column_width(c);
        QCOMPARE(actual_widths, widths);
        const int n = int(first_rows.size());
        QList<int> actual_alignments;
        // Row 4 is the first data row. Without data rows it does not exist, so the n > 0 test
        // keeps the loop from reading it and leaves the list empty.
        for (int c = 1; n > 0 && c <= grid.column_count(); ++c)
            actual_alignments << grid.cell(4, c).alignment;
        QCOMPARE(actual_alignments, alignments);
        QStringList actual_first, actual_numbers;
        for (int r = 4; r < 4 + n; ++r) {
            actual_first << grid.cell_text(r, 1);
            actual_numbers << grid.cell_text(r, number_column);
        }
        QCOMPARE(actual_first, first_rows);
        QCOMPARE(actual_numbers, numbers);
        // Heading rows 1 to 3, then the data rows, then nothing (no closing row, footer or remark).
        QCOMPARE(grid.row_count(), 3 + n);
        QCOMPARE(grid.heading_rows(), 3);
        // Column titles bold, centred, 1.7 x 30 high; data rows 1.5 x 30 high in size 30.
        QVERIFY(grid.cell(3, 1).bold);
        QCOMPARE(grid.cell(3, 1).alignment, 5);
        QCOMPARE(grid.row_height(3), 51);
        if (n > 0) {
            QCOMPARE(grid.row_height(4), 45);
            QCOMPARE(grid.font_size(4, 1), 30);
        }
    }

    void title_row_data()
    {
        QTest::addColumn<QStringList>("font");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<quint32>("colour");
        // The four texts are font name, colour, bold flag and size. The size is cut, not rounded
        // (39.6 gives 39), and the row is three times the cut size high: 3 x 39 = 117.
        QTest::newRow("size 39.6") << QStringList{"宋体", "0", "0", "39.6"} << 39 << 117 << false << 0u;
        QTest::newRow("bold and red") << QStringList{"仿宋_GB2312", "255", "1", "59.4"} << 59 << 177 << true << 255u;
        // Text that does not parse counts as 0 and is not refused: size 0, hence height 0, not
        // bold, colour 0.
        QTest::newRow("texts that are no numbers") << QStringList{"宋体", "red", "yes", "big"} << 0 << 0 << false << 0u;
    }

    void title_row()
    {
        QFETCH(QStringList, font);
        QFETCH(int, size);
        QFETCH(int, height);
        QFETCH(bool, bold);
        QFETCH(quint32, colour);
        BuildFixture fixture;
        // Two columns are the least that give the title a merge to check.
        PrintJob job = fixture.job({0, 3});
        job.title_font = font;
        fixture.build(job);
        const ReportGrid& grid = fixture.previewed();
        QCOMPARE(grid.cell_text(1, 1), QStringLiteral("票证使用情况"));
        // Asked at the second cell, merge_at() answers with the whole range: from row 1, column 1,
        // one row high and two columns wide.
        QCOMPARE(grid.merge_at(1, 2), std::optional<GridRange>(GridRange{1, 1, 1, 2}));
        QCOMPARE(grid.cell(1, 1).font_name, font.at(0));
        QCOMPARE(grid.font_size(1, 1), size);
        QCOMPARE(grid.row_height(1), height);
        QCOMPARE(grid.cell(1, 1).bold, bold);
        QCOMPARE(grid.cell(1, 1).text_colour, colour);
        QCOMPARE(grid.cell(1, 1).alignment, 5);
    }

    void remark_block_data()
    {
        QTest::addColumn<QList<int>>("columns");
        QTest::addColumn<bool>("merged");
        QTest::newRow("over one column") << QList<int>{3} << false;
        QTest::newRow("over several columns") << QList<int>{0, 2, 3} << true;
    }

    void remark_block()
    {
        QFETCH(QList<int>, columns);
        QFETCH(bool, merged);
        BuildFixture fixture;
        PrintJob job = fixture.job(columns);
        // The CR LF of the remark arrives in the cell as a single line feed.
        job.remark = QStringLiteral("备注第一行\r\n第二行");
        job.footer_parts = {QStringLiteral("制表人")};
        fixture.build(job);
        const ReportGrid& grid = fixture.previewed();
        // Heading rows, 5 data rows, the final footer, then the three remark rows.
        const int last = grid.row_count();
        // Twelve rows: headings 1 to 3, data 4 to 8, footer 9, remark block 10 to 12. The remark
        // text stands in row 11, the middle one of its block, which is why it is read at last - 1.
        QCOMPARE(last, 3 + 5 + 1 + 3);
        QCOMPARE(grid.row_role(last - 3), GridRowRole::Footer);
        QCOMPARE(grid.cell_text(last - 1, 1), QStringLiteral("备注第一行\n第二行"));
        QCOMPARE(grid.font_size(last - 1, 1), 30);
        QCOMPARE(grid.cell(last - 1, 1).alignment, 1);
        QCOMPARE(grid.row_height(last), 150);
        if (merged)
            QCOMPARE(grid.merge_at(last, 1), std::optional<GridRange>(GridRange{last - 1, 1, 2, 2}));
        else
            QVERIFY(grid.merges().isEmpty()); // a single column: nothing is merged, not even the title
    }

    void a_corrupted_template_is_refused()
    {
        BuildFixture fixture;
        // Writing to the byte array detaches this copy, so the template that table_template()
        // gives to other tests keeps its first byte.
        QByteArray broken = table_template();
        broken[0] = 'X';
        fixture.build(fixture.job(), broken);
        QCOMPARE(fixture.platform.messages.texts(), QStringList{"找不到打印表格模板！"});
        QCOMPARE(fixture.platform.messages.last().title, QStringLiteral("提示"));
        QCOMPARE(fixture.platform.messages.last().icon, MessageIcon::Information);
        QVERIFY(fixture.platform.report_preview.opened.isEmpty());
        // The table is read after the host has been made, so a hidden host that is not watching
        // remains here. The refusal of a plain list comes earlier and leaves none.
        QVERIFY(fixture.host());
        QVERIFY(!fixture.host()->isVisible());
        QVERIFY(!fixture.host()->is_watching());
        QVERIFY(!QApplication::overrideCursor());
        // The settings window is hidden at once but destroyed only when deferred deletions run, so
        // the two are checked separately.
        QVERIFY(!fixture.settings->isVisible());
        run_deferred_deletes();
        QVERIFY(fixture.settings.isNull());
    }

    void a_list_not_in_report_view_is_refused()
    {
        BuildFixture fixture;
        QListWidget* plain = make_plain_list({"甲", "乙"}, &fixture.window);
        PrintJob job = fixture.job();
        // Only the list is exchanged; the window of the job stays the fixture's, so host() would
        // find a host if the build had made one.
        job.source_list.list = plain;
        fixture.build(job);
        QCOMPARE(fixture.platform.messages.texts(), QStringList{"非报表型列表框，不能预览"});
        QCOMPARE(fixture.platform.messages.last().title, QStringLiteral("提示"));
        QVERIFY(!fixture.host());
        QVERIFY(fixture.platform.report_preview.opened.isEmpty());
        QVERIFY(!QApplication::overrideCursor());
        // The settings window is shown again on its first page, not left hidden.
        QVERIFY(fixture.settings->isVisible());
        QCOMPARE(fixture.pages->currentIndex(), 0);
    }

    void a_finished_build_hands_over_to_the_preview()
    {
        BuildFixture fixture;
        bool checked_during_build = false;
        // The build runs to its end inside one call, so this callback from the message fake is the
        // only place to look at the windows halfway. A failing check in it returns from the lambda
        // alone, so the flag set last shows that all of them passed.
        fixture.platform.messages.on_show = [&](const RecordedMessage&) {
            // The header warning comes mid-build: the host shows its text under a wait cursor.
            PreviewHostWindow* host = fixture.host();
            QVERIFY(host && host->isVisible());
            QCOMPARE(host->label()->text(), QStringLiteral("正在生成预览，请稍候..."));
            QVERIFY(QApplication::overrideCursor());
            QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
            QVERIFY(!fixture.settings->isVisible());
            checked_during_build = true;
        };
        PrintJob job = fixture.job({3});
        // 40 characters are far more than a single column 250 wide can hold, which brings up the
        // header warning and with it the callback.
        job.header_parts = {QString(40, u'x')};
        // Puts a window with the preview's title into the fake window list, for the host's watch
        // to find.
        fixture.platform.window_list.bring_to_front(QStringLiteral("打印预览"));
        fixture.build(job);
        QVERIFY(checked_during_build);
        QCOMPARE(fixture.platform.report_preview.opened.size(), 1);
        // The preview hangs on the list window, not on the settings window, which does not outlive
        // the build.
        QCOMPARE(fixture.platform.report_preview.opened.first().parent.data(), &fixture.window);
        PreviewHostWindow* host = fixture.host();
        QVERIFY(host);
        QVERIFY(!host->isVisible());
        // After the hand-over the host is hidden but still at work: its timer looks for the
        // preview every 200 ms.
        QVERIFY(host->is_watching());
        QCOMPARE(host->watch_timer()->interval(), 200);
        QVERIFY(host->preview_found());
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(!fixture.settings->isVisible());
        run_deferred_deletes();
        QVERIFY(fixture.settings.isNull());
    }

    void the_host_window()
    {
        BuildFixture fixture;
        fixture.build(fixture.job({3}));
        PreviewHostWindow* host = fixture.host();
        QVERIFY(host);
        QVERIFY(host->isWindow());
        QCOMPARE(host->parentWidget(), &fixture.window);
        QVERIFY(host->windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(host->geometry(), QRect(50, 50, 260, 40));
        QCOMPARE(host->findChild<QLabel*>(QStringLiteral("标签1")), host->label());
        QCOMPARE(host->findChild<QTimer*>(QStringLiteral("时钟1")), host->watch_timer());
        // A host made but not yet used has its watch stopped with interval 0.
        PreviewHostWindow fresh(fixture.context, nullptr);
        // Made on the stack after the fixture, this host is destroyed before the context it was
        // given.
        QVERIFY(!fresh.is_watching());
        QCOMPARE(fresh.watch_timer()->interval(), 0);
    }

    void the_width_question_data()
    {
        // At 2.5 tenths to a pixel, 760 pixels are exactly the 1900 that fit and 761 are already
        // over. Equal is not too wide, so only the last row is asked about.
        QTest::addColumn<int>("pixels");  // width of the one printed column
        QTest::addColumn<int>("centre");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<int>("left_margin");
        QTest::addColumn<int>("scale");
        // A4 portrait: printable width 1900.
        QTest::newRow("exactly as wide as the page fits") << 760 << 1 << false << 100 << 100;
        // Centring halves what the page leaves over: (1900 + 200 - 800) / 2 = 650. The first row
        // gives (1900 + 200 - 1900) / 2 = 100 the same way.
        QTest::newRow("800 wide, centred") << 320 << 1 << false << 650 << 100;
        QTest::newRow("800 wide, not centred") << 320 << 0 << false << 180 << 100;
        // Scale -1 stands for fitting the width; the left margin is then 100 whatever the centring
        // says.
        QTest::newRow("one tenth too wide, OK scales") << 761 << 0 << true << 100 << -1;
    }

    void the_width_question()
    {
        QFETCH(int, pixels);
        QFETCH(int, centre);
        QFETCH(bool, asked);
        QFETCH(int, left_margin);
        QFETCH(int, scale);
        BuildFixture fixture;
        fixture.list->setColumnWidth(3, pixels);
        PrintJob job = fixture.job({3});
        job.orientation = 0;
        job.centre_on_page = centre;
        job.rows_per_page = 2;
        job.page_number_position = 5;
        bool host_hidden_while_asked = false;
        // The header warning appears over a visible host, but for this question the host must
        // already be hidden. The result is stored here and checked after the build.
        fixture.platform.messages.on_show = [&](const RecordedMessage&) {
            host_hidden_while_asked = fixture.host() && !fixture.host()->isVisible();
        };
        // No answer is queued, and the message fake then answers OK, so the build goes on to
        // scale.
        fixture.build(job);
        if (asked) {
            QCOMPARE(fixture.platform.messages.texts(),
                     QStringList{"列宽超过了设定纸张的宽度，确定将进行缩放打印，取消重新设置合适的纸张！"});
            QCOMPARE(fixture.platform.messages.last().title, QStringLiteral("询问"));
            QCOMPARE(fixture.platform.messages.last().icon, MessageIcon::Question);
            QCOMPARE(fixture.platform.messages.last().buttons, MessageButtons::OkCancel);
            QVERIFY(host_hidden_while_asked);
        } else {
            QVERIFY(fixture.platform.messages.messages.isEmpty());
        }
        QCOMPARE(fixture.platform.report_preview.opened.size(), 1);
        const GridPrintSettings settings = fixture.previewed().print_settings();
        QCOMPARE(settings.left_margin, left_margin);
        QCOMPARE(settings.scale, scale);
        QCOMPARE(settings.paper, 1);
        QCOMPARE(settings.orientation, 0);
        // Page numbers and paging are the job's on both ways; the margins of a scaled report stay.
        QCOMPARE(settings.page_number_position, 5);
        QCOMPARE(settings.rows_per_page, 2);
        QCOMPARE(settings.top_margin, scale == -1 ? 100 : 180);
        // A scaled report fits the printable width.
        const ReportLayout layout = static_cast<const ReportDocument*>(
                                        fixture.platform.report_preview.opened.first().document.get())
                                        ->layout();
        // The tiny allowance absorbs floating-point rounding in the product of width and factor.
        QVERIFY(layout.table_width * layout.factor <= 1900.0 + 1e-9);
        QVERIFY(!QApplication::overrideCursor());
    }

    void cancelling_the_width_question()
    {
        BuildFixture fixture;
        // 2000 pixels are 5000 tenths, well over the 2770 of the default landscape page.
        fixture.list->setColumnWidth(3, 2000);
        // The answer has to be queued first, because the build asks and reads it within the one
        // call below.
        fixture.platform.messages.answer_next(MessageAnswer::Cancel);
        fixture.build(fixture.job({3}));
        QCOMPARE(fixture.platform.messages.messages.size(), 1);
        QVERIFY(fixture.platform.report_preview.opened.isEmpty());
        QVERIFY(fixture.host());
        QVERIFY(!fixture.host()->isVisible());
        QVERIFY(!fixture.host()->is_watching());
        QVERIFY(!QApplication::overrideCursor());
        // Run although nothing should be deleted: a deletion merely scheduled would otherwise go
        // unnoticed, and the settings window has to survive a cancel.
        run_deferred_deletes();
        QVERIFY(!fixture.settings.isNull());
        QVERIFY(fixture.settings->isVisible());
        QCOMPARE(fixture.pages->currentIndex(), 0);
    }

    void fourteen_columns_on_a4_landscape_scaled()
    {
        // A collection-details-shaped list: 14 columns, 100 rows and its own totals row last.
        QWidget window;
        // Each column is 100 pixels, or 250 tenths, wide: 14 x 250 = 3500 against 2770 printable,
        // so the question comes and the factor can be at most about 0.79.
        QVector<ReportColumn> columns;
        for (int c = 0; c < 14; ++c)
            columns << ReportColumn{QStringLiteral("列") + QString::number(c + 1), 100, c == 13 ? 2 : 0};
        QVector<QStringList> rows;
        for (int r = 1; r <= 100; ++r) {
            QStringList row;
            for (int c = 0; c < 14; ++c)
                row << QString::number(r * 100 + c);
            rows << row;
        }
        QStringList totals(14);
        totals[0] = QStringLiteral("合计");
        rows << totals;
        ReportListWidget* list = make_report_list(columns, rows, &window);
        FakePlatform platform;
        AppContext context;
        context.services = platform.services();
        PrintJob job;
        job.source_list = {&window, list};
        job.title = QStringLiteral("征收明细");
        job.title_font = {QStringLiteral("宋体"), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("59.4")};
        job.header_parts = {QStringLiteral("单位：示范市场"), QStringLiteral("2026年12月")};
        job.footer_parts = {QStringLiteral("制表人："), QStringLiteral("审核：")};
        for (int c = 0; c < 14; ++c)
            job.print_columns << c;
        // The list brings its own totals as an ordinary last row, so the report is told not to add
        // a closing row.
        job.totals = {totals_none};
        job.paper = 1;
        job.orientation = 1;
        job.page_number_position = 6;
        job.remark = QStringLiteral("本表金额单位为元。");
        job.custom_columns = nullptr;
        // The settings window may be null: the build then has none to hide, show again or delete.
        build_list_report(context, nullptr, job); // the question is answered OK

        QCOMPARE(platform.messages.texts(),
                 QStringList{"列宽超过了设定纸张的宽度，确定将进行缩放打印，取消重新设置合适的纸张！"});
        QCOMPARE(platform.report_preview.opened.size(), 1);
        const auto* document = static_cast<const ReportDocument*>(platform.report_preview.opened.first().document.get());
        const ReportGrid& grid = document->grid();
        const ReportLayout& layout = document->layout();
        QCOMPARE(grid.print_settings().scale, -1);
        QCOMPARE(layout.page_number_position, 6);
        QVERIFY(layout.table_width * layout.factor <= 2770.0 + 1e-9);
        QVERIFY(layout.pages.size() >= 3);
        for (int p = 0; p < layout.pages.size(); ++p) {
            const QVector<int>& page = layout.pages.at(p).rows;
            // A page lists grid row numbers, and each page repeats the three heading rows. The row
            // after them must be a body row, so no page may open with a footer.
            QCOMPARE(page.mid(0, 3), (QVector<int>{1, 2, 3}));
            QCOMPARE(grid.row_role(page.at(3)), GridRowRole::Body);
            // The last page is left out because it ends with the remark block, not with a footer.
            if (p + 1 < layout.pages.size())
                QCOMPARE(grid.row_role(page.last()), GridRowRole::Footer);
        }
        // The last page: the list's totals row, the final footer, then the remark block.
        const QVector<int>& last = layout.pages.last().rows;
        // Counted from the end: totals row n - 5, final footer n - 4, remark block n - 3 to n - 1
        // with its text in the middle row.
        const int n = int(last.size());
        QCOMPARE(grid.cell_text(last.at(n - 5), 1), QStringLiteral("合计"));
        QCOMPARE(grid.row_role(last.at(n - 4)), GridRowRole::Footer);
        // The footer line holds both parts with filling between them, so only the four characters
        // of the first part are compared.
        QCOMPARE(grid.cell_text(last.at(n - 4), 1).left(4), QStringLiteral("制表人："));
        QCOMPARE(grid.cell_text(last.at(n - 2), 1), QStringLiteral("本表金额单位为元。"));
        // The last row of the last page is the last row of the grid, so the layout has dropped
        // nothing at the end.
        QCOMPARE(last.at(n - 1), grid.row_count());
    }
};

// Widgets need a QApplication, which this macro creates. The .moc include after it is required
// because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(TestReportBuild)
#include "test_report_build.moc"
