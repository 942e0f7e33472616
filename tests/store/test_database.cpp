// The data store: opening and keying the encrypted file, bound parameters, transactions, and the column
// rules of the schema.

#include "fault_injection.h"
#include "fixture.h"

#include "store/database_key.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

#include <openssl/evp.h>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Root opens any file for writing whatever its mode. While this lives, CAP_DAC_OVERRIDE is dropped from
// the effective set (it stays permitted and is raised again at the end), so the file modes hold for root
// as for any other user.
class FileModesHold {
public:
    FileModesHold()
    {
        if (geteuid() != 0)
            return;
        if (syscall(SYS_capget, &header_, saved_) != 0)
            return;
        __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
        lowered[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
        lowered_ = syscall(SYS_capset, &header_, lowered) == 0;
    }
    ~FileModesHold()
    {
        if (lowered_)
            syscall(SYS_capset, &header_, saved_);
    }
    FileModesHold(const FileModesHold&) = delete;
    FileModesHold& operator=(const FileModesHold&) = delete;

    bool holds() const { return geteuid() != 0 || lowered_; }

private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
    bool lowered_ = false;
};

// A new encrypted database with one table and one row, made by SQLCipher from the password itself.
bool make_small_database(const QString& file, const QByteArray& password, const QString& value)
{
    Database db;
    return db.create(file, password) && db.execute("CREATE TABLE t (x TEXT)")
           && db.execute("INSERT INTO t (x) VALUES (?)", {value});
}

QString read_value(Database& db)
{
    const auto rows = db.query("SELECT x FROM t");
    return rows ? rows->text(0, 0) : QStringLiteral("<query failed>");
}

} // namespace

Q_DECLARE_METATYPE(Database::OpenFailure)

class DatabaseTest : public QObject {
    Q_OBJECT

private slots:
    void failed_opens_data();
    void failed_opens();
    void file_that_opens_only_for_reading_fails_the_open_data();
    void file_that_opens_only_for_reading_fails_the_open();
    void key_is_derived_once_per_file_and_password();
    void derived_key_is_pbkdf2_hmac_sha1_data();
    void derived_key_is_pbkdf2_hmac_sha1();
    void good_open_reads_the_schema();
    void later_failure_rolls_back_the_transaction();
    void failed_commit_rolls_back();
    void dates_round_trip_and_between_includes_both_ends();
    void decimal_column_refuses_text_that_is_no_number_data();
    void decimal_column_refuses_text_that_is_no_number();
    void receipt_numbers_sort_as_text();
    void values_with_quotes_and_percent_are_stored_and_found_as_typed();
    void open_read_does_not_block_a_write_on_another_handle();
    void contains_pattern_is_literal_data();
    void contains_pattern_is_literal();
    void texts_of_a_query();
    void rows_handed_over_as_stepped();
};

void DatabaseTest::failed_opens_data()
{
    using Failure = Database::OpenFailure;
    QTest::addColumn<QString>("damage");
    QTest::addColumn<Failure>("failure");
    QTest::newRow("missing file") << "missing" << Failure::Missing;
    QTest::newRow("wrong password") << "password" << Failure::NotReadable;
    QTest::newRow("damaged file") << "damaged" << Failure::NotReadable;
    QTest::newRow("4 KiB of noise in the middle") << "middle" << Failure::NotReadable;
    QTest::newRow("zero-length file") << "empty" << Failure::NotReadable;
    QTest::newRow("shorter than the salt") << "short" << Failure::NotReadable;
    QTest::newRow("a folder of that name") << "folder" << Failure::CannotOpen;
}

void DatabaseTest::failed_opens()
{
    QFETCH(QString, damage);
    QFETCH(Database::OpenFailure, failure);
    TestProgram program;
    QVERIFY(program.valid());
    const QString file = program.paths().database_file();
    QByteArray password = TestProgram::password;
    if (damage == "missing") {
        QVERIFY(QFile::remove(file));
    } else if (damage == "password") {
        password = "wrong";
    } else if (damage == "folder") {
        QVERIFY(QFile::remove(file));
        QVERIFY(QDir().mkpath(file));
    } else {
        QFile out(file);
        QVERIFY(out.open(QIODevice::ReadWrite));
        if (damage == "damaged") {
            // Overwrite the first page: the salt and the first encrypted page no longer fit the key.
            out.write(QByteArray(4096, '\x5a'));
        } else if (damage == "middle") {
            // Random bytes over 4 KiB in the middle of the file, as a failing disk leaves them.
            QByteArray noise(4096, '\0');
            QRandomGenerator generator(718);
            for (char& byte : noise)
                byte = char(generator.bounded(256));
            QVERIFY(out.seek(out.size() / 2));
            QCOMPARE(out.write(noise), qint64(noise.size()));
        } else {
            out.resize(damage == "short" ? 10 : 0);
        }
    }
    const QByteArray before = QFileInfo(file).isFile() ? [&] { QFile f(file); f.open(QIODevice::ReadOnly); return f.readAll(); }() : QByteArray();

    Database db;
    QVERIFY(!db.open(file, password));
    QVERIFY(!db.is_open());
    QCOMPARE(db.open_failure(), failure);
    QVERIFY(!db.last_error().isEmpty());
    // A failed open creates nothing and changes nothing.
    if (damage == "folder") {
        QVERIFY(QFileInfo(file).isDir());
    } else if (damage == "missing") {
        QVERIFY(!QFile::exists(file));
    } else {
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
    }
    QVERIFY(!db.query("SELECT 1"));
}

void DatabaseTest::file_that_opens_only_for_reading_fails_the_open_data()
{
    QTest::addColumn<QString>("cause");
    QTest::newRow("file mode without write permission") << "mode";
    QTest::newRow("I/O error on the open for writing") << "io";
}

void DatabaseTest::file_that_opens_only_for_reading_fails_the_open()
{
    // SQLite falls back to reading only when the file does not open for writing (its mode, a read-only
    // file system, an I/O error of a failing disk): such a handle would fail every change, so the open
    // fails instead.
    QFETCH(QString, cause);
    TestProgram program;
    QVERIFY(program.valid());
    const QString file = program.paths().database_file();
    {
        std::optional<FileModesHold> hold;
        fault_injection::Disarm disarm;
        if (cause == "mode") {
            QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
            hold.emplace();
            QVERIFY(hold->holds());
        } else {
            if (!fault_injection::available())
                QSKIP("the fault library is not loaded (run the test through ctest)");
            fault_injection::arm({file, 1, EIO, false, fault_injection::OpensForWriting});
        }
        Database db;
        QVERIFY(!db.open(file, TestProgram::password));
        QVERIFY(!db.is_open());
        QCOMPARE(db.open_failure(), Database::OpenFailure::ReadOnly);
        QVERIFY2(db.last_error().contains(QStringLiteral("for reading")), qPrintable(db.last_error()));
        if (cause == "io")
            QCOMPARE(fault_injection::injected_faults(), 1);
    }
    // Once the file opens for writing again, so does the handle, and it writes.
    QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner));
    Database db;
    QVERIFY(db.open(file, TestProgram::password));
    QCOMPARE(db.open_failure(), Database::OpenFailure::None);
    QVERIFY(db.execute("UPDATE 单位信息 SET 传真 = ? WHERE ID = 1", {"0571-1234567"}));
    QCOMPARE(db.changed_rows(), 1);
}

void DatabaseTest::key_is_derived_once_per_file_and_password()
{
    // Each file is made by SQLCipher from the password; the handles open it with the key derived here.
    QTemporaryDir folder;
    const QString first = folder.filePath("first.mdb");
    const QString second = folder.filePath("second.mdb");
    QVERIFY(make_small_database(first, "geheim", "eins"));
    QVERIFY(make_small_database(second, "geheim", "zwei"));

    const int before = database_key_derivations();
    Database shared;
    QVERIFY(shared.open(first, "geheim"));
    QCOMPARE(read_value(shared), QStringLiteral("eins"));
    QCOMPARE(database_key_derivations(), before + 1);
    // Further handles on the file, open at the same time or one after another, derive nothing.
    for (int i = 0; i < 3; ++i) {
        Database window;
        QVERIFY(window.open(first, "geheim"));
        QCOMPARE(read_value(window), QStringLiteral("eins"));
    }
    QCOMPARE(database_key_derivations(), before + 1);

    // A wrong password still fails at the open, and its key is no substitute for the right one's.
    Database wrong;
    QVERIFY(!wrong.open(first, "Geheim"));
    QCOMPARE(wrong.open_failure(), Database::OpenFailure::NotReadable);
    QCOMPARE(database_key_derivations(), before + 2);
    QVERIFY(!wrong.open(first, "Geheim"));
    QCOMPARE(database_key_derivations(), before + 2);

    // Another file has another salt, so the same password gives it a key of its own; so does the file
    // put in the place of the first one, as a restore does.
    Database other;
    QVERIFY(other.open(second, "geheim"));
    QCOMPARE(read_value(other), QStringLiteral("zwei"));
    QCOMPARE(database_key_derivations(), before + 3);
    QVERIFY(QFile::remove(first));
    QVERIFY(make_small_database(first, "geheim", "drei"));
    Database restored;
    QVERIFY(restored.open(first, "geheim"));
    QCOMPARE(read_value(restored), QStringLiteral("drei"));
    QCOMPARE(database_key_derivations(), before + 4);
    // The handle opened on the former file keeps reading what it read.
    QCOMPARE(read_value(shared), QStringLiteral("eins"));
}

void DatabaseTest::derived_key_is_pbkdf2_hmac_sha1_data()
{
    // Passwords around the HMAC's block of 64 bytes, beyond which the key is hashed first.
    QTest::addColumn<QByteArray>("password");
    QTest::newRow("the default") << QByteArray("mqaz718");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("UTF-8") << QStringLiteral("密码 with blanks").toUtf8();
    QTest::newRow("64 bytes") << QByteArray(64, 'p');
    QTest::newRow("65 bytes") << QByteArray(65, 'p');
    QTest::newRow("200 bytes") << QByteArray(200, '\xa7');
}

void DatabaseTest::derived_key_is_pbkdf2_hmac_sha1()
{
    // OpenSSL's own PBKDF2, as SQLCipher 3 derives its keys with it, is the reference.
    QFETCH(QByteArray, password);
    QByteArray salt(database_salt_size, '\0');
    QRandomGenerator generator(quint32(password.size()));
    for (char& byte : salt)
        byte = char(generator.bounded(256));
    QByteArray expected(database_key_size, '\0');
    QCOMPARE(PKCS5_PBKDF2_HMAC_SHA1(password.constData(), int(password.size()),
                                    reinterpret_cast<const unsigned char*>(salt.constData()), int(salt.size()), 64000,
                                    int(expected.size()), reinterpret_cast<unsigned char*>(expected.data())),
             1);
    QCOMPARE(database_key(salt, password).toHex(), expected.toHex());
    QVERIFY(database_key(salt.left(15), password).isEmpty());
}

void DatabaseTest::good_open_reads_the_schema()
{
    TestProgram program;
    Database db;
    QVERIFY(db.open(program.paths().database_file(), TestProgram::password));
    // SQLite reads the file only when it needs a page, so querying the schema also proves that the
    // key fits. The table sqlite_sequence belongs to SQLite, which makes it for AUTOINCREMENT
    // columns, and is left out of the count.
    const auto tables = db.query("SELECT name FROM sqlite_master WHERE type='table' AND name <> 'sqlite_sequence' ORDER BY name");
    QVERIFY(tables);
    QCOMPARE(tables->row_count(), 8);
}

void DatabaseTest::later_failure_rolls_back_the_transaction()
{
    TestProgram program;
    QVERIFY(program.open_shared_connection());
    Database& db = program.context->shared_connection;
    QVERIFY(db.begin());
    QVERIFY(db.execute("INSERT INTO 票证管理表 (发票号码, 发票状态) VALUES (?, ?)", {"000001", "未使用"}));
    // The text breaks the column's number rule. Such a failure undoes only its own statement and
    // leaves the transaction open, so the first row is still pending until the rollback.
    QVERIFY(!db.execute("INSERT INTO 票证管理表 (发票号码, 金额) VALUES (?, ?)", {"000002", "abc"}));
    QVERIFY(db.rollback());
    QVERIFY(!db.in_transaction());
    // Zero shows that the earlier, successful insert went too. The helper gives text, hence the
    // comparison with a string.
    QCOMPARE(program.scalar("SELECT count(*) FROM 票证管理表"), QString("0"));
}

void DatabaseTest::failed_commit_rolls_back()
{
    TestProgram program;
    QVERIFY(program.open_shared_connection());
    Database& db = program.context->shared_connection;
    QVERIFY(db.begin());
    QVERIFY(db.execute("INSERT INTO 票证管理表 (发票号码) VALUES (?)", {"000001"}));
    // The match is on the exact text, so this depends on commit sending COMMIT and nothing more.
    db.set_failure_injector([](const QString& sql) { return sql == "COMMIT"; });
    QVERIFY(!db.commit());
    db.set_failure_injector(nullptr);
    // The test never calls rollback: a failed commit has to end the transaction itself, or the
    // next begin on this shared connection would find one still open.
    QVERIFY(!db.in_transaction());
    QCOMPARE(program.scalar("SELECT count(*) FROM 票证管理表"), QString("0"));
}

void DatabaseTest::dates_round_trip_and_between_includes_both_ends()
{
    TestProgram program;
    QVERIFY(program.open_shared_connection());
    Database& db = program.context->shared_connection;
    // Both ends of January, a day between them, and the first day after.
    const QList<QDate> dates{QDate(2026, 1, 1), QDate(2026, 1, 15), QDate(2026, 1, 31), QDate(2026, 2, 1)};
    for (int i = 0; i < dates.size(); ++i)
        QVERIFY(db.execute("INSERT INTO 票证管理表 (发票号码, 开单日期) VALUES (?, ?)", {QString::number(i), dates[i]}));
    // Ordering by ID brings the rows back as inserted, so row i belongs to dates[i].
    const auto read = db.query("SELECT 开单日期 FROM 票证管理表 ORDER BY ID");
    QVERIFY(read);
    for (int i = 0; i < dates.size(); ++i)
        QCOMPARE(read->date(i, "开单日期"), dates[i]);
    const auto between = db.query("SELECT count(*) FROM 票证管理表 WHERE 开单日期 BETWEEN ? AND ?",
                                  {QDate(2026, 1, 1), QDate(2026, 1, 31)});
    QVERIFY(between);
    // 1, 15 and 31 January count, since BETWEEN includes both bounds; 1 February does not.
    QCOMPARE(between->integer(0, 0), 3);
}

void DatabaseTest::decimal_column_refuses_text_that_is_no_number_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("text") << QVariant("abc") << false;
    // A leading number is not enough: 12abc must be refused and not stored as 12.
    QTest::newRow("number and text") << QVariant("12abc") << false;
    // Empty text passes although it is no number, so an amount can be left blank.
    QTest::newRow("empty") << QVariant("") << true;
    QTest::newRow("null") << QVariant() << true;
    QTest::newRow("money text") << QVariant("2100.00") << true;
    QTest::newRow("negative") << QVariant("-0.50") << true;
    QTest::newRow("double") << QVariant(1.5) << true;
}

void DatabaseTest::decimal_column_refuses_text_that_is_no_number()
{
    QFETCH(QVariant, value);
    QFETCH(bool, accepted);
    TestProgram program;
    QVERIFY(program.open_shared_connection());
    Database& db = program.context->shared_connection;
    QCOMPARE(db.execute("INSERT INTO 通用完税证_二手车 (凭证号, 实缴金额) VALUES (1, ?)", {value}), accepted);
    // The row count must agree with the returned flag: a refused value leaves no row behind.
    QCOMPARE(program.scalar("SELECT count(*) FROM 通用完税证_二手车"), QString(accepted ? "1" : "0"));
}

void DatabaseTest::receipt_numbers_sort_as_text()
{
    TestProgram program;
    QVERIFY(program.open_shared_connection());
    Database& db = program.context->shared_connection;
    // Inserted in the reverse of the expected order, so a query that ignored the sorting would
    // fail.
    for (const char* number : {"9", "10", "000124", "000123"})
        QVERIFY(db.execute("INSERT INTO 票证管理表 (发票号码) VALUES (?)", {QString(number)}));
    const auto sorted = db.query("SELECT 发票号码 FROM 票证管理表 ORDER BY 发票号码");
    QVERIFY(sorted);
    QStringList order;
    for (int row = 0; row < sorted->row_count(); ++row)
        order << sorted->text(row, "发票号码");
    // Text compares character by character: 0 comes before 1 and 1 before 9, so 10 sorts ahead of
    // 9. As numbers the order would be 9, 10, 123, 124 and the leading zeros would be lost.
    QCOMPARE(order, QStringList({"000123", "000124", "10", "9"}));
}

void DatabaseTest::values_with_quotes_and_percent_are_stored_and_found_as_typed()
{
    TestProgram program;
    QVERIFY(program.open_shared_connection());
    Database& db = program.context->shared_connection;
    // A single quote, a per cent sign with double quotes, and a piece of SQL. As bound values they
    // are plain data and need no escaping.
    const QStringList names{"O'Brien 车行", "100% \"优质\"", "a'; DROP TABLE 客户; --"};
    for (const QString& name : names)
        QVERIFY(db.execute("INSERT INTO 客户 (纳税人名称) VALUES (?)", {name}));
    for (const QString& name : names) {
        const auto found = db.query("SELECT 纳税人名称 FROM 客户 WHERE 纳税人名称 = ?", {name});
        QVERIFY(found);
        // Exactly one match: with = the per cent sign is an ordinary character, not a wildcard.
        QCOMPARE(found->row_count(), 1);
        QCOMPARE(found->text(0, "纳税人名称"), name);
    }
    // The count also shows that the table named in the third text still exists.
    QCOMPARE(program.scalar("SELECT count(*) FROM 客户"), QString("3"));
}

void DatabaseTest::open_read_does_not_block_a_write_on_another_handle()
{
    TestProgram program;
    QVERIFY(program.open_shared_connection());
    auto other = program.open_database();
    QVERIFY(other);
    // The result stays alive during the write below. If it kept its SELECT unfinished, the read
    // lock could hold up the commit.
    const auto rows = other->query("SELECT * FROM 税种品目税率表");
    QVERIFY(rows && rows->row_count() > 0);
    Database& db = program.context->shared_connection;
    QVERIFY(db.begin());
    QVERIFY(db.execute("UPDATE 税种品目税率表 SET 状态 = '0'"));
    QVERIFY(db.commit());
    // The reading handle sees the committed change on its next query.
    QCOMPARE(other->query("SELECT count(*) FROM 税种品目税率表 WHERE 状态 = '1'")->text(0, 0), QString("0"));
}

// The keyword goes between two per cent signs, and a backslash is put before each per cent sign,
// underscore and backslash inside it. SQLite has no escape character by default, so a LIKE using
// these patterns must name it with ESCAPE.
void DatabaseTest::contains_pattern_is_literal_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("pattern");
    QTest::newRow("plain") << "abc" << "%abc%";
    QTest::newRow("empty") << "" << "%%";
    // The C++ literal doubles the backslash. The real pattern is %5\%%: the middle sign is literal
    // and the outer two are wildcards.
    QTest::newRow("per cent") << "5%" << "%5\\%%";
    QTest::newRow("underscore") << "a_b" << "%a\\_b%";
    // Left single, the backslash would escape the b after it and the keyword's own backslash would
    // not be matched.
    QTest::newRow("the escape character") << "a\\b" << "%a\\\\b%";
    QTest::newRow("quote") << "O'Neil" << "%O'Neil%";
}

void DatabaseTest::contains_pattern_is_literal()
{
    QFETCH(QString, keyword);
    QFETCH(QString, pattern);
    QCOMPARE(contains_pattern(keyword), pattern);
}


void DatabaseTest::texts_of_a_query()
{
    // Each value as ResultSet::text gives it, missing values as "".
    TestProgram program;
    QVERIFY(program.open_shared_connection());
    Database& db = program.context->shared_connection;
    // The two rows hold different types in the same column, such as 42 above -7 but NULL above
    // text, so conversion has to go by each value and not by the column's first row.
    const char* sql = "SELECT 'abc', 42, 2.5, NULL, '' UNION ALL SELECT '二', -7, 0.1, 'x', NULL";
    const auto texts = db.query_texts(sql);
    const auto result = db.query(sql);
    QVERIFY(texts && result);
    QCOMPARE(texts->size(), 2);
    QCOMPARE(texts->at(0), (QStringList{"abc", "42", "2.5", "", ""}));
    // Both ways of reading must agree cell by cell, including NULL and the empty string, which
    // both come out empty.
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 5; ++column)
            QCOMPARE(texts->at(row).at(column), result->text(row, column));
    // Failing every statement shows that an error gives no value at all, distinct from an empty
    // list for a query without rows.
    db.set_failure_injector([](const QString&) { return true; });
    QVERIFY(!db.query_texts(sql));
}

void DatabaseTest::rows_handed_over_as_stepped()
{
    QTemporaryDir folder;
    Database db;
    QVERIFY(db.create(folder.filePath("rows.db"), "secret"));
    QVERIFY(db.execute("CREATE TABLE t (n INTEGER, x TEXT)"));
    QVERIFY(db.execute("INSERT INTO t VALUES (1, 'abc'), (2, NULL), (3, '二'), (4, '')"));

    QVector<QByteArrayList> rows;
    QList<int> columns;
    bool nested = true;
    bool null_pointer = false;
    const auto collect = [&](const char* const* texts, const int* sizes, int count) {
        QByteArrayList row;
        for (int i = 0; i < count; ++i) {
            null_pointer = null_pointer || !texts[i];
            row << QByteArray(texts[i], sizes[i]);
        }
        rows << row;
        columns << count;
    };
    QStringList recorded;
    db.set_statement_recorder([&](const QString& sql, const QVariantList&) { recorded << sql; });

    // Every row in order, numbers in SQLite's text form, a NULL as an empty text, the sizes those of the
    // UTF-8 texts (a text may hold a zero byte).
    QVERIFY(db.for_each_row("SELECT n, x, n * 1.5, 'a' || char(0) || 'b' FROM t ORDER BY n", {}, collect));
    QCOMPARE(rows.size(), 4);
    QCOMPARE(columns, (QList<int>{4, 4, 4, 4}));
    QCOMPARE(rows[0], (QByteArrayList{"1", "abc", "1.5", QByteArray("a\0b", 3)}));
    QCOMPARE(rows[1], (QByteArrayList{"2", "", "3.0", QByteArray("a\0b", 3)}));
    QCOMPARE(rows[2].at(1), QString("二").toUtf8());
    QCOMPARE(rows[3].at(1), QByteArray());
    QVERIFY(!null_pointer);
    QCOMPARE(recorded.size(), 1);

    // Parameters bound as everywhere else: a text, a number, a date, NULL.
    rows.clear();
    QVERIFY(db.for_each_row("SELECT ?, ? + 1, ?, coalesce(?, 'none')", {QString("二"), 41, QDate(2026, 1, 2), QVariant()},
                            collect));
    QCOMPARE(rows, (QVector<QByteArrayList>{{QString("二").toUtf8(), "42", "2026-01-02", "none"}}));
    QVERIFY(!db.for_each_row("SELECT ?", {}, collect)); // a parameter missing

    // A statement that fails while stepping: the rows before stay handed over, the call fails.
    rows.clear();
    QVERIFY(!db.for_each_row("SELECT CASE WHEN n = 3 THEN abs(n - 9223372036854775807 - 4) ELSE n END FROM t",
                             {}, collect));
    QCOMPARE(rows, (QVector<QByteArrayList>{{"1"}, {"2"}}));
    QVERIFY(!db.last_error().isEmpty());

    // A statement run from inside the call fails; the outer read goes on to its end.
    rows.clear();
    QVERIFY(db.for_each_row("SELECT n FROM t", {}, [&](const char* const* texts, const int* sizes, int count) {
        nested = nested && db.query("SELECT 1").has_value();
        collect(texts, sizes, count);
    }));
    QVERIFY(!nested);
    QCOMPARE(rows.size(), 4);

    // No statement stays open: the table can be dropped at once.
    QVERIFY(db.execute("DROP TABLE t"));
    QVERIFY(!db.for_each_row("SELECT n FROM t", {}, collect));

    // The failure injector sees it.
    db.set_failure_injector([](const QString& sql) { return sql.contains("injected"); });
    rows.clear();
    QVERIFY(!db.for_each_row("SELECT 'injected'", {}, collect));
    QVERIFY(rows.isEmpty());
    QCOMPARE(db.last_error(), QString("injected failure"));
    QVERIFY(db.for_each_row("SELECT 'fine'", {}, collect));
    QCOMPARE(rows.size(), 1);
}

QTEST_APPLESS_MAIN(DatabaseTest)
#include "test_database.moc"
