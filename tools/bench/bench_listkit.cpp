// Times the list toolkit on shown report lists of ten columns, at 20,000 and at 40,000 rows side by side:
// the fill, the sort by three columns (write-back included), the export through the export window (its
// opening, the workbook written with its progress, its close) and a cancel at half-way, each from the
// call or click to the last paint. The lists are built in memory: they read no database, so no raw read
// stands beside them, and the program folders that scripts/bench hands over are not used.

#include "bench_common.h"
#include "bench_fakes.h"

#include "core/app_context.h"
#include "listkit/list_export.h"
#include "listkit/list_export_window.h"
#include "listkit/list_sort.h"
#include "widgets/report_list_widget.h"

#include <QApplication>
#include <QFileInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cmath>

#include <cstdio>

namespace {

// The order here is a contract: make_rows fills its cells in this order, and main picks its sort
// columns by position (3, 6 and 7). The last value of each entry is the alignment: 0 left, 1
// centred, 2 right.
QVector<ReportColumn> columns()
{
    return {{"领购日期", 110, 0}, {"税票类别", 80, 0}, {"类别名称", 180, 0}, {"税票号码", 100, 0},
            {"税票状态", 60, 1},  {"开单日期", 110, 0}, {"纳税人名称", 150, 0}, {"金额", 80, 2},
            {"ID", 40, 0},        {"说明", 100, 0}};
}

// Receipt-summary-like rows in random order: numbers with leading zeros, dates, Chinese names, amounts.
QVector<QStringList> make_rows(int count)
{
    // Seeded with the row count, so equal counts give equal rows on every run and timings stay
    // comparable. The 20,000 rows exported later are the same ones sorted at that size.
    QRandomGenerator random(count);
    const QStringList names = {"张三", "李四", "王五", "赵六", "钱七", "孙八", "周九", "吴十", "郑一", "冯二"};
    const QStringList states = {"未使用", "已使用", "作废", "退回"};
    QVector<QStringList> rows;
    rows.reserve(count);
    for (int i = 0; i < count; ++i) {
        // bounded(2000) gives 0 to 1999, so the days run from 2020-01-01 to 2025-06-22 and many
        // rows share a date.
        const QDate day = QDate(2020, 1, 1).addDays(random.bounded(2000));
        // Receipt numbers are padded to eight digits (42 becomes 00000042), so their text order is
        // also their numeric order. Amounts are not padded: as text, 100.00 would come before
        // 20.00, which is why main sorts that column with another type.
        rows << QStringList{day.toString("yyyy-MM-dd"),
                            QString("%1").arg(random.bounded(10), 2, 10, QLatin1Char('0')),
                            "通用完税证",
                            QString("%1").arg(random.bounded(100000000), 8, 10, QLatin1Char('0')),
                            states[random.bounded(int(states.size()))],
                            day.addDays(3).toString("yyyy-MM-dd"),
                            names[random.bounded(int(names.size()))] + QString::number(random.bounded(500)),
                            QString::number(random.bounded(100000) / 100.0, 'f', 2),
                            QString::number(i + 1),
                            i % 7 == 0 ? "说明文字" : ""};
    }
    return rows;
}

struct Figures {
    bench::Timing fill, sort_number, sort_name, sort_amount, export_list, cancel;
    bool sorted = true, saved = true, cancel_clean = true;
    int progress_changes = 0;
};

Figures time_size(int count)
{
    Figures figures;
    const QVector<QStringList> rows = make_rows(count);
    QWidget host;
    host.resize(1000, 600);
    auto* list = new ReportListWidget(QStringLiteral("超级列表框"), &host);
    list->set_columns(columns());
    list->resize(1000, 600);
    host.show();
    bench::settle_paints();

    figures.fill = bench::time_runs([&] { list->set_rows(rows); }, 5, [&] { list->clear_rows(); });
    // Sort by 税票号码 (text), by 纳税人名称 (Chinese text) and by 金额 (number), the list refilled first.
    auto sort = [&](int column, int type) {
        return bench::time_runs(
            [&] { figures.sorted = sort_report_list(list, column, true, false, type) == "排序完成" && figures.sorted; },
            5, [&] {
                list->set_rows(rows);
                bench::settle_paints();
            });
    };
    figures.sort_number = sort(3, 10);
    figures.sort_name = sort(6, 10);
    figures.sort_amount = sort(7, 6);
    list->set_rows(rows);

    QTemporaryDir work;
    bench::ScriptedSaveDialog dialogs;
    // Yes to a question, OK to any other box.
    bench::QuietMessages messages{MessageAnswer::Ok, bench::QuietMessages::Echo::silent};
    messages.question_answer = MessageAnswer::Yes;
    bench::NoShell shell;
    AppContext context;
    context.services.dialogs = &dialogs;
    context.services.messages = &messages;
    context.services.shell = &shell;

    // The export window opened, 导出 clicked, the workbook written, the window closed.
    int run = 0;
    figures.export_list = bench::time_runs(
        [&] {
            if (!open_list_export(context, &host, list)) {
                figures.saved = false;
                return;
            }
            auto* window = host.findChild<ListExportWindow*>();
            QObject::connect(window->findChild<QProgressBar*>("进度条1"), &QProgressBar::valueChanged,
                             [&] { ++figures.progress_changes; });
            window->findChild<QPushButton*>("导出按钮")->click();
        },
        5, [&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (run > 0)
                figures.saved = figures.saved && messages.last == "项目导出操作完成" && QFileInfo(dialogs.answer).size() > 0;
            dialogs.answer = work.filePath(QStringLiteral("export%1.xlsx").arg(run++));
            messages.last.clear();
        });
    figures.saved = figures.saved && messages.last == "项目导出操作完成" && QFileInfo(dialogs.answer).size() > 0;
    figures.progress_changes /= 6;

    // 取消 pressed when the progress reaches 50: the time until the window is closed and painted over.
    int cancels = 0;
    figures.cancel = bench::time_runs(
        [&] {
            if (!open_list_export(context, &host, list)) {
                figures.cancel_clean = false;
                return;
            }
            auto* window = host.findChild<ListExportWindow*>();
            auto* cancel = window->findChild<QPushButton*>("取消按钮");
            QObject::connect(window->findChild<QProgressBar*>("进度条1"), &QProgressBar::valueChanged,
                             [cancel](int value) {
                                 if (value == 50)
                                     cancel->click();
                             });
            window->findChild<QPushButton*>("导出按钮")->click();
        },
        5, [&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (cancels++ > 0)
                figures.cancel_clean = figures.cancel_clean && !QFileInfo::exists(dialogs.answer) &&
                                       !context.state.export_running && !context.state.export_cancel_requested;
            dialogs.answer = work.filePath(QStringLiteral("cancelled%1.xlsx").arg(run++));
        });
    figures.cancel_clean = figures.cancel_clean && !QFileInfo::exists(dialogs.answer);
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    bench::use_offscreen_by_default();
    QApplication app(argc, argv);
    std::printf("bench_listkit: build type %s, Qt %s\n", VELMORA_BUILD_TYPE, qVersion());
    const int small_rows = 20000;
    const int big_rows = 40000;
    const Figures small = time_size(small_rows);
    const Figures big = time_size(big_rows);

    // Twice the rows: n log n grows by 2 log(2n) / log(n).
    const QString n_log_n = QStringLiteral("n log n: %1x").arg(2.0 * std::log2(2.0 * small_rows) / std::log2(small_rows), 0, 'f', 2);
    bench::BenchTable table(QStringLiteral("List toolkit on a shown list of ten columns, call or click to last paint"));
    table.add(QStringLiteral("fill the list in one batch"), small.fill, big.fill, QStringLiteral("linear: 2x"));
    table.add(QStringLiteral("sort by 税票号码"), small.sort_number, big.sort_number,
              QStringLiteral("< 300 at 20k; ") + n_log_n);
    table.add(QStringLiteral("sort by 纳税人名称"), small.sort_name, big.sort_name,
              QStringLiteral("< 300 at 20k; ") + n_log_n);
    table.add(QStringLiteral("sort by 金额 as numbers"), small.sort_amount, big.sort_amount,
              QStringLiteral("< 300 at 20k; ") + n_log_n);
    table.add(QStringLiteral("导出: window, 导出 clicked, .xlsx written"), small.export_list, big.export_list,
              QStringLiteral("< 2000 at 20k"));
    table.add(QStringLiteral("导出 with 取消 at 50%"), small.cancel, big.cancel);
    table.print(QStringLiteral("20k rows"), QStringLiteral("40k rows"));
    std::printf("every sort done: %s; every export saved: %s (progress changes per export %d / %d); "
                "every cancel left no file and cleared the flags: %s\n",
                small.sorted && big.sorted ? "yes" : "NO", small.saved && big.saved ? "yes" : "NO",
                small.progress_changes, big.progress_changes, small.cancel_clean && big.cancel_clean ? "yes" : "NO");
    return 0;
}
