/*
 * Packs the data folder into a ZIP archive and puts such an archive back in its place. Both
 * directions go through private temporary folders: run_backup packs a copy and compares the
 * archive with that copy, and run_restore checks the unpacked files before it touches the data
 * folder. copy_folder_tree does the copying for both, and for the way back after a failed restore.
 * Because it processes pending events, window code can run in the middle of the work. Failures
 * travel up as false, with a reason in the optional error text.
 */
#include "maintenance/backup_restore.h"

#include "core/app_context.h"
#include "platform/zip_archive.h"
#include "store/database.h"
#include "store/money.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QSet>
#include <QTemporaryDir>

#include <cstdio>

namespace {

const QString database_name = QStringLiteral("date.mdb");
// Files that SQLite keeps beside a database; left from the former database they would be applied to the
// restored one.
const QStringList journal_suffixes = {QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")};
// The tables every window relies on; a restored database must hold all of them.
const QStringList required_tables = {
    QStringLiteral("通用完税证_二手车"), QStringLiteral("票证管理表"), QStringLiteral("完税证边距"),
    QStringLiteral("客户"),           QStringLiteral("单位信息"),   QStringLiteral("注册类型表"),
    QStringLiteral("税种品目税率表"),   QStringLiteral("操作员"),
};

bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

void process_pending_events()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

// Hidden entries are listed too, so files whose names begin with "." are copied; only sub-folders
// of that kind are passed over by the callers.
QFileInfoList folder_entries(const QString& folder, QDir::Filters kind)
{
    return QDir(folder).entryInfoList(kind | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Writes the copy beside the target and renames it over the target when complete, so a failed copy never
// leaves a half-written file under the target's name.
bool copy_file_replacing(const QString& source, const QString& target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(256 * 1024);
        // read() gives an empty array at an error as well as at the end, so the error state tells
        // the two apart.
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
            return false;
        if (out.write(chunk) != chunk.size())
            return false;
    }
    // Without commit() QSaveFile throws its temporary file away, so each early return above leaves
    // the target as it was. An empty source skips the loop and is committed as an empty file.
    return in.error() == QFileDevice::NoError && out.commit();
}

// Removes from `folder` every file and sub-folder that `kept` lacks, leaving links and the sub-folders
// that copy_folder_tree never touches (names beginning with ".") alone.
bool remove_what_kept_lacks(const QString& kept, const QString& folder)
{
    bool ok = true;
    for (const QFileInfo& info : folder_entries(folder, QDir::Files | QDir::Dirs)) {
        if (info.isSymLink())
            continue;
        const QString counterpart = kept + u'/' + info.fileName();
        if (info.isDir()) {
            if (info.fileName().startsWith(u'.'))
                continue;
            // The call stands before "&& ok" so that it still runs after an earlier failure; the
            // other way round, the first failure would stop all further removals.
            if (QFileInfo(counterpart).isDir())
                ok = remove_what_kept_lacks(counterpart, info.absoluteFilePath()) && ok;
            else
                ok = QDir(info.absoluteFilePath()).removeRecursively() && ok;
        } else if (!QFileInfo(counterpart).isFile()) {
            // Also reached when kept has a folder of this name: the file must go, or the folder
            // could not be created.
            ok = QFile::remove(info.absoluteFilePath()) && ok;
        }
    }
    return ok;
}

// Makes `folder` hold again what `kept` holds (a copy made by copy_folder_tree before it was changed).
bool put_folder_back(const QString& kept, const QString& folder)
{
    // Removal comes first to clear names that changed between file and folder. The copy then runs
    // even if a removal failed, to bring back as much as possible.
    const bool removed = remove_what_kept_lacks(kept, folder);
    return copy_folder_tree(kept, folder) && removed;
}

// Removes the journal files of the former database that the restored files do not bring along.
bool remove_stale_journals(const QString& restored, const QString& data_folder)
{
    for (const QString& suffix : journal_suffixes) {
        const QString name = database_name + suffix;
        const QString stale = data_folder + u'/' + name;
        // With "-wal" the name is date.mdb-wal. A journal that came with the archive has already
        // been copied over and belongs to the restored database, so it stays.
        if (!QFileInfo::exists(restored + u'/' + name) && QFileInfo::exists(stale) && !QFile::remove(stale))
            return false;
    }
    return true;
}

// The unpacked database opens with the password, holds every table and passes SQLite's quick check.
bool database_is_usable(const QString& file, const QByteArray& password, QString* error)
{
    // Uses a connection of its own, so the shared one stays open on the current data until the
    // checks are done.
    Database database;
    if (!database.open(file, password))
        return fail(error, QStringLiteral("the archive's database does not open: %1").arg(database.last_error()));
    const auto tables = database.query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
    if (!tables)
        return fail(error, QStringLiteral("cannot read the tables: %1").arg(database.last_error()));
    QSet<QString> present;
    for (int row = 0; row < tables->row_count(); ++row)
        present.insert(tables->text(row, 0));
    for (const QString& table : required_tables) {
        if (!present.contains(table))
            return fail(error, QStringLiteral("the archive's database lacks the table %1").arg(table));
    }
    const auto check = database.query(QStringLiteral("PRAGMA quick_check"));
    if (!check || check->text(0, 0) != QStringLiteral("ok"))
        return fail(error, QStringLiteral("the archive's database is damaged"));
    database.close();
    return true;
}

bool is_inside(const QString& path, const QString& folder)
{
    // The added slash keeps a mere common beginning from matching: /srv/data2 is not inside
    // /srv/data, but /srv/data/old is.
    return path == folder || path.startsWith(folder + u'/');
}

} // namespace

bool copy_folder_tree(const QString& source, const QString& target)
{
    process_pending_events();
    const QFileInfo source_info(source);
    if (!source_info.isDir())
        return false;
    if (!QDir().mkpath(target))
        return false;
    for (const QFileInfo& info : folder_entries(source, QDir::Files)) {
        if (info.isSymLink())
            continue;
        if (!copy_file_replacing(info.absoluteFilePath(), target + u'/' + info.fileName()))
            return false;
        process_pending_events();
    }
    for (const QFileInfo& info : folder_entries(source, QDir::Dirs)) {
        // remove_what_kept_lacks passes over the same entries; if the two differed, putting a
        // folder back would delete what was never kept.
        if (info.isSymLink() || info.fileName().startsWith(u'.'))
            continue;
        if (!copy_folder_tree(info.absoluteFilePath(), target + u'/' + info.fileName()))
            return false;
    }
    return true;
}

QString backup_archive_name(const QString& unit_name, const QDate& today)
{
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    QString unit;
    unit.reserve(unit_name.size());
    for (const QChar c : unit_name)
        unit += (forbidden.contains(c) || c.unicode() < 0x20 || c.unicode() == 0x7f) ? u'_' : c;
    const QString suffix = u'_' + date_text(today) + QStringLiteral(".zip");
    // The limit counts UTF-8 bytes, not characters. If the date text has 10 bytes, the suffix
    // takes 1 + 10 + 4 = 15 and leaves 240 bytes, enough for 80 Chinese characters of three bytes
    // each.
    const qsizetype room = 255 - suffix.toUtf8().size();
    while (unit.toUtf8().size() > room) {
        // Drop whole characters, never half of a surrogate pair.
        unit.chop(unit.size() >= 2 && unit.back().isLowSurrogate() ? 2 : 1);
    }
    return unit + suffix;
}

bool run_backup(const QString& data_folder, const QString& target_folder, const QString& unit_name,
                const QDate& today, QString* archive_file, QString* error)
{
    if (!QFileInfo(data_folder + u'/' + database_name).isFile())
        return fail(error, QStringLiteral("the data folder holds no database"));
    const QFileInfo target_info(target_folder);
    if (target_folder.isEmpty() || !target_info.isDir())
        return fail(error, QStringLiteral("no target folder %1").arg(target_folder));
    // An archive inside the data folder would be packed into the next backup and replaced by a restore.
    const QString data_path = QFileInfo(data_folder).canonicalFilePath();
    // Canonical paths have links and ".." resolved, so a link that leads into the data folder is
    // recognised too.
    const QString target_path = target_info.canonicalFilePath();
    if (is_inside(target_path, data_path))
        return fail(error, QStringLiteral("the target folder lies inside the data folder"));

    // QTemporaryDir deletes its folder when it goes out of scope, which covers the early returns
    // below.
    QTemporaryDir staging;
    if (!staging.isValid())
        return fail(error, QStringLiteral("no staging folder: %1").arg(staging.errorString()));
    if (!copy_folder_tree(data_folder, staging.path()))
        return fail(error, QStringLiteral("cannot copy the data folder"));

    const QDir target(target_path);
    const QString final_file = target.filePath(backup_archive_name(unit_name, today));
    // The part file lies in the target folder, so the rename stays within one file system. The
    // random number is written as 16 hex digits, padded with zeros.
    const QString part_file = target.filePath(
        QStringLiteral(".velmora-backup-%1.part").arg(QRandomGenerator::global()->generate64(), 16, 16, QChar(u'0')));
    QString why;
    // The comparison runs only when packing succeeded, so why holds the reason of the step that
    // failed.
    if (!zip_pack_folder(staging.path(), part_file, &why) || !zip_matches_folder(part_file, staging.path(), &why)) {
        QFile::remove(part_file);
        return fail(error, QStringLiteral("cannot write the archive: %1").arg(why));
    }
    // rename() replaces an archive of the same name in one step.
    if (std::rename(QFile::encodeName(part_file).constData(), QFile::encodeName(final_file).constData()) != 0) {
        QFile::remove(part_file);
        return fail(error, QStringLiteral("cannot name the archive %1").arg(final_file));
    }
    if (!zip_matches_folder(final_file, staging.path(), &why)) {
        QFile::remove(final_file);
        return fail(error, QStringLiteral("the archive does not read back: %1").arg(why));
    }
    if (archive_file)
        *archive_file = final_file;
    if (!staging.remove())
        return fail(error, QStringLiteral("cannot remove the staging folder"));
    return true;
}

bool run_restore(AppContext& context, const QString& archive_file, QString* error)
{
    const QString data_folder = context.paths.data_folder();
    if (!QFileInfo(archive_file).isFile())
        return fail(error, QStringLiteral("no archive %1").arg(archive_file));

    // Everything is checked before the data folder is touched.
    QTemporaryDir unpacked;
    if (!unpacked.isValid())
        return fail(error, QStringLiteral("no staging folder: %1").arg(unpacked.errorString()));
    QString why;
    if (!zip_extract_safely(archive_file, unpacked.path(), &why))
        return fail(error, QStringLiteral("cannot unpack the archive: %1").arg(why));
    const QString restored_database = unpacked.path() + u'/' + database_name;
    // A link would pass isFile(), but copy_folder_tree skips links, and the archive's database
    // would then never reach the data folder.
    if (!QFileInfo(restored_database).isFile() || QFileInfo(restored_database).isSymLink())
        return fail(error, QStringLiteral("the archive holds no date.mdb at its root"));
    if (!database_is_usable(restored_database, context.database_password, error))
        return false;

    Database& shared = context.shared_connection;
    const bool was_open = shared.is_open();
    const auto reopen_former = [&] {
        if (was_open)
            shared.open(context.paths.database_file(), context.database_password);
    };
    // The files must not be replaced under an open connection, so from here on each failure path
    // calls reopen_former().
    shared.close();

    QTemporaryDir kept;
    if (!kept.isValid()) {
        reopen_former();
        return fail(error, QStringLiteral("no folder for the copy of the data folder"));
    }
    // A missing data folder is no failure: kept then stays empty and the copy below creates the
    // folder.
    if (QFileInfo(data_folder).isDir() && !copy_folder_tree(data_folder, kept.path())) {
        reopen_former();
        return fail(error, QStringLiteral("cannot keep a copy of the data folder"));
    }

    // The steps run in this order and stop at the first failure, whose text step keeps; null means
    // success. Stale journals must be gone before the open, when SQLite would apply them to the
    // restored database.
    const char* step = nullptr;
    if (!copy_folder_tree(unpacked.path(), data_folder))
        step = "cannot copy the archive's files into the data folder";
    else if (!remove_stale_journals(unpacked.path(), data_folder))
        step = "cannot remove the former database's journal";
    else if (!shared.open(context.paths.database_file(), context.database_password))
        step = "the restored database does not open";
    if (!step)
        return true;

    // Closed again before the files are put back, whichever step failed.
    shared.close();
    const bool put_back = put_folder_back(kept.path(), data_folder);
    reopen_former();
    return fail(error, QString::fromLatin1(step) + (put_back ? QString() : QStringLiteral("; the former data folder "
                                                                                          "could not be put back")));
}
