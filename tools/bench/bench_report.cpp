// Times the report build on a big list: 20,000 rows x 10 columns with a serial column, a formula
// column, a statistics row and footer rows at the page breaks, built and paged (goal: under 2 s).
//   bench_report [--small DIR --big DIR]   (the folders are not used: the report reads no database)
// Runs offscreen.

#include "bench_common.h"
#include "bench_fakes.h"

#include "core/app_context.h"
#include "listkit/list_report.h"
#include "listkit/preview_host_window.h"
#include "listkit/report_layout.h"
#include "listkit/report_list.h"
#include "listkit/report_pages.h"
#include "listkit/report_table.h"
#include "platform/report_preview.h"
#include "platform/window_list.h"
#include "widgets/report_list_widget.h"

#include <QApplication>
#include <QPainter>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

constexpr int row_count = 20000;

// Keeps the document of the last preview instead of opening a window.
class KeptPreview : public ReportPreviewService {
public:
    bool open_preview(QWidget*, std::shared_ptr<const PreviewDocument> document) override
    {
        // Replaces the document kept from the run before, so the repeated runs of
        // build_list_report leave one document here and not five.
        last = std::move(document);
        return true;
    }
    std::shared_ptr<const PreviewDocument> last;
};

class NoWindows : public WindowList {
public:
    QList<ListedWindow> visible_windows() const override { return {}; }
};

QVector<ReportColumn> big_columns()
{
    // Ten entries in the order of the strings in each row of big_rows; print_columns in big_job
    // also refers to them by position, 0 to 9, so a new column needs a change in all three.
    return {{"领购日期", 80, 0}, {"税票类别", 40, 0}, {"类别名称", 80, 0}, {"税票号码", 70, 0},
            {"税票状态", 50, 1}, {"开单日期", 80, 0}, {"纳税人名称", 120, 0}, {"金额", 70, 2},
            {"税额", 60, 2},     {"说明", 60, 0}};
}

QVector<QStringList> big_rows()
{
    // The values repeat with different periods, so the rows vary yet come out the same at each
    // start. Row 100, for example, has number 10000100, 100 % 7 = 2 and so 已使用, name 纳税人100, 100 +
    // 3 * 12.5 = 137.50 and 9 * 3.75 = 33.75.
    QVector<QStringList> rows;
    rows.reserve(row_count);
    for (int r = 0; r < row_count; ++r) {
        rows << QStringList{QStringLiteral("2026-11-22"), QStringLiteral("01"), QStringLiteral("通用完税证"),
                            QString::number(10000000 + r), r % 7 == 0 ? QStringLiteral("作废") : QStringLiteral("已使用"),
                            QStringLiteral("2026-11-25"), QStringLiteral("纳税人") + QString::number(r % 500),
                            QString::number(100 + (r % 97) * 12.5, 'f', 2), QString::number((r % 13) * 3.75, 'f', 2),
                            QString()};
    }
    return rows;
}

PrintJob big_job(QWidget* window, ReportListWidget* list, const QStringList* store)
{
    // The job keeps the pointers window, list and store as they are given, so the objects behind
    // them must outlive it. main declares all three before the job.
    PrintJob job;
    job.source_list = {window, list};
    job.title = QStringLiteral("票证使用情况");
    job.title_font = {QStringLiteral("宋体"), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("59.4")};
    job.header_parts = {QStringLiteral("单位：示范市场"), QStringLiteral("2026-12-21")};
    job.footer_parts = {QStringLiteral("制表人："), QStringLiteral("审核：")};
    job.print_columns = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    job.serial_column = 1;
    job.rows_per_page = 0;
    job.line_style = 1;
    job.paper = 1;
    job.orientation = 1;
    job.font_size = 30;
    job.totals = {QStringLiteral("二"), QStringLiteral("金额"), QStringLiteral("税额"), QStringLiteral("合计")};
    job.statistics_decimals = 2;
    job.statistics_thousands = 1;
    job.custom_columns = store;
    job.custom_decimals = 2;
    job.custom_thousands = 1;
    job.page_number_position = 5;
    job.colours = {2, 0x00CEDFDE, 0x00FFFFFF, 0x00DEEFEF};
    job.remark = QStringLiteral("备注：本表由系统生成。");
    return job;
}

// Prints one row under the heading that main prints; the widths 44, 9 and 9 must stay equal in
// both, or the columns no longer line up. Without a goal the last column stays blank.
void print_line(const char* operation, const bench::Timing& timing, const char* goal = "")
{
    std::printf("%-44s | %9.2f %9.2f | %s\n", operation, timing.median_ms, timing.p95_ms, goal);
}

} // namespace

// Times the stages one by one and then the whole build. Each stage works on what the last run of
// the stage before left behind: source goes into grid, grid into layout, and both into the painted
// page, so the stages can't be reordered.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    std::printf("bench_report: build type %s, Qt %s, %d rows x 10 columns, serial, formula, statistics, "
                "footers (median and p95 of 5 runs, ms)\n",
                VELMORA_BUILD_TYPE, qVersion(), row_count);

    // OK to every box; every box is reported.
    bench::QuietMessages messages{MessageAnswer::Ok};
    // The context receives plain pointers to these services, so they are declared before it and
    // live until main ends.
    KeptPreview previews;
    NoWindows windows;
    AppContext context;
    context.services.messages = &messages;
    context.services.report_preview = &previews;
    context.services.window_list = &windows;

    QWidget window;
    auto* list = new ReportListWidget(QStringLiteral("超级列表框"), &window);
    list->set_columns(big_columns());
    list->set_rows(big_rows());
    // The formula names its columns by their headings in big_columns, and job.totals lists the
    // same headings as well as 合计. Renaming a heading therefore means changing it here and in
    // big_job too.
    const QStringList store{QStringLiteral("合计"), QStringLiteral("[金额]+[税额]*2")};
    const PrintJob job = big_job(&window, list, &store);

    ReportSource source;
    const bench::Timing read = bench::time_runs([&] { source = read_report_source(ReportList(list)); });

    ReportGrid grid;
    // Loading the template is part of each run, so a run begins with it and not with the table
    // that the previous run built. The width that build_report_table returns is needed for the
    // page settings, which come last.
    const bench::Timing table = bench::time_runs([&] {
        grid.load_table(table_template());
        const int width = build_report_table(grid, source, job, {});
        apply_job_page(grid, job, apply_paper(grid, job.paper, job.orientation), width);
    });

    ReportLayout layout;
    const bench::Timing paging = bench::time_runs([&] { layout = layout_report(grid); });

    // Starts from the job alone and uses none of the results above; this is the figure that the
    // goal is measured against.
    const bench::Timing whole = bench::time_runs([&] { build_list_report(context, nullptr, job); });

    const bench::Timing first_page = bench::time_runs([&] {
        // The scale fits a page 2970 units wide (297 mm in tenths) into 842 pixels, about 0.28
        // pixel a unit; the height follows, as 2100 units give 595. The painter is declared after
        // the image so that it ends first, as a QPainter must not outlive its device.
        QImage image(842, 595, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.scale(842 / 2970.0, 842 / 2970.0);
        paint_report_page(painter, grid, layout, 0);
    });

    QTemporaryDir folder;
    // With a single run the median and the 95th percentile are the same number.
    const bench::Timing pdf = bench::time_runs(
        [&] { render_report_pdf(grid, folder.filePath(QStringLiteral("report.pdf"))); }, 1);

    std::printf("%-44s | %9s %9s | %s\n", "operation", "med", "p95", "goal");
    std::printf("%s\n", QByteArray(80, '-').constData());
    print_line("read the list (20,000 rows)", read);
    print_line("build the table and its page settings", table);
    print_line("page the table", paging);
    print_line("build_list_report: read, build, page", whole, "< 2000");
    print_line("paint one page (A4 landscape, 72 dpi)", first_page);
    print_line("paint every page into a PDF (one run)", pdf);
    std::printf("rows in the grid %d, columns %d, pages %d, table width %d\n", grid.row_count(), grid.column_count(),
                int(layout.pages.size()), grid.table_width());
    // The result changes the printed word and not the exit code: a missed goal still returns 0, so
    // a script has to read the output.
    const bool met = whole.median_ms < 2000.0;
    std::printf("goal %s\n", met ? "met" : "missed");
    return 0;
}
