/*
 * Builds zip archives for tests and compares folder trees by content. write_test_zip turns a list
 * of entries into an archive, including links and raw names that an ordinary packer may not
 * produce. folder_snapshot reduces a tree to a sorted map from relative path to bytes, and
 * snapshot_difference words how two such maps differ. A test can take one snapshot before an
 * operation and one after it, and expect an empty difference.
 */
#include "backup_helpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <zip.h>

bool write_test_zip(const QString& archive_file, const QList<TestZipEntry>& entries)
{
    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(archive_file).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive)
        return false;
    // The buffers must live until zip_close reads them.
    QList<QByteArray> buffers;
    for (const TestZipEntry& entry : entries) {
        zip_int64_t index = -1;
        if (entry.kind == TestZipEntry::Directory) {
            index = zip_dir_add(archive, entry.name.constData(), ZIP_FL_ENC_RAW);
        } else {
            // The list shares the bytes with the entry. When it grows, only the QByteArray handles
            // move, so pointers given to earlier sources stay valid.
            buffers.append(entry.data);
            zip_source_t* source = zip_source_buffer(archive, buffers.last().constData(),
                                                     zip_uint64_t(buffers.last().size()), 0);
            index = source ? zip_file_add(archive, entry.name.constData(), source, ZIP_FL_ENC_RAW) : -1;
            // zip_file_add takes over the source only on success; after a failure it must be freed
            // here.
            if (source && index < 0)
                zip_source_free(source);
        }
        if (index < 0) {
            zip_discard(archive);
            return false;
        }
        // A link is a file entry whose data is the target path. The Unix mode in the upper 16 bits
        // of the attributes marks it as a link.
        if (entry.kind == TestZipEntry::Symlink
            && zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                                zip_uint32_t(S_IFLNK | 0777) << 16)
                   != 0) {
            zip_discard(archive);
            return false;
        }
    }
    // A failed zip_close leaves the archive open, so it still has to be discarded.
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        return false;
    }
    return true;
}

namespace {

// Marks the kind of entry in the key: "@" ends a link and "/" a folder, so an empty folder is
// recorded too, and a file replaced by a folder shows as a difference.
void snapshot_into(const QString& folder, const QString& prefix, QMap<QString, QByteArray>& picture)
{
    const QFileInfoList infos = QDir(folder).entryInfoList(
        QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& info : infos) {
        const QString relative = prefix + info.fileName();
        // Must come before isDir, which follows links: a link to a folder would otherwise be
        // walked, and one to a parent would not end.
        if (info.isSymLink()) {
            picture.insert(relative + u'@', QFile::encodeName(info.symLinkTarget()));
        } else if (info.isDir()) {
            picture.insert(relative + u'/', QByteArray());
            snapshot_into(info.absoluteFilePath(), relative + u'/', picture);
        } else {
            picture.insert(relative, read_test_file(info.absoluteFilePath()));
        }
    }
}

} // namespace

QMap<QString, QByteArray> folder_snapshot(const QString& folder)
{
    QMap<QString, QByteArray> picture;
    snapshot_into(folder, QString(), picture);
    return picture;
}

// Returns an empty text when both maps are equal. The first pass finds missing and changed
// entries, the second those only in "actual".
QString snapshot_difference(const QMap<QString, QByteArray>& expected, const QMap<QString, QByteArray>& actual)
{
    QStringList differences;
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        if (!actual.contains(it.key()))
            differences << QStringLiteral("missing ") + it.key();
        else if (actual.value(it.key()) != it.value())
            differences << QStringLiteral("different ") + it.key();
    }
    for (auto it = actual.cbegin(); it != actual.cend(); ++it) {
        if (!expected.contains(it.key()))
            differences << QStringLiteral("extra ") + it.key();
    }
    return differences.join(QStringLiteral("; "));
}

// Creates the parent folders first; a short write counts as failure.
bool write_test_file(const QString& path, const QByteArray& bytes)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray read_test_file(const QString& path)
{
    QFile file(path);
    // A marker instead of empty bytes keeps an unreadable file distinct from an empty one in a
    // snapshot.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<unreadable>");
    return file.readAll();
}
