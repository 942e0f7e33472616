// Times the reference grids on both program folders, side by side:
//   bench_reference --small DIR --big DIR
// Every timing runs from the click to the last paint of the shown window; beside each the raw SQLCipher
// run of the statements that the window ran (recorded from its handles), in the same run: the reads read
// again for a grid that loads, every statement run again for a save. Every folder is copied first, so the
// cached folders stay as they were. Runs offscreen.

#include "bench_common.h"
#include "bench_fakes.h"
#include "bench_program.h"
#include "raw_read.h"

#include "core/app_context.h"
#include "reference/frequent_taxpayer_window.h"
#include "reference/registration_type_window.h"
#include "reference/tax_item_table_window.h"
#include "widgets/reference_grid.h"

#include <QApplication>
#include <QPushButton>

#include <memory>

namespace {

struct Figures {
    bench::Compared open_flags, save_flags, open_types, open_items;
    bench::Timing key;
    int taxpayers = 0;
};

// Opening a window of type W, shown, from its creation to its last paint.
template <typename W>
bench::Compared compare_opening(AppContext& context, bench::RecordedStatements& recorded, bench::RawReader& reader,
                                std::unique_ptr<W>& window)
{
    return bench::compare_reads(
        recorded, reader,
        [&] {
            window = std::make_unique<W>(context);
            window->show();
        },
        [&] { window.reset(); });
}

Figures time_folder(const QString& source)
{
    QTemporaryDir scratch;
    bench::copy_program_folder_or_exit(source, scratch.path());
    bench::QuietMessages messages{MessageAnswer::Yes};
    AppContext context;
    context.services.messages = &messages;
    bench::point_at_program_folder(context, scratch.path());
    bench::RecordedStatements recorded;
    bench::record_statements(context, recorded);
    const auto reader = bench::open_raw_reader(context);
    bench::RawWriter writer(context.paths.database_file(), context.database_password);

    Figures figures;
    figures.key = bench::time_handle_opening(context);
    std::unique_ptr<FrequentTaxpayerWindow> flags;
    figures.open_flags = compare_opening(context, recorded, *reader, flags);
    figures.taxpayers = flags->grid()->data_row_count();
    bool tick = true;
    figures.save_flags = bench::compare_replay(
        recorded, writer, [&] { flags->findChild<QPushButton*>(QStringLiteral("按钮1"))->click(); },
        [&] {
            // Every flag changes, so every run writes every row.
            ReferenceGrid& grid = *flags->grid();
            for (int row = 1; row < grid.rowCount(); ++row)
                grid.set_checked(row, 3, tick);
            tick = !tick;
        });
    flags.reset();

    std::unique_ptr<RegistrationTypeWindow> types;
    figures.open_types = compare_opening(context, recorded, *reader, types);
    types.reset();
    std::unique_ptr<TaxItemTableWindow> items;
    figures.open_items = compare_opening(context, recorded, *reader, items);
    items.reset();
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    bench::use_offscreen_by_default();
    QApplication app(argc, argv);
    const bench::Folders folders = bench::start_folder_bench("bench_reference", app.arguments());

    const Figures small = time_folder(folders.small);
    const Figures big = time_folder(folders.big);

    bench::BenchTable table(QStringLiteral("Reference grids, %1 and %2 taxpayers, click to last paint")
                                .arg(small.taxpayers)
                                .arg(big.taxpayers));
    // Every opening below, and 保存设置, opens one window database of its own.
    table.add(QStringLiteral("raw SQLCipher: one handle opened and keyed"), small.key, big.key);
    bench::add_compared(table, QStringLiteral("常用纳税人设置 opening, shown (load)"), small.open_flags,
                        big.open_flags, QStringLiteral("< 500"));
    bench::add_compared(table, QStringLiteral("保存设置 (handle reopened, every flag changed)"), small.save_flags, big.save_flags,
                        QStringLiteral("< 1000"));
    bench::add_compared(table, QStringLiteral("经济类型库设置 opening, shown"), small.open_types, big.open_types,
                        QStringLiteral("< 100"));
    bench::add_compared(table, QStringLiteral("税种品目税率表 opening, shown"), small.open_items, big.open_items,
                        QStringLiteral("< 100"));
    table.print();
    return 0;
}
