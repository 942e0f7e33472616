// Times the print settings, each at two sizes side by side with the growth ratio: the arithmetic of the
// formula columns (as the report computes one custom cell per printed row) on 100,000 and 1,000,000 cells,
// the formula test on 100,000 and 1,000,000 nested brackets, and the settings window on a shown report
// list of 200 columns and 20,000 or 40,000 rows, from the call or click to the last paint (its opening
// reads the column titles only; 打印预览 checks, stores and assembles the job, handed here to a counter in
// place of the report build). The lists are built in memory and read no database, so no raw read stands
// beside them; the settings go to a temporary folder; the program folders that scripts/bench hands over
// are not used.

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

bench::Timing time_cells(int cells, double& sum)
{
    // One custom cell per printed row: the formula with the row's texts in place of its references.
    QStringList substituted;
    substituted.reserve(cells);
    for (int i = 0; i < cells; ++i)
        substituted << QStringLiteral("(%1.5+%2)*0.1-%3/4").arg(i).arg(i % 97).arg(i % 13 + 1);
    return bench::time_runs([&] {
        sum = 0;
        for (const QString& text : substituted)
            sum += evaluate_arithmetic(text).value_or(0);
    });
}

bench::Timing time_nested(int depth, bool& valid)
{
    const QString nested = QString(depth, u'(') + QStringLiteral("[金额]*2") + QString(depth, u')');
    return bench::time_runs([&] { valid = formula_is_valid(nested) && valid; });
}

struct WindowFigures {
    bench::Timing open, preview;
    int jobs = 0;
    QString last_message;
};

// The settings window on a shown list of 200 columns and `rows` rows.
WindowFigures time_window(int rows)
{
    bench::QuietMessages messages{MessageAnswer::Ok, bench::QuietMessages::Echo::silent};
    QtWindowList windows;
    AppContext context;
    context.services.messages = &messages;
    context.services.window_list = &windows;

    QWidget holder;
    holder.resize(1000, 600);
    auto* list = new ReportListWidget(QStringLiteral("超级列表框"), &holder);
    QVector<ReportColumn> columns;
    for (int c = 0; c < 200; ++c)
        columns.append({QStringLiteral("第%1列").arg(c + 1), 80, c % 3});
    list->set_columns(columns);
    QVector<QStringList> data(rows);
    for (int r = 0; r < rows; ++r) {
        QStringList row;
        for (int c = 0; c < 200; c += 20)
            row << QString::number(r * 7 + c);
        data[r] = row;
    }
    list->set_rows(data);
    list->resize(1000, 600);
    holder.show();
    bench::settle_paints();

    WindowFigures figures;
    // Every run opens the window as the first one does: the one of the run before is closed and deleted.
    auto close_window = [&] {
        if (QWidget* open = context.state.print_settings_window)
            open->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        bench::settle_paints();
    };
    figures.open = bench::time_runs(
        [&] {
            open_print_settings(context, &holder, list);
            auto* window = qobject_cast<PrintSettingsWindow*>(context.state.print_settings_window.data());
            window->set_report_builder([&figures](const PrintJob&) { ++figures.jobs; });
        },
        5, close_window);

    QPushButton* preview = context.state.print_settings_window->findChild<QPushButton*>(QStringLiteral("打印预览"));
    figures.preview = bench::time_runs([&] { preview->click(); });
    figures.last_message = messages.last;
    close_window();
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    bench::use_offscreen_by_default();
    QApplication app(argc, argv);
    std::printf("bench_print_settings: build type %s, Qt %s\n", VELMORA_BUILD_TYPE, qVersion());
    QTemporaryDir settings_folder;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_folder.path());

    double small_sum = 0;
    double big_sum = 0;
    const bench::Timing small_cells = time_cells(100000, small_sum);
    const bench::Timing big_cells = time_cells(1000000, big_sum);
    bool valid = true;
    const bench::Timing small_nested = time_nested(100000, valid);
    const bench::Timing big_nested = time_nested(1000000, valid);
    bench::BenchTable formulas(QStringLiteral("Formula columns"));
    formulas.add(QStringLiteral("evaluate_arithmetic, one cell per row"), small_cells, big_cells,
                 QStringLiteral("< 150 at 100k; linear: 10x"));
    formulas.add(QStringLiteral("formula test, nested brackets"), small_nested, big_nested,
                 QStringLiteral("< 100 at 100k; linear: 10x"));
    formulas.print(QStringLiteral("100k"), QStringLiteral("1M"));
    std::printf("sums of the cells: %.1f / %.1f; nested formulas valid: %s\n", small_sum, big_sum, valid ? "yes" : "NO");

    const WindowFigures small = time_window(20000);
    const WindowFigures big = time_window(40000);
    bench::BenchTable window(QStringLiteral("Print settings window on a shown list of 200 columns, to the last paint"));
    window.add(QStringLiteral("open the settings window"), small.open, big.open, QStringLiteral("< 300"));
    window.add(QStringLiteral("打印预览: checks, store and job"), small.preview, big.preview, QStringLiteral("< 100"));
    window.print(QStringLiteral("20k rows"), QStringLiteral("40k rows"));
    std::printf("jobs handed to the builder: %d / %d of 6; messages: %s / %s\n", small.jobs, big.jobs,
                small.last_message.isEmpty() ? "none" : qPrintable(small.last_message),
                big.last_message.isEmpty() ? "none" : qPrintable(big.last_message));
    return 0;
}
