// Timing of the print settings: the arithmetic of the formula columns (as the report computes one custom
// cell per printed row), the formula test on a deeply nested formula, and the settings window on a wide,
// long report list (its creation reads the column titles only; 打印预览 checks, stores and assembles the
// job). The lists are built in memory and the settings go to a temporary folder; the program folders that
// scripts/bench hands over are not used.

#include "bench_common.h"
#include "bench_fakes.h"

#include "core/app_context.h"
#include "listkit/arithmetic.h"
#include "listkit/custom_columns.h"
#include "listkit/print_settings.h"
#include "listkit/print_settings_window.h"
#include "platform/window_list.h"
#include "widgets/report_list_widget.h"

#include <QApplication>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdio>

namespace {

void print_row(const QString& operation, int count, const bench::Timing& timing, const QString& goal)
{
    std::printf("%-44s | %8d | %9.2f %9.2f | %s\n", qPrintable(operation), count, timing.median_ms, timing.p95_ms,
                qPrintable(goal));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    std::printf("bench_print_settings: build type %s, Qt %s (median and p95 of 5 runs, ms)\n", VELMORA_BUILD_TYPE,
                qVersion());
    std::printf("%-44s | %8s | %9s %9s | %s\n", "operation", "count", "median", "p95", "goal");
    std::printf("%s\n", QByteArray(96, '-').constData());

    // One custom cell per printed row: the formula with the row's texts in place of its references.
    const int cells = 100000;
    QStringList substituted;
    substituted.reserve(cells);
    for (int i = 0; i < cells; ++i)
        substituted << QStringLiteral("(%1.5+%2)*0.1-%3/4").arg(i).arg(i % 97).arg(i % 13 + 1);
    double sum = 0;
    const bench::Timing cells_timing = bench::time_runs([&] {
        sum = 0;
        for (const QString& text : substituted)
            sum += evaluate_arithmetic(text).value_or(0);
    });
    print_row("evaluate_arithmetic, one cell per row", cells, cells_timing, "< 150 ms");
    std::printf("  sum of the cells: %.1f\n", sum);

    const int depth = 100000;
    const QString nested = QString(depth, u'(') + QStringLiteral("[金额]*2") + QString(depth, u')');
    bool valid = false;
    const bench::Timing nested_timing = bench::time_runs([&] { valid = formula_is_valid(nested); });
    print_row("formula test, 100,000 nested brackets", depth, nested_timing, "< 100 ms");
    std::printf("  valid: %s\n", valid ? "yes" : "NO");

    // The settings window on a list of 200 columns and 40,000 rows.
    QTemporaryDir settings_folder;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_folder.path());
    bench::QuietMessages messages{MessageAnswer::Ok, bench::QuietMessages::Echo::silent};
    QtWindowList windows;
    AppContext context;
    context.services.messages = &messages;
    context.services.window_list = &windows;

    QWidget holder;
    auto* list = new ReportListWidget(QStringLiteral("超级列表框"), &holder);
    QVector<ReportColumn> columns;
    for (int c = 0; c < 200; ++c)
        columns.append({QStringLiteral("第%1列").arg(c + 1), 80, c % 3});
    list->set_columns(columns);
    const int rows = 40000;
    QVector<QStringList> data(rows);
    for (int r = 0; r < rows; ++r) {
        QStringList row;
        for (int c = 0; c < 200; c += 20)
            row << QString::number(r * 7 + c);
        data[r] = row;
    }
    list->set_rows(data);
    holder.show();

    int jobs = 0;
    const bench::Timing open_timing = bench::time_runs([&] {
        open_print_settings(context, &holder, list);
        auto* window = qobject_cast<PrintSettingsWindow*>(context.state.print_settings_window.data());
        window->set_report_builder([&jobs](const PrintJob&) { ++jobs; });
    });
    print_row("open the settings window, 200 columns", rows, open_timing, "< 300 ms");

    QPushButton* preview = context.state.print_settings_window->findChild<QPushButton*>(QStringLiteral("打印预览"));
    const bench::Timing preview_timing = bench::time_runs([&] { preview->click(); });
    print_row("打印预览: checks, store and job, 200 columns", rows, preview_timing, "< 100 ms");
    std::printf("  jobs handed to the builder: %d of 5; messages: %s\n", jobs,
                messages.last.isEmpty() ? "none" : qPrintable(messages.last));
    return 0;
}
