#pragma once

// Backup of the data folder into a ZIP archive and its restore, without any window.

#include <QDate>
#include <QString>

struct AppContext;
struct ProgramPaths;

// The archive's file name: unit name + "_" + date_text(today) + ".zip". Characters that a file name
// cannot hold (/ \ : * ? " < > | and control characters) become "_", and a long unit name is shortened
// so that the name fits into 255 bytes.
QString backup_archive_name(const QString& unit_name, const QDate& today);

// Packs the data folder into `target_folder` under backup_archive_name (the context's unit name and
// today's date). The entries are every file and sub-folder of the data folder, but the sub-folders whose
// names begin with ".", links and the leftovers of interrupted writes; the database is stored as it is
// (it is encrypted and does not compress), other files are deflated. While packing, the database is held
// in a write lock, so that it stays as it was when the backup began, and every file is read once with its
// size and CRC-32 kept. The archive goes to a temporary file beside its name; it is read back and checked
// against what was read of the data folder, synced and then renamed to its name. Fails, leaving no archive
// under that name, when the data folder holds no database, the target folder is missing, unwritable or
// lies inside the data folder, the database is busy, or any step fails. `archive_file` receives the
// archive's path, `error` a reason for tests and debugging.
bool run_backup(AppContext& context, const QString& target_folder, QString* archive_file = nullptr,
                QString* error = nullptr);

// Restores the data folder from an archive of run_backup. Before anything is written, the archive's entries
// are checked: only files and folders that a backup writes (date.mdb at its root, no links, no folders
// whose names begin with ".", every folder's entry before its contents, no two names that differ only in
// case), within bounds on their unpacked sizes (all together at most the free space less a margin and
// 16 GiB; an entry other than the database at most 100 times its packed size). The archive is unpacked
// into a working folder beside the data folder (program folder/.velmora-restore-XXXXXX), every byte
// counted and every file synced, and its database is checked (it opens with the password, holds every
// table, passes SQLite's quick check). The files of the data folder that the archive lacks join it, except
// the former database's journals and the leftovers of interrupted writes. Then the shared connection is
// closed, the new folder and the data folder change places in one step, and the shared connection is
// opened on the restored database and must take a write lock. When that fails, the former data folder
// changes places back, whole and unchanged, and the shared connection is opened again if it was open
// before (and closed when it then cannot write); only when even that step back fails does the restored
// folder stay, whole, and `error` says so. The working folder is removed in every case but one: when the
// data folder was moved aside and cannot be put back, it stays with the data folder in it, and
// remove_data_folder_leftovers puts that back at the next start.
bool run_restore(AppContext& context, const QString& archive_file, QString* error = nullptr);

// At start: removes the working folders that an interrupted restore left beside the data folder (putting
// the former data folder back first when an interruption left none) and the temporary files that an
// interrupted checked write left in the data folder. Answers how many were removed.
int remove_data_folder_leftovers(const ProgramPaths& paths);
