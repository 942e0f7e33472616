/*
 * Runs backups and restores on a temporary copy of the program's folder and demands that each one
 * either succeeds whole or changes nothing. Every test but the one for archive names builds its
 * own TestProgram, so no state passes between tests. The usual path is to take a byte snapshot of
 * the data folder and a picture of the database rows, run run_backup or run_restore, and compare
 * both again. Tests that need a shared connection must open it before they insert or count rows
 * through it. The fault tests arm fault_injection around the call under test, then also check that
 * no working folder is left or that the next start repairs what is.
 */
#include "maintenance/backup_restore.h"
#include "maintenance/restore_dialog.h"

#include "backup_helpers.h"
#include "fault_injection.h"
#include "fixture.h"
#include "platform/zip_archive.h"

#include <QtTest>

#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/stat.h>

#include <memory>

namespace {

// The expected archive names below spell this day out as 2026-12-21, and the "name taken" row
// builds its folder name from it. It therefore has to stay equal to the day of the fixture's fake
// clock, or that row would no longer block the backup.
const QDate backup_day(2026, 12, 21);

// A certificate of two lines, two receipt forms (one used by it) and a common taxpayer.
bool insert_sample_data(Database& db, const QString& taxpayer, int voucher)
{
    // Receipt numbers are padded to eight digits: voucher 1 gives "00000001" for the used form and
    // "00000002" for the unused one. Calls with the neighbouring vouchers 1 and 2 both insert form
    // "00000002", so the table has to accept a repeated number.
    const QString receipt = QStringLiteral("%1").arg(voucher, 8, 10, QChar(u'0'));
    // Once a statement fails, the && keeps the later ones from running. There is no transaction
    // here, so rows inserted before the failure stay.
    bool ok = true;
    for (int line = 1; line <= 2; ++line) {
        // Each line carries its own 100.00 and repeats the total of the certificate, 200.00. The
        // two lines share voucher and receipt number and differ in line number and tax.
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

// Returns the first cell as text. A failed query gives a marker instead of a number, so a
// comparison with an expected count fails and shows the reason.
QString count_of(Database& db, const QString& sql, const QVariantList& parameters = {})
{
    const auto result = db.query(sql, parameters);
    return result ? result->text(0, 0) : QStringLiteral("<query failed>");
}

// What the shared connection shows of the data: rows per table and the taxpayers' names.
QStringList data_picture(Database& db)
{
    QStringList picture;
    for (const QString& table : {QStringLiteral("通用完税证_二手车"), QStringLiteral("票证管理表"), QStringLiteral("客户"),
                                 QStringLiteral("操作员"), QStringLiteral("税种品目税率表")})
        picture << table + u'=' + count_of(db, QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table));
    // The names catch what the counts cannot: an UPDATE that renames a taxpayer leaves each count
    // as it was. Ordering by ID keeps two pictures of the same rows equal.
    const auto names = db.query(QStringLiteral("SELECT 纳税人名称 FROM 客户 ORDER BY ID"));
    // A failed query adds no names, because the condition tests the result before it asks for the
    // row count.
    for (int row = 0; names && row < names->row_count(); ++row)
        picture << names->text(row, 0);
    return picture;
}

// The same seed yields the same bytes in each run, so a failure can be repeated. The array may
// start uninitialized because the loop overwrites each byte with a value from 0 to 255.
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
    // Each call for the same folder uses the same file name, so the file of an earlier call has to
    // go before a new database is created.
    const QString file = folder + QStringLiteral("/made.mdb");
    QFile::remove(file);
    Database db;
    // An empty result stands for a failed creation; the callers check for it before they pack the
    // bytes into an archive.
    if (!db.create(file, password))
        return QByteArray();
    for (const QString& table : tables)
        db.execute(QStringLiteral("CREATE TABLE \"%1\" (x TEXT)").arg(table));
    // The connection is closed before the file is read, so the bytes are those of a finished
    // database that nothing holds open.
    db.close();
    return read_test_file(file);
}

// The journal of an unfinished transaction of the program's database, as a crash would leave it: the
// transaction writes more pages than its cache holds, so the journal is synced and holds the pages it
// would roll back. The transaction itself is rolled back afterwards.
QByteArray hot_journal(const TestProgram& program)
{
    // This is a connection of its own, so the small cache and the open transaction do not touch
    // the shared connection.
    const auto db = program.open_database();
    if (!db || !db->execute(QStringLiteral("PRAGMA cache_size = 2")) || !db->begin())
        return QByteArray();
    for (int i = 0; i < 200; ++i)
        db->execute(QStringLiteral("INSERT INTO 客户 (纳税人名称, 地址) VALUES (?, ?)"),
                    {QStringLiteral("未完成%1").arg(i), QString(200, u'x')});
    // The journal has to be read while the transaction is open, since the rollback below ends its
    // use and the file may then be gone.
    const QByteArray journal = read_test_file(program.paths().database_file() + QStringLiteral("-journal"));
    db->rollback();
    // The marker of an unreadable file is turned into an empty array, so the caller needs to test
    // for one kind of failure.
    return journal.startsWith("<unreadable>") ? QByteArray() : journal;
}

// Makes the database at least `bytes` long with taxpayers of long addresses, so copies and archives take
// several writes.
bool grow_database(Database& db, qint64 bytes)
{
    // The file grows on disk as batches are committed, so its size is checked between batches of
    // 50 rows. The counter moves on by 50 as well: the first batch holds rows 0 to 49, the second
    // 50 to 99, each batch with about 25,000 characters of addresses.
    for (int i = 0; QFileInfo(db.file()).size() < bytes; i += 50) {
        if (!db.begin())
            return false;
        for (int j = i; j < i + 50; ++j) {
            if (!db.execute(QStringLiteral("INSERT INTO 客户 (纳税人名称, 地址) VALUES (?, ?)"),
                            {QStringLiteral("填充%1").arg(j), QString(500, QChar(u'a' + j % 26))})) {
                // Without the rollback the caller's connection would stay inside the transaction,
                // and later work on it would fail or remain uncommitted.
                db.rollback();
                return false;
            }
        }
        if (!db.commit())
            return false;
    }
    return true;
}

// A backup by the program's context, for the unit "单位" on the fake clock's day.
bool backup_now(TestProgram& program, const QString& folder, QString* archive = nullptr, QString* error = nullptr)
{
    // The unit name goes into the archive's name, so repeated calls with the same folder aim at
    // one file, "单位_2026-12-21.zip", and the later backup replaces the earlier.
    program.context->state.unit_name = QStringLiteral("单位");
    return run_backup(*program.context, folder, archive, error);
}

// The mask drops the file type and keeps the permission bits. A path that cannot be examined gives
// 0, which matches none of the modes the tests expect.
mode_t mode_of(const QString& path)
{
    struct stat info;
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// Hidden entries are included because working folders and temporary files may begin with a dot;
// without the flag a leftover would go unnoticed.
QStringList entries_in(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// The files an archive unpacks to, as folder_snapshot shows them.
QMap<QString, QByteArray> archive_snapshot(const QString& archive)
{
    QTemporaryDir folder;
    // An archive that does not unpack gives one marker entry, so comparing it with a data folder
    // reports a difference instead of an empty match.
    if (!zip_extract_safely(archive, folder.path()))
        return {{"<archive does not unpack>", QByteArray()}};
    return folder_snapshot(folder.path());
}

} // namespace

// Qt Test runs the private slots in turn. A slot whose name ends in _data fills a table, and the
// slot of the same name without the ending then runs once for each row. The class has no fields,
// so whatever a test needs is built inside it.
class TestBackupRestore : public QObject {
    Q_OBJECT

private slots:
    void archiveName_data();
    void archiveName();
    void backupAndRestoreRoundTrip();
    void olderArchivesRestore();
    void restoreWithoutConnection();
    void modesOfWrittenFiles();
    void longWorkLetsEventsThrough();
    void backupFailures_data();
    void backupFailures();
    void restoreFailures_data();
    void restoreFailures();
    void backupUnderFaults();
    void restoreUnderFaults();
    void readOnlyReopenIsAFailedRestore();
    void restoreWhereFoldersCannotBeExchanged();
    void aDataFolderThatCannotBePutBackWaitsForTheNextStart();
    void leftoversAreRemovedAtStart();
};

// Pairs unit names with the archive names they must give. A forbidden character becomes one
// underscore, the date and extension are appended, and an overlong unit name is cut by its UTF-8
// length, never inside a character.
void TestBackupRestore::archiveName_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("expected");

    QTest::newRow("plain") << QStringLiteral("示范二手车交易市场") << QStringLiteral("示范二手车交易市场_2026-12-21.zip");
    QTest::newRow("slash") << QStringLiteral("城东/城西") << QStringLiteral("城东_城西_2026-12-21.zip");
    QTest::newRow("colon") << QStringLiteral("代征点:一") << QStringLiteral("代征点_一_2026-12-21.zip");
    QTest::newRow("every forbidden character") << QStringLiteral("a/b\\c:d*e?f\"g<h>i|j")
                                               << QStringLiteral("a_b_c_d_e_f_g_h_i_j_2026-12-21.zip");
    // Tab, line feed and 0x7f each become an underscore. The last one stands directly before the
    // underscore of the date, hence the two in a row.
    QTest::newRow("control characters") << QStringLiteral("A\tB\nC\x7f") << QStringLiteral("A_B_C__2026-12-21.zip");
    // The dots may stay: with the date behind them the result is an ordinary file name and no
    // longer means the parent folder.
    QTest::newRow("only dots") << QStringLiteral("..") << QStringLiteral(".._2026-12-21.zip");
    QTest::newRow("empty") << QString() << QStringLiteral("_2026-12-21.zip");
    // 3 bytes per character: 80 of them and the 15 bytes of "_2026-12-21.zip" fill 255 bytes.
    QTest::newRow("too long for a file name") << QString(100, QChar(0x7a0e))
                                              << QString(80, QChar(0x7a0e)) + QStringLiteral("_2026-12-21.zip");
    // The cut must fall between characters. Of the 240 bytes left for the unit, 78 characters take
    // 234 and the first 4-byte character brings them to 238. The second would need 242, so it is
    // dropped whole and two bytes stay unused.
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
    // Opening fails if a slash is left in the name, because the folder before it does not exist,
    // and also if the name is longer than the file system allows.
    QFile file(folder.filePath(name));
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(file.errorString()));
    // The hidden flag is needed for the row of dots, whose file name begins with one. An exact
    // match of the list also shows that the name was not altered on its way to the disk.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});
}

// Between backup and restore one file is changed, one deleted and one added, and rows are deleted,
// inserted and renamed. The restore then has to bring back the first two, keep the third and
// return the rows to their former picture.
void TestBackupRestore::backupAndRestoreRoundTrip()
{
    TestProgram program;
    QVERIFY(program.valid());
    QVERIFY(program.open_shared_connection());
    // A reference to the context's own connection, so the checks after the restore see the state
    // in which the restore leaves it.
    Database& db = program.context->shared_connection;
    QVERIFY(insert_sample_data(db, QStringLiteral("张三"), 1));
    QVERIFY(insert_sample_data(db, QStringLiteral("李四"), 2));
    const QString data = program.paths().data_folder();
    QVERIFY(write_test_file(data + "/extra.txt", "extra file"));
    QVERIFY(write_test_file(data + "/sub/note.bin", random_bytes(5000, 11)));
    QVERIFY(write_test_file(data + "/.hidden", "dot file"));
    // A dot file such as .hidden belongs in the backup, but a folder whose name begins with a dot
    // does not. Both are present so that the two rules cannot be confused.
    QVERIFY(write_test_file(data + "/.cache/skip.txt", "not backed up"));
    // The name of an existing file followed by a dot and six characters marks a leftover. The
    // backup has to skip it and the restore has to drop it.
    QVERIFY(write_test_file(data + "/date.mdb.Ab12Cd", "left by an interrupted write"));
    const QMap<QString, QByteArray> before = folder_snapshot(data);
    const QStringList rows_before = data_picture(db);

    QTemporaryDir target;
    QString archive, error;
    // Both the slash and the colon have to turn into underscores in the archive's name; a slash
    // left in place would point to another folder.
    program.context->state.unit_name = QStringLiteral("城东/代征:点");
    QVERIFY2(run_backup(*program.context, target.path(), &archive, &error), qPrintable(error));
    QCOMPARE(archive, target.filePath(QStringLiteral("城东_代征_点_2026-12-21.zip")));
    // Only the archive is left in the target folder: no staging folder, no temporary file.
    QCOMPARE(entries_in(target.path()), QStringList{QFileInfo(archive).fileName()});
    const auto entries = zip_list_entries(archive);
    QVERIFY(entries);
    QStringList names;
    for (const ZipEntry& entry : *entries) {
        names << entry.name;
        // The encrypted database is stored as it is; other files are deflated.
        QCOMPARE(entry.is_stored, entry.name == "date.mdb" || entry.is_directory);
    }
    // The order of the entries is not what this comparison is about, so the names are sorted
    // first.
    names.sort();
    QCOMPARE(names, (QStringList{".hidden", "date.mdb", "extra.txt", "sub/", "sub/note.bin"}));
    QMap<QString, QByteArray> backed_up = before;
    // Folders have entries of their own in a snapshot, with a slash at the end, so the folder is
    // removed as well as the file in it.
    backed_up.remove(".cache/");
    backed_up.remove(".cache/skip.txt");
    backed_up.remove("date.mdb.Ab12Cd");
    QCOMPARE(snapshot_difference(backed_up, archive_snapshot(archive)), QString());

    // The office works on: certificates and stock change, files change, a file is added.
    QVERIFY(db.execute(QStringLiteral("DELETE FROM 通用完税证_二手车 WHERE 凭证号 = 1")));
    QVERIFY(insert_sample_data(db, QStringLiteral("王五"), 3));
    QVERIFY(db.execute(QStringLiteral("UPDATE 客户 SET 纳税人名称 = '改名' WHERE 纳税人名称 = '张三'")));
    // Proves that the changes show in the picture. Otherwise its equality after the restore would
    // say nothing.
    QVERIFY(data_picture(db) != rows_before);
    QVERIFY(write_test_file(data + "/extra.txt", "changed"));
    QVERIFY(QFile::remove(data + "/sub/note.bin"));
    QVERIFY(write_test_file(data + "/later.txt", "written after the backup"));
    // A hot journal left by the former database must not be rolled back into the restored one.
    const QByteArray journal = hot_journal(program);
    // An empty array means the helper could not produce a journal, and the check for a leftover
    // journal would then pass without testing it.
    QVERIFY(!journal.isEmpty());
    // The helper has already rolled back its own transaction, so its copy is put in place by hand.
    // SQLite looks for a journal under this name beside the database when it opens it.
    QVERIFY(write_test_file(data + "/date.mdb-journal", journal));

    QVERIFY2(run_restore(*program.context, archive, &error), qPrintable(error));

    // The archive's files replace those of the same name; files the archive lacks stay, but the former
    // database's journal and the leftover of an interrupted write.
    QMap<QString, QByteArray> expected = before;
    // Starting from the earlier snapshot covers several rules at once: the changed and deleted
    // files must be back, .cache must have survived although the archive lacks it, and the journal
    // must be gone because the snapshot never held it.
    expected.insert("later.txt", "written after the backup");
    expected.remove("date.mdb.Ab12Cd");
    QCOMPARE(snapshot_difference(expected, folder_snapshot(data)), QString());
    QCOMPARE(restore_work_folders(program.folder.path()), QStringList());
    QVERIFY(db.is_open());
    QCOMPARE(data_picture(db), rows_before);
    QCOMPARE(store_problem(program), QString());
}

void TestBackupRestore::olderArchivesRestore()
{
    // Archives written before the database was stored as it is deflate every entry.
    TestProgram program;
    QVERIFY(program.valid());
    // The bytes are read before the certificate is inserted, so the archive holds the database in
    // its initial state.
    const QByteArray initial = read_test_file(program.paths().database_file());
    QTemporaryDir work;
    const QString archive = work.filePath("old.zip");
    QVERIFY(write_test_zip(archive, {{"date.mdb", initial}, {"extra.txt", "from the old archive"}}));
    // Makes sure that the test archive really deflates the database, since a stored entry would
    // not exercise the older form.
    QVERIFY(!zip_list_entries(archive)->first().is_stored);
    QVERIFY(program.open_shared_connection());
    // This certificate is absent from the archive. The count of 0 after the restore therefore
    // shows that the database was replaced and that the shared connection reads the new one.
    QVERIFY(insert_sample_data(program.context->shared_connection, QStringLiteral("当前"), 5));

    QString error;
    QVERIFY2(run_restore(*program.context, archive, &error), qPrintable(error));
    QCOMPARE(read_test_file(program.paths().data_folder() + "/extra.txt"), QByteArray("from the old archive"));
    QCOMPARE(count_of(program.context->shared_connection, QStringLiteral("SELECT count(*) FROM 通用完税证_二手车")),
             QStringLiteral("0"));
    QCOMPARE(store_problem(program), QString());
}

// Restores twice with no data folder present, first from a file that is no archive and then from a
// good backup. The first attempt must not leave a half-made data folder behind, and the second
// must succeed without a former folder to swap with.
void TestBackupRestore::restoreWithoutConnection()
{
    TestProgram program;
    QVERIFY(program.valid());
    const QString data = program.paths().data_folder();
    QTemporaryDir target;
    QString archive, error;
    // The test has opened no shared connection up to here, so the backup has to reach the database
    // without one.
    QVERIFY2(backup_now(program, target.path(), &archive, &error), qPrintable(error));
    const QMap<QString, QByteArray> backed_up = folder_snapshot(data);

    // The connection failed at start (here: the data folder is gone); a failed restore leaves it closed...
    QVERIFY(QDir(data).removeRecursively());
    QVERIFY(write_test_file(target.filePath("bad.zip"), "no archive"));
    QVERIFY(!run_restore(*program.context, target.filePath("bad.zip")));
    QVERIFY(!program.context->shared_connection.is_open());
    QVERIFY(!QFileInfo::exists(data));

    // ...and a good one brings the data folder back and opens the connection on it.
    QVERIFY2(run_restore(*program.context, archive, &error), qPrintable(error));
    QCOMPARE(snapshot_difference(backed_up, folder_snapshot(data)), QString());
    QVERIFY(program.context->shared_connection.is_open());
    // Reads a row through the reopened connection, which shows more than that it is open: the
    // restored database can be decrypted and queried.
    QCOMPARE(count_of(program.context->shared_connection, QStringLiteral("SELECT count(*) FROM 单位信息")),
             QStringLiteral("1"));
    QCOMPARE(restore_work_folders(program.folder.path()), QStringList());
}

void TestBackupRestore::modesOfWrittenFiles()
{
    // A file the program creates gets 0666 less the umask; a file it replaces keeps its mode.
    TestProgram program;
    QVERIFY(program.valid());
    QVERIFY(program.open_shared_connection());
    const QString data = program.paths().data_folder();
    QTemporaryDir target;
    // The umask belongs to the whole process, so the old value is kept and put back. With 027 a
    // new file gets 0666 without group write and without any right for others, which is 0640.
    const mode_t mask = ::umask(027);
    QString archive, error;
    // The outcomes of the backups and the restore are kept in variables and checked after the
    // umask is back, because a failed check returns from the test at once.
    const bool first = backup_now(program, target.path(), &archive, &error);
    // The mode 0604 differs from the 0640 a new file would get, so the later comparison can tell
    // whether the second backup kept the mode of the file it replaced.
    QVERIFY(::chmod(QFile::encodeName(archive).constData(), 0604) == 0);
    const bool second = backup_now(program, target.path(), &archive, &error);
    QTemporaryDir work;
    const QString restore_archive = work.filePath("a.zip");
    const QByteArray initial = read_test_file(program.paths().database_file());
    QVERIFY(write_test_zip(restore_archive, {{"date.mdb", initial}, {"new.txt", "new"}}));
    // The same distinction for the restore: 0620 can only come from the file being replaced, while
    // new.txt has no predecessor and must get 0640.
    QVERIFY(::chmod(QFile::encodeName(program.paths().database_file()).constData(), 0620) == 0);
    const bool restored = run_restore(*program.context, restore_archive, &error);
    ::umask(mask);

    QVERIFY(first && second && restored);
    QCOMPARE(mode_of(archive), mode_t(0604));
    QCOMPARE(mode_of(program.paths().database_file()), mode_t(0620));
    QCOMPARE(mode_of(data + "/new.txt"), mode_t(0640));
    // With the old archive gone the name is new again, so the third backup must fall back to 0640
    // instead of the earlier 0604.
    QVERIFY(QFile::remove(archive));
    ::umask(027);
    const bool third = backup_now(program, target.path(), &archive, &error);
    ::umask(mask);
    QVERIFY(third);
    QCOMPARE(mode_of(archive), mode_t(0640));
}

void TestBackupRestore::longWorkLetsEventsThrough()
{
    TestProgram program;
    QVERIFY(program.valid());
    QVERIFY(program.open_shared_connection());
    // One MiB makes the copying and packing take many steps. A tiny database could be finished
    // before events had a chance to be processed more than once.
    QVERIFY(grow_database(program.context->shared_connection, 1 << 20));
    QTemporaryDir target;

    // A zero-interval timer fires once each time pending events are processed.
    int processed = 0;
    QTimer timer;
    timer.setInterval(0);
    connect(&timer, &QTimer::timeout, [&processed] { ++processed; });
    timer.start();
    QString archive;
    // No event loop runs in this test, so the timer can fire only when the backup itself processes
    // events. The same holds for the restore below.
    QVERIFY(backup_now(program, target.path(), &archive));
    // Splits the count between the two operations: with 5 after the backup and 12 at the end, the
    // restore accounts for 7. Each share has to reach the minimum by itself.
    const int during_backup = processed;
    QVERIFY(run_restore(*program.context, archive));
    timer.stop();
    QVERIFY2(during_backup >= 3, qPrintable(QString::number(during_backup)));
    QVERIFY2(processed - during_backup >= 3, qPrintable(QString::number(processed - during_backup)));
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
    QTest::newRow("inside the data folder through a link") << "link";
    QTest::newRow("archive name taken by a folder") << "name taken";
    QTest::newRow("data folder without a database") << "no database";
    QTest::newRow("database locked by another writer") << "locked";
}

// Each row sets up one obstacle and leaves the rest in order, so the refusal can be traced to it.
// The backup must then fail with a message and leave both the data folder and the target as they
// were.
void TestBackupRestore::backupFailures()
{
    QFETCH(QString, kind);

    TestProgram program;
    QVERIFY(program.valid());
    const QString data = program.paths().data_folder();
    // Creates the sub-folder that the rows "inside" and "link" use as their target.
    QVERIFY(write_test_file(data + "/sub/x.txt", "x"));
    QTemporaryDir work;
    QString target = work.filePath("target");
    QVERIFY(QDir().mkpath(target));
    // Declared outside the branches so that the other writer's transaction stays open while the
    // backup runs. It stays null in the other rows.
    std::unique_ptr<Database> writer;

    if (kind == "missing") {
        // The path is never created, and the comparison at the end also checks that the backup did
        // not create it.
        target = work.filePath("missing");
    } else if (kind == "file") {
        target = work.filePath("a file");
        QVERIFY(write_test_file(target, "x"));
    } else if (kind == "read-only") {
        QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::ExeOwner));
        // Root can write in spite of the permissions. The probe finds that out, and the row is
        // then skipped, as the backup would succeed.
        QFile probe(target + "/probe");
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
        // The link's own path lies outside the data folder, so a comparison of the plain paths
        // would let it through. The backup has to resolve the link to see where the archive would
        // land.
        target = work.filePath("link");
        QVERIFY(QFile::link(data + "/sub", target));
    } else if (kind == "name taken") {
        // The name is built from the same unit and day that the backup uses. A folder under that
        // name keeps the finished archive from being put there.
        QVERIFY(QDir().mkpath(target + u'/' + backup_archive_name(QStringLiteral("单位"), backup_day)));
    } else if (kind == "no database") {
        QVERIFY(QFile::remove(program.paths().database_file()));
    } else if (kind == "locked") {
        // Another program holds a write transaction: the backup cannot hold the database still.
        writer = program.open_database();
        // The transaction has to begin and write before the backup starts, since that is what
        // gives the other connection its lock.
        QVERIFY(writer && writer->begin());
        QVERIFY(writer->execute(QStringLiteral("INSERT INTO 客户 (纳税人名称) VALUES ('未提交')")));
    }
    // Taken after the obstacle is in place, so that a removed database or an added file counts as
    // the starting state.
    QMap<QString, QByteArray> data_before = folder_snapshot(data);
    data_before.remove("date.mdb-journal"); // the other writer's, gone with its rollback
    const QMap<QString, QByteArray> target_before = kind == "proc" ? QMap<QString, QByteArray>()
                                                                     : folder_snapshot(target);

    QString error;
    QVERIFY(!backup_now(program, target, nullptr, &error));
    QVERIFY(!error.isEmpty());
    // The rollback comes before the comparison because it clears away the writer's journal, which
    // the expected snapshot has already dropped.
    if (writer)
        writer->rollback();
    QCOMPARE(snapshot_difference(data_before, folder_snapshot(data)), QString());
    // No partial archive and no staging folder are left behind.
    if (kind != "proc")
        QCOMPARE(snapshot_difference(target_before, folder_snapshot(target)), QString());
    // Undoes the read-only row. The path is built anew because the variable for the target may
    // point elsewhere by now, for example to /proc.
    QFile::setPermissions(work.filePath("target"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void TestBackupRestore::restoreFailures_data()
{
    QTest::addColumn<QString>("kind");

    QTest::newRow("archive missing") << "missing";
    QTest::newRow("not a ZIP file") << "not zip";
    QTest::newRow("entry with ../") << "parent";
    QTest::newRow("absolute entry") << "absolute";
    QTest::newRow("link entry") << "symlink";
    QTest::newRow("file in a folder the archive does not hold") << "stranger";
    QTest::newRow("folder whose name begins with a dot") << "dot folder";
    QTest::newRow("two names for one file") << "case twins";
    QTest::newRow("no date.mdb") << "no database";
    QTest::newRow("date.mdb only in a sub-folder") << "nested database";
    QTest::newRow("DATE.MDB in other case") << "other case";
    QTest::newRow("database with another password") << "other password";
    QTest::newRow("date.mdb that is no database") << "garbage";
    QTest::newRow("database without the tables") << "no tables";
    QTest::newRow("truncated archive") << "truncated";
    QTest::newRow("damaged archive") << "damaged";
    QTest::newRow("bomb: 300 MiB of zeros beside the database") << "bomb";
    QTest::newRow("header that says less than the entry holds") << "lying header";
    QTest::newRow("archive's file where the data folder has a folder") << "conflict";
}

// Each row makes one unusable archive, adds newer data to the folder and runs the restore twice,
// directly and through the dialog. After both attempts the files, the rows and the open connection
// must be as before.
void TestBackupRestore::restoreFailures()
{
    QFETCH(QString, kind);

    TestProgram program;
    QVERIFY(program.valid());
    const QString data = program.paths().data_folder();
    QTemporaryDir work;
    // Read before any row is added, so the archives hold a valid database that differs from the
    // current one.
    const QByteArray initial_database = read_test_file(program.paths().database_file());
    const QString archive = work.filePath("archive.zip");
    // Most rows pair this valid database with one bad entry. The archive would pass without that
    // entry, so the failure is due to it.
    const TestZipEntry good_database{"date.mdb", initial_database, TestZipEntry::File};
    // The random part keeps a file of an earlier run or of another process from being taken for an
    // entry that escaped.
    const QByteArray escape_name = "velmora-restore-escape-" + QByteArray::number(QRandomGenerator::global()->generate());
    const QString escaped_relative = QDir::temp().filePath(QString::fromLatin1(escape_name));
    const QString escaped_absolute = QStringLiteral("/tmp/") + QString::fromLatin1(escape_name) + "-abs";

    if (kind == "not zip") {
        QVERIFY(write_test_file(archive, "PK but not really an archive"));
    } else if (kind == "parent") {
        QVERIFY(write_test_zip(archive, {good_database, {"../" + escape_name, "x", TestZipEntry::File}}));
    } else if (kind == "absolute") {
        QVERIFY(write_test_zip(archive, {good_database, {QFile::encodeName(escaped_absolute), "x", TestZipEntry::File}}));
    } else if (kind == "symlink") {
        QVERIFY(write_test_zip(archive, {good_database, {"extra.txt", "/etc/passwd", TestZipEntry::Symlink}}));
    } else if (kind == "stranger") {
        // A backup writes every folder's entry before the folder's files.
        QVERIFY(write_test_zip(archive, {good_database, {"pz/other.exe", "MZ", TestZipEntry::File}}));
    } else if (kind == "dot folder") {
        // The folder's own entry comes first, unlike in the row before, so the leading dot is what
        // remains to refuse.
        QVERIFY(write_test_zip(archive, {good_database, {".git/", "", TestZipEntry::Directory},
                                         {".git/config", "x", TestZipEntry::File}}));
    } else if (kind == "case twins") {
        QVERIFY(write_test_zip(archive, {good_database, {"extra.txt", "a", TestZipEntry::File},
                                         {"Extra.TXT", "b", TestZipEntry::File}}));
    } else if (kind == "no database") {
        QVERIFY(write_test_zip(archive, {{"extra.txt", "x", TestZipEntry::File}}));
    } else if (kind == "nested database") {
        // The sub-folder is properly listed and the database is valid; its place in the archive is
        // the one thing wrong.
        QVERIFY(write_test_zip(archive, {{"sub/", "", TestZipEntry::Directory},
                                         {"sub/date.mdb", initial_database, TestZipEntry::File}}));
    } else if (kind == "other case") {
        QVERIFY(write_test_zip(archive, {{"DATE.MDB", initial_database, TestZipEntry::File}}));
    } else if (kind == "other password") {
        // Both tables are present, which leaves the password as the reason for the refusal. The
        // row "no tables" is the reverse: the right password, but one of these tables is absent.
        const QByteArray other = database_bytes(work.path(), "another", {"通用完税证_二手车", "操作员"});
        QVERIFY(!other.isEmpty());
        QVERIFY(write_test_zip(archive, {{"date.mdb", other, TestZipEntry::File}}));
    } else if (kind == "garbage") {
        QVERIFY(write_test_zip(archive, {{"date.mdb", random_bytes(8192, 17), TestZipEntry::File}}));
    } else if (kind == "no tables") {
        const QByteArray bare = database_bytes(work.path(), TestProgram::password, {"操作员"});
        QVERIFY(!bare.isEmpty());
        QVERIFY(write_test_zip(archive, {{"date.mdb", bare, TestZipEntry::File}}));
    } else if (kind == "truncated" || kind == "damaged") {
        QString made;
        // A genuine backup is the starting point, taken while the data are still in their initial
        // state, and is then spoiled. This makes the damage the reason for the failure.
        QVERIFY(backup_now(program, work.path(), &made));
        QVERIFY(QFile::rename(made, archive));
        QFile file(archive);
        if (kind == "truncated") {
            // A ZIP file keeps its directory at the end, so half a file has lost the list of its
            // entries.
            QVERIFY(file.resize(file.size() / 2));
        } else {
            QVERIFY(file.open(QIODevice::ReadWrite));
            QByteArray bytes = file.readAll();
            // Inverting a byte changes it whatever its value was, and the file keeps its length.
            // In an archive of 30,000 bytes, bytes 10,000 to 10,063 would be inverted.
            for (qsizetype i = bytes.size() / 3; i < bytes.size() / 3 + 64; ++i)
                bytes[i] = char(~bytes[i]);
            QVERIFY(file.seek(0));
            QCOMPARE(file.write(bytes), bytes.size());
        }
    } else if (kind == "bomb" || kind == "lying header") {
        // The zeros amount to 314,572,800 bytes but deflate to a small fraction, so the size of
        // the archive gives no hint of what it unpacks to.
        QVERIFY(write_test_zip(archive, {good_database, {"zeros.bin", QByteArray(300 << 20, '\0'), TestZipEntry::File}}));
        if (kind == "lying header")
            QVERIFY(set_declared_size(archive, "zeros.bin", 4096));
    } else if (kind == "conflict") {
        // "zzdir/zz" is a file in the archive and a folder in the data folder.
        QVERIFY(write_test_zip(archive, {good_database,
                                         {"new.txt", "added by the archive", TestZipEntry::File},
                                         {"zzdir/", "", TestZipEntry::Directory},
                                         {"zzdir/zz", "a file", TestZipEntry::File}}));
        // The database and new.txt could be restored without trouble. The comparison below
        // therefore also proves that a conflict in a later entry takes back the earlier ones.
        QVERIFY(write_test_file(data + "/zzdir/zz/inside.txt", "a folder in the data folder"));
    }

    // The current data differs from the archive's: a certificate and stock rows after the initial ones.
    QVERIFY(program.open_shared_connection());
    Database& db = program.context->shared_connection;
    QVERIFY(insert_sample_data(db, QStringLiteral("当前"), 7));
    QVERIFY(write_test_file(data + "/extra.txt", "current extra"));
    const QMap<QString, QByteArray> before = folder_snapshot(data);
    const QStringList rows_before = data_picture(db);
    // If the current database equalled the one in the archive, a restore that wrongly went through
    // would be hard to tell from one that changed nothing.
    QVERIFY(read_test_file(program.paths().database_file()) != initial_database);

    QString error;
    QVERIFY(!run_restore(*program.context, kind == "missing" ? work.filePath("missing.zip") : archive, &error));
    QVERIFY(!error.isEmpty());
    // This wording belongs to failures in which the former data folder did not return. None of
    // these rows may end that way.
    QVERIFY2(!error.contains("could not be put back"), qPrintable(error));

    QCOMPARE(snapshot_difference(before, folder_snapshot(data)), QString());
    QVERIFY(db.is_open());
    QCOMPARE(data_picture(db), rows_before);
    QCOMPARE(restore_work_folders(program.folder.path()), QStringList());

    // The operator's way: the dialog says "数据恢复失败！" and again nothing has changed.
    RestoreDialog dialog(*program.context);
    dialog.show();
    dialog.archive_box()->setText(kind == "missing" ? work.filePath("missing.zip") : archive);
    // findChild looks for the object name, so the two spaces in it matter. The click runs the
    // restore before it returns, and the next lines can check the outcome at once.
    dialog.findChild<QPushButton*>(QStringLiteral("恢  复"))->click();
    QCOMPARE(program.platform.messages.texts(), QStringList{QStringLiteral("数据恢复失败！")});
    QVERIFY(!dialog.restored());
    QCOMPARE(snapshot_difference(before, folder_snapshot(data)), QString());
    QVERIFY(db.is_open());
    QCOMPARE(data_picture(db), rows_before);

    // Comes after the comparisons because this check also tries to save a certificate, which may
    // change the database.
    QCOMPARE(store_problem(program), QString());
    // The three places are the system's temporary folder, the absolute path named in the entry and
    // the program's folder. An entry that got out of the working folder would show up in one of
    // them.
    QVERIFY(!QFileInfo::exists(escaped_relative));
    QVERIFY(!QFileInfo::exists(escaped_absolute));
    QVERIFY(!QFileInfo::exists(program.folder.filePath(QString::fromLatin1(escape_name))));
}

void TestBackupRestore::backupUnderFaults()
{
    // A full disk or one failed call at every write, sync, rename and open of the backup, in the program's
    // and the target's folders: the backup either reports a failure and leaves nothing in the target, or
    // reports success with an archive that holds the data folder byte for byte. The data stay as they were.
    TestProgram program;
    QVERIFY(program.valid());
    QVERIFY(program.open_shared_connection());
    // 256 KiB + 5 KiB: the database takes more than one write of a chunk.
    QVERIFY(grow_database(program.context->shared_connection, (256 + 5) << 10));
    const QString data = program.paths().data_folder();
    QVERIFY(write_test_file(data + "/sub/notes.txt", QByteArray(20000, 'n')));
    // The target lies inside the program's folder because the sweep injects faults below that one
    // path. A target elsewhere would not be reached by them.
    const QString target = program.folder.filePath("target");
    QVERIFY(QDir().mkpath(target));

    QMap<QString, QByteArray> before;
    QString archive, error;
    bool reported = false;
    int successes = 0;
    // The sweep repeats three steps: the first function sets up the starting state, the second
    // runs the backup with a fault, and the third judges the result. A failed check inside a
    // function leaves that function and not the whole test.
    const int positions = fault_injection::sweep(
        {program.folder.path()},
        [&] {
            for (const QString& name : entries_in(target))
                QFile::remove(target + '/' + name);
            // The snapshot is renewed for each trial, because the store check at the end of the
            // trial before may have saved rows.
            before = folder_snapshot(data);
            archive.clear();
            error.clear();
        },
        [&] { reported = backup_now(program, target, &archive, &error); },
        [&](const fault_injection::Trial& trial) {
            const QString label = trial.label() + ": " + error;
            QCOMPARE(snapshot_difference(before, folder_snapshot(data)), QString());
            if (reported) {
                ++successes;
                // A reported success counts only if the archive is alone in the target and unpacks
                // to the bytes of the data folder.
                QCOMPARE(entries_in(target), QStringList{QFileInfo(archive).fileName()});
                QCOMPARE(snapshot_difference(before, archive_snapshot(archive)), QString());
            } else {
                QVERIFY2(!error.isEmpty(), qPrintable(label));
                QVERIFY2(entries_in(target).isEmpty(), qPrintable(label + " left " + entries_in(target).join(", ")));
            }
            QVERIFY2(store_problem(program).isEmpty(), qPrintable(label));
        });
    // A lower bound on the number of faults tried. If the sweep found no calls to disturb, the
    // checks would not run and the test would pass without meaning.
    QVERIFY2(positions >= 10, qPrintable(QString::number(positions)));
    // Every fault lands in a call whose failure the backup sees.
    QCOMPARE(successes, 0);
}

void TestBackupRestore::restoreUnderFaults()
{
    // A full disk or one failed call at every write, sync, rename and open of the restore: the restore
    // either reports success with the restored data folder whole, or reports a failure with the former data
    // folder byte for byte. No working folder stays; the store passes its integrity check and the next
    // certificate saves.
    TestProgram program;
    QVERIFY(program.valid());
    QVERIFY(program.open_shared_connection());
    Database& db = program.context->shared_connection;
    QVERIFY(grow_database(db, 300 << 10));
    const QString data = program.paths().data_folder();
    QVERIFY(write_test_file(data + "/extra.txt", "backed up"));
    QVERIFY(write_test_file(data + "/sub/new.txt", "only in the archive"));
    const QString archive_folder = program.folder.filePath("archives");
    QVERIFY(QDir().mkpath(archive_folder));
    QString archive;
    QVERIFY(backup_now(program, archive_folder, &archive));
    // The former data folder: more certificates, other files.
    QVERIFY(insert_sample_data(db, QStringLiteral("当前"), 7));
    QVERIFY(QFile::remove(data + "/sub/new.txt"));
    QVERIFY(write_test_file(data + "/extra.txt", "current"));
    QVERIFY(write_test_file(data + "/keep.txt", "only in the data folder"));
    QVERIFY(write_test_file(data + "/.cache/x.txt", "a dot folder of the data folder"));
    // Closed first, so that the snapshot shows the database file as it is when no connection uses
    // it. The trials write this snapshot back under the same condition.
    db.close();
    const QMap<QString, QByteArray> former = folder_snapshot(data);
    QVERIFY(program.open_shared_connection());
    QString error;
    // A restore without faults supplies the reference for success: the archive's files over the
    // former folder, with keep.txt and .cache still there.
    QVERIFY2(run_restore(*program.context, archive, &error), qPrintable(error));
    const QMap<QString, QByteArray> restored = folder_snapshot(data);
    // The two permitted results have to differ, or the trials could not tell a completed restore
    // from one that was undone.
    QVERIFY(snapshot_difference(former, restored) != QString());

    bool reported = false;
    int failures = 0;
    const int positions = fault_injection::sweep(
        {program.folder.path()},
        [&] {
            // The connection is closed before the files are overwritten and opened again
            // afterwards, so it never works on a database whose file was exchanged beneath it.
            db.close();
            QVERIFY(write_snapshot(data, former));
            QVERIFY(program.open_shared_connection());
            error.clear();
        },
        [&] { reported = run_restore(*program.context, archive, &error); },
        [&](const fault_injection::Trial& trial) {
            const QString label = trial.label() + ": " + error;
            const QMap<QString, QByteArray> now = folder_snapshot(data);
            // A success must also leave the shared connection open on the restored database, since
            // the program goes on working with it.
            if (reported) {
                QCOMPARE(snapshot_difference(restored, now), QString());
                QVERIFY2(db.is_open(), qPrintable(label));
            } else {
                ++failures;
                QVERIFY2(!error.isEmpty(), qPrintable(label));
                if (error.contains("could not be put back")) {
                    // Only a full disk from the reopen on keeps the swap back from happening: the restored
                    // folder is then in place whole, and the operator is told the restore failed.
                    QVERIFY2(trial.persistent, qPrintable(label));
                    QCOMPARE(snapshot_difference(restored, now), QString());
                } else {
                    QCOMPARE(snapshot_difference(former, now), QString());
                }
            }
            QVERIFY2(restore_work_folders(program.folder.path()).isEmpty(), qPrintable(label));
            QVERIFY2(store_problem(program).isEmpty(), qPrintable(label + ": " + store_problem(program)));
        });
    QVERIFY2(positions >= 10, qPrintable(QString::number(positions)));
    // Unlike the backup, the restore may get past some faults and still succeed, so the test asks
    // only that the failing branch was reached at least once.
    QVERIFY(failures > 0);
}

void TestBackupRestore::readOnlyReopenIsAFailedRestore()
{
    // The reopen of the restored database cannot open it for writing; SQLite would hand out a read-only
    // handle. The restore reports the failure and puts the former data folder back.
    TestProgram program;
    QVERIFY(program.valid());
    QVERIFY(program.open_shared_connection());
    Database& db = program.context->shared_connection;
    QTemporaryDir target;
    QString archive;
    QVERIFY(backup_now(program, target.path(), &archive));
    // Added after the backup, so the former and the restored database differ and the picture shows
    // which one is in use.
    QVERIFY(insert_sample_data(db, QStringLiteral("当前"), 7));
    const QMap<QString, QByteArray> before = folder_snapshot(program.paths().data_folder());
    const QStringList rows_before = data_picture(db);

    RestoreDialog dialog(*program.context);
    dialog.show();
    dialog.archive_box()->setText(archive);
    {
        // The guard comes before the arming and lives in its own block, so leaving the block ends
        // the fault handling even when a check in it fails.
        const fault_injection::Disarm disarm;
        // Armed after the connection was opened and the backup taken, so neither can use up the
        // fault. The kind restricts it to opens for writing.
        fault_injection::arm({program.paths().database_file(), 1, EIO, false, fault_injection::OpensForWriting});
        dialog.findChild<QPushButton*>(QStringLiteral("恢  复"))->click();
        // Exactly one fault means that the reopen of the restored database was hit and the later
        // reopen of the former one was not.
        QCOMPARE(fault_injection::injected_faults(), 1);
    }
    QCOMPARE(program.platform.messages.texts(), QStringList{QStringLiteral("数据恢复失败！")});
    QVERIFY(!dialog.restored());
    QCOMPARE(snapshot_difference(before, folder_snapshot(program.paths().data_folder())), QString());
    QVERIFY(db.is_open());
    QCOMPARE(data_picture(db), rows_before);
    QCOMPARE(restore_work_folders(program.folder.path()), QStringList());
    QCOMPARE(store_problem(program), QString());
}

void TestBackupRestore::restoreWhereFoldersCannotBeExchanged()
{
    // A file system without an exchange of two names (EINVAL) gets the data folder swapped by renames.
    TestProgram program;
    QVERIFY(program.valid());
    QVERIFY(program.open_shared_connection());
    const QString data = program.paths().data_folder();
    QTemporaryDir target;
    QString archive, error;
    QVERIFY(backup_now(program, target.path(), &archive));
    // The data have not changed since the backup, so this snapshot is also what the archive must
    // restore to.
    const QMap<QString, QByteArray> backed_up = folder_snapshot(data);
    QVERIFY(insert_sample_data(program.context->shared_connection, QStringLiteral("当前"), 7));

    bool restored = false;
    {
        const fault_injection::Disarm disarm;
        // A single fault on the first rename refuses the exchange. The renames of the other method
        // then go through, which the count of 1 below confirms.
        fault_injection::arm({program.folder.path(), 1, EINVAL, false, fault_injection::Renames});
        restored = run_restore(*program.context, archive, &error);
        QCOMPARE(fault_injection::injected_faults(), 1);
    }
    QVERIFY2(restored, qPrintable(error));
    QCOMPARE(snapshot_difference(backed_up, folder_snapshot(data)), QString());
    QCOMPARE(restore_work_folders(program.folder.path()), QStringList());
    QCOMPARE(store_problem(program), QString());
}

void TestBackupRestore::aDataFolderThatCannotBePutBackWaitsForTheNextStart()
{
    // No exchange of two names (EINVAL), and after the data folder is moved aside every rename fails: the
    // restored folder cannot take its place and the data folder cannot go back. It stays in the working
    // folder, and the next start puts it back.
    TestProgram program;
    QVERIFY(program.valid());
    QVERIFY(program.open_shared_connection());
    const QString data = program.paths().data_folder();
    QTemporaryDir target;
    QString archive, error;
    QVERIFY(backup_now(program, target.path(), &archive));
    QVERIFY(insert_sample_data(program.context->shared_connection, QStringLiteral("当前"), 7));
    // The snapshot is taken with the connection closed, because the folder will be compared after
    // the next start has put it back.
    program.context->shared_connection.close();
    const QMap<QString, QByteArray> before = folder_snapshot(data);
    QVERIFY(program.open_shared_connection());

    bool restored = true;
    {
        const fault_injection::Disarm disarm;
        fault_injection::arm({program.folder.path(), 1, EINVAL, true, fault_injection::Renames, 2});
        restored = run_restore(*program.context, archive, &error);
        // The three faults are the refused exchange, the failed move of the restored folder into
        // place and the failed move of the data folder back. Between the first two, the move that
        // sets the data folder aside succeeds.
        QCOMPARE(fault_injection::injected_faults(), 3);
    }
    QVERIFY(!restored);
    // The operator has to learn where the data are, because the data folder is no longer at its
    // usual path.
    QVERIFY2(error.contains("the data folder is left at"), qPrintable(error));
    QVERIFY(!QFileInfo::exists(data));
    // The one working folder that stays holds the data folder. Clearing it away like the working
    // folder of any other failed restore would destroy the data.
    QCOMPARE(restore_work_folders(program.folder.path()).size(), 1);

    // The clean-up puts the data folder back before it removes the working folder, and counts the
    // two together as one leftover.
    QCOMPARE(remove_data_folder_leftovers(program.paths()), 1);
    QCOMPARE(snapshot_difference(before, folder_snapshot(data)), QString());
    QCOMPARE(restore_work_folders(program.folder.path()), QStringList());
    QCOMPARE(store_problem(program), QString());
}

// Lays out what an interrupted restore or write leaves, next to similar names that must survive,
// and checks the clean-up at start. The later parts cover a data folder that was set aside, first
// with a clean-up that works and then with one that fails once.
void TestBackupRestore::leftoversAreRemovedAtStart()
{
    TestProgram program;
    QVERIFY(program.valid());
    const QString data = program.paths().data_folder();
    const QString folder = program.folder.path();
    const QMap<QString, QByteArray> data_before = folder_snapshot(data);
    QTemporaryDir outside;
    QVERIFY(write_test_file(outside.filePath("keep.txt"), "outside"));

    // Killed during a restore: working folders with full copies of the data folder.
    QVERIFY(write_test_file(folder + "/.velmora-restore-a1B2c3/unpacked/date.mdb", "copy"));
    QVERIFY(write_test_file(folder + "/.velmora-restore-Zz9900/unpacked/sub/x.txt", "copy"));
    // Killed during a checked write in the data folder.
    QVERIFY(write_test_file(data + "/date.mdb.Qw3rTy", "part of a database"));
    // The complete file has to exist beside the partial one: that pair is what marks
    // extra.txt.a0b1c2 as a leftover, while notes.txt.a0b1c2 has no such partner and stays.
    QVERIFY(write_test_file(data + "/extra.txt", "extra"));
    QVERIFY(write_test_file(data + "/extra.txt.a0b1c2", "part of extra.txt"));
    // Not the program's leftovers: other names, and a link that must not be followed.
    QVERIFY(write_test_file(folder + "/.velmora-restore-short/x", "not ours"));
    QVERIFY(write_test_file(data + "/notes.txt.a0b1c2", "no notes.txt beside it"));
    // The ending "linked" has six letters like those of real working folders, so the name alone
    // would match. Being a link is what spares it, and the file behind it must survive too.
    QVERIFY(QFile::link(outside.path(), folder + "/.velmora-restore-linked"));

    // Four leftovers: two working folders and the two partial files in the data folder.
    QCOMPARE(remove_data_folder_leftovers(program.paths()), 4);
    QStringList names = entries_in(folder);
    names.sort();
    QCOMPARE(names.filter(".velmora"), (QStringList{".velmora-restore-linked", ".velmora-restore-short"}));
    QMap<QString, QByteArray> expected = data_before;
    expected.insert("extra.txt", "extra");
    expected.insert("notes.txt.a0b1c2", "no notes.txt beside it");
    QCOMPARE(snapshot_difference(expected, folder_snapshot(data)), QString());
    QCOMPARE(read_test_file(outside.filePath("keep.txt")), QByteArray("outside"));

    // Killed between the two renames of a swap by renames: the data folder waits in the working folder.
    QVERIFY(QDir().mkpath(folder + "/.velmora-restore-Mv0ed2/unpacked"));
    // Moves the whole data folder under the name "former" in the working folder, where a swap by
    // renames leaves it if it is cut off halfway.
    QVERIFY(QDir().rename(data, folder + "/.velmora-restore-Mv0ed2/former"));
    // One is counted although two things happen: the data folder goes back and the working folder
    // around it is removed.
    QCOMPARE(remove_data_folder_leftovers(program.paths()), 1);
    QCOMPARE(snapshot_difference(expected, folder_snapshot(data)), QString());
    QCOMPARE(store_problem(program), QString());

    // The data folder cannot be put back this time: its working folder stays for the next start.
    const QMap<QString, QByteArray> aside = folder_snapshot(data);
    QVERIFY(QDir().mkpath(folder + "/.velmora-restore-Kp4x7Q/unpacked"));
    QVERIFY(QDir().rename(data, folder + "/.velmora-restore-Kp4x7Q/former"));
    {
        const fault_injection::Disarm disarm;
        // A single failed rename stops the data folder from going back. The clean-up must then
        // count nothing and keep the working folder, which holds the data.
        fault_injection::arm({folder, 1, EIO, false, fault_injection::Renames});
        QCOMPARE(remove_data_folder_leftovers(program.paths()), 0);
        QCOMPARE(fault_injection::injected_faults(), 1);
    }
    QVERIFY(!QFileInfo::exists(data));
    QCOMPARE(snapshot_difference(aside, folder_snapshot(folder + "/.velmora-restore-Kp4x7Q/former")), QString());
    // With no fault armed, the second clean-up finds the folder still waiting and finishes the
    // work, so a failed start costs no data.
    QCOMPARE(remove_data_folder_leftovers(program.paths()), 1);
    QCOMPARE(snapshot_difference(aside, folder_snapshot(data)), QString());
}

// Supplies the main function with an application object, which the dialog tests need for their
// widgets. The class is declared in a .cpp file, so the moc output has to be included after it.
QTEST_MAIN(TestBackupRestore)
#include "test_backup_restore.moc"
