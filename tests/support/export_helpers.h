#pragma once

// Small helpers of the workbook export tests.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

class QTemporaryDir;

// The files of a folder, hidden ones included (a left-over temporary file shows).
QStringList folder_files(const QString& folder);
// Writes `bytes` into a new file.
bool write_file(const QString& path, const QByteArray& bytes);
QByteArray read_file(const QString& path);
// A folder this process cannot write into: a read-only folder below `work`, or /proc when permissions do
// not bind this user (root).
QString unwritable_folder(const QTemporaryDir& work);

// The mode bits of a file (0 when it does not exist).
unsigned file_mode(const QString& path);

// Runs `write` once for every call position on paths in `folder` and both kinds of fault
// (fault_injection::sweep) of the `calls` kinds while `target` holds former bytes of mode 0640. After every trial the target
// holds its former bytes or a whole workbook that `is_new` accepts, still of mode 0640; when `write`
// says it wrote the workbook, the new one is there; no other file stays in the folder. Gives the number
// of call positions.
int sweep_workbook_write(const QString& folder, const QString& target, unsigned calls,
                         const std::function<bool()>& write, const std::function<bool(const QString&)>& is_new);
