// Times the reference grids on the initial and on the big program folder (5,000 taxpayers), side by side:
//   bench_reference --small DIR --big DIR
// Every folder is copied first, so the cached folders stay as they were. Runs offscreen.

#include "bench_common.h"
#include "bench_fakes.h"
#include "bench_program.h"

#include "core/app_context.h"
#include "reference/frequent_taxpayer_window.h"
#include "reference/registration_type_window.h"
#include "reference/tax_item_table_window.h"
#include "widgets/reference_grid.h"

#include <QApplication>

#include <sqlcipher/sqlite3.h>

#include <memory>

namespace {

// Timings taken on one program folder; main sets two of these side by side, and only the big
// folder's taxpayers count reaches the table's title.
struct Figures {
    bench::Timing open_flags, save_flags, raw_read, raw_update, open_types, open_items;
    int taxpayers = 0;
};

// The raw SQLCipher work of the same rows: every taxpayer read, or every flag written in one transaction.
void raw_taxpayers(const AppContext& context, bool update)
{
    // The handle is opened, keyed and closed within each call, so unlike the RawReader baselines
    // every timed run here also pays for the key derivation.
    sqlite3* handle = nullptr;
    sqlite3_open_v2(context.paths.database_file().toUtf8().constData(), &handle, SQLITE_OPEN_READWRITE, nullptr);
    // The key has to be set before the first statement, since SQLCipher needs it to read the first
    // page.
    sqlite3_key(handle, context.database_password.constData(), int(context.database_password.size()));
    sqlite3_stmt* statement = nullptr;
    if (!update) {
        sqlite3_prepare_v2(handle, "select * from 客户 order by 纳税人代码", -1, &statement, nullptr);
        while (sqlite3_step(statement) == SQLITE_ROW)
            sqlite3_column_text(statement, 1);
    } else {
        // The IDs are gathered first and the select finalized, so no read cursor is open on the
        // table while its rows are updated.
        std::vector<qint64> ids;
        sqlite3_prepare_v2(handle, "select ID from 客户", -1, &statement, nullptr);
        while (sqlite3_step(statement) == SQLITE_ROW)
            ids.push_back(sqlite3_column_int64(statement, 0));
        sqlite3_finalize(statement);
        // One transaction around all updates means one commit; without it each row would be
        // committed on its own.
        sqlite3_exec(handle, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(handle, "update 客户 set 状态 = ? where ID = ?", -1, &statement, nullptr);
        for (const qint64 id : ids) {
            sqlite3_bind_text(statement, 1, "1", -1, SQLITE_STATIC);
            sqlite3_bind_int64(statement, 2, id);
            sqlite3_step(statement);
            // The statement is prepared once and must be reset before the next row can bind to it.
            sqlite3_reset(statement);
        }
        sqlite3_exec(handle, "COMMIT", nullptr, nullptr, nullptr);
    }
    // Ends the select or the update, whichever the branch left; sqlite3_close would refuse with a
    // statement still open.
    sqlite3_finalize(statement);
    sqlite3_close(handle);
}

Figures time_folder(const QString& source)
{
    // Declared before the context, so the folder is removed only after the context is gone.
    QTemporaryDir scratch;
    bench::copy_program_folder_or_exit(source, scratch.path());
    bench::QuietMessages messages{MessageAnswer::Yes};
    AppContext context;
    context.services.messages = &messages;
    bench::point_at_program_folder(context, scratch.path());

    Figures figures;
    // Destroying the previous window falls in the untimed preparation; the last one stays alive
    // for the row count and the saves below.
    std::unique_ptr<FrequentTaxpayerWindow> flags;
    figures.open_flags = bench::time_runs([&] { flags = std::make_unique<FrequentTaxpayerWindow>(context); }, 5,
                                          [&] { flags.reset(); });
    figures.taxpayers = flags->grid()->data_row_count();
    // Flips before each run, so every save stores the opposite of the one before: ticked, cleared,
    // ticked and so on. Row 0 is left out.
    bool tick = true;
    figures.save_flags = bench::time_runs([&] { flags->save_flags(); }, 5, [&] {
        ReferenceGrid& grid = *flags->grid();
        for (int row = 1; row < grid.rowCount(); ++row)
            grid.set_checked(row, 3, tick);
        tick = !tick;
    });
    flags.reset();
    figures.raw_read = bench::time_runs([&] { raw_taxpayers(context, false); });
    figures.raw_update = bench::time_runs([&] { raw_taxpayers(context, true); });
    // These two windows are built and destroyed inside the timed run, so their figures include the
    // destruction, unlike open_flags.
    figures.open_types = bench::time_runs([&] { RegistrationTypeWindow window(context); });
    figures.open_items = bench::time_runs([&] { TaxItemTableWindow window(context); });
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    // Has to come before QApplication, which picks its platform plugin when constructed.
    bench::use_offscreen_by_default();
    QApplication app(argc, argv);
    const bench::Folders folders = bench::start_folder_bench("bench_reference", app.arguments());

    const Figures initial = time_folder(folders.small);
    const Figures big = time_folder(folders.big);

    bench::BenchTable table(QStringLiteral("Reference grids, initial database vs %1 taxpayers").arg(big.taxpayers));
    table.add(QStringLiteral("常用纳税人设置 opening (load)"), initial.open_flags, big.open_flags, QStringLiteral("< 500"));
    table.add(QStringLiteral("保存设置 (every flag)"), initial.save_flags, big.save_flags, QStringLiteral("< 1000"));
    // The raw rows carry no goal: they are the baseline for the two rows above.
    table.add(QStringLiteral("raw SQLCipher read of every taxpayer"), initial.raw_read, big.raw_read);
    table.add(QStringLiteral("raw SQLCipher update of every flag"), initial.raw_update, big.raw_update);
    table.add(QStringLiteral("经济类型库设置 opening"), initial.open_types, big.open_types, QStringLiteral("< 100"));
    table.add(QStringLiteral("税种品目税率表 opening"), initial.open_items, big.open_items, QStringLiteral("< 100"));
    table.print();
    return 0;
}
