// Times the backup and the restore of both program folders beside `zip -0 -r` of the same data folder:
//   bench_backup --small DIR --big DIR
// Every folder is copied first, so the cached folders stay as they were.

#include "bench_common.h"
#include "bench_program.h"

#include "core/app_context.h"
#include "maintenance/backup_restore.h"
#include "platform/clock.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>

#include <cstdio>

#include <unistd.h>

namespace {

struct Figures {
    bench::Timing backup, restore, zip_store, zip_store_synced;
    double megabytes = 0;
};

Figures time_folder(const QString& source)
{
    Figures figures;
    QTemporaryDir scratch;
    const QString folder = scratch.filePath(QStringLiteral("program"));
    const QString target = scratch.filePath(QStringLiteral("backups"));
    bench::copy_program_folder_or_exit(source, folder);
    QDir().mkpath(target);
    AppContext context;
    SystemClock clock;
    context.services.clock = &clock;
    context.state.unit_name = QStringLiteral("示范二手车交易市场");
    bench::point_at_program_folder(context, folder);
    if (!bench::open_shared_connection(context))
        std::exit(1);
    figures.megabytes = QFileInfo(context.paths.database_file()).size() / 1e6;

    QString archive;
    QString error;
    const int runs = 3;
    figures.backup = bench::time_runs([&] {
        if (!run_backup(context, target, &archive, &error))
            std::fprintf(stderr, "  backup failed: %s\n", qPrintable(error));
    }, runs);
    figures.restore = bench::time_runs([&] {
        if (!run_restore(context, archive, &error))
            std::fprintf(stderr, "  restore failed: %s\n", qPrintable(error));
    }, runs);

    const QString zip = QStandardPaths::findExecutable(QStringLiteral("zip"));
    const QString zipped = scratch.filePath(QStringLiteral("plain.zip"));
    if (!zip.isEmpty()) {
        const auto run_zip = [&] {
            QProcess process;
            process.setWorkingDirectory(context.paths.data_folder());
            process.start(zip, {QStringLiteral("-q"), QStringLiteral("-0"), QStringLiteral("-r"), zipped, QStringLiteral(".")});
            process.waitForFinished(-1);
        };
        const auto remove_zipped = [&] { QFile::remove(zipped); };
        figures.zip_store = bench::time_runs(run_zip, runs, remove_zipped);
        // The same with the archive synced to the disk, as the backup syncs its own.
        figures.zip_store_synced = bench::time_runs([&] {
            run_zip();
            QFile file(zipped);
            if (file.open(QIODevice::ReadOnly))
                ::fsync(file.handle());
        }, runs, remove_zipped);
    }
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const bench::Folders folders = bench::start_folder_bench("bench_backup", app.arguments());
    const Figures small = time_folder(folders.small);
    const Figures big = time_folder(folders.big);
    bench::BenchTable table(QStringLiteral("Backup and restore (%1 MB and %2 MB databases)")
                                .arg(small.megabytes, 0, 'f', 1)
                                .arg(big.megabytes, 0, 'f', 1));
    table.add(QStringLiteral("backup: data folder to archive"), small.backup, big.backup,
              QStringLiteral("within 1.3x of zip -0 -r"));
    table.add(QStringLiteral("zip -0 -r of the data folder"), small.zip_store, big.zip_store);
    table.add(QStringLiteral("zip -0 -r, then fsync of the archive"), small.zip_store_synced, big.zip_store_synced);
    table.add(QStringLiteral("restore: archive checked and put back"), small.restore, big.restore);
    table.print();
    return 0;
}
