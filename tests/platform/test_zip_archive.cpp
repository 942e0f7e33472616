/*
 * Packs, checks and unpacks zip archives on real files in temporary folders. A sample folder is
 * turned into a list of items, zip_pack() writes the archive and completes that list, and
 * zip_holds_exactly() then compares the two, so packing has to come first. Archives built by the
 * test helpers, with bad names, links, damage or false sizes, go straight to zip_extract_safely().
 * The rule for unpacking is all or nothing: either every entry arrives whole, or the call fails
 * with a message and the target holds nothing new.
 */
#include "platform/zip_archive.h"

#include "backup_helpers.h"
#include "fault_injection.h"

#include <QtTest>

#include <QRandomGenerator>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <algorithm>

namespace {

// The fixed seed gives the same bytes on every run, so a failure can be repeated. Such data hardly
// shrinks under deflate, which keeps archive sizes close to the data sizes.
QByteArray random_bytes(int size, quint32 seed)
{
    QRandomGenerator generator(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& c : bytes)
        c = char(generator.bounded(256));
    return bytes;
}

// A small data folder: a binary database, nested folders, an empty folder, non-ASCII and hidden names.
void fill_sample_folder(const QString& folder)
{
    // QVERIFY expands to a plain return, so the helper must return void; a failure ends this
    // helper, not the calling test, though the test is still marked as failed.
    QVERIFY(write_test_file(folder + "/date.mdb", random_bytes(200 * 1024, 7)));
    QVERIFY(write_test_file(folder + "/sub/inner/deep.txt", "deep"));
    QVERIFY(write_test_file(folder + QStringLiteral("/中文名.txt"), "名称"));
    QVERIFY(write_test_file(folder + "/.hidden/x.txt", "hidden"));
    QVERIFY(write_test_file(folder + "/empty.bin", QByteArray()));
    // With no file inside, this folder can survive the round trip only through an entry of its
    // own.
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/空文件夹")));
}

QStringList entry_names(const QList<ZipEntry>& entries)
{
    QStringList names;
    for (const ZipEntry& entry : entries)
        names << entry.name;
    // Sorted so that comparisons do not depend on the order of entries in the archive.
    names.sort();
    return names;
}

// Every file and folder below `folder` as items to pack, folders before their contents; the database is
// stored, the rest deflated.
void collect_items(const QString& folder, const QString& prefix, QList<ZipItem>& items)
{
    // QDir::Hidden is needed to reach .hidden, and NoDotAndDotDot keeps the recursion from
    // entering the folder itself or its parent.
    for (const QFileInfo& info :
         QDir(folder).entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString name = prefix + info.fileName();
        if (info.isDir()) {
            // A name ending in a slash together with an empty file path marks a folder. It is
            // added before the recursion, which gives the order folders first.
            items.append({name + '/', QString()});
            collect_items(info.absoluteFilePath(), name + '/', items);
        } else {
            // The third value asks for compression. It compares the whole relative name, so only a
            // date.mdb at the root is stored; sub/date.mdb would be deflated.
            items.append({name, info.absoluteFilePath(), name != "date.mdb"});
        }
    }
}

QList<ZipItem> items_of(const QString& folder)
{
    QList<ZipItem> items;
    collect_items(folder, QString(), items);
    return items;
}

// Only the permission bits are returned, without the file type. 0 means that stat() failed, which
// cannot equal the 0640 expected by the caller.
mode_t mode_of(const QString& path)
{
    struct stat info;
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

} // namespace

class TestZipArchive : public QObject {
    Q_OBJECT

private slots:
    void packCheckAndExtractRoundTrip();
    void packFailures();
    void holdsExactly_data();
    void holdsExactly();
    void safeEntryNames_data();
    void safeEntryNames();
    void refusedArchives_data();
    void refusedArchives();
    void limits_data();
    void limits();
    void extractNeverReplacesExistingFiles();
    void extractUnderFaults();
};

void TestZipArchive::packCheckAndExtractRoundTrip()
{
    QTemporaryDir work;
    const QString source = work.filePath("source");
    fill_sample_folder(source);
    // 100,000 equal bytes, the counterpart to the random database: this file must shrink to less
    // than a tenth.
    QVERIFY(write_test_file(source + "/notes.txt", QByteArray(100000, 'a')));
    const QString archive = work.filePath("a.zip");

    QList<ZipItem> items = items_of(source);
    QString error;
    QVERIFY2(zip_pack(archive, items, &error), qPrintable(error));
    // zip_pack() has filled in the sizes of the caller's items: the byte count for a file, -1 for
    // a folder.
    for (const ZipItem& item : items)
        QCOMPARE(item.size, item.file.isEmpty() ? qint64(-1) : QFileInfo(item.file).size());

    const auto entries = zip_list_entries(archive, &error);
    QVERIFY2(entries, qPrintable(error));
    QStringList expected;
    for (const ZipItem& item : items)
        expected << item.name;
    expected.sort();
    QCOMPARE(entry_names(*entries), expected);
    for (const ZipEntry& entry : *entries) {
        QCOMPARE(entry.is_directory, entry.name.endsWith('/'));
        QVERIFY(!entry.is_symlink);
        if (entry.name == "date.mdb") {
            // Stored as it is: the database does not compress.
            QVERIFY(entry.is_stored);
            QCOMPARE(entry.size, qint64(200 * 1024));
            // For a stored entry, packed and unpacked size are the same; together with is_stored
            // this shows that no compression took place.
            QCOMPARE(entry.packed_size, entry.size);
        } else if (entry.name == "notes.txt") {
            QVERIFY(!entry.is_stored);
            QVERIFY(entry.packed_size < entry.size / 10);
        }
    }
    // The list goes in as zip_pack() left it, since the check needs the sizes and checksums
    // recorded there.
    QVERIFY2(zip_holds_exactly(archive, items, &error), qPrintable(error));

    const QString target = work.filePath("target");
    QVERIFY(QDir().mkpath(target));
    // A new file gets 0666 & ~027 = 0640 under this mask. It is restored before any check can
    // return from the test, because it applies to the whole process.
    const mode_t mask = ::umask(027);
    const bool extracted = zip_extract_safely(archive, target, {}, &error);
    ::umask(mask);
    QVERIFY2(extracted, qPrintable(error));
    // An empty difference text means that both trees match, including the hidden, the non-ASCII
    // and the empty folder.
    QCOMPARE(snapshot_difference(folder_snapshot(source), folder_snapshot(target)), QString());
    QCOMPARE(mode_of(target + "/date.mdb"), mode_t(0640));
}

void TestZipArchive::packFailures()
{
    QTemporaryDir work;
    QVERIFY(write_test_file(work.filePath("full/a.txt"), "a"));
    // Kept const and copied for each call, because zip_pack() takes its list by reference and
    // writes into it.
    const QList<ZipItem> one{{"a.txt", work.filePath("full/a.txt")}};

    QList<ZipItem> none;
    // An empty list is refused rather than packed into an archive without entries, and no file may
    // be created for it.
    QVERIFY(!zip_pack(work.filePath("empty.zip"), none));
    QVERIFY(!QFileInfo::exists(work.filePath("empty.zip")));
    QList<ZipItem> missing{{"b.txt", work.filePath("full/b.txt")}};
    QString error;
    QVERIFY(!zip_pack(work.filePath("missing.zip"), missing, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!QFileInfo::exists(work.filePath("missing.zip")));
    QList<ZipItem> items = one;
    QVERIFY(!zip_pack(work.filePath("no/such/folder/a.zip"), items));
    items = one;
    // Not even root can create a file in /proc, so this case fails whichever user runs the tests.
    QVERIFY(!zip_pack("/proc/velmora-test.zip", items));
}

void TestZipArchive::holdsExactly_data()
{
    // The change is made after packing, to the item list or to the archive file, so each row
    // breaks the match in a single respect.
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("holds");

    QTest::newRow("as packed") << "" << true;
    QTest::newRow("a file's checksum differs") << "crc" << false;
    QTest::newRow("a file's size differs") << "size" << false;
    QTest::newRow("an item the archive lacks") << "more items" << false;
    QTest::newRow("an entry no item names") << "fewer items" << false;
    QTest::newRow("a folder taken for a file") << "kind" << false;
    QTest::newRow("archive truncated") << "truncate" << false;
    QTest::newRow("archive damaged inside the database") << "flip" << false;
}

void TestZipArchive::holdsExactly()
{
    QFETCH(QString, change);
    QFETCH(bool, holds);

    QTemporaryDir work;
    const QString source = work.filePath("source");
    fill_sample_folder(source);
    const QString archive = work.filePath("a.zip");
    QList<ZipItem> items = items_of(source);
    QVERIFY(zip_pack(archive, items));
    // Gives access to an item by name so a case can alter it in place. The name must be in the
    // list: for an unknown one, find_if returns end(), which must not be dereferenced.
    const auto at = [&items](const QString& name) -> ZipItem& {
        return *std::find_if(items.begin(), items.end(), [&name](const ZipItem& item) { return item.name == name; });
    };

    if (change == "crc") {
        // Flipping one bit always yields a different checksum, while the size still agrees.
        at("date.mdb").checksum ^= 1;
    } else if (change == "size") {
        at("sub/inner/deep.txt").size += 1;
    } else if (change == "more items") {
        // The file named here does exist, so only the missing archive entry can make the check
        // fail.
        items.append({"sub/new.txt", source + "/sub/inner/deep.txt"});
    } else if (change == "fewer items") {
        items.removeIf([](const ZipItem& item) { return item.name == "empty.bin"; });
    } else if (change == "kind") {
        // The entry "sub/" is a folder in the archive, while the item now claims a file as its
        // source.
        at("sub/").file = source + "/empty.bin";
    } else if (change == "truncate") {
        QFile file(archive);
        // A zip keeps its central directory at the end, so cutting off the second half removes it.
        QVERIFY(file.resize(file.size() / 2));
    } else if (change == "flip") {
        // The database is stored as it is: its bytes can be found, and one changed, in the archive.
        QByteArray bytes = read_test_file(archive);
        // Searches for 64 bytes taken from offset 100,000 of the database. This works only because
        // the database is stored; in deflated data the sequence would not appear.
        const qsizetype middle = bytes.indexOf(read_test_file(source + "/date.mdb").mid(100000, 64));
        // indexOf() returns -1 when nothing is found, which would make the index below invalid.
        QVERIFY(middle > 0);
        bytes[middle] = char(bytes[middle] ^ 0x01);
        QVERIFY(write_test_file(archive, bytes));
    }
    QString error;
    QCOMPARE(zip_holds_exactly(archive, items, &error), holds);
    if (!holds)
        QVERIFY(!error.isEmpty());
}

void TestZipArchive::safeEntryNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("safe");

    QTest::newRow("file at the root") << "date.mdb" << true;
    QTest::newRow("file in a folder") << "sub/a.txt" << true;
    QTest::newRow("folder entry") << "sub/" << true;
    QTest::newRow("hidden name") << ".hidden/x" << true;
    // Only a path part that is exactly "." or ".." is refused; dots within a longer name are
    // allowed.
    QTest::newRow("dots inside a name") << "a..b/c...txt" << true;
    QTest::newRow("chinese name") << QStringLiteral("数据/备份.txt") << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("only a slash") << "/" << false;
    QTest::newRow("parent") << ".." << false;
    QTest::newRow("parent first") << "../x" << false;
    QTest::newRow("parent inside") << "a/../../x" << false;
    QTest::newRow("parent folder entry") << "a/../" << false;
    QTest::newRow("current folder") << "./x" << false;
    QTest::newRow("absolute") << "/etc/passwd" << false;
    QTest::newRow("double slash") << "a//b" << false;
    // Backslashes and drive letters are ordinary characters in a Linux file name but are refused
    // as well, so the verdict does not depend on the platform.
    QTest::newRow("backslash parent") << "..\\x" << false;
    QTest::newRow("backslash separator") << "a\\b" << false;
    QTest::newRow("drive letter") << "C:/x" << false;
    QTest::newRow("drive relative") << "c:x" << false;
}

void TestZipArchive::safeEntryNames()
{
    QFETCH(QString, name);
    QFETCH(bool, safe);
    QCOMPARE(is_safe_zip_entry_name(name), safe);
}

void TestZipArchive::refusedArchives_data()
{
    QTest::addColumn<QList<TestZipEntry>>("entries");
    QTest::addColumn<QString>("damage");

    // A valid entry that comes first in several rows: when a later entry is refused, this one must
    // not remain in the target either.
    const TestZipEntry good{"date.mdb", "data", TestZipEntry::File};
    QTest::newRow("parent entry") << QList<TestZipEntry>{good, {"../escape.txt", "x", TestZipEntry::File}} << "";
    // The name begins harmlessly, but a/../../escape.txt climbs one level more than it descends
    // and ends beside the target.
    QTest::newRow("deep parent entry")
        << QList<TestZipEntry>{good, {"a/../../escape.txt", "x", TestZipEntry::File}} << "";
    QTest::newRow("absolute entry")
        << QList<TestZipEntry>{good, {"/tmp/velmora-zip-absolute.txt", "x", TestZipEntry::File}} << "";
    QTest::newRow("symlink entry") << QList<TestZipEntry>{good, {"link", "/etc/passwd", TestZipEntry::Symlink}}
                                   << "";
    QTest::newRow("symlink folder then file through it")
        << QList<TestZipEntry>{{"dir", "..", TestZipEntry::Symlink}, {"dir/escape.txt", "x", TestZipEntry::File}}
        << "";
    // The two names differ only in the closing slash, but on disk both need the same path.
    QTest::newRow("file and folder of the same name")
        << QList<TestZipEntry>{good, {"date.mdb/", "", TestZipEntry::Directory}} << "";
    QTest::newRow("not an archive") << QList<TestZipEntry>{} << "not zip";
    QTest::newRow("truncated") << QList<TestZipEntry>{good, {"big.bin", random_bytes(100000, 3), TestZipEntry::File}}
                               << "truncate";
    QTest::newRow("damaged data after a good entry")
        << QList<TestZipEntry>{good, {"big.bin", random_bytes(100000, 5), TestZipEntry::File}} << "flip";
}

void TestZipArchive::refusedArchives()
{
    QFETCH(QList<TestZipEntry>, entries);
    QFETCH(QString, damage);

    QTemporaryDir work;
    const QString archive = work.filePath("a.zip");
    if (damage == "not zip") {
        QVERIFY(write_test_file(archive, "this is a text file, not an archive"));
    } else {
        QVERIFY(write_test_zip(archive, entries));
        QFile file(archive);
        if (damage == "truncate") {
            QVERIFY(file.resize(file.size() * 2 / 3));
        } else if (damage == "flip") {
            QVERIFY(file.open(QIODevice::ReadWrite));
            QByteArray bytes = file.readAll();
            // Random data barely shrinks, so big.bin fills almost the whole archive and its middle
            // lies inside that data. XOR with a nonzero value changes every one of the 16 bytes.
            for (qsizetype i = bytes.size() / 2; i < bytes.size() / 2 + 16; ++i)
                bytes[i] = char(bytes[i] ^ 0x5a);
            // readAll() left the position at the end; without the seek the changed bytes would be
            // appended instead of replacing the old ones.
            QVERIFY(file.seek(0));
            QCOMPARE(file.write(bytes), bytes.size());
        }
    }
    // The target lies one level down so that anything written beside it can be seen in "unpack",
    // and anything above that in the work folder.
    const QString target = work.filePath("unpack/inner");
    QVERIFY(QDir().mkpath(target));

    QString error;
    QVERIFY(!zip_extract_safely(archive, target, {}, &error));
    QVERIFY(!error.isEmpty());
    // Nothing was left in the target and nothing was written beside or above it.
    QCOMPARE(snapshot_difference({}, folder_snapshot(target)), QString());
    // The only thing allowed in the parent is the target folder itself.
    QCOMPARE(snapshot_difference({{"inner/", QByteArray()}}, folder_snapshot(work.filePath("unpack"))), QString());
    QVERIFY(!QFileInfo::exists(work.filePath("escape.txt")));
    QVERIFY(!QFileInfo::exists("/tmp/velmora-zip-absolute.txt"));
}

void TestZipArchive::limits_data()
{
    QTest::addColumn<QList<TestZipEntry>>("entries");
    QTest::addColumn<QByteArray>("lie_about");  // an entry whose headers declare 1000 bytes
    QTest::addColumn<qint64>("total");
    QTest::addColumn<bool>("unpacks");

    const TestZipEntry good{"date.mdb", "data", TestZipEntry::File};
    // 64 << 20 is 67,108,864 bytes. Zeros deflate at far more than 100 to 1, the ratio allowed in
    // limits().
    const QByteArray zeros(64 << 20, '\0');
    QTest::newRow("within the total") << QList<TestZipEntry>{good, {"a.bin", random_bytes(100000, 1)}}
                                      << QByteArray() << qint64(200000) << true;
    // The two entries hold 4 + 100,000 bytes, just over 99,000; the row before allows 200,000 for
    // the same data.
    QTest::newRow("beyond the total") << QList<TestZipEntry>{good, {"a.bin", random_bytes(100000, 1)}}
                                      << QByteArray() << qint64(99000) << false;
    // Each file has 60,000 bytes and fits within 100,000, but the sum of 120,000 does not, so the
    // total has to be counted across entries.
    QTest::newRow("each within, together beyond the total")
        << QList<TestZipEntry>{{"a.bin", random_bytes(60000, 1)}, {"b.bin", random_bytes(60000, 2)}} << QByteArray()
        << qint64(100000) << false;
    QTest::newRow("bomb: 64 MiB of zeros") << QList<TestZipEntry>{good, {"zeros.bin", zeros}} << QByteArray()
                                           << qint64(0) << false;
    // The same zeros as in the row above, now under the exempt name. A total of 0 sets no bound,
    // or these 64 MiB could not unpack.
    QTest::newRow("the database has no ratio") << QList<TestZipEntry>{{"date.mdb", zeros}} << QByteArray() << qint64(0)
                                               << true;
    // 500,000 bytes stay below the floor of 1 << 20 = 1,048,576, so the ratio is not applied.
    QTest::newRow("small files have no ratio") << QList<TestZipEntry>{good, {"zeros.bin", QByteArray(500000, '\0')}}
                                               << QByteArray() << qint64(0) << true;
    // The declared 1000 bytes would pass below the floor, so the refusal has to come from the data
    // and not from the header.
    QTest::newRow("header that says less than it holds")
        << QList<TestZipEntry>{good, {"zeros.bin", zeros}} << QByteArray("zeros.bin") << qint64(0) << false;
    QTest::newRow("header that says more than it holds")
        << QList<TestZipEntry>{good, {"short.txt", "short"}} << QByteArray("short.txt") << qint64(0) << false;
}

void TestZipArchive::limits()
{
    QFETCH(QList<TestZipEntry>, entries);
    QFETCH(QByteArray, lie_about);
    QFETCH(qint64, total);
    QFETCH(bool, unpacks);

    QTemporaryDir work;
    const QString archive = work.filePath("a.zip");
    QVERIFY(write_test_zip(archive, entries));
    // Runs after the archive is complete, as it rewrites the size declared for an entry already in
    // the file.
    if (!lie_about.isEmpty())
        QVERIFY(set_declared_size(archive, lie_about, 1000));
    const QString target = work.filePath("target");
    QVERIFY(QDir().mkpath(target));
    ZipLimits limits;
    limits.total_size = total;
    limits.ratio = 100;
    // The ratio counts only above this size; tiny files may compress extremely well without being
    // a danger to the disk.
    limits.ratio_floor = 1 << 20;
    limits.ratio_exempt = {"date.mdb"};

    QString error;
    QCOMPARE(zip_extract_safely(archive, target, limits, &error), unpacks);
    if (unpacks) {
        for (const TestZipEntry& entry : entries)
            QVERIFY(read_test_file(target + '/' + QString::fromUtf8(entry.name)) == entry.data);
    } else {
        QVERIFY(!error.isEmpty());
        QCOMPARE(snapshot_difference({}, folder_snapshot(target)), QString());
    }
}

void TestZipArchive::extractNeverReplacesExistingFiles()
{
    QTemporaryDir work;
    const QString archive = work.filePath("a.zip");
    QVERIFY(write_test_zip(archive, {{"a.txt", "from the archive", TestZipEntry::File}}));
    const QString target = work.filePath("target");
    // write_test_file() also creates the target folder, which is why there is no mkpath() here.
    QVERIFY(write_test_file(target + "/a.txt", "already there"));

    QVERIFY(!zip_extract_safely(archive, target));
    // The refusal must leave the earlier file untouched, so cleaning up after a failure may remove
    // only what the call itself has written.
    QCOMPARE(read_test_file(target + "/a.txt"), QByteArray("already there"));
}

void TestZipArchive::extractUnderFaults()
{
    // Under a fault at any write, sync or open the unpack either fails and leaves nothing, or has written
    // every file whole.
    QTemporaryDir work;
    const QString archive = work.filePath("a.zip");
    // 600,000 random bytes make the database large enough to need several writes, so faults can
    // also strike in the middle of a file.
    const QList<TestZipEntry> entries{{"date.mdb", random_bytes(600000, 9)},
                                      {"sub/", "", TestZipEntry::Directory},
                                      {"sub/a.txt", "a"}};
    QVERIFY(write_test_zip(archive, entries));
    const QString target = work.filePath("target");
    bool unpacked = false;
    QString error;
    // With a single write for the database, the steps come to 3 + 3 + 2 = 8, the least number of
    // positions accepted below.
    const int positions = fault_injection::sweep(
        {target},
        [&] {
            // Every run must start from an empty target: extraction refuses existing files, so
            // leftovers of an earlier run would make it fail for a reason other than the fault.
            QDir(target).removeRecursively();
            QVERIFY(QDir().mkpath(target));
        },
        [&] { unpacked = zip_extract_safely(archive, target, {}, &error); },
        [&](const fault_injection::Trial& trial) {
            // A failed step must be reported, never swallowed: a true result here would mean that
            // a fault went unnoticed. The label tells which trial it was.
            QVERIFY2(!unpacked, qPrintable(trial.label()));
            QVERIFY2(!error.isEmpty(), qPrintable(trial.label()));
            QCOMPARE(snapshot_difference({}, folder_snapshot(target)), QString());
        });
    // Create, several writes, sync of the database; create, write, sync of a.txt; two folder syncs.
    QVERIFY2(positions >= 8, qPrintable(QString::number(positions)));
}

// These tests need no window system, so a QCoreApplication is enough and they run without a
// display.
QTEST_GUILESS_MAIN(TestZipArchive)
#include "test_zip_archive.moc"
