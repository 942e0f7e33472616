#include "maintenance/backup_restore.h"

#include "core/app_context.h"
#include "platform/clock.h"
#include "platform/zip_archive.h"
#include "store/checked_file.h"
#include "store/database.h"
#include "store/money.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStorageInfo>

#include <cerrno>
#include <optional>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
// The restore's working folders: program folder + "/" + prefix + six letters or digits.
const QString work_folder_prefix = QStringLiteral(".velmora-restore-");
// In a working folder: the archive's files, joined by the data folder's files that the archive lacks.
const QString unpacked_name = QStringLiteral("unpacked");
// In a working folder, only while a file system that cannot exchange two folders in one step has the data
// folder moved aside.
const QString former_name = QStringLiteral("former");

// Bounds of an unpack: the room it leaves on the disk, the most it may write, and the ratio of unpacked to
// packed bytes beyond which an entry is taken for a bomb (deflate reaches about 1000 on zeros; text and
// tables stay far below 100). The database is encrypted and stored, so it has no ratio to bound.
constexpr qint64 free_space_margin = 64ll << 20;
constexpr qint64 unpack_ceiling = 16ll << 30;
constexpr qint64 packing_ratio = 100;
constexpr qint64 ratio_floor = 1ll << 20;

bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

QString errno_text(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

void process_pending_events()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

QFileInfoList folder_entries(const QString& folder)
{
    return QDir(folder).entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                      QDir::Name);
}

bool is_inside(const QString& path, const QString& folder)
{
    // The added slash keeps a mere common beginning from matching: /srv/data2 is not inside
    // /srv/data, but /srv/data/old is.
    return path == folder || path.startsWith(folder + u'/');
}

bool is_journal_name(const QString& name)
{
    for (const QString& suffix : journal_suffixes) {
        if (name == database_name + suffix)
            return true;
    }
    return false;
}

// A temporary file that a checked write of the database or of a file beside it left when interrupted.
bool is_leftover_temporary(const QString& name, const QStringList& names_in_folder)
{
    const QString target = name.left(name.size() - 7);
    return is_temporary_name_of(name, target) && (target == database_name || names_in_folder.contains(target));
}

// The files and folders of the data folder that a backup packs, folders before their contents.
void collect_backup_items(const QString& folder, const QString& prefix, QList<ZipItem>& items)
{
    const QFileInfoList infos = folder_entries(folder);
    QStringList names;
    for (const QFileInfo& info : infos)
        names << info.fileName();
    for (const QFileInfo& info : infos) {
        if (info.isSymLink() || is_leftover_temporary(info.fileName(), names))
            continue;
        const QString name = prefix + info.fileName();
        if (info.isDir()) {
            if (info.fileName().startsWith(u'.'))
                continue;
            items.append({name + u'/', QString()});
            collect_backup_items(info.absoluteFilePath(), name + u'/', items);
        } else if (info.isFile()) {
            items.append({name, info.absoluteFilePath(), name != database_name});
        }
    }
}

// Holds the database in a write lock (no other handle can change it) until it goes out of scope.
class DatabaseHold {
public:
    explicit DatabaseHold(AppContext& context)
    {
        database_ = &context.shared_connection;
        if (!database_->is_open()) {
            // Nobody in the program writes a database the shared connection could not open; a handle of
            // our own still keeps other programs out, and rolls back a journal left by a crash.
            database_ = own_.open(context.paths.database_file(), context.database_password) ? &own_ : nullptr;
        }
        held_ = !database_ || database_->begin();
    }
    ~DatabaseHold()
    {
        if (database_ && held_)
            database_->rollback();
    }
    bool held() const { return held_; }
    QString last_error() const { return database_ ? database_->last_error() : QString(); }

private:
    Database own_;
    Database* database_ = nullptr;
    bool held_ = false;
};

ino_t inode_of(const QString& path)
{
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

// True for the entries that a backup of the data folder writes; `why` names the first one that is not.
bool are_data_folder_entries(const QList<ZipEntry>& entries, QString* why)
{
    QSet<QString> seen;            // names without the folders' "/", in lower case
    QSet<QString> folders;         // folder entries so far, exactly as stored
    bool has_database = false;
    for (const ZipEntry& entry : entries) {
        if (!is_safe_zip_entry_name(entry.name) || entry.is_symlink || entry.is_special)
            return fail(why, QStringLiteral("the archive holds the stranger entry %1").arg(entry.name));
        QString body = entry.name;
        if (entry.is_directory)
            body.chop(1);
        // A backup never packs a folder whose name begins with ".", and packs every folder before its
        // contents.
        const QStringList parts = body.split(u'/');
        QString parent;
        for (qsizetype i = 0; i < parts.size(); ++i) {
            const bool is_last = i + 1 == parts.size();
            if ((!is_last || entry.is_directory) && parts[i].startsWith(u'.'))
                return fail(why, QStringLiteral("the archive holds the stranger entry %1").arg(entry.name));
            if (is_last)
                break;
            parent += parts[i] + u'/';
            if (!folders.contains(parent))
                return fail(why, QStringLiteral("the archive holds the stranger entry %1").arg(entry.name));
        }
        // File names are compared without regard to case: two such names would be one file.
        if (seen.contains(body.toLower()))
            return fail(why, QStringLiteral("the archive holds %1 twice").arg(entry.name));
        seen.insert(body.toLower());
        if (entry.is_directory)
            folders.insert(entry.name);
        else if (entry.name == database_name)
            has_database = true;
    }
    return has_database || fail(why, QStringLiteral("the archive holds no date.mdb at its root"));
}

ZipLimits restore_limits(const QString& program_folder)
{
    ZipLimits limits;
    const QStorageInfo storage(program_folder);
    const qint64 available = storage.isValid() ? storage.bytesAvailable() : unpack_ceiling;
    limits.total_size = qBound<qint64>(1, available - free_space_margin, unpack_ceiling);
    limits.ratio = packing_ratio;
    limits.ratio_floor = ratio_floor;
    limits.ratio_exempt = {database_name};
    return limits;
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

bool sync_folder_or_say(const QString& folder, QString* error)
{
    int code = 0;
    return sync_folder(folder, &code)
           || fail(error, QStringLiteral("cannot sync the folder %1: %2").arg(folder, errno_text(code)));
}

// A file of the archive that replaces a file of the data folder keeps that file's mode.
bool keep_mode(const QFileInfo& former, const QString& file, QString* error)
{
    struct stat info;
    if (::stat(QFile::encodeName(former.absoluteFilePath()).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return true;
    return ::chmod(QFile::encodeName(file).constData(), info.st_mode & 07777) == 0
           || fail(error, QStringLiteral("cannot set the mode of %1: %2").arg(file, errno_text(errno)));
}

// Gives `target` the file of `source` without copying its bytes (a second name for it); where the file
// system has no such names, a checked copy with the source's mode.
bool link_or_copy(const QFileInfo& source, const QString& target, QString* error)
{
    const QByteArray from = QFile::encodeName(source.absoluteFilePath());
    const QByteArray to = QFile::encodeName(target);
    // linkat without AT_SYMLINK_FOLLOW names a link itself, not what it points to.
    if (::linkat(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), 0) == 0)
        return true;
    const int code = errno;
    if (source.isSymLink()) {
        const QByteArray points_to = QFile::encodeName(source.symLinkTarget());
        return ::symlink(points_to.constData(), to.constData()) == 0
               || fail(error, QStringLiteral("cannot keep the link %1: %2").arg(target, errno_text(errno)));
    }
    if (!source.isFile())
        return fail(error, QStringLiteral("cannot keep %1: %2").arg(source.absoluteFilePath(), errno_text(code)));
    return copy_file_checked(source.absoluteFilePath(), target, error) && keep_mode(source, target, error);
}

// Completes the unpacked folder with what of the data folder the archive lacks, at any depth, and gives the
// archive's files the modes of the files they replace. A file of the archive where the data folder has a
// folder (or the other way round) fails. The folders changed are synced.
bool join_data_folder(const QString& data, const QString& unpacked, bool at_root, QString* error)
{
    const QFileInfoList infos = folder_entries(data);
    QStringList names;
    for (const QFileInfo& info : infos)
        names << info.fileName();
    for (const QFileInfo& info : infos) {
        process_pending_events();
        const QString name = info.fileName();
        if ((at_root && is_journal_name(name)) || is_leftover_temporary(name, names))
            continue;
        const QString counterpart = unpacked + u'/' + name;
        const QFileInfo archived(counterpart);
        const bool is_folder = info.isDir() && !info.isSymLink();
        if (archived.exists() || archived.isSymLink()) {
            if (is_folder != archived.isDir())
                return fail(error, QStringLiteral("the archive's %1 and the data folder's differ in kind").arg(name));
            if (is_folder && !join_data_folder(info.absoluteFilePath(), counterpart, false, error))
                return false;
            if (!is_folder && !keep_mode(info, counterpart, error))
                return false;
            continue;
        }
        if (is_folder) {
            if (!QDir().mkdir(counterpart))
                return fail(error, QStringLiteral("cannot create the folder %1").arg(counterpart));
            if (!join_data_folder(info.absoluteFilePath(), counterpart, false, error))
                return false;
        } else if (!link_or_copy(info, counterpart, error)) {
            return false;
        }
    }
    return sync_folder_or_say(unpacked, error);
}

// A working folder of the restore beside the data folder, removed with everything in it when it goes out
// of scope; but while it holds the data folder moved aside and the data folder's place is empty, it stays
// for remove_data_folder_leftovers to put the data folder back at the next start.
class WorkFolder {
public:
    WorkFolder(const QString& program_folder, const QString& data_folder) : data_folder_(data_folder)
    {
        QByteArray path = QFile::encodeName(program_folder + u'/' + work_folder_prefix) + "XXXXXX";
        if (::mkdtemp(path.data()))
            path_ = QFile::decodeName(path);
        else
            error_ = errno_text(errno);
    }
    ~WorkFolder()
    {
        if (path_.isEmpty())
            return;
        if (!QFileInfo::exists(data_folder_) && QFileInfo(path_ + u'/' + former_name).isDir())
            return;
        QDir(path_).removeRecursively();
    }
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    bool valid() const { return !path_.isEmpty(); }
    QString path() const { return path_; }
    QString error() const { return error_; }

private:
    QString data_folder_;
    QString path_;
    QString error_;
};

bool rename_path(const QString& from, const QString& to, QString* error)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0
           || fail(error, QStringLiteral("cannot rename %1 to %2: %3").arg(from, to, errno_text(errno)));
}

// Puts the folder `incoming` in the place of `data`: the two change places in one step where the file
// system can; elsewhere `data` is moved to `aside` for the moment between two renames (and
// remove_data_folder_leftovers puts it back when the program is stopped then). Answers where the former
// `data` is now ("" when there was none); no value, and nothing changed, on failure.
std::optional<QString> replace_folder(const QString& data, const QString& incoming, const QString& aside,
                                      QString* error)
{
    if (!QFileInfo::exists(data) && !QFileInfo(data).isSymLink()) {
        if (!rename_path(incoming, data, error))
            return std::nullopt;
        return QString();
    }
    if (::renameat2(AT_FDCWD, QFile::encodeName(data).constData(), AT_FDCWD, QFile::encodeName(incoming).constData(),
                    RENAME_EXCHANGE)
        == 0)
        return incoming;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) {
        fail(error, QStringLiteral("cannot exchange %1 and %2: %3").arg(data, incoming, errno_text(errno)));
        return std::nullopt;
    }
    if (!rename_path(data, aside, error))
        return std::nullopt;
    if (!rename_path(incoming, data, error)) {
        if (!rename_path(aside, data, nullptr) && error)
            *error += QStringLiteral("; the data folder is left at %1").arg(aside);
        return std::nullopt;
    }
    return aside;
}

// Opens the shared connection on the database file; a handle that came out read-only, or that cannot lock
// the file for writing, is no working connection and is closed again.
bool open_for_writing(Database& shared, const AppContext& context)
{
    if (shared.open(context.paths.database_file(), context.database_password) && shared.begin() && shared.rollback())
        return true;
    shared.close();
    return false;
}

} // namespace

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

bool run_backup(AppContext& context, const QString& target_folder, QString* archive_file, QString* error)
{
    const QString data_folder = context.paths.data_folder();
    if (!QFileInfo(context.paths.database_file()).isFile())
        return fail(error, QStringLiteral("the data folder holds no database"));
    const QFileInfo target_info(target_folder);
    if (target_folder.isEmpty() || !target_info.isDir())
        return fail(error, QStringLiteral("no target folder %1").arg(target_folder));
    // An archive inside the data folder would be packed into the next backup and replaced by a restore.
    const QString data_path = QFileInfo(data_folder).canonicalFilePath();
    const QString target_path = target_info.canonicalFilePath();
    if (is_inside(target_path, data_path))
        return fail(error, QStringLiteral("the target folder lies inside the data folder"));

    const DatabaseHold hold(context);
    if (!hold.held())
        return fail(error, QStringLiteral("the database is busy: %1").arg(hold.last_error()));
    QList<ZipItem> items;
    collect_backup_items(data_path, QString(), items);
    // What packing must read: the sizes the files have now, while nothing changes them.
    QList<qint64> sizes;
    for (const ZipItem& item : items)
        sizes << (item.file.isEmpty() ? -1 : QFileInfo(item.file).size());

    const QString final_file = QDir(target_path).filePath(backup_archive_name(context.state.unit_name,
                                                                              context.services.clock->today()));
    QString why;
    const QString temporary = create_temporary_beside(final_file, &why);
    if (temporary.isEmpty())
        return fail(error, QStringLiteral("cannot write the archive: %1").arg(why));
    bool ok = zip_pack(temporary, items, &why, process_pending_events) && zip_holds_exactly(temporary, items, &why);
    for (qsizetype i = 0; ok && i < items.size(); ++i) {
        if (!items[i].file.isEmpty() && items[i].size != sizes[i])
            ok = fail(&why, QStringLiteral("%1 changed while it was packed").arg(items[i].name));
    }
    if (!ok) {
        QFile::remove(temporary);
        return fail(error, QStringLiteral("cannot write the archive: %1").arg(why));
    }
    const ino_t written = inode_of(temporary);
    if (!commit_temporary_file(temporary, final_file, &why)) {
        // Only the folder's sync fails after the rename; an archive whose name may not last is none.
        if (inode_of(final_file) == written)
            QFile::remove(final_file);
        return fail(error, QStringLiteral("cannot write the archive: %1").arg(why));
    }
    if (archive_file)
        *archive_file = final_file;
    return true;
}

bool run_restore(AppContext& context, const QString& archive_file, QString* error)
{
    const QString data_folder = context.paths.data_folder();
    if (!QFileInfo(archive_file).isFile())
        return fail(error, QStringLiteral("no archive %1").arg(archive_file));

    // Everything is checked and the new folder made whole before the data folder is touched.
    QString why;
    const auto entries = zip_list_entries(archive_file, &why);
    if (!entries || !are_data_folder_entries(*entries, &why))
        return fail(error, QStringLiteral("refused archive: %1").arg(why));
    const WorkFolder work(context.paths.program_folder, data_folder);
    if (!work.valid())
        return fail(error, QStringLiteral("no working folder: %1").arg(work.error()));
    const QString unpacked = work.path() + u'/' + unpacked_name;
    if (!QDir().mkdir(unpacked))
        return fail(error, QStringLiteral("cannot create %1").arg(unpacked));
    if (!zip_extract_safely(archive_file, unpacked, restore_limits(context.paths.program_folder), &why,
                            process_pending_events))
        return fail(error, QStringLiteral("cannot unpack the archive: %1").arg(why));
    if (!database_is_usable(unpacked + u'/' + database_name, context.database_password, error))
        return false;
    if (QFileInfo(data_folder).isDir() && !join_data_folder(data_folder, unpacked, true, &why))
        return fail(error, QStringLiteral("cannot join the data folder's files: %1").arg(why));

    Database& shared = context.shared_connection;
    const bool was_open = shared.is_open();
    const auto reopen_former = [&] {
        if (was_open)
            open_for_writing(shared, context);
    };
    shared.close();
    const std::optional<QString> former = replace_folder(data_folder, unpacked, work.path() + u'/' + former_name, &why);
    if (!former) {
        reopen_former();
        return fail(error, QStringLiteral("cannot put the restored folder in place: %1").arg(why));
    }
    // The new names must last, and the restored database must open for writing.
    if (sync_folder_or_say(context.paths.program_folder, &why) && sync_folder_or_say(work.path(), &why)) {
        if (open_for_writing(shared, context))
            return true;
        why = QStringLiteral("the restored database does not open for writing: %1").arg(shared.last_error());
    }
    shared.close();
    QString not_back;
    const bool back = former->isEmpty()
                          ? rename_path(data_folder, unpacked, &not_back)
                          : replace_folder(data_folder, *former, work.path() + QStringLiteral("/restored"), &not_back)
                                .has_value();
    if (back)
        sync_folder_or_say(context.paths.program_folder, nullptr);
    reopen_former();
    return fail(error, back ? why : why + QStringLiteral("; the former data folder could not be put back: ") + not_back);
}

int remove_data_folder_leftovers(const ProgramPaths& paths)
{
    int removed = 0;
    const QString data_folder = paths.data_folder();
    const QDir program_folder(paths.program_folder);
    for (const QFileInfo& info : program_folder.entryInfoList({work_folder_prefix + QStringLiteral("??????")},
                                                              QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (info.isSymLink())
            continue;
        // Stopped between the two renames of a swap: the data folder waits in the working folder.
        // A data folder that cannot be put back keeps its working folder, for the next start to try again.
        const QString aside = info.absoluteFilePath() + u'/' + former_name;
        if (!QFileInfo::exists(data_folder) && QFileInfo(aside).isDir() && !rename_path(aside, data_folder, nullptr))
            continue;
        if (QDir(info.absoluteFilePath()).removeRecursively())
            ++removed;
    }
    QDir data(data_folder);
    const QStringList names = data.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        if (is_leftover_temporary(name, names) && data.remove(name))
            ++removed;
    }
    return removed;
}
