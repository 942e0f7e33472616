/*
 * File helpers for checking what an export leaves on disk, and a folder in which writing must
 * fail.
 */
#include "export_helpers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

QStringList folder_files(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

bool write_file(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray read_file(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened and an empty file both give an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString unwritable_folder(const QTemporaryDir& work)
{
    const QString folder = work.filePath("locked");
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    // Permission bits do not stop root, so only a real attempt to create a file shows whether the
    // folder is locked.
    QFile probe(folder + "/probe");
    if (!probe.open(QIODevice::WriteOnly))
        return folder;
    probe.remove();
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return "/proc";
}
