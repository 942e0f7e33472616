#include "export_helpers.h"

#include "fault_injection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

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

unsigned file_mode(const QString& path)
{
    struct stat info;
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? unsigned(info.st_mode & 07777) : 0;
}

int sweep_workbook_write(const QString& folder, const QString& target, unsigned calls,
                         const std::function<bool()>& write, const std::function<bool(const QString&)>& is_new)
{
    const QByteArray former = "the former workbook";
    const QString name = QFileInfo(target).fileName();
    bool written = false;
    return fault_injection::sweep(
        {folder, 0, EIO, false, calls},
        [&] {
            QFile::remove(target);
            QVERIFY(write_file(target, former));
            QVERIFY(::chmod(QFile::encodeName(target).constData(), 0640) == 0);
        },
        [&] { written = write(); },
        [&](const fault_injection::Trial& trial) {
            const QString label = trial.label();
            const bool kept = read_file(target) == former;
            QVERIFY2(kept || is_new(target), qPrintable(label + ": the target is neither old nor new"));
            QVERIFY2(!written || !kept, qPrintable(label + ": told written, but the old file is there"));
            QCOMPARE(file_mode(target), 0640u);
            QVERIFY2(folder_files(folder) == QStringList{name}, qPrintable(label + ": " + folder_files(folder).join(' ')));
        });
}
