/*
 * Packs a folder tree into a ZIP archive with libzip, lists an archive, compares it with a folder
 * byte for byte, and unpacks it with a rollback on failure. Packing and comparing walk the disk
 * through the same collect_tree, so they agree on names and on leaving out links. Comparing and
 * unpacking first list the archive; an entry's position in that list is also its index in the
 * archive and serves to read its data. Both read through read_entry_data, which passes chunks to a
 * sink that compares or writes them.
 */
#include "platform/zip_archive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <memory>

namespace {

constexpr qint64 chunk_size = 64 * 1024;

void set_error(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

// A failed zip_open leaves only a code, as there is no archive to ask for a message. The text is
// copied before zip_error_fini, which may free it.
QString libzip_error_text(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

// Closes a read-only archive when it goes out of scope.
struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using ReadArchive = std::unique_ptr<zip_t, ArchiveCloser>;

// Entry handles live only inside read_entry_data, so they are closed before the archive they
// belong to.
struct EntryFileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using EntryFile = std::unique_ptr<zip_file_t, EntryFileCloser>;

// Gives a null pointer on failure, with the reason in `error`; callers have to test it before use.
ReadArchive open_for_reading(const QString& archive_file, QString* error)
{
    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(archive_file).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!archive)
        set_error(error, QStringLiteral("cannot open %1: %2").arg(archive_file, libzip_error_text(code)));
    return ReadArchive(archive);
}

// One file or sub-folder below a folder, with its path relative to that folder.
struct TreeItem {
    QString relative;
    QString absolute;
    bool is_directory = false;
    qint64 size = 0;
};

// Every file and sub-folder below `folder`, parents before their contents; links are left out.
void collect_tree(const QString& folder, const QString& prefix, QList<TreeItem>& items)
{
    // Sorted by name, so the order of the items does not depend on how the file system lists them.
    const QFileInfoList infos = QDir(folder).entryInfoList(
        QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& info : infos) {
        // Tested first because isDir and isFile follow links: a linked folder would otherwise be
        // walked, and a link to a parent folder could recurse without end.
        if (info.isSymLink())
            continue;
        const QString relative = prefix + info.fileName();
        if (info.isDir()) {
            // The folder goes in before its contents: a file b.txt in a folder a gives "a" and
            // then "a/b.txt". Folders have no trailing slash here, unlike in the archive.
            items.append({relative, info.absoluteFilePath(), true, 0});
            collect_tree(info.absoluteFilePath(), relative + u'/', items);
        } else if (info.isFile()) {
            items.append({relative, info.absoluteFilePath(), false, info.size()});
        }
    }
}

// Gathers what the callers check about an entry without reading its data. When `ok` comes back
// false, the name or size is unknown and the entry must not be used.
ZipEntry read_entry(zip_t* archive, zip_uint64_t index, bool* ok)
{
    ZipEntry entry;
    zip_stat_t stat;
    zip_stat_init(&stat);
    const char* name = zip_get_name(archive, index, ZIP_FL_ENC_GUESS);
    if (!name || zip_stat_index(archive, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE)) {
        *ok = false;
        return entry;
    }
    entry.name = QString::fromUtf8(name);
    entry.size = qint64(stat.size);
    entry.is_directory = entry.name.endsWith(u'/');
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) == 0
        && system == ZIP_OPSYS_UNIX) {
        // Unix archivers store the file mode in the upper 16 bits. 0xA1FF0000 gives 0xA1FF, octal
        // 120777, whose type bits 120000 mean a symbolic link. Type 0 says nothing about the kind
        // of file, so it does not count as special.
        const mode_t type = mode_t(attributes >> 16) & S_IFMT;
        entry.is_symlink = type == S_IFLNK;
        entry.is_special = type != 0 && type != S_IFREG && type != S_IFDIR && type != S_IFLNK;
    }
    *ok = true;
    return entry;
}

// One unreadable entry fails the whole list; skipping it would shift later positions away from the
// archive's own indices.
std::optional<QList<ZipEntry>> list_open_archive(zip_t* archive, QString* error)
{
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    if (count < 0) {
        set_error(error, QStringLiteral("cannot count the entries"));
        return std::nullopt;
    }
    QList<ZipEntry> entries;
    for (zip_int64_t i = 0; i < count; ++i) {
        bool ok = false;
        ZipEntry entry = read_entry(archive, zip_uint64_t(i), &ok);
        if (!ok) {
            set_error(error, QStringLiteral("cannot read entry %1: %2").arg(i).arg(
                                 QString::fromUtf8(zip_strerror(archive))));
            return std::nullopt;
        }
        entries.append(entry);
    }
    return entries;
}

// Reads one entry to its end, handing each chunk to `sink`; libzip checks the checksum at the end.
// False when the entry cannot be read, `sink` refuses a chunk, or the length differs from the stored one.
template <typename Sink>
bool read_entry_data(zip_t* archive, zip_uint64_t index, qint64 expected_size, Sink sink, QString* error)
{
    EntryFile file(zip_fopen_index(archive, index, 0));
    if (!file) {
        set_error(error, QStringLiteral("cannot open entry %1: %2").arg(index).arg(
                             QString::fromUtf8(zip_strerror(archive))));
        return false;
    }
    // The buffer is reused for each chunk, so a sink must finish with the data before it returns
    // and keep no pointer to it. Memory use does not grow with the size of the entry.
    QByteArray buffer(chunk_size, Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        const zip_int64_t read = zip_fread(file.get(), buffer.data(), zip_uint64_t(buffer.size()));
        // A checksum that does not match also arrives here, as a negative result of the last read.
        if (read < 0) {
            set_error(error, QStringLiteral("cannot read entry %1: %2").arg(index).arg(
                                 QString::fromUtf8(zip_file_strerror(file.get()))));
            return false;
        }
        if (read == 0)
            break;
        total += read;
        if (!sink(buffer.constData(), qint64(read))) {
            set_error(error, QStringLiteral("entry %1 differs or cannot be written").arg(index));
            return false;
        }
    }
    if (total != expected_size) {
        set_error(error, QStringLiteral("entry %1 is shorter or longer than stored").arg(index));
        return false;
    }
    return true;
}

} // namespace

bool zip_pack_folder(const QString& folder, const QString& archive_file, QString* error)
{
    if (!QFileInfo(folder).isDir()) {
        set_error(error, QStringLiteral("no folder %1").arg(folder));
        return false;
    }
    QList<TreeItem> items;
    collect_tree(folder, QString(), items);
    // libzip writes no file for an archive without entries, so an empty folder is refused before
    // one is opened.
    if (items.isEmpty()) {
        set_error(error, QStringLiteral("nothing to pack in %1").arg(folder));
        return false;
    }
    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(archive_file).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive) {
        set_error(error, QStringLiteral("cannot create %1: %2").arg(archive_file, libzip_error_text(code)));
        return false;
    }
    for (const TreeItem& item : items) {
        const QByteArray name = item.relative.toUtf8();
        bool added = false;
        if (item.is_directory) {
            // zip_dir_add puts the trailing slash on the name itself, which is why
            // zip_matches_folder appends one to folder names.
            added = zip_dir_add(archive, name.constData(), ZIP_FL_ENC_UTF_8) >= 0;
        } else {
            // Offset 0 and length -1 stand for the whole file.
            zip_source_t* source = zip_source_file(archive, QFile::encodeName(item.absolute).constData(), 0, -1);
            added = source && zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8) >= 0;
            // A successful zip_file_add takes over the source; otherwise it still has to be freed
            // here.
            if (source && !added)
                zip_source_free(source);
        }
        if (!added) {
            // The message belongs to the archive, so it is fetched before zip_discard.
            set_error(error, QStringLiteral("cannot add %1: %2").arg(item.relative, QString::fromUtf8(
                                                                                     zip_strerror(archive))));
            zip_discard(archive);
            return false;
        }
    }
    // The files are read and the archive written only now; libzip writes a temporary file beside the
    // archive and renames it when everything has been written.
    if (zip_close(archive) != 0) {
        set_error(error, QStringLiteral("cannot write %1: %2").arg(archive_file, QString::fromUtf8(
                                                                                    zip_strerror(archive))));
        // The archive is still open after a failed zip_close.
        zip_discard(archive);
        return false;
    }
    if (!QFileInfo(archive_file).isFile()) {
        set_error(error, QStringLiteral("no archive written at %1").arg(archive_file));
        return false;
    }
    return true;
}

std::optional<QList<ZipEntry>> zip_list_entries(const QString& archive_file, QString* error)
{
    const ReadArchive archive = open_for_reading(archive_file, error);
    if (!archive)
        return std::nullopt;
    return list_open_archive(archive.get(), error);
}

bool zip_matches_folder(const QString& archive_file, const QString& folder, QString* error)
{
    const ReadArchive archive = open_for_reading(archive_file, error);
    if (!archive)
        return false;
    const auto entries = list_open_archive(archive.get(), error);
    if (!entries)
        return false;
    QHash<QString, int> index_of;
    for (int i = 0; i < entries->size(); ++i) {
        // With a repeated name it would be open which entry to compare, so the archive is
        // rejected.
        if (index_of.contains(entries->at(i).name)) {
            set_error(error, QStringLiteral("duplicate entry %1").arg(entries->at(i).name));
            return false;
        }
        index_of.insert(entries->at(i).name, i);
    }
    QList<TreeItem> items;
    collect_tree(folder, QString(), items);
    // Equal counts, together with an entry found for each item below, mean that the archive holds
    // nothing extra.
    if (items.size() != entries->size()) {
        set_error(error, QStringLiteral("%1 entries for %2 files and folders").arg(entries->size()).arg(items.size()));
        return false;
    }
    for (const TreeItem& item : items) {
        const QString name = item.is_directory ? item.relative + u'/' : item.relative;
        const auto found = index_of.constFind(name);
        if (found == index_of.constEnd()) {
            set_error(error, QStringLiteral("no entry for %1").arg(name));
            return false;
        }
        const ZipEntry& entry = entries->at(found.value());
        // These checks need no data, so they come before the reading. A folder's size says nothing
        // and is not compared.
        if (entry.is_symlink || entry.is_special || (!item.is_directory && entry.size != item.size)) {
            set_error(error, QStringLiteral("entry %1 differs from the file").arg(name));
            return false;
        }
        if (item.is_directory)
            continue;
        QFile file(item.absolute);
        if (!file.open(QIODevice::ReadOnly)) {
            set_error(error, QStringLiteral("cannot read %1").arg(item.absolute));
            return false;
        }
        // Reads on from where the previous chunk ended, so the chunks have to come in order. A
        // file that ends early gives fewer bytes and compares unequal. fromRawData wraps the chunk
        // without copying it.
        const auto same_bytes = [&file](const char* data, qint64 length) {
            return file.read(length) == QByteArray::fromRawData(data, length);
        };
        if (!read_entry_data(archive.get(), zip_uint64_t(found.value()), entry.size, same_bytes, error))
            return false;
        // The file may have grown since collect_tree took its size.
        if (!file.atEnd()) {
            set_error(error, QStringLiteral("entry %1 is shorter than the file").arg(name));
            return false;
        }
    }
    return true;
}

// Accepts relative paths without steps upwards: "a/b.txt" and "a/" pass, while "/a", "C:x",
// "a//b", "a/../b" and names with a backslash do not.
bool is_safe_zip_entry_name(const QString& name)
{
    if (name.isEmpty() || name.startsWith(u'/') || name.contains(u'\\'))
        return false;
    if (name.size() >= 2 && name.at(1) == u':' && name.at(0).isLetter())
        return false;
    QString body = name;
    // Takes off a single slash, that of a folder entry; "a//" keeps the other one and fails below
    // on its empty last part.
    if (body.endsWith(u'/'))
        body.chop(1);
    if (body.isEmpty())
        return false;
    const QStringList parts = body.split(u'/');
    return std::none_of(parts.cbegin(), parts.cend(), [](const QString& part) {
        return part.isEmpty() || part == QStringLiteral(".") || part == QStringLiteral("..");
    });
}

bool zip_extract_safely(const QString& archive_file, const QString& target_folder, QString* error)
{
    // The folder has to exist already and must not itself be a link.
    const QFileInfo target_info(target_folder);
    if (!target_info.isDir() || target_info.isSymLink()) {
        set_error(error, QStringLiteral("no folder %1").arg(target_folder));
        return false;
    }
    const ReadArchive archive = open_for_reading(archive_file, error);
    if (!archive)
        return false;
    const auto entries = list_open_archive(archive.get(), error);
    if (!entries)
        return false;

    // Every entry is checked before anything is written.
    QSet<QString> names;
    for (const ZipEntry& entry : *entries) {
        // Without the slash, a file "a" and a folder "a/" get the same key and are refused as
        // duplicates, as they could not both exist on disk.
        QString key = entry.name;
        if (key.endsWith(u'/'))
            key.chop(1);
        if (!is_safe_zip_entry_name(entry.name) || entry.is_symlink || entry.is_special || names.contains(key)) {
            set_error(error, QStringLiteral("refused entry %1").arg(entry.name));
            return false;
        }
        names.insert(key);
    }

    const QDir target(target_info.absoluteFilePath());
    QStringList created; // files and folders written so far, removed again when the unpack fails
    // Works backwards, so that files go before the folders that hold them. The list names only
    // what this call created, and rmdir removes only empty folders, so earlier content stays. The
    // result is false so that callers can return it directly.
    const auto fail = [&](const QString& text) {
        set_error(error, text);
        for (auto it = created.crbegin(); it != created.crend(); ++it) {
            if (QFileInfo(*it).isDir())
                QDir().rmdir(*it);
            else
                QFile::remove(*it);
        }
        return false;
    };
    // Creates the folders of a relative path one by one, remembering the ones that are new.
    const auto make_folders = [&](const QStringList& parts) {
        QString path = target.absolutePath();
        for (const QString& part : parts) {
            path += u'/' + part;
            // Checked at each level: a link is refused because it could lead out of the target, an
            // existing folder is used as it is, and anything else in the way is a failure.
            const QFileInfo info(path);
            if (info.isSymLink())
                return false;
            if (info.isDir())
                continue;
            if (info.exists() || !QDir().mkdir(path))
                return false;
            created.append(path);
        }
        return true;
    };

    for (int i = 0; i < entries->size(); ++i) {
        const ZipEntry& entry = entries->at(i);
        // Drops the empty piece behind the slash of a folder entry, so "a/b/" gives a and b.
        QStringList parts = entry.name.split(u'/', Qt::SkipEmptyParts);
        if (entry.is_directory) {
            if (!make_folders(parts))
                return fail(QStringLiteral("cannot create the folder %1").arg(entry.name));
            continue;
        }
        // What is left in `parts` are the folders above the file; they are created even when the
        // archive has no entries for them.
        const QString file_name = parts.takeLast();
        if (!make_folders(parts))
            return fail(QStringLiteral("cannot create the folder of %1").arg(entry.name));
        const QString path = target.absolutePath() + u'/' + entry.name;
        QFile file(path);
        // NewOnly never replaces an existing file and never writes through a link.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return fail(QStringLiteral("cannot create %1 (%2)").arg(path, file_name));
        // Noted before any data is written, so that a partly written file is removed too.
        created.append(path);
        const auto write = [&file](const char* data, qint64 length) { return file.write(data, length) == length; };
        // read_entry_data has already set the error; fail is given the same text and does the
        // clean-up.
        if (!read_entry_data(archive.get(), zip_uint64_t(i), entry.size, write, error))
            return fail(error ? *error : QString());
        // QFile buffers its writes, so a full disk may show only when they are flushed.
        if (!file.flush() || file.error() != QFileDevice::NoError)
            return fail(QStringLiteral("cannot write %1").arg(path));
        file.close();
    }
    return true;
}
