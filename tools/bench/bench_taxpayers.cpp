// Times the taxpayer register (常用纳税单位) on both program folders, side by side:
//   bench_taxpayers --small DIR --big DIR
// Every timing runs from the click (or key) to the last paint of the shown window; beside each the raw
// SQLCipher run of the statements that the window ran (recorded from its handles and the shared
// connection), in the same run. Every folder is copied first, so the cached folders stay as they were.
// Runs offscreen.

#include "bench_common.h"
#include "bench_fakes.h"
#include "bench_program.h"
#include "raw_read.h"

#include "core/app_context.h"
#include "platform/clock.h"
#include "reference/taxpayer_register_window.h"
#include "reference/taxpayer_store.h"
#include "widgets/report_list_widget.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

namespace {

struct Figures {
    bench::Compared open, all, search, enter, select, save, guard;
    bench::Timing key;
    int rows = 0;
};

Figures time_folder(const QString& source)
{
    QTemporaryDir scratch;
    bench::copy_program_folder_or_exit(source, scratch.path());
    // OK to the save's success box; any other box is reported, as the timing then measured a refusal.
    bench::QuietMessages messages{MessageAnswer::Yes, bench::QuietMessages::Echo::silent};
    SystemClock clock;
    AppContext context;
    context.services.messages = &messages;
    context.services.clock = &clock;
    bench::point_at_program_folder(context, scratch.path());
    bench::sign_in_administrator(context);
    if (!bench::open_shared_connection(context))
        std::exit(1);
    bench::RecordedStatements recorded;
    bench::record_statements(context, recorded);
    const auto reader = bench::open_raw_reader(context);
    bench::RawWriter writer(context.paths.database_file(), context.database_password);

    Figures figures;
    std::unique_ptr<TaxpayerRegisterWindow> window;
    figures.open = bench::compare_reads(
        recorded, *reader,
        [&] {
            window = std::make_unique<TaxpayerRegisterWindow>(context);
            window->show();
        },
        [&] { window.reset(); });
    figures.key = bench::time_handle_opening(context);

    auto button = [&](const char* name) { return window->findChild<QPushButton*>(QString::fromUtf8(name)); };
    figures.all = bench::compare_reads(recorded, *reader, [&] { button("全部钮")->click(); });
    figures.rows = window->list()->row_count();

    auto* field = window->findChild<QComboBox*>(QStringLiteral("组合框1"));
    auto* keyword = window->findChild<QLineEdit*>(QStringLiteral("查找内容框"));
    field->setCurrentText(QStringLiteral("纳税人名称"));
    figures.search = bench::compare_reads(recorded, *reader, [&] { button("查找按钮")->click(); },
                                          [&] { keyword->setText(QStringLiteral("99")); });
    figures.enter = bench::compare_reads(
        recorded, *reader,
        [&] {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QCoreApplication::sendEvent(keyword, &press);
        },
        [&] {
            keyword->setText(QStringLiteral("1"));
            keyword->setFocus();
        });

    button("全部钮")->click();
    const int middle = window->list()->row_count() / 2;
    figures.select = bench::compare_reads(recorded, *reader, [&] { window->list()->select_row(middle); },
                                          [&] { window->list()->clearSelection(); });
    auto* address = window->findChild<QLineEdit*>(QStringLiteral("地址框"));
    int edits = 0;
    figures.save = bench::compare_replay(
        recorded, writer, [&] { button("保存按钮")->click(); },
        [&] { address->setText(QStringLiteral("计时地址%1").arg(++edits)); });
    if (!messages.last.contains(QStringLiteral("成功")))
        std::fprintf(stderr, "  (the save ended with: %s)\n", qPrintable(messages.last));

    const QString name = window->list()->cell_text(middle, 1);
    figures.guard = bench::compare_reads(recorded, *reader, [&] {
        if (!taxpayer_named_on_certificates(context.shared_connection, name))
            std::fprintf(stderr, "  (the delete guard failed)\n");
    });
    window.reset();
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    bench::use_offscreen_by_default();
    QApplication app(argc, argv);
    const bench::Folders folders = bench::start_folder_bench("bench_taxpayers", app.arguments());

    const Figures small = time_folder(folders.small);
    const Figures big = time_folder(folders.big);

    bench::BenchTable table(QStringLiteral("Taxpayer register, %1 and %2 taxpayers, click to last paint")
                                .arg(small.rows)
                                .arg(big.rows));
    bench::add_compared(table, QStringLiteral("opening, shown (upgrade, 常用 list, sort, number)"), small.open,
                        big.open, QStringLiteral("< 300"));
    table.add(QStringLiteral("  raw SQLCipher: one handle opened and keyed (it opens 2)"), small.key, big.key);
    bench::add_compared(table, QStringLiteral("全部 (load all, sort)"), small.all, big.all, QStringLiteral("< 300"));
    bench::add_compared(table, QStringLiteral("查询 by 纳税人名称 \"99\""), small.search, big.search,
                        QStringLiteral("< 300"));
    bench::add_compared(table, QStringLiteral("Enter in the keyword box \"1\""), small.enter, big.enter,
                        QStringLiteral("< 300"));
    bench::add_compared(table, QStringLiteral("select a row (copy into the boxes)"), small.select, big.select,
                        QStringLiteral("< 30"));
    bench::add_compared(table, QStringLiteral("保 存 (code test, update, list row)"), small.save, big.save,
                        QStringLiteral("< 30"));
    bench::add_compared(table, QStringLiteral("delete guard (query on the certificate lines)"), small.guard,
                        big.guard, QStringLiteral("< 100"));
    table.print();
    return 0;
}
