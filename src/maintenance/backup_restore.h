#pragma once

// Backup of the data folder into a ZIP archive and its restore, without any window.

#include <QDate>
#include <QString>

struct AppContext;

// Copies every file of `source` into `target` (created when needed), replacing files of the same name,
// then every sub-folder whose name does not begin with ".", recursively. Symbolic links are neither
// followed nor copied. Pending events are processed before each folder and between files, so a long
// copy keeps the windows painted. Answers false at the first file or folder that cannot be copied;
// the target then holds what was copied so far.
bool copy_folder_tree(const QString& source, const QString& target);

// The archive's file name: unit name + "_" + date_text(today) + ".zip". Characters that a file name
// cannot hold (/ \ : * ? " < > | and control characters) become "_", and a long unit name is shortened
// so that the name fits into 255 bytes.
QString backup_archive_name(const QString& unit_name, const QDate& today);

// Packs the data folder into `target_folder` under backup_archive_name. The files are copied into a
// private temporary folder first, packed into a temporary file in the target folder, checked, renamed
// to the archive's name and checked again. Fails (and leaves no partial archive) when the data folder
// holds no database, the target folder is missing, unwritable or lies inside the data folder, or any
// step fails. `archive_file` receives the archive's path, `error` a reason for tests and debugging.
bool run_backup(const QString& data_folder, const QString& target_folder, const QString& unit_name,
                const QDate& today, QString* archive_file = nullptr, QString* error = nullptr);

// Restores the data folder from an archive made by run_backup. The archive is unpacked into a private
// temporary folder and checked (safe entries only, date.mdb at its root that opens with the database
// password) before anything is replaced. Then the shared connection is closed, a copy of the current
// data folder is kept, the archive's files are copied over the data folder (files that the archive
// lacks stay), journal files of the former database are removed, and the shared connection is opened on
// the restored database. When any of these steps fails, the former data folder is put back, the shared
// connection is opened again if it was open before, and the answer is false.
bool run_restore(AppContext& context, const QString& archive_file, QString* error = nullptr);
