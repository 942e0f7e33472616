/*
 * Wraps libzip for packing, checking, listing and unpacking archives. Reading goes through
 * open_for_reading and list_open_archive, whose list positions double as archive indexes, and
 * read_entry_data then streams one entry in chunks to a sink that hashes or writes it. Packing
 * runs the other way: libzip pulls each file through hashing_file_callback, which records size and
 * CRC-32C as the bytes pass. zip_pack copies those two values into the items, so it has to run
 * before zip_holds_exactly can compare an archive with them. Failures travel as a false or empty
 * result, with the text in the caller's optional error string.
 */
#include "platform/zip_archive.h"

#include "store/checked_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Size of the unpacking buffer and upper bound of one read while packing, so it also sets how
// often the progress callbacks run.
constexpr qint64 chunk_size = 256 * 1024;

// CRC-32C (Castagnoli) of a stream of bytes: the check of our own that packing keeps of every file, apart
// from the archive's CRC-32. The processor's instruction computes it at several GB/s.
quint32 crc32c_in_software(quint32 crc, const unsigned char* data, qint64 length)
{
    // The table is built once, on the first call, and holds the effect of eight single-bit steps
    // for each byte value. For example, 128 shifts down to 1 in seven steps and the eighth turns
    // it into the polynomial, so entries[128] is 0x82f63b78.
    static const auto table = [] {
        std::array<quint32, 256> entries{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 value = i;
            for (int bit = 0; bit < 8; ++bit)
                value = value & 1 ? (value >> 1) ^ 0x82f63b78u : value >> 1;
            entries[i] = value;
        }
        return entries;
    }();
    // Inverting on entry and again on return lets calls be chained: starting at 0 and passing each
    // result on as the next crc gives the same value as one call over all the bytes. A length of 0
    // returns crc unchanged.
    crc = ~crc;
    while (length-- > 0)
        crc = table[(crc ^ *data++) & 0xff] ^ (crc >> 8);
    return ~crc;
}

#if defined(__x86_64__)
// The target attribute permits the SSE4.2 instruction in this one function without building the
// whole file for it, so the function may run only after the processor check in crc32c. It must
// give the same value as the software form, since a checksum may be computed by either.
__attribute__((target("sse4.2"))) quint32 crc32c_in_hardware(quint32 crc, const unsigned char* data, qint64 length)
{
    quint64 value = ~crc;
    // Takes eight bytes per step and leaves the remainder to the byte loop: 20 bytes make two wide
    // steps and four single ones.
    for (; length >= 8; data += 8, length -= 8) {
        quint64 word;
        // The copy avoids an unaligned or wrongly typed read, as data may start at any address.
        std::memcpy(&word, data, 8);
        value = __builtin_ia32_crc32di(value, word);
    }
    quint32 rest = quint32(value);
    while (length-- > 0)
        rest = __builtin_ia32_crc32qi(rest, *data++);
    return ~rest;
}
#endif

quint32 crc32c(quint32 crc, const void* bytes, qint64 length)
{
    const auto* data = static_cast<const unsigned char*>(bytes);
#if defined(__x86_64__)
    // The processor is asked once and the answer kept for later calls.
    static const bool hardware = __builtin_cpu_supports("sse4.2");
    if (hardware)
        return crc32c_in_hardware(crc, data, length);
#endif
    return crc32c_in_software(crc, data, length);
}

// Returns false so that a caller can set the text and leave in one statement; a null error just
// drops the text.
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

QString libzip_error_text(int code)
{
    // A failed zip_open yields a bare code and no archive to ask, so a temporary error object
    // turns it into text. The text is copied into a QString before zip_error_fini releases what
    // the object holds.
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

// Discarding closes the archive without writing anything back, which suits archives opened for
// reading.
struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using ReadArchive = std::unique_ptr<zip_t, ArchiveCloser>;

struct EntryFileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using EntryFile = std::unique_ptr<zip_file_t, EntryFileCloser>;

ReadArchive open_for_reading(const QString& archive_file, QString* error)
{
    // ZIP_CHECKCONS makes libzip compare the archive's headers with each other and refuse it when
    // they disagree. On failure the returned pointer is null and the error text is already set.
    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(archive_file).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!archive)
        fail(error, QStringLiteral("cannot open %1: %2").arg(archive_file, libzip_error_text(code)));
    return ReadArchive(archive);
}

// Reads the metadata of one entry without unpacking it. The entry can be used only when ok comes
// back true; otherwise it may be partly filled.
ZipEntry read_entry(zip_t* archive, zip_uint64_t index, bool* ok)
{
    ZipEntry entry;
    zip_stat_t stat;
    zip_stat_init(&stat);
    const char* name = zip_get_name(archive, index, ZIP_FL_ENC_GUESS);
    // Both sizes must be known, because the limits and the byte counting during unpacking depend
    // on them.
    if (!name || zip_stat_index(archive, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE)
        || !(stat.valid & ZIP_STAT_COMP_SIZE)) {
        *ok = false;
        return entry;
    }
    entry.name = QString::fromUtf8(name);
    // libzip's sizes are unsigned; one of 2^63 or more becomes negative here and makes the last
    // check set ok to false.
    entry.size = qint64(stat.size);
    entry.packed_size = qint64(stat.comp_size);
    entry.is_stored = (stat.valid & ZIP_STAT_COMP_METHOD) && stat.comp_method == ZIP_CM_STORE;
    entry.is_directory = entry.name.endsWith(u'/');
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) == 0
        && system == ZIP_OPSYS_UNIX) {
        // Archives made on Unix keep the file mode in the upper 16 bits. Attributes of 0xA1FF0000
        // give mode 0120777, whose type bits 0120000 mean a symbolic link. A type of 0 means none
        // was recorded and counts as neither link nor special; entries from other systems keep
        // both flags false.
        const mode_t type = mode_t(attributes >> 16) & S_IFMT;
        entry.is_symlink = type == S_IFLNK;
        entry.is_special = type != 0 && type != S_IFREG && type != S_IFDIR && type != S_IFLNK;
    }
    *ok = entry.size >= 0 && entry.packed_size >= 0;
    return entry;
}

// Gives all entries or no value: a single unreadable one fails the list. Entries are appended in
// index order without gaps, so callers can use a list position as the libzip index.
std::optional<QList<ZipEntry>> list_open_archive(zip_t* archive, QString* error)
{
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    if (count < 0) {
        fail(error, QStringLiteral("cannot count the entries"));
        return std::nullopt;
    }
    QList<ZipEntry> entries;
    for (zip_int64_t i = 0; i < count; ++i) {
        bool ok = false;
        ZipEntry entry = read_entry(archive, zip_uint64_t(i), &ok);
        if (!ok) {
            fail(error, QStringLiteral("cannot read entry %1: %2").arg(i).arg(QString::fromUtf8(zip_strerror(archive))));
            return std::nullopt;
        }
        entries.append(entry);
    }
    return entries;
}

// Reads one entry to its end, handing each chunk to `sink`; libzip checks the CRC-32 at the end. The
// bytes are counted as they come: more than `expected_size` fails at once, fewer fail at the end.
template <typename Sink>
bool read_entry_data(zip_t* archive, zip_uint64_t index, qint64 expected_size, Sink sink, QString* error)
{
    // Owned here, so the entry is closed on every return, before the caller lets go of the
    // archive.
    EntryFile file(zip_fopen_index(archive, index, 0));
    if (!file)
        return fail(error, QStringLiteral("cannot open entry %1: %2").arg(index).arg(
                               QString::fromUtf8(zip_strerror(archive))));
    QByteArray buffer(chunk_size, Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        const zip_int64_t read = zip_fread(file.get(), buffer.data(), zip_uint64_t(buffer.size()));
        if (read < 0)
            return fail(error, QStringLiteral("cannot read entry %1: %2").arg(index).arg(
                                   QString::fromUtf8(zip_file_strerror(file.get()))));
        if (read == 0)
            break;
        total += read;
        // The check comes before the sink, so the sink never receives more than expected_size
        // bytes in total. If 300000 bytes are declared and 262144 have arrived, a further chunk of
        // 40000 is refused whole.
        if (total > expected_size)
            return fail(error, QStringLiteral("entry %1 unpacks to more than its %2 bytes").arg(index).arg(expected_size));
        // No error text is set here: a sink that can fail has to set its own.
        if (!sink(buffer.constData(), qint64(read)))
            return false;
    }
    // An empty entry passes, as the first read returns 0 and the sink is never called.
    if (total != expected_size)
        return fail(error, QStringLiteral("entry %1 is shorter than stored").arg(index));
    return true;
}

// A libzip source that reads one file and keeps the count and CRC-32C of the bytes it hands over.
struct HashingFile {
    // Already in the file system's encoding, since it goes straight to the system calls.
    QByteArray path;
    int fd = -1;
    qint64 size = 0;
    quint32 checksum = 0;
    zip_error_t error;
    // Points to the caller's function object, which may be empty but must outlive zip_close.
    const std::function<void()>* progress = nullptr;
};

// libzip drives this with one command at a time; state is the HashingFile given to
// zip_source_function. Failures are stored in its error field, which libzip fetches through
// ZIP_SOURCE_ERROR.
zip_int64_t hashing_file_callback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto* file = static_cast<HashingFile*>(state);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        file->fd = ::open(file->path.constData(), O_RDONLY | O_CLOEXEC);
        if (file->fd < 0) {
            zip_error_set(&file->error, ZIP_ER_OPEN, errno);
            return -1;
        }
        // Each opening starts the count and checksum afresh, so a repeated pass over the file does
        // not add to an earlier one.
        file->size = 0;
        file->checksum = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        ssize_t read;
        // A read interrupted by a signal is repeated instead of failing the whole archive.
        do
            read = ::read(file->fd, data, size_t(std::min<zip_uint64_t>(length, chunk_size)));
        while (read < 0 && errno == EINTR);
        if (read < 0) {
            zip_error_set(&file->error, ZIP_ER_READ, errno);
            return -1;
        }
        // At the end of the file read is 0, which leaves both checksum and size as they are.
        file->checksum = crc32c(file->checksum, data, read);
        file->size += read;
        if (*file->progress)
            (*file->progress)();
        return read;
    }
    case ZIP_SOURCE_CLOSE:
        if (file->fd >= 0)
            ::close(file->fd);
        file->fd = -1;
        return 0;
    case ZIP_SOURCE_STAT: {
        struct stat info;
        if (::stat(file->path.constData(), &info) != 0) {
            zip_error_set(&file->error, ZIP_ER_READ, errno);
            return -1;
        }
        auto* stat = static_cast<zip_stat_t*>(data);
        zip_stat_init(stat);
        stat->size = zip_uint64_t(info.st_size);
        stat->mtime = info.st_mtime;
        stat->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
        // A source answers the stat command with the size of the structure it filled, not with 0.
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&file->error, data, length);
    case ZIP_SOURCE_FREE:
        // Nothing is released here because zip_pack owns the state through a unique_ptr.
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        // Seeking is not listed, so libzip reads the file as a plain stream from start to end.
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SUPPORTS, -1);
    default:
        zip_error_set(&file->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

} // namespace

bool zip_pack(const QString& archive_file, QList<ZipItem>& items, QString* error,
              const std::function<void()>& progress)
{
    if (items.isEmpty())
        return fail(error, QStringLiteral("nothing to pack"));
    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(archive_file).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive)
        return fail(error, QStringLiteral("cannot create %1: %2").arg(archive_file, libzip_error_text(code)));
    // The sources are read only in zip_close; their states live until then.
    std::vector<std::unique_ptr<HashingFile>> files;
    // The text is built before the call, so messages may still ask the archive for its error
    // before zip_discard frees it.
    const auto abandon = [&](const QString& text) {
        zip_discard(archive);
        return fail(error, text);
    };
    for (const ZipItem& item : items) {
        const QByteArray name = item.name.toUtf8();
        if (item.file.isEmpty()) {
            if (zip_dir_add(archive, name.constData(), ZIP_FL_ENC_UTF_8) < 0)
                return abandon(QStringLiteral("cannot add %1: %2").arg(item.name, QString::fromUtf8(zip_strerror(archive))));
            // The null placeholder keeps files and items at matching indexes for the loop after
            // zip_close.
            files.push_back(nullptr);
            continue;
        }
        auto file = std::make_unique<HashingFile>();
        file->path = QFile::encodeName(item.file);
        file->progress = &progress;
        zip_error_init(&file->error);
        zip_source_t* source = zip_source_function(archive, hashing_file_callback, file.get());
        const zip_int64_t index = source ? zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            // zip_file_add takes over the source only when it succeeds; after a failure it still
            // belongs to this function.
            if (source)
                zip_source_free(source);
            return abandon(QStringLiteral("cannot add %1: %2").arg(item.name, QString::fromUtf8(zip_strerror(archive))));
        }
        if (zip_set_file_compression(archive, zip_uint64_t(index), item.deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0) != 0)
            return abandon(QStringLiteral("cannot set the compression of %1").arg(item.name));
        files.push_back(std::move(file));
    }
    // libzip reads the files and writes a temporary file beside the archive now, renaming it when whole.
    if (zip_close(archive) != 0)
        return abandon(QStringLiteral("cannot write %1: %2").arg(archive_file, QString::fromUtf8(zip_strerror(archive))));
    // Sizes and checksums exist only now that zip_close has read the files. Folder items keep the
    // values they came with.
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (files[size_t(i)]) {
            items[i].size = files[size_t(i)]->size;
            items[i].checksum = files[size_t(i)]->checksum;
        }
    }
    if (!QFileInfo(archive_file).isFile())
        return fail(error, QStringLiteral("no archive written at %1").arg(archive_file));
    return true;
}

bool zip_holds_exactly(const QString& archive_file, const QList<ZipItem>& items, QString* error)
{
    const ReadArchive archive = open_for_reading(archive_file, error);
    if (!archive)
        return false;
    const auto entries = list_open_archive(archive.get(), error);
    if (!entries)
        return false;
    // Equal counts, together with finding every item below, rule out extra entries when the item
    // names are distinct. With items a and b and an archive holding a twice, the counts agree but
    // b is not found.
    if (entries->size() != items.size())
        return fail(error, QStringLiteral("%1 entries for %2 items").arg(entries->size()).arg(items.size()));
    QHash<QString, int> index_of;
    for (int i = 0; i < entries->size(); ++i)
        index_of.insert(entries->at(i).name, i);
    for (const ZipItem& item : items) {
        const auto found = index_of.constFind(item.name);
        if (found == index_of.constEnd())
            return fail(error, QStringLiteral("no entry for %1").arg(item.name));
        const ZipEntry& entry = entries->at(found.value());
        const bool is_directory = item.file.isEmpty();
        if (entry.is_directory != is_directory || entry.is_symlink || entry.is_special)
            return fail(error, QStringLiteral("entry %1 is of another kind").arg(item.name));
        if (is_directory)
            continue;
        // Compares the declared size before any unpacking. An item that zip_pack has not filled in
        // still has size -1 and fails here, as listed sizes are never negative.
        if (entry.size != item.size)
            return fail(error, QStringLiteral("entry %1 differs in size from the file").arg(item.name));
        quint32 checksum = 0;
        const auto add = [&checksum](const char* data, qint64 length) {
            checksum = crc32c(checksum, data, length);
            return true;
        };
        if (!read_entry_data(archive.get(), zip_uint64_t(found.value()), item.size, add, error))
            return false;
        if (checksum != item.checksum)
            return fail(error, QStringLiteral("entry %1 differs from the file").arg(item.name));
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

// Judges the name alone, without looking at the disk. "sub/" and "..a" pass; "a//", "a/../b" and
// "C:x" are refused.
bool is_safe_zip_entry_name(const QString& name)
{
    if (name.isEmpty() || name.startsWith(u'/') || name.contains(u'\\'))
        return false;
    if (name.size() >= 2 && name.at(1) == u':' && name.at(0).isLetter())
        return false;
    QString body = name;
    // One trailing slash marks a folder and is allowed; a second one remains and shows up as an
    // empty component.
    if (body.endsWith(u'/'))
        body.chop(1);
    if (body.isEmpty())
        return false;
    const QStringList parts = body.split(u'/');
    return std::none_of(parts.cbegin(), parts.cend(), [](const QString& part) {
        return part.isEmpty() || part == QStringLiteral(".") || part == QStringLiteral("..");
    });
}

bool zip_extract_safely(const QString& archive_file, const QString& target_folder, const ZipLimits& limits,
                        QString* error, const std::function<void()>& progress)
{
    const QFileInfo target_info(target_folder);
    // isDir follows links, so a link to a folder has to be refused separately.
    if (!target_info.isDir() || target_info.isSymLink())
        return fail(error, QStringLiteral("no folder %1").arg(target_folder));
    const ReadArchive archive = open_for_reading(archive_file, error);
    if (!archive)
        return false;
    const auto entries = list_open_archive(archive.get(), error);
    if (!entries)
        return false;

    // Every entry is checked before anything is written.
    QSet<QString> names;
    qint64 total = 0;
    for (const ZipEntry& entry : *entries) {
        // Comparing without the trailing slash makes "sub" and "sub/" count as duplicates, since a
        // file and a folder cannot share one path.
        QString key = entry.name;
        if (key.endsWith(u'/'))
            key.chop(1);
        if (!is_safe_zip_entry_name(entry.name) || entry.is_symlink || entry.is_special || names.contains(key))
            return fail(error, QStringLiteral("refused entry %1").arg(entry.name));
        names.insert(key);
        // Subtracting from the limit avoids the overflow that adding a huge size to total could
        // cause. With a limit of 100 and 70 already counted, an entry of 30 fits and one of 31 is
        // refused.
        if (limits.total_size > 0 && entry.size > limits.total_size - total)
            return fail(error, QStringLiteral("the entries unpack to more than %1 bytes").arg(limits.total_size));
        total += entry.size;
        // The division drops the remainder: with a ratio of 100 and 10 packed bytes, 1009 bytes
        // pass and 1010 are refused. Taking at least 1 as the divisor covers entries with no
        // packed bytes.
        if (limits.ratio > 0 && entry.size > limits.ratio_floor && !limits.ratio_exempt.contains(entry.name)
            && entry.size / std::max<qint64>(entry.packed_size, 1) > limits.ratio)
            return fail(error, QStringLiteral("entry %1 unpacks to %2 bytes from %3").arg(entry.name).arg(entry.size).arg(
                                   entry.packed_size));
    }

    const QString root = target_info.absoluteFilePath();
    QStringList created; // files and folders written so far, removed again when the unpack fails
    QStringList folders{root};
    const auto abandon = [&](const QString& text) {
        // Goes backwards so that files and inner folders disappear before the folder holding them,
        // as rmdir removes only empty folders. Paths that existed before are not in the list and
        // stay.
        for (auto it = created.crbegin(); it != created.crend(); ++it) {
            if (QFileInfo(*it).isDir())
                QDir().rmdir(*it);
            else
                QFile::remove(*it);
        }
        return fail(error, text);
    };
    // Creates the folders of a relative path one by one, remembering the ones that are new.
    const auto make_folders = [&](const QStringList& parts) {
        QString path = root;
        for (const QString& part : parts) {
            path += u'/' + part;
            const QFileInfo info(path);
            // Tested before isDir, which would follow the link and let later entries land outside
            // the target.
            if (info.isSymLink())
                return false;
            if (info.isDir())
                continue;
            if (info.exists() || !QDir().mkdir(path))
                return false;
            created.append(path);
            folders.append(path);
        }
        return true;
    };

    for (int i = 0; i < entries->size(); ++i) {
        const ZipEntry& entry = entries->at(i);
        // Skipping empty parts drops the one after a folder's trailing slash, so "sub/a/" gives
        // "sub" and "a".
        QStringList parts = entry.name.split(u'/', Qt::SkipEmptyParts);
        if (entry.is_directory) {
            if (!make_folders(parts))
                return abandon(QStringLiteral("cannot create the folder %1").arg(entry.name));
            continue;
        }
        // Without the file name the parts are its parent folders, which are created even when the
        // archive has no entries for them.
        parts.removeLast();
        if (!make_folders(parts))
            return abandon(QStringLiteral("cannot create the folder of %1").arg(entry.name));
        const QString path = root + u'/' + entry.name;
        // O_EXCL never replaces an existing file, O_NOFOLLOW never writes through a link.
        const int fd = ::open(QFile::encodeName(path).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0)
            return abandon(QStringLiteral("cannot create %1: %2").arg(path, errno_text(errno)));
        // Recorded before the first byte is written, so a partly written file is also removed on
        // failure.
        created.append(path);
        int code = 0;
        const auto write = [&](const char* data, qint64 length) {
            if (progress)
                progress();
            if (write_all_bytes(fd, data, length, &code))
                return true;
            return fail(error, QStringLiteral("cannot write %1: %2").arg(path, errno_text(code)));
        };
        bool written = read_entry_data(archive.get(), zip_uint64_t(i), entry.size, write, error);
        if (written && ::fsync(fd) != 0)
            written = fail(error, QStringLiteral("cannot sync %1: %2").arg(path, errno_text(errno)));
        // close comes first in the condition so that the descriptor is released even after a
        // failed write; its own error is reported only if nothing failed earlier.
        if (::close(fd) != 0 && written)
            written = fail(error, QStringLiteral("cannot close %1: %2").arg(path, errno_text(errno)));
        // The text is already in error, so it is passed through abandon, which then sets the same
        // text again.
        if (!written)
            return abandon(error ? *error : QString());
    }
    // The new names last as long as the files: every folder that received entries is synced.
    for (const QString& folder : folders) {
        int code = 0;
        if (!sync_folder(folder, &code))
            return abandon(QStringLiteral("cannot sync the folder %1: %2").arg(folder, errno_text(code)));
    }
    return true;
}
