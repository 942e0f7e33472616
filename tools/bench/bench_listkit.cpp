// Timing of the list toolkit on big report lists: the sort of 10,000, 20,000 and 40,000 rows of ten
// columns (write-back included) and the export of 20,000 rows of ten columns through the export window,
// with its progress and a cancel half-way. The lists are built in memory; the program folders that
// scripts/bench hands over are not used.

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

void print_row(const QString& operation, int rows, const bench::Timing& timing, const QString& goal)
{
    // A CJK character takes two cells on a terminal.
    int width = 0;
    for (const QChar c : operation)
        width += c.unicode() >= 0x1100 ? 2 : 1;
    // Pads by cells because printf's %-34s counts bytes, and a Chinese character takes three in
    // UTF-8. "sort by 税票号码" fills 8 + 4 * 2 = 16 cells and gets 18 spaces. The 34 must match the
    // heading that main prints.
    const QString padded = operation + QString(std::max(0, 34 - width), u' ');
    std::printf("%s | %7d | %9.1f %9.1f | %s\n", qPrintable(padded), rows, timing.median_ms, timing.p95_ms,
                qPrintable(goal));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    std::printf("bench_listkit: build type %s, Qt %s (median and p95 of 5 runs, ms)\n", VELMORA_BUILD_TYPE,
                qVersion());
    std::printf("%-34s | %7s | %9s %9s | %s\n", "operation", "rows", "median", "p95", "goal");
    std::printf("%s\n", QByteArray(90, '-').constData());

    // Sort by 税票号码 (text), by 纳税人名称 (Chinese text) and by 金额 (number), write-back included.
    QVector<double> sort_medians;
    for (int count : {10000, 20000, 40000}) {
        const QVector<QStringList> rows = make_rows(count);
        ReportListWidget list("超级列表框");
        list.set_columns(columns());
        list.resize(1000, 600);
        list.show();
        // The list is emptied before each run, outside the timing, so every fill starts from no
        // rows.
        const bench::Timing fill = bench::time_runs([&] { list.set_rows(rows); }, 5, [&] { list.clear_rows(); });
        print_row("fill the list in one batch", count, fill, "");
        // Each entry holds the column index, the sort type handed to sort_report_list and the
        // label.
        for (const auto& [column, type, label] : {std::tuple{3, 10, "sort by 税票号码"},
                                                 std::tuple{6, 10, "sort by 纳税人名称"},
                                                 std::tuple{7, 6, "sort by 金额 as numbers"}}) {
            QString result;
            // A sort writes its order back into the list, so the unsorted rows are put back before
            // each run; otherwise later runs would time a list already in order. Pending events
            // are handled here too, to keep them out of the timed part.
            const bench::Timing timing = bench::time_runs(
                [&] { result = sort_report_list(&list, column, true, false, type); }, 5,
                [&] {
                    list.set_rows(rows);
                    QCoreApplication::processEvents();
                });
            // Holds the text of the last run only. A failure is reported, but the timing is still
            // printed below it.
            if (result != "排序完成")
                std::printf("  sort failed: %s\n", qPrintable(result));
            print_row(QString::fromUtf8(label), count, timing, count == 20000 ? "< 300 ms" : "");
            if (column == 3)
                sort_medians << timing.median_ms;
        }
    }
    if (sort_medians.size() == 3) {
        // Divides the measured growth by what n log n predicts when n doubles. From 10,000 rows
        // the prediction is 2 * 14.29 / 13.29 = 2.15, so 10 ms growing to 21.5 ms prints 1.00,
        // while quadratic growth would print about 1.86.
        auto growth = [](double from, double to, double n) {
            return to / from / (2.0 * std::log2(2 * n) / std::log2(n));
        };
        std::printf("growth of the sort by 税票号码, measured / n log n: 10k->20k %.2f, 20k->40k %.2f\n",
                    growth(sort_medians[0], sort_medians[1], 10000), growth(sort_medians[1], sort_medians[2], 20000));
    }

    // Export of 20,000 x 10 through the export window.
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
    const int export_rows = 20000;
    const QVector<QStringList> rows = make_rows(export_rows);
    QWidget host;
    ReportListWidget* list = new ReportListWidget("超级列表框", &host);
    list->set_columns(columns());
    list->set_rows(rows);
    host.show();

    int run = 0;
    int progress_steps = 0;
    bool saved = true;
    const bench::Timing export_timing = bench::time_runs([&] {
        dialogs.answer = work.filePath(QString("export%1.xlsx").arg(run++));
        // Cleared so that the check after the click cannot pass on the closing message of an
        // earlier run.
        messages.last.clear();
        if (!open_list_export(context, &host, list))
            return;
        auto* window = host.findChild<ListExportWindow*>();
        QObject::connect(window->findChild<QProgressBar*>("进度条1"), &QProgressBar::valueChanged,
                         [&] { ++progress_steps; });
        // The result is checked right after click() returns, so this relies on the export running
        // to its end inside the click.
        window->findChild<QPushButton*>("导出按钮")->click();
        saved = saved && messages.last == "项目导出操作完成" && QFileInfo(dialogs.answer).size() > 0;
        // Deletes windows waiting on deleteLater, which no running event loop would do here. A
        // leftover window could otherwise be the one findChild returns in the next run. This
        // cleanup is part of the timed run.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
    print_row("export 10 columns to .xlsx", export_rows, export_timing, "< 2000 ms");
    std::printf("  saved every run: %s; progress changes per export: %d\n", saved ? "yes" : "NO",
                progress_steps / std::max(1, export_timing.runs));

    // Cancel half-way: 取消 pressed when the progress reaches 50.
    dialogs.answer = work.filePath("cancelled.xlsx");
    QElapsedTimer cancel_timer;
    double cancelled_after_ms = 0;
    if (open_list_export(context, &host, list)) {
        auto* window = host.findChild<ListExportWindow*>();
        auto* cancel = window->findChild<QPushButton*>("取消按钮");
        // The slot runs inside the export's own call, while the export button's click is still on
        // the stack. It acts only if the bar reports exactly 50; should that value be skipped, the
        // export finishes and the line below says the file was written.
        QObject::connect(window->findChild<QProgressBar*>("进度条1"), &QProgressBar::valueChanged, [&](int value) {
            if (value == 50)
                cancel->click();
        });
        cancel_timer.start();
        window->findChild<QPushButton*>("导出按钮")->click();
        // Covers everything from the start of the export until it returned, so the first half of
        // the work is included, not just the reaction to the cancel.
        cancelled_after_ms = cancel_timer.nsecsElapsed() / 1e6;
    }
    std::printf("  cancel at 50%%: ended after %.1f ms, file written: %s, flags cleared: %s\n", cancelled_after_ms,
                QFileInfo::exists(dialogs.answer) ? "YES" : "no",
                !context.state.export_running && !context.state.export_cancel_requested ? "yes" : "NO");
    return 0;
}
