// Times the backup of a program folder's data folder into an archive and its restore, on the small and the
// big program folder, beside `zip -0 -r` of the same data folder (when the zip program is installed).

#include "bench_common.h"
#include "bench_program.h"

#include "maintenance/backup_restore.h"
#include "platform/clock.h"

#include <QApplication>
#include <QProcess>
#include <QStandardPaths>

#include <unistd.h>

namespace {

struct FolderTimings {
    bench::Timing backup;
    bench::Timing restore;
    bench::Timing zip_store;
    bench::Timing zip_store_synced;
    qint64 database_bytes = 0;
    qint64 archive_bytes = 0;
};

FolderTimings time_folder(const QString& source)
{
    FolderTimings timings;
    QTemporaryDir scratch;
    const QString program_folder = scratch.filePath(QStringLiteral("program"));
    const QString target = scratch.filePath(QStringLiteral("target"));
    QDir().mkpath(target);
    bench::copy_program_folder_or_exit(source, program_folder);
    AppContext context;
    SystemClock clock;
    context.services.clock = &clock;
    bench::point_at_program_folder(context, program_folder);
    bench::sign_in_administrator(context);
    if (!bench::open_shared_connection(context))
        std::exit(1);
    timings.database_bytes = QFileInfo(context.paths.database_file()).size();

    QString archive;
    const auto backup = [&] {
        QString error;
        if (!run_backup(context, target, &archive, &error)) {
            std::fprintf(stderr, "backup failed: %s\n", qPrintable(error));
            std::exit(1);
        }
    };
    timings.backup = bench::time_runs(backup, 5, [&] { QFile::remove(archive); });
    timings.archive_bytes = QFileInfo(archive).size();

    timings.restore = bench::time_runs([&] {
        QString error;
        if (!run_restore(context, archive, &error)) {
            std::fprintf(stderr, "restore failed: %s\n", qPrintable(error));
            std::exit(1);
        }
    });

    const QString zip = QStandardPaths::findExecutable(QStringLiteral("zip"));
    if (!zip.isEmpty()) {
        const QString zip_file = scratch.filePath(QStringLiteral("zip-0.zip"));
        const auto run_zip = [&] {
            QProcess process;
            process.setWorkingDirectory(context.paths.data_folder());
            process.start(zip, {QStringLiteral("-0"), QStringLiteral("-r"), QStringLiteral("-q"), zip_file,
                                QStringLiteral(".")});
            process.waitForFinished(-1);
        };
        const auto remove_zip = [&] { QFile::remove(zip_file); };
        timings.zip_store = bench::time_runs(run_zip, 5, remove_zip);
        // The same, with the archive synced to the disk as the backup syncs its own.
        timings.zip_store_synced = bench::time_runs(
            [&] {
                run_zip();
                QFile file(zip_file);
                if (file.open(QIODevice::ReadOnly))
                    ::fsync(file.handle());
            },
            5, remove_zip);
    }
    return timings;
}

} // namespace

int main(int argc, char** argv)
{
    bench::use_offscreen_by_default();
    QApplication app(argc, argv);
    const bench::Folders folders = bench::start_folder_bench("bench_backup", app.arguments());
    const FolderTimings small = time_folder(folders.small);
    const FolderTimings big = time_folder(folders.big);
    std::printf("database %lld / %lld bytes, archive %lld / %lld bytes (small / big)\n",
                small.database_bytes, big.database_bytes, small.archive_bytes, big.archive_bytes);

    bench::BenchTable table(QStringLiteral("Backup and restore of the data folder"));
    table.add(QStringLiteral("备 份 (archive written, checked and synced)"), small.backup, big.backup);
    table.add(QStringLiteral("恢  复 (archive checked, unpacked, swapped in)"), small.restore, big.restore);
    table.add(QStringLiteral("zip -0 -r of the data folder"), small.zip_store, big.zip_store,
              QStringLiteral("备 份 within 1.3x"));
    table.add(QStringLiteral("zip -0 -r, then fsync of the archive"), small.zip_store_synced, big.zip_store_synced);
    table.print();
    return 0;
}
