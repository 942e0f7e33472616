#pragma once

// Files the program writes reach their target whole or not at all. The bytes go to a temporary file beside
// the target (the target's name + "." + six letters or digits); every write, the sync and the close are
// checked; only then is the temporary file renamed over the target and the folder synced. On any failure
// the temporary file is removed, the former target stays byte for byte, and the caller learns why.
//
// A replaced file keeps its mode; a new file gets 0666 less the umask, or 0600 for a file that holds a
// secret.

#include <QByteArray>
#include <QString>

enum class NewFileMode { Shared, Private };

// Writes `bytes` as the new content of `target`.
bool write_file_replacing(const QString& target, const QByteArray& bytes, QString* error = nullptr,
                          NewFileMode mode = NewFileMode::Shared);

// Copies `source` to `target` chunk by chunk the same way.
bool copy_file_checked(const QString& source, const QString& target, QString* error = nullptr);

// For files that a library writes itself (PDFs, workbooks, archives): a new, empty temporary file beside
// `target` whose name the library is handed; an empty string when none can be created.
QString create_temporary_beside(const QString& target, QString* error = nullptr);
// Syncs a finished temporary file, gives it the target's mode and renames it over `target`, then syncs
// the folder. The caller checks the content (the library's result, a read-back) before. On failure the
// temporary file is removed.
bool commit_temporary_file(const QString& temporary, const QString& target, QString* error = nullptr,
                           NewFileMode mode = NewFileMode::Shared);

// True for a name that create_temporary_beside() or write_file_replacing() gives a temporary file of
// `target_name` in the same folder. A program killed during a write leaves such a file behind.
bool is_temporary_name_of(const QString& name, const QString& target_name);

// The steps the writers share: all of `length` bytes written to `fd` (carrying on after an interruption or
// a short write), and a folder synced so that a new or renamed entry in it lasts; false with the errno in
// `code`.
bool write_all_bytes(int fd, const char* data, qint64 length, int* code);
bool sync_folder(const QString& folder, int* code);
