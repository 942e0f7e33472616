// Times the report build of a shown list at 20,000 and at 40,000 rows of 10 columns side by side, with a
// serial column, a formula column, a statistics row and footer rows at the page breaks: its steps one by
// one, the whole build as 打印预览 runs it (its document kept, and again with the program's preview window
// up to its last paint), one page painted and every page into a PDF.
//   bench_report [--small DIR --big DIR]   (the folders are not used: the report reads no database, so no
//   raw read stands beside it)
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

// Keeps the document of the last preview instead of opening a window.
class KeptPreview : public ReportPreviewService {
public:
    bool open_preview(QWidget*, std::shared_ptr<const PreviewDocument> document) override
    {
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
    return {{"领购日期", 80, 0}, {"税票类别", 40, 0}, {"类别名称", 80, 0}, {"税票号码", 70, 0},
            {"税票状态", 50, 1}, {"开单日期", 80, 0}, {"纳税人名称", 120, 0}, {"金额", 70, 2},
            {"税额", 60, 2},     {"说明", 60, 0}};
}

QVector<QStringList> big_rows(int row_count)
{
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

struct Figures {
    bench::Timing read, table, paging, whole, preview, first_page, pdf;
    int grid_rows = 0, grid_columns = 0, pages = 0, table_width = 0;
};

// Closes every open preview and deletes it and its host, so that the next build starts as the first.
void close_previews()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->windowTitle() == report_preview_title)
            window->close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    bench::settle_paints();
}

Figures time_size(int row_count)
{
    // OK to every box; every box is reported.
    bench::QuietMessages messages{MessageAnswer::Ok};
    KeptPreview kept_previews;
    NoWindows no_windows;
    AppContext context;
    context.services.messages = &messages;
    context.services.report_preview = &kept_previews;
    context.services.window_list = &no_windows;

    QWidget window;
    window.resize(1000, 600);
    auto* list = new ReportListWidget(QStringLiteral("超级列表框"), &window);
    list->set_columns(big_columns());
    list->set_rows(big_rows(row_count));
    list->resize(1000, 600);
    window.show();
    bench::settle_paints();
    const QStringList store{QStringLiteral("合计"), QStringLiteral("[金额]+[税额]*2")};
    const PrintJob job = big_job(&window, list, &store);

    Figures figures;
    ReportSource source;
    figures.read = bench::time_runs([&] { source = read_report_source(ReportList(list)); });

    ReportGrid grid;
    figures.table = bench::time_runs([&] {
        grid.load_table(table_template());
        figures.table_width = build_report_table(grid, source, job, {});
        apply_job_page(grid, job, apply_paper(grid, job.paper, job.orientation), figures.table_width);
    });

    ReportLayout layout;
    figures.paging = bench::time_runs([&] { layout = layout_report(grid); });

    // The whole build as 打印预览 runs it, its preview kept in place of a window.
    figures.whole = bench::time_runs([&] { build_list_report(context, nullptr, job); }, 5, close_previews);

    // The same with the program's preview window, to the last paint of its first page on view.
    QtReportPreviewService previews;
    QtWindowList windows;
    context.services.report_preview = &previews;
    context.services.window_list = &windows;
    figures.preview = bench::time_runs([&] { build_list_report(context, nullptr, job); }, 5, close_previews);
    close_previews();

    figures.first_page = bench::time_runs([&] {
        QImage image(842, 595, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.scale(842 / 2970.0, 842 / 2970.0);
        paint_report_page(painter, grid, layout, 0);
    });

    QTemporaryDir folder;
    figures.pdf = bench::time_runs([&] { render_report_pdf(grid, folder.filePath(QStringLiteral("report.pdf"))); }, 1);
    figures.grid_rows = grid.row_count();
    figures.grid_columns = grid.column_count();
    figures.pages = int(layout.pages.size());
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    bench::use_offscreen_by_default();
    QApplication app(argc, argv);
    std::printf("bench_report: build type %s, Qt %s\n", VELMORA_BUILD_TYPE, qVersion());
    const Figures small = time_size(20000);
    const Figures big = time_size(40000);

    bench::BenchTable table(QStringLiteral("Report of a shown list, 10 columns, serial, formula, statistics, footers"));
    table.add(QStringLiteral("read the list"), small.read, big.read);
    table.add(QStringLiteral("build the table and its page settings"), small.table, big.table);
    table.add(QStringLiteral("page the table"), small.paging, big.paging);
    table.add(QStringLiteral("build_list_report: read, build, page (kept)"), small.whole, big.whole,
              QStringLiteral("< 2000 at 20k"));
    table.add(QStringLiteral("build_list_report to the preview painted"), small.preview, big.preview);
    table.add(QStringLiteral("paint one page (A4 landscape, 72 dpi)"), small.first_page, big.first_page);
    table.add(QStringLiteral("paint every page into a PDF (1 run)"), small.pdf, big.pdf);
    table.print(QStringLiteral("20k rows"), QStringLiteral("40k rows"));
    for (const Figures* figures : {&small, &big}) {
        std::printf("rows in the grid %d, columns %d, pages %d, table width %d\n", figures->grid_rows,
                    figures->grid_columns, figures->pages, figures->table_width);
    }
    return 0;
}
