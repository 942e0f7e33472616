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
