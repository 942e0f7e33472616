#pragma once

// A small layer over libzip for the backup archives: pack chosen files, check an archive against what was
// packed, list an archive, and unpack one safely, within size limits, into a folder of our own.
//
// Entry names are relative paths with "/" between components; a folder's entry ends with "/".

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

struct ZipEntry {
    QString name;            // as stored, e.g. "date.mdb", "sub/", "sub/a.txt"
    bool is_directory = false;
    bool is_symlink = false; // an entry that would unpack as a symbolic link
    bool is_special = false; // a device, pipe or socket entry
    qint64 size = 0;         // unpacked size, as the archive declares it
    qint64 packed_size = 0;  // size of the stored (maybe deflated) data
    bool is_stored = false;  // the bytes are stored as they are, not deflated
};

// One file or folder to pack, and what packing it read.
struct ZipItem {
    QString name;         // the entry's name; a folder's ends with "/"
    QString file;         // the file whose bytes are packed; empty for a folder
    bool deflate = true;  // false: the bytes are stored as they are (data that does not compress)
    qint64 size = -1;       // set by zip_pack: the number of bytes read from `file`
    quint32 checksum = 0;   // set by zip_pack: the CRC-32C of those bytes
};

// Writes a new archive at `archive_file` (replacing a file of that name) holding `items` in their order.
// Each file is read once; its byte count and CRC-32C are kept in its item, so the caller can check the
// archive against the files themselves. No items, an unreadable file or a failed write make it fail.
// `progress` runs between chunks read (say, to let pending events through).
bool zip_pack(const QString& archive_file, QList<ZipItem>& items, QString* error = nullptr,
              const std::function<void()>& progress = {});

// True when the archive holds exactly the entries of `items` as zip_pack filled them in: the same names
// and kinds, and every file's declared size and the bytes read back to the end (their count and CRC-32C)
// equal to what was read of the file; on the way libzip checks each entry against its stored CRC-32.
bool zip_holds_exactly(const QString& archive_file, const QList<ZipItem>& items, QString* error = nullptr);

// The entries of an archive, checked for consistency; no value when the file is no readable archive.
std::optional<QList<ZipEntry>> zip_list_entries(const QString& archive_file, QString* error = nullptr);

// True for a name that unpacks strictly below the target folder: relative, "/" as the only separator,
// no empty, "." or ".." component, no backslash and no drive letter.
bool is_safe_zip_entry_name(const QString& name);

// Bounds on what an unpack may write. A zero bound is no bound.
struct ZipLimits {
    qint64 total_size = 0;     // the sum of the entries' unpacked sizes
    qint64 ratio = 0;          // unpacked bytes per packed byte of one entry...
    qint64 ratio_floor = 0;    // ...for entries that unpack to more than this
    QStringList ratio_exempt;  // entries whose ratio is not bounded (data that does not compress)
};

// Unpacks the archive into `target_folder`, which must exist and should be empty. Every entry is checked
// before anything is written: an unsafe name, a link or special entry, a duplicate, a declared size beyond
// the limits or an unreadable archive make the whole unpack fail. While reading, the bytes are counted:
// an entry that unpacks to more than it declares fails at once. Every file is written and synced with each
// call checked; a new file gets 0666 less the umask; no file that exists already is ever replaced or
// written through. The folders written are synced. On failure, what was written is removed again.
// `progress` runs between chunks written.
bool zip_extract_safely(const QString& archive_file, const QString& target_folder, const ZipLimits& limits = {},
                        QString* error = nullptr, const std::function<void()>& progress = {});
