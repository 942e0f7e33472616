/*
 * Writes zip archives with chosen entries or altered size fields, records folder trees as maps so
 * that they can be compared or written out again, and checks that a store still works. Failure
 * comes back as false or as a text naming the problem, and an empty text means no difference or no
 * problem; the calling test decides what to do with it. The key of a snapshot entry carries its
 * kind, which folder_snapshot and write_snapshot both depend on.
 */
#include "backup_helpers.h"

#include "certificate_helpers.h"
#include "fixture.h"
#include "save_helpers.h"
#include "certificates/certificate_save.h"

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
            // Raw encoding stores the name's bytes without checking or converting them, so a test
            // can use any name.
            index = zip_dir_add(archive, entry.name.constData(), ZIP_FL_ENC_RAW);
        } else {
            buffers.append(entry.data);
            // The last argument, 0, leaves the bytes owned by the list. Growing the list moves
            // only the QByteArray handles, so pointers passed earlier stay valid.
            zip_source_t* source = zip_source_buffer(archive, buffers.last().constData(),
                                                     zip_uint64_t(buffers.last().size()), 0);
            index = source ? zip_file_add(archive, entry.name.constData(), source, ZIP_FL_ENC_RAW) : -1;
            // zip_file_add takes over the source only when it succeeds; after a failure it still
            // has to be freed here.
            if (source && index < 0)
                zip_source_free(source);
        }
        if (index < 0) {
            zip_discard(archive);
            return false;
        }
        // A link's target is the entry's data; what makes it a link is the Unix mode in the upper
        // 16 bits of the attributes: S_IFLNK | 0777 is 0xA1FF, shifted to 0xA1FF0000.
        if (entry.kind == TestZipEntry::Symlink
            && zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                                zip_uint32_t(S_IFLNK | 0777) << 16)
                   != 0) {
            zip_discard(archive);
            return false;
        }
    }
    // The archive is written only now. If that fails, the handle stays open and has to be
    // discarded.
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        return false;
    }
    return true;
}

namespace {

void snapshot_into(const QString& folder, const QString& prefix, QMap<QString, QByteArray>& picture)
{
    // QDir::System also lists links whose target is missing, which would otherwise be left out.
    const QFileInfoList infos = QDir(folder).entryInfoList(
        QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& info : infos) {
        const QString relative = prefix + info.fileName();
        // Links are tested before folders because isDir() follows them: a link to a folder would
        // be walked into, possibly without end.
        if (info.isSymLink()) {
            picture.insert(relative + u'@', QFile::encodeName(info.symLinkTarget()));
        } else if (info.isDir()) {
            // A folder has an entry of its own, so empty ones are recorded too. Folder a with file
            // b gives "a/" and "a/b".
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
    // The marker keeps an unreadable file from looking like an empty one in a snapshot.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<unreadable>");
    return file.readAll();
}

namespace {

void put_le32(QByteArray& bytes, qsizetype at, quint32 value)
{
    // Lowest byte first: 0x01020304 is stored as 04 03 02 01.
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char((value >> (8 * i)) & 0xff);
}

quint16 le16(const QByteArray& bytes, qsizetype at)
{
    // Without the quint8 casts a byte of 0x80 or more could be negative where char is signed, and
    // spoil the result.
    return quint16(quint8(bytes[at]) | quint8(bytes[at + 1]) << 8);
}

} // namespace

bool set_declared_size(const QString& archive_file, const QByteArray& name, quint32 size)
{
    QByteArray bytes = read_test_file(archive_file);
    int patched = 0;
    // Local header: signature, then the unpacked size at 22, the name's length at 26, the name at 30.
    // Central header: the unpacked size at 24, the name's length at 28, the name at 46.
    const struct {
        QByteArray signature;
        int size_at, length_at, name_at;
    } headers[] = {{QByteArray("PK\x03\x04", 4), 22, 26, 30}, {QByteArray("PK\x01\x02", 4), 24, 28, 46}};
    for (const auto& header : headers) {
        for (qsizetype at = bytes.indexOf(header.signature); at >= 0; at = bytes.indexOf(header.signature, at + 4)) {
            // The bounds test has to come first, since it also covers the two length bytes that
            // le16 reads. Comparing lengths keeps "a" from matching an entry named "ab".
            if (at + header.name_at + name.size() > bytes.size() || le16(bytes, at + header.length_at) != name.size()
                || bytes.mid(at + header.name_at, name.size()) != name)
                continue;
            put_le32(bytes, at + header.size_at, size);
            ++patched;
        }
    }
    // Both headers must have been changed, one each; otherwise the file is left as it was.
    return patched == 2 && write_test_file(archive_file, bytes);
}

QString store_problem(TestProgram& program)
{
    Database& db = program.context->shared_connection;
    if (!db.is_open() && !program.open_shared_connection())
        return QStringLiteral("the shared connection does not open");
    const auto integrity = db.query(QStringLiteral("PRAGMA integrity_check"));
    if (!integrity || integrity->text(0, 0) != QStringLiteral("ok"))
        return QStringLiteral("integrity check: ") + (integrity ? integrity->text(0, 0) : db.last_error());
    // Counts across calls, so each saves under a new receipt and invoice number; the first uses
    // "900001" and "FP-R1".
    static int saved = 0;
    ++saved;
    const QString receipt = QStringLiteral("9%1").arg(saved, 5, 10, QChar(u'0'));
    if (!insert_receipt_form(db, receipt))
        return QStringLiteral("cannot add a receipt form: ") + db.last_error();
    const auto highest = db.query(QStringLiteral("SELECT max(凭证号) FROM 通用完税证_二手车"));
    if (!highest)
        return QStringLiteral("cannot read the highest voucher number: ") + db.last_error();
    const int voucher = highest->integer(0, 0) + 1;
    // Saving a real certificate shows that the store accepts new data, which the integrity check
    // alone does not.
    const SaveOutcome outcome = save_certificate(
        new_certificate_draft(voucher, receipt, QStringLiteral("FP-R%1").arg(saved), QStringLiteral("系统管理员")), db,
        program.paths().program_ini_file());
    if (outcome.refusal || !outcome.store.stored)
        return QStringLiteral("the next certificate does not save");
    return QString();
}

bool write_snapshot(const QString& folder, const QMap<QString, QByteArray>& snapshot)
{
    // Emptied first, so nothing outside the snapshot remains.
    if (QFileInfo::exists(folder) && !QDir(folder).removeRecursively())
        return false;
    if (!QDir().mkpath(folder))
        return false;
    for (auto it = snapshot.cbegin(); it != snapshot.cend(); ++it) {
        const bool ok = it.key().endsWith(u'/') ? QDir().mkpath(folder + u'/' + it.key())
                                                 : write_test_file(folder + u'/' + it.key(), it.value());
        if (!ok)
            return false;
    }
    return true;
}

QStringList restore_work_folders(const QString& folder)
{
    // The names begin with a dot, so they are listed only with QDir::Hidden.
    return QDir(folder).entryList({QStringLiteral(".velmora-restore-*")}, QDir::AllEntries | QDir::Hidden | QDir::System);
}
