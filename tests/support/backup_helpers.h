#pragma once

// Helpers of the backup, restore and archive tests: hand-made archives (also with entries that a packer
// of ours never writes) and byte-exact pictures of folders.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

struct TestZipEntry {
    enum Kind { File, Directory, Symlink };
    QByteArray name; // stored exactly as given, "../x" and "/x" included
    QByteArray data; // a file's bytes or a link's target
    Kind kind = File;
};

// Writes an archive holding exactly these entries; false when libzip refuses.
bool write_test_zip(const QString& archive_file, const QList<TestZipEntry>& entries);

// Every file and folder below `folder` at any depth (names beginning with "." included), by path relative
// to it: a file gives its bytes, a folder gives the key "path/" with empty bytes, a link "path@" with
// its target.
QMap<QString, QByteArray> folder_snapshot(const QString& folder);

// "" when both pictures are the same, otherwise the paths that are missing, extra or different (short
// enough to read in a failed check, unlike a dump of two databases).
QString snapshot_difference(const QMap<QString, QByteArray>& expected, const QMap<QString, QByteArray>& actual);

// Writes a file, creating its folders; false when it cannot.
bool write_test_file(const QString& path, const QByteArray& bytes);
QByteArray read_test_file(const QString& path);

// Makes the archive's headers (local and central) declare `size` unpacked bytes for the entry `name`, as a
// crafted archive would; false when the entry is not found.
bool set_declared_size(const QString& archive_file, const QByteArray& name, quint32 size);

class TestProgram;
// "" when the program's database passes PRAGMA integrity_check and a new certificate saves, both through
// the shared connection (opened first when it is closed, as at the next start); otherwise what went wrong.
QString store_problem(TestProgram& program);

// Makes `folder` hold exactly what a folder_snapshot showed (files and folders; links are not made).
bool write_snapshot(const QString& folder, const QMap<QString, QByteArray>& snapshot);

// The names in `folder` that the restore gives its working folders.
QStringList restore_work_folders(const QString& folder);
