/*
 * Exercises naming, folder copying, backup and restore on real files in temporary folders, with a
 * database from the test fixture. The round trip records files and rows, backs them up, changes
 * both, restores, and compares with the recorded state. The failure tests are table-driven: a
 * row's `kind` selects one prepared obstacle, and the call must then fail with an error text and
 * leave files and rows as they were. Snapshots are therefore taken after the obstacle is prepared
 * and before the call under test. Restore works on the program's shared connection, so the tests
 * also check whether that connection is open and usable afterwards.
 */
#include "maintenance/backup_restore.h"
#include "maintenance/restore_dialog.h"

#include "backup_helpers.h"
#include "fixture.h"
#include "platform/zip_archive.h"

#include <QtTest>

#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// A fixed day keeps the archive names predictable; the expected names below spell it out as
// 2026-12-21, so both must change together.
const QDate backup_day(2026, 12, 21);

// A certificate of two lines, two receipt forms (one used by it) and a common taxpayer.
bool insert_sample_data(Database& db, const QString& taxpayer, int voucher)
{
    // Padded with zeros to eight digits: voucher 1 gives receipt 00000001 (used) and, further
    // down, the unused form 00000002. A following call with voucher 2 inserts 00000002 again, this
    // time as used.
    const QString receipt = QStringLiteral("%1").arg(voucher, 8, 10, QChar(u'0'));
    // Once a statement fails, `ok &&` skips the remaining ones. Nothing is rolled back here, so
    // rows inserted before the failure stay.
    bool ok = true;
    for (int line = 1; line <= 2; ++line) {
        ok = ok && db.execute(QStringLiteral("INSERT INTO 通用完税证_二手车 (日期, 票据号, 纳税人名称, 税种, 实缴金额, "
                                             "金额合计, 开票人, 凭证号, 行号, 状态, 折算) "
                                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                              {backup_day, receipt, taxpayer, line == 1 ? QStringLiteral("增值税") : QStringLiteral("个人所得税"),
                               QStringLiteral("100.00"), QStringLiteral("200.00"), QStringLiteral("系统管理员"), voucher,
                               line, QStringLiteral("正常"), QStringLiteral("1.16")});
    }
    ok = ok && db.execute(QStringLiteral("INSERT INTO 票证管理表 (领购日期, 发票号码, 发票状态, 开单日期, 纳税人名称, 金额) "
                                         "VALUES (?, ?, '已使用', ?, ?, '200.00')"),
                          {backup_day, receipt, backup_day, taxpayer});
    ok = ok && db.execute(QStringLiteral("INSERT INTO 票证管理表 (领购日期, 发票号码, 发票状态) VALUES (?, ?, '未使用')"),
                          {backup_day, QStringLiteral("%1").arg(voucher + 1, 8, 10, QChar(u'0'))});
    ok = ok && db.execute(QStringLiteral("INSERT INTO 客户 (纳税人代码, 纳税人名称, 状态) VALUES (?, ?, '1')"),
                          {QStringLiteral("C%1").arg(voucher), taxpayer});
    return ok;
}

// Gives a marker text instead of stopping when the query fails; the marker can't equal a count
// such as "1", so the caller's comparison shows the failure.
QString count_of(Database& db, const QString& sql, const QVariantList& parameters = {})
{
    const auto result = db.query(sql, parameters);
    return result ? result->text(0, 0) : QStringLiteral("<query failed>");
}

// What the shared connection shows of the data: rows per table and the taxpayers' names.
QStringList data_picture(Database& db)
{
    // Entries look like "客户=2", followed by the names. Everything is read through the connection
    // passed in, so comparing two pictures tests the connection as well as the file behind it.
    QStringList picture;
    for (const QString& table : {QStringLiteral("通用完税证_二手车"), QStringLiteral("票证管理表"), QStringLiteral("客户"),
                                 QStringLiteral("操作员"), QStringLiteral("税种品目税率表")})
        picture << table + u'=' + count_of(db, QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table));
    // The order by ID makes the list comparable between two calls; a renamed taxpayer shows up
    // here although the row counts stay equal.
    const auto names = db.query(QStringLiteral("SELECT 纳税人名称 FROM 客户 ORDER BY ID"));
    for (int row = 0; names && row < names->row_count(); ++row)
        picture << names->text(row, 0);
    return picture;
}

// The same seed gives the same bytes on each run, so a failure can be repeated. The array starts
// uninitialised, which is fine only because the loop writes every byte (0 to 255).
QByteArray random_bytes(int size, quint32 seed)
{
    QRandomGenerator generator(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& c : bytes)
        c = char(generator.bounded(256));
    return bytes;
}

// A database file keyed with `password` that holds only `tables`.
QByteArray database_bytes(const QString& folder, const QByteArray& password, const QStringList& tables)
{
    // The file name is the same for each call, so a file from an earlier call in this folder is
    // removed before a new one is created.
    const QString file = folder + QStringLiteral("/made.mdb");
    QFile::remove(file);
    Database db;
    if (!db.create(file, password))
        return QByteArray();
    for (const QString& table : tables)
        db.execute(QStringLiteral("CREATE TABLE \"%1\" (x TEXT)").arg(table));
    // Closed before reading, so that the bytes are those of a finished database file that no
    // connection still holds.
    db.close();
    return read_test_file(file);
}

// The journal of an unfinished transaction of the program's database, as a crash would leave it: the
// transaction writes more pages than its cache holds, so the journal is synced and holds the pages it
// would roll back. The transaction itself is rolled back afterwards.
QByteArray hot_journal(const TestProgram& program)
{
    const auto db = program.open_database();
    // A cache of two pages makes SQLite write changed pages to the file before the commit, and it
    // has to sync the journal before it does so. With a large cache the journal could still be
    // incomplete when it is read.
    if (!db || !db->execute(QStringLiteral("PRAGMA cache_size = 2")) || !db->begin())
        return QByteArray();
    // 200 rows with 200 characters of address each come to 40,000 characters, far more than two
    // pages of 4096 bytes would hold.
    for (int i = 0; i < 200; ++i)
        db->execute(QStringLiteral("INSERT INTO 客户 (纳税人名称, 地址) VALUES (?, ?)"),
                    {QStringLiteral("未完成%1").arg(i), QString(200, u'x')});
    // Has to be read while the transaction is open, because the rollback uses up the journal.
    const QByteArray journal = read_test_file(program.paths().database_file() + QStringLiteral("-journal"));
    db->rollback();
    // An unreadable journal becomes an empty result, which the caller checks for; otherwise the
    // marker text would be planted as if it were a journal.
    return journal.startsWith("<unreadable>") ? QByteArray() : journal;
}

} // namespace

// Qt Test runs the private slots in the order of declaration and calls a test once for each row of
// the slot with the same name plus `_data`. The tests build their own temporary folders and
// programs, so none relies on what another left behind.
class TestBackupRestore : public QObject {
    Q_OBJECT

private slots:
    void archiveName_data();
    void archiveName();
    void copyFolderTree();
    void copyFolderTreeProcessesEvents();
    void backupAndRestoreRoundTrip();
    void restoreWithoutConnection();
    void backupFailures_data();
    void backupFailures();
    void restoreFailures_data();
    void restoreFailures();
};

// Each forbidden or control character becomes one underscore, and the unit name, not the date or
// the extension, is shortened when the whole would exceed 255 bytes in UTF-8.
void TestBackupRestore::archiveName_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("expected");

    QTest::newRow("plain") << QStringLiteral("示范二手车交易市场") << QStringLiteral("示范二手车交易市场_2026-12-21.zip");
    QTest::newRow("slash") << QStringLiteral("城东/城西") << QStringLiteral("城东_城西_2026-12-21.zip");
    QTest::newRow("colon") << QStringLiteral("代征点:一") << QStringLiteral("代征点_一_2026-12-21.zip");
    QTest::newRow("every forbidden character") << QStringLiteral("a/b\\c:d*e?f\"g<h>i|j")
                                               << QStringLiteral("a_b_c_d_e_f_g_h_i_j_2026-12-21.zip");
    // The tab, the line feed and 0x7f are replaced one by one. The last replacement stands
    // directly before the separator, hence the two underscores after C.
    QTest::newRow("control characters") << QStringLiteral("A\tB\nC\x7f") << QStringLiteral("A_B_C__2026-12-21.zip");
    // Dots are kept: with the date appended, ".." no longer means the parent folder.
    QTest::newRow("only dots") << QStringLiteral("..") << QStringLiteral(".._2026-12-21.zip");
    QTest::newRow("empty") << QString() << QStringLiteral("_2026-12-21.zip");
    // 3 bytes per character: 80 of them and the 15 bytes of "_2026-12-21.zip" fill 255 bytes.
    QTest::newRow("too long for a file name") << QString(100, QChar(0x7a0e))
                                              << QString(80, QChar(0x7a0e)) + QStringLiteral("_2026-12-21.zip");
    // The limit counts bytes, but the cut must fall between whole characters: 78 * 3 + 4 + 15 =
    // 253 bytes fit, while a second 4-byte character would make 257. That character is also a
    // surrogate pair in a QString, so cutting by QChar could leave half of it.
    QTest::newRow("long name with a 4-byte character at the cut")
        << QString(78, QChar(0x7a0e)) + QStringLiteral("\U0001F600\U0001F600") + QString(5, QChar(0x7a0e))
        << QString(78, QChar(0x7a0e)) + QStringLiteral("\U0001F600_2026-12-21.zip");
}

void TestBackupRestore::archiveName()
{
    QFETCH(QString, unit);
    QFETCH(QString, expected);

    const QString name = backup_archive_name(unit, backup_day);
    QCOMPARE(name, expected);
    // The name really is one file name in a folder.
    QTemporaryDir folder;
    QFile file(folder.filePath(name));
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(file.errorString()));
    // `QDir::Hidden` is needed for the row with only dots, whose file name starts with a dot and
    // would otherwise not be listed.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});
}

// Fixes which things are copied: files whose names start with a dot are, while folders starting
// with a dot and symbolic links are not. Files found only in the target stay.
void TestBackupRestore::copyFolderTree()
{
    QTemporaryDir work;
    const QString source = work.filePath("source");
    QVERIFY(write_test_file(source + "/a.txt", "new a"));
    QVERIFY(write_test_file(source + "/.dotfile", "dot file"));
    QVERIFY(write_test_file(source + "/sub/b.txt", "b"));
    QVERIFY(write_test_file(source + "/sub/.inner/c.txt", "inside a dot folder"));
    QVERIFY(write_test_file(source + "/.git/d.txt", "inside a dot folder"));
    QVERIFY(QDir().mkpath(source + "/empty"));
    QVERIFY(QFile::link(source + "/a.txt", source + "/link.txt"));
    const QString target = work.filePath("target/deeper");
    // The old content is longer on purpose: overwriting it without truncating would leave its tail
    // behind "new a".
    QVERIFY(write_test_file(target + "/a.txt", "old a, longer than the new one"));
    QVERIFY(write_test_file(target + "/keep.txt", "keep"));

    QVERIFY(copy_folder_tree(source, target));
    // In a snapshot a folder is a key with a trailing slash and empty content, so the copied empty
    // folder is visible too. The absence of link.txt, .git/ and sub/.inner/ is checked by their
    // not being listed.
    const QMap<QString, QByteArray> expected{
        {".dotfile", "dot file"}, {"a.txt", "new a"}, {"empty/", ""}, {"keep.txt", "keep"}, {"sub/", ""},
        {"sub/b.txt", "b"}};
    // `snapshot_difference` returns an empty string for equal snapshots; otherwise its text
    // appears in the test's failure message.
    QCOMPARE(snapshot_difference(expected, folder_snapshot(target)), QString());

    QVERIFY(!copy_folder_tree(work.filePath("missing"), work.filePath("other")));
    // A file that cannot replace its target (a folder of that name) is a failure, not a silent skip.
    QVERIFY(write_test_file(work.filePath("blocked/sub/b.txt/x"), "x"));
    QVERIFY(!copy_folder_tree(source, work.filePath("blocked")));
}

// A long copy must keep the window responsive, so `copy_folder_tree` has to process events while
// it works.
void TestBackupRestore::copyFolderTreeProcessesEvents()
{
    QTemporaryDir work;
    const QString source = work.filePath("source");
    for (int i = 0; i < 5; ++i)
        QVERIFY(write_test_file(source + QStringLiteral("/f%1.txt").arg(i), "x"));

    // A zero-interval timer fires once each time pending events are processed.
    int processed = 0;
    QTimer timer;
    timer.setInterval(0);
    connect(&timer, &QTimer::timeout, [&processed] { ++processed; });
    timer.start();
    // The test never runs an event loop itself, so the timer can fire only from inside this call.
    // Five files must therefore give at least five timeouts.
    QVERIFY(copy_folder_tree(source, work.filePath("target")));
    timer.stop();
    QVERIFY2(processed >= 5, qPrintable(QStringLiteral("events processed %1 times").arg(processed)));
}

void TestBackupRestore::backupAndRestoreRoundTrip()
{
    TestProgram program;
    QVERIFY(program.valid());
    // The connection stays open throughout, so both backup and restore run while the program
    // itself is using date.mdb.
    QVERIFY(program.open_shared_connection());
    Database& db = program.context->shared_connection;
    QVERIFY(insert_sample_data(db, QStringLiteral("张三"), 1));
    QVERIFY(insert_sample_data(db, QStringLiteral("李四"), 2));
    const QString data = program.paths().data_folder();
    QVERIFY(write_test_file(data + "/extra.txt", "extra file"));
    QVERIFY(write_test_file(data + "/sub/note.bin", random_bytes(5000, 11)));
    QVERIFY(write_test_file(data + "/.hidden", "dot file"));
    QVERIFY(write_test_file(data + "/.cache/skip.txt", "not backed up"));
    // Includes the bytes of date.mdb, so the restored database is later compared with the one of
    // this moment by content, not just by its rows.
    const QMap<QString, QByteArray> before = folder_snapshot(data);
    const QStringList rows_before = data_picture(db);

    QTemporaryDir target;
    QString archive, error;
    QVERIFY2(run_backup(data, target.path(), QStringLiteral("城东/代征:点"), backup_day, &archive, &error),
             qPrintable(error));
    QCOMPARE(archive, target.filePath(QStringLiteral("城东_代征_点_2026-12-21.zip")));
    // Only the archive is left in the target folder: no staging folder, no temporary file.
    QCOMPARE(QDir(target.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QFileInfo(archive).fileName()});
    const auto entries = zip_list_entries(archive);
    QVERIFY(entries);
    QStringList names;
    for (const ZipEntry& entry : *entries)
        names << entry.name;
    names.sort();
    // The names are sorted because their order in the archive doesn't matter here. The file in
    // .cache is absent, while sub/ has an entry of its own. The extra parentheses keep the commas
    // in the braces from splitting the macro's arguments.
    QCOMPARE(names, (QStringList{".hidden", "date.mdb", "extra.txt", "sub/", "sub/note.bin"}));

    // The office works on: certificates and stock change, files change, a file is added.
    QVERIFY(db.execute(QStringLiteral("DELETE FROM 通用完税证_二手车 WHERE 凭证号 = 1")));
    QVERIFY(insert_sample_data(db, QStringLiteral("王五"), 3));
    QVERIFY(db.execute(QStringLiteral("UPDATE 客户 SET 纳税人名称 = '改名' WHERE 纳税人名称 = '张三'")));
    // Makes sure the data really changed; otherwise the equal pictures after the restore would
    // prove nothing.
    QVERIFY(data_picture(db) != rows_before);
    QVERIFY(write_test_file(data + "/extra.txt", "changed"));
    // A removed file has to come back from the archive, whereas extra.txt has to be overwritten
    // and later.txt left alone.
    QVERIFY(QFile::remove(data + "/sub/note.bin"));
    QVERIFY(write_test_file(data + "/later.txt", "written after the backup"));
    // A hot journal left by the former database must not be rolled back into the restored one.
    const QByteArray journal = hot_journal(program);
    QVERIFY(!journal.isEmpty());
    // SQLite looks for a journal under the database's name plus "-journal" and checks for it when
    // a read begins. Keep queries out of the gap between this line and the restore, or the journal
    // may be rolled back too early.
    QVERIFY(write_test_file(data + "/date.mdb-journal", journal));

    QVERIFY2(run_restore(*program.context, archive, &error), qPrintable(error));

    // The expected files include no date.mdb-journal, so a journal left in the folder fails the
    // comparison too.
    QMap<QString, QByteArray> expected = before;
    expected.insert("later.txt", "written after the backup"); // files the archive lacks stay
    QCOMPARE(snapshot_difference(expected, folder_snapshot(data)), QString());
    // `db` refers to the shared connection object itself, so the restore has to reopen that object
    // and not put another in its place.
    QVERIFY(db.is_open());
    QCOMPARE(data_picture(db), rows_before);
    // Reading is not enough: the restored database must also accept changes through the reopened
    // connection.
    QVERIFY(db.execute(QStringLiteral("INSERT INTO 客户 (纳税人名称) VALUES ('恢复后')")));
    QCOMPARE(program.scalar(QStringLiteral("SELECT count(*) FROM 客户 WHERE 纳税人名称 = '恢复后'")), QStringLiteral("1"));
}

void TestBackupRestore::restoreWithoutConnection()
{
    TestProgram program;
    QVERIFY(program.valid());
    const QString data = program.paths().data_folder();
    QTemporaryDir target;
    QString archive, error;
    // The shared connection was never opened in this test, so the backup has to manage with the
    // data folder alone.
    QVERIFY2(run_backup(data, target.path(), QStringLiteral("单位"), backup_day, &archive, &error), qPrintable(error));
    const QMap<QString, QByteArray> backed_up = folder_snapshot(data);

    // The connection failed at start (here: the data folder is gone); a failed restore leaves it closed...
    QVERIFY(QDir(data).removeRecursively());
    QVERIFY(write_test_file(target.filePath("bad.zip"), "no archive"));
    QVERIFY(!run_restore(*program.context, target.filePath("bad.zip")));
    QVERIFY(!program.context->shared_connection.is_open());
    // The failed attempt must not leave an empty or partial database where none was before.
    QVERIFY(!QFileInfo::exists(data + "/date.mdb"));

    // ...and a good one brings the data folder back and opens the connection on it.
    QVERIFY2(run_restore(*program.context, archive, &error), qPrintable(error));
    QCOMPARE(snapshot_difference(backed_up, folder_snapshot(data)), QString());
    QVERIFY(program.context->shared_connection.is_open());
    // The restored database holds one row in 单位信息, so the count shows that the connection opened
    // on it and not on a newly made empty file.
    QCOMPARE(count_of(program.context->shared_connection, QStringLiteral("SELECT count(*) FROM 单位信息")),
             QStringLiteral("1"));
}

void TestBackupRestore::backupFailures_data()
{
    QTest::addColumn<QString>("kind");

    QTest::newRow("folder missing") << "missing";
    QTest::newRow("target is a file") << "file";
    QTest::newRow("read-only folder") << "read-only";
    QTest::newRow("folder of the kernel (unwritable)") << "proc";
    QTest::newRow("inside the data folder") << "inside";
    QTest::newRow("the data folder itself") << "data";
    // The path of the link lies outside the data folder, so the check has to compare resolved
    // locations, not path texts.
    QTest::newRow("inside the data folder through a link") << "link";
    QTest::newRow("archive name taken by a folder") << "name taken";
    QTest::newRow("data folder without a database") << "no database";
}

void TestBackupRestore::backupFailures()
{
    QFETCH(QString, kind);

    TestProgram program;
    QVERIFY(program.valid());
    const QString data = program.paths().data_folder();
    // Creates the sub-folder that the "inside" and "link" rows use as their target.
    QVERIFY(write_test_file(data + "/sub/x.txt", "x"));
    QTemporaryDir work;
    QString target = work.filePath("target");
    // The starting target is a usable folder; the branches below each spoil one thing, so the
    // failure can be put down to that.
    QVERIFY(QDir().mkpath(target));

    if (kind == "missing") {
        target = work.filePath("missing");
    } else if (kind == "file") {
        target = work.filePath("a file");
        QVERIFY(write_test_file(target, "x"));
    } else if (kind == "read-only") {
        // Reading and entering stay allowed, so the folder can still be listed for the snapshots;
        // only creating files in it is refused.
        QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::ExeOwner));
        QFile probe(target + "/probe");
        // Root can write in spite of the permissions, and then the backup would rightly succeed.
        // The probe finds this out by trying, and write permission is given back before the skip.
        if (probe.open(QIODevice::WriteOnly)) {
            probe.remove();
            QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            QSKIP("permissions do not bind this user (root); the /proc row covers an unwritable folder");
        }
    } else if (kind == "proc") {
        target = "/proc";
    } else if (kind == "inside") {
        target = data + "/sub";
    } else if (kind == "data") {
        target = data;
    } else if (kind == "link") {
        target = work.filePath("link");
        QVERIFY(QFile::link(data + "/sub", target));
    } else if (kind == "name taken") {
        QVERIFY(QDir().mkpath(target + u'/' + backup_archive_name(QStringLiteral("单位"), backup_day)));
    } else if (kind == "no database") {
        QVERIFY(QFile::remove(program.paths().database_file()));
    }
    const QMap<QString, QByteArray> data_before = folder_snapshot(data);
    // /proc changes all the time with the running processes, so a snapshot of it could not be
    // compared.
    const QMap<QString, QByteArray> target_before = kind == "proc" ? QMap<QString, QByteArray>()
                                                                     : folder_snapshot(target);

    QString error;
    QVERIFY(!run_backup(data, target, QStringLiteral("单位"), backup_day, nullptr, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(snapshot_difference(data_before, folder_snapshot(data)), QString());
    // No partial archive and no staging folder are left behind.
    if (kind != "proc")
        QCOMPARE(snapshot_difference(target_before, folder_snapshot(target)), QString());
    // Gives back write permission so that the temporary folder can be deleted; for the other rows
    // this changes nothing that matters.
    QFile::setPermissions(work.filePath("target"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The rows follow a restore from outside to inside: reading the archive, the names and types of
// its entries, the database in it, and finally the copy into the data folder. However far it gets,
// the outcome has to be the same unchanged state.
void TestBackupRestore::restoreFailures_data()
{
    QTest::addColumn<QString>("kind");

    QTest::newRow("archive missing") << "missing";
    QTest::newRow("not a ZIP file") << "not zip";
    QTest::newRow("entry with ../") << "parent";
    QTest::newRow("absolute entry") << "absolute";
    QTest::newRow("link entry") << "symlink";
    QTest::newRow("no date.mdb") << "no database";
    QTest::newRow("date.mdb only in a sub-folder") << "nested database";
    // The name must match exactly, even where a file system would treat both spellings as the same
    // file.
    QTest::newRow("DATE.MDB in other case") << "other case";
    QTest::newRow("database with another password") << "other password";
    QTest::newRow("date.mdb that is no database") << "garbage";
    QTest::newRow("database without the tables") << "no tables";
    QTest::newRow("truncated archive") << "truncated";
    QTest::newRow("damaged archive") << "damaged";
    QTest::newRow("copy fails after date.mdb was replaced") << "conflict";
}

void TestBackupRestore::restoreFailures()
{
    QFETCH(QString, kind);

    TestProgram program;
    QVERIFY(program.valid());
    const QString data = program.paths().data_folder();
    QTemporaryDir work;
    // Read before the rows below are inserted, so the archives hold an older state than the
    // current data and a wrongly replaced database can be told apart.
    const QByteArray initial_database = read_test_file(program.paths().database_file());
    const QString archive = work.filePath("archive.zip");
    const TestZipEntry good_database{"date.mdb", initial_database, TestZipEntry::File};
    // The random part keeps a file left by another run from being taken for one that this run
    // wrote outside its folders.
    const QByteArray escape_name = "velmora-restore-escape-" + QByteArray::number(QRandomGenerator::global()->generate());
    const QString escaped_relative = QDir::temp().filePath(QString::fromLatin1(escape_name));
    const QString escaped_absolute = QStringLiteral("/tmp/") + QString::fromLatin1(escape_name) + "-abs";

    if (kind == "not zip") {
        QVERIFY(write_test_file(archive, "PK but not really an archive"));
    } else if (kind == "parent") {
        // The valid date.mdb goes along so that the entry's name is the only reason to refuse the
        // archive; the absolute and link rows do the same.
        QVERIFY(write_test_zip(archive, {good_database, {"../" + escape_name, "x", TestZipEntry::File}}));
    } else if (kind == "absolute") {
        QVERIFY(write_test_zip(archive, {good_database, {QFile::encodeName(escaped_absolute), "x", TestZipEntry::File}}));
    } else if (kind == "symlink") {
        // For a link entry the content is the path it points to.
        QVERIFY(write_test_zip(archive, {good_database, {"extra.txt", "/etc/passwd", TestZipEntry::Symlink}}));
    } else if (kind == "no database") {
        QVERIFY(write_test_zip(archive, {{"extra.txt", "x", TestZipEntry::File}}));
    } else if (kind == "nested database") {
        QVERIFY(write_test_zip(archive, {{"sub/", "", TestZipEntry::Directory},
                                         {"sub/date.mdb", initial_database, TestZipEntry::File}}));
    } else if (kind == "other case") {
        QVERIFY(write_test_zip(archive, {{"DATE.MDB", initial_database, TestZipEntry::File}}));
    } else if (kind == "other password") {
        // Has the table that the "no tables" row lacks, so the password is what makes this one
        // fail.
        const QByteArray other = database_bytes(work.path(), "another", {"通用完税证_二手车", "操作员"});
        QVERIFY(!other.isEmpty());
        QVERIFY(write_test_zip(archive, {{"date.mdb", other, TestZipEntry::File}}));
    } else if (kind == "garbage") {
        QVERIFY(write_test_zip(archive, {{"date.mdb", random_bytes(8192, 17), TestZipEntry::File}}));
    } else if (kind == "no tables") {
        // The reverse case: it opens with the program's password but lacks 通用完税证_二手车, so opening
        // the file is not enough as a check.
        const QByteArray bare = database_bytes(work.path(), TestProgram::password, {"操作员"});
        QVERIFY(!bare.isEmpty());
        QVERIFY(write_test_zip(archive, {{"date.mdb", bare, TestZipEntry::File}}));
    } else if (kind == "truncated" || kind == "damaged") {
        QString made;
        QVERIFY(run_backup(data, work.path(), QStringLiteral("单位"), backup_day, &made));
        QVERIFY(QFile::rename(made, archive));
        QFile file(archive);
        if (kind == "truncated") {
            // A ZIP file keeps its list of entries at the end, so half a file has lost it.
            QVERIFY(file.resize(file.size() / 2));
        } else {
            QVERIFY(file.open(QIODevice::ReadWrite));
            QByteArray bytes = file.readAll();
            // Inverting all bits surely changes each byte, whatever it was. With 9000 bytes, for
            // example, this hits 3000 to 3063, inside the file, while its beginning and end stay
            // intact.
            for (qsizetype i = bytes.size() / 3; i < bytes.size() / 3 + 64; ++i)
                bytes[i] = char(~bytes[i]);
            // `readAll` left the position at the end; without the seek the damaged bytes would be
            // appended to the good ones.
            QVERIFY(file.seek(0));
            QCOMPARE(file.write(bytes), bytes.size());
        }
    } else if (kind == "conflict") {
        // The root's files come first (date.mdb replaces the current one, new.txt is added), then the
        // sub-folders (newdir is added); "zzdir/zz" cannot replace the folder of that name, so the restore
        // has to put the former database back and take the added files away again.
        QVERIFY(write_test_zip(archive, {good_database,
                                         {"new.txt", "added by the archive", TestZipEntry::File},
                                         {"newdir/", "", TestZipEntry::Directory},
                                         {"newdir/x.txt", "added by the archive", TestZipEntry::File},
                                         {"zzdir/", "", TestZipEntry::Directory},
                                         {"zzdir/zz", "a file", TestZipEntry::File}}));
        QVERIFY(write_test_file(data + "/zzdir/zz/inside.txt", "a folder in the data folder"));
    }

    // The current data differs from the archive's: a certificate and stock rows after the initial ones.
    QVERIFY(program.open_shared_connection());
    Database& db = program.context->shared_connection;
    QVERIFY(insert_sample_data(db, QStringLiteral("当前"), 7));
    QVERIFY(write_test_file(data + "/extra.txt", "current extra"));
    const QMap<QString, QByteArray> before = folder_snapshot(data);
    const QStringList rows_before = data_picture(db);
    // Proves that the file on disk already differs from the archive's database; if they were
    // equal, a wrong replacement would go unnoticed.
    QVERIFY(read_test_file(program.paths().database_file()) != initial_database);

    QString error;
    // The "missing" row has no branch above; it simply names a file that was never written.
    QVERIFY(!run_restore(*program.context, kind == "missing" ? work.filePath("missing.zip") : archive, &error));
    QVERIFY(!error.isEmpty());
    // An error with this text means that undoing the restore failed as well, which the check for a
    // non-empty error alone would let pass.
    QVERIFY2(!error.contains("could not be put back"), qPrintable(error));

    QCOMPARE(snapshot_difference(before, folder_snapshot(data)), QString());
    QVERIFY(db.is_open());
    QCOMPARE(data_picture(db), rows_before);

    // The operator's way: the dialog says "数据恢复失败！" and again nothing has changed.
    RestoreDialog dialog(*program.context);
    dialog.show();
    // Runs the same archive a second time through the dialog, which also shows that the first
    // failure left nothing behind that disturbs another attempt.
    dialog.archive_box()->setText(kind == "missing" ? work.filePath("missing.zip") : archive);
    // `findChild` compares the whole object name, so the two spaces in it must be kept.
    dialog.findChild<QPushButton*>(QStringLiteral("恢  复"))->click();
    QCOMPARE(program.platform.messages.texts(), QStringList{QStringLiteral("数据恢复失败！")});
    QVERIFY(!dialog.restored());
    QCOMPARE(snapshot_difference(before, folder_snapshot(data)), QString());
    QVERIFY(db.is_open());
    QCOMPARE(data_picture(db), rows_before);

    // Comes after the last comparison because it changes the data; it shows that the connection
    // still accepts writes after two failed restores.
    QVERIFY(db.execute(QStringLiteral("INSERT INTO 客户 (纳税人名称) VALUES ('之后')")));
    // These are the places where the "../" and absolute entries could have landed: the temporary
    // folder, the absolute path and the program's own folder.
    QVERIFY(!QFileInfo::exists(escaped_relative));
    QVERIFY(!QFileInfo::exists(escaped_absolute));
    QVERIFY(!QFileInfo::exists(program.folder.filePath(QString::fromLatin1(escape_name))));
}

// Creates the application object that the dialog and the timer need.
QTEST_MAIN(TestBackupRestore)
#include "test_backup_restore.moc"
