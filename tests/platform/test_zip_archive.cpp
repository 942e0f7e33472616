/*
 * Packs folders into zip archives, lists them, compares them with the folder and unpacks them, all
 * on real files inside a temporary folder that each run makes for itself. The round trip and the
 * comparison start from one sample tree, whereas the refusal and no-overwrite tests build their
 * archives entry by entry, so that these can hold names and links of the test's own choosing. A
 * test with a _data partner runs once per table row and reads the row's columns with QFETCH.
 * Results are judged by the return value, by the error text where one is passed, and by what is on
 * the disk afterwards.
 */
#include "platform/zip_archive.h"

#include "backup_helpers.h"

#include <QtTest>

#include <QRandomGenerator>
#include <QTemporaryDir>

namespace {

// The same seed gives the same bytes on each run, so a failure can be repeated. Random bytes
// hardly compress, which keeps an archive about as long as its data; the cut and the bit flips in
// refusedArchives count on that.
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
    // 204800 bytes: the round trip checks this size, and matchesFolder alters the byte at index
    // 1000, so the file must stay longer than that.
    QVERIFY(write_test_file(folder + "/date.mdb", random_bytes(200 * 1024, 7)));
    QVERIFY(write_test_file(folder + "/sub/inner/deep.txt", "deep"));
    QVERIFY(write_test_file(folder + QStringLiteral("/中文名.txt"), "名称"));
    QVERIFY(write_test_file(folder + "/.hidden/x.txt", "hidden"));
    QVERIFY(write_test_file(folder + "/empty.bin", QByteArray()));
    // No file path implies this folder, so it survives a round trip only if folders get entries of
    // their own.
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/空文件夹")));
}

// Sorting makes the comparison independent of the order in which the archive stores its entries.
QStringList entry_names(const QList<ZipEntry>& entries)
{
    QStringList names;
    for (const ZipEntry& entry : entries)
        names << entry.name;
    names.sort();
    return names;
}

} // namespace

class TestZipArchive : public QObject {
    Q_OBJECT

private slots:
    void packListAndExtractRoundTrip();
    void packFailures();
    void matchesFolder_data();
    void matchesFolder();
    void safeEntryNames_data();
    void safeEntryNames();
    void refusedArchives_data();
    void refusedArchives();
    void extractNeverReplacesExistingFiles();
};

void TestZipArchive::packListAndExtractRoundTrip()
{
    QTemporaryDir work;
    const QString source = work.filePath("source");
    fill_sample_folder(source);
    QVERIFY(QFile::link(source + "/date.mdb", source + "/link.mdb"));
    const QString archive = work.filePath("a.zip");

    QString error;
    QVERIFY2(zip_pack_folder(source, archive, &error), qPrintable(error));

    const auto entries = zip_list_entries(archive, &error);
    // The result is false when listing failed, so this check has to come before entries is
    // dereferenced below.
    QVERIFY2(entries, qPrintable(error));
    // Five files and four folders. Each folder has its own entry with a trailing slash, also where
    // a file inside it would already imply it, as with sub/ and sub/inner/.
    const QStringList expected = {".hidden/",  ".hidden/x.txt",       "date.mdb", "empty.bin",
                                  "sub/",      "sub/inner/",          "sub/inner/deep.txt",
                                  QStringLiteral("中文名.txt"), QStringLiteral("空文件夹/")};
    QStringList sorted_expected = expected;
    sorted_expected.sort();
    QCOMPARE(entry_names(*entries), sorted_expected); // the link is not stored
    for (const ZipEntry& entry : *entries) {
        QCOMPARE(entry.is_directory, entry.name.endsWith('/'));
        QVERIFY(!entry.is_symlink);
        if (entry.name == "date.mdb")
            QCOMPARE(entry.size, qint64(200 * 1024));
    }
    // Links are left out on both sides of the check.
    QVERIFY2(zip_matches_folder(archive, source, &error), qPrintable(error));
    // The archive does not hold the link, so it has to leave the source before both trees are
    // compared.
    QVERIFY(QFile::remove(source + "/link.mdb"));

    const QString target = work.filePath("target");
    QVERIFY(QDir().mkpath(target));
    QVERIFY2(zip_extract_safely(archive, target, &error), qPrintable(error));
    QCOMPARE(snapshot_difference(folder_snapshot(source), folder_snapshot(target)), QString());
}

void TestZipArchive::packFailures()
{
    QTemporaryDir work;
    QVERIFY(QDir().mkpath(work.filePath("empty")));
    // A source that can be packed, so that the last two failures below come from the target path
    // and not from the folder.
    QVERIFY(write_test_file(work.filePath("full/a.txt"), "a"));

    // libzip writes no file for an archive without entries; that must not pass for a backup.
    QVERIFY(!zip_pack_folder(work.filePath("empty"), work.filePath("empty.zip")));
    QVERIFY(!QFileInfo::exists(work.filePath("empty.zip")));
    QVERIFY(!zip_pack_folder(work.filePath("missing"), work.filePath("missing.zip")));
    // The parent folder of the archive does not exist, and packing has to fail rather than succeed
    // by creating it.
    QVERIFY(!zip_pack_folder(work.filePath("full"), work.filePath("no/such/folder/a.zip")));
    // On Linux /proc takes no new files, not even from root, so this fails whichever user runs the
    // tests.
    QVERIFY(!zip_pack_folder(work.filePath("full"), "/proc/velmora-test.zip"));
}

void TestZipArchive::matchesFolder_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("matches");

    // The word in the first column selects a branch in matchesFolder. A word without a branch
    // there changes nothing, so the spelling must agree in both places.
    QTest::newRow("unchanged") << "" << true;
    QTest::newRow("one byte changed, same size") << "change byte" << false;
    QTest::newRow("file added") << "add file" << false;
    QTest::newRow("file removed") << "remove file" << false;
    QTest::newRow("folder added") << "add folder" << false;
    QTest::newRow("file grown") << "grow file" << false;
    QTest::newRow("archive truncated") << "truncate archive" << false;
}

void TestZipArchive::matchesFolder()
{
    QFETCH(QString, change);
    QFETCH(bool, matches);

    QTemporaryDir work;
    const QString source = work.filePath("source");
    fill_sample_folder(source);
    const QString archive = work.filePath("a.zip");
    // Packing comes before the change, so the archive keeps the former state and the check meets a
    // folder that has moved on.
    QVERIFY(zip_pack_folder(source, archive));

    if (change == "change byte") {
        QByteArray bytes = read_test_file(source + "/date.mdb");
        // Flipping one bit is certain to give a different byte, where a fixed value might equal
        // the one already there. The length stays the same, so only a comparison of contents can
        // notice.
        bytes[1000] = char(bytes[1000] ^ 0x01);
        QVERIFY(write_test_file(source + "/date.mdb", bytes));
    } else if (change == "add file") {
        QVERIFY(write_test_file(source + "/sub/new.txt", "new"));
    } else if (change == "remove file") {
        QVERIFY(QFile::remove(source + "/sub/inner/deep.txt"));
    } else if (change == "add folder") {
        QVERIFY(QDir().mkpath(source + "/sub/newfolder"));
    } else if (change == "grow file") {
        QVERIFY(write_test_file(source + "/sub/inner/deep.txt", "deeper"));
    } else if (change == "truncate archive") {
        // A zip keeps its directory at the end of the file, so half a file has lost it.
        QFile file(archive);
        QVERIFY(file.resize(file.size() / 2));
    }
    QString error;
    QCOMPARE(zip_matches_folder(archive, source, &error), matches);
    if (!matches)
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
    // Dots are refused only when they make up a whole path part; "a..b" and "c...txt" are ordinary
    // names.
    QTest::newRow("dots inside a name") << "a..b/c...txt" << true;
    QTest::newRow("chinese name") << QStringLiteral("数据/备份.txt") << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("only a slash") << "/" << false;
    QTest::newRow("parent") << ".." << false;
    QTest::newRow("parent first") << "../x" << false;
    QTest::newRow("parent inside") << "a/../../x" << false;
    // This path would resolve to the target folder itself, yet it is refused: the parts are
    // judged, not where the path ends up.
    QTest::newRow("parent folder entry") << "a/../" << false;
    QTest::newRow("current folder") << "./x" << false;
    QTest::newRow("absolute") << "/etc/passwd" << false;
    QTest::newRow("double slash") << "a//b" << false;
    QTest::newRow("backslash parent") << "..\\x" << false;
    QTest::newRow("backslash separator") << "a\\b" << false;
    QTest::newRow("drive letter") << "C:/x" << false;
    // Without a slash after the colon, Windows takes this as relative to the current folder of
    // drive C.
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

    // Put first in most rows, so that a valid entry precedes the bad one. The test then demands
    // that not even this entry is left in the target.
    const TestZipEntry good{"date.mdb", "data", TestZipEntry::File};
    QTest::newRow("parent entry") << QList<TestZipEntry>{good, {"../escape.txt", "x", TestZipEntry::File}} << "";
    QTest::newRow("deep parent entry")
        << QList<TestZipEntry>{good, {"a/../../escape.txt", "x", TestZipEntry::File}} << "";
    QTest::newRow("absolute entry")
        << QList<TestZipEntry>{good, {"/tmp/velmora-zip-absolute.txt", "x", TestZipEntry::File}} << "";
    QTest::newRow("symlink entry") << QList<TestZipEntry>{good, {"link", "/etc/passwd", TestZipEntry::Symlink}}
                                   << "";
    // Followed literally, dir leads from unpack/inner to unpack, and the second entry would land
    // there as escape.txt although its name holds no "..".
    QTest::newRow("symlink folder then file through it")
        << QList<TestZipEntry>{{"dir", "..", TestZipEntry::Symlink}, {"dir/escape.txt", "x", TestZipEntry::File}}
        << "";
    // The two names differ as text but stand for one path on disk, which cannot be both a file and
    // a folder.
    QTest::newRow("file and folder of the same name")
        << QList<TestZipEntry>{good, {"date.mdb/", "", TestZipEntry::Directory}} << "";
    QTest::newRow("not an archive") << QList<TestZipEntry>{} << "not zip";
    QTest::newRow("truncated") << QList<TestZipEntry>{good, {"big.bin", random_bytes(100000, 3), TestZipEntry::File}}
                               << "truncate";
    // big.bin makes up nearly the whole archive, so the middle of the file, where the flip is
    // made, lies in its data and the directory at the end stays readable.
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
            for (qsizetype i = bytes.size() / 2; i < bytes.size() / 2 + 16; ++i)
                bytes[i] = char(bytes[i] ^ 0x5a);
            // readAll left the position at the end; without the seek the bytes would be appended
            // instead of replacing the old ones. The file closes at the end of this block, before
            // extraction reads it.
            QVERIFY(file.seek(0));
            QCOMPARE(file.write(bytes), bytes.size());
        }
    }
    // Two levels deep, so that an entry climbing one level lands in unpack and one climbing two
    // lands in the work folder, both of which are checked below.
    const QString target = work.filePath("unpack/inner");
    QVERIFY(QDir().mkpath(target));

    QString error;
    QVERIFY(!zip_extract_safely(archive, target, &error));
    QVERIFY(!error.isEmpty());
    // Nothing was left in the target and nothing was written beside or above it.
    QCOMPARE(snapshot_difference({}, folder_snapshot(target)), QString());
    QCOMPARE(snapshot_difference({{"inner/", QByteArray()}}, folder_snapshot(work.filePath("unpack"))), QString());
    QVERIFY(!QFileInfo::exists(work.filePath("escape.txt")));
    QVERIFY(!QFileInfo::exists("/tmp/velmora-zip-absolute.txt"));
}

void TestZipArchive::extractNeverReplacesExistingFiles()
{
    QTemporaryDir work;
    const QString archive = work.filePath("a.zip");
    QVERIFY(write_test_zip(archive, {{"a.txt", "from the archive", TestZipEntry::File}}));
    const QString target = work.filePath("target");
    QVERIFY(write_test_file(target + "/a.txt", "already there"));

    QVERIFY(!zip_extract_safely(archive, target));
    // The refusal alone is not enough: the old contents must also have survived the attempt.
    QCOMPARE(read_test_file(target + "/a.txt"), QByteArray("already there"));
}

// Nothing here needs a window, so the tests run without a display.
QTEST_GUILESS_MAIN(TestZipArchive)
#include "test_zip_archive.moc"
