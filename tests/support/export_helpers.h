#pragma once

// Small helpers of the workbook export tests.

#include <QByteArray>
#include <QString>
#include <QStringList>

class QTemporaryDir;

// The files of a folder, hidden ones included (a left-over temporary file shows).
QStringList folder_files(const QString& folder);
// Writes `bytes` into a new file.
bool write_file(const QString& path, const QByteArray& bytes);
QByteArray read_file(const QString& path);
// A folder this process cannot write into: a read-only folder below `work`, or /proc when permissions do
// not bind this user (root).
QString unwritable_folder(const QTemporaryDir& work);
