#pragma once

// A small layer over libzip for the backup archives: pack a folder, list and check an archive, and unpack
// one safely into a folder of our own.
//
// Entry names are relative paths with "/" between components; a folder's entry ends with "/". Symbolic
// links in a packed folder are neither followed nor stored.

#include <QList>
#include <QString>

#include <optional>

struct ZipEntry {
    QString name;            // as stored, e.g. "date.mdb", "sub/", "sub/a.txt"
    bool is_directory = false;
    bool is_symlink = false; // an entry that would unpack as a symbolic link
    bool is_special = false; // a device, pipe or socket entry
    qint64 size = 0;         // uncompressed size
};

// Packs every file and sub-folder of `folder` (at any depth, also names beginning with ".") into a new
// archive at `archive_file`, replacing a file of that name. A folder without any entry gives no archive
// (libzip writes none) and counts as a failure.
bool zip_pack_folder(const QString& folder, const QString& archive_file, QString* error = nullptr);

// The entries of an archive, checked for consistency; no value when the file is no readable archive.
std::optional<QList<ZipEntry>> zip_list_entries(const QString& archive_file, QString* error = nullptr);

// True when the archive holds exactly the files and sub-folders of `folder` (links left out): every
// entry can be read to its end with a correct checksum, and every file's bytes equal the entry's.
bool zip_matches_folder(const QString& archive_file, const QString& folder, QString* error = nullptr);

// True for a name that unpacks strictly below the target folder: relative, "/" as the only separator,
// no empty, "." or ".." component, no backslash and no drive letter.
bool is_safe_zip_entry_name(const QString& name);

// Unpacks the archive into `target_folder`, which must exist and should be empty. Every entry is checked
// before anything is written: an unsafe name, a link or special entry, a duplicate or an unreadable
// archive make the whole unpack fail. No file that exists already is ever replaced or written through.
bool zip_extract_safely(const QString& archive_file, const QString& target_folder, QString* error = nullptr);
