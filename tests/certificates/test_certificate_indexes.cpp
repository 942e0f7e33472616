// The certificate road on an indexed store: every statement it runs is served by an index (no full
// scan of the lines or of the receipt stock), a receipt number stored with blanks by another program is
// still found, refused as a duplicate and voided, and an earlier database without the indexes gets them
// at its open and keeps every row.

#include "certificates/certificate_queries.h"
#include "certificates/certificate_save.h"
#include "certificates/certificate_void.h"
#include "certificate_helpers.h"
#include "fixture.h"
#include "save_helpers.h"
#include "store/database.h"
#include "store/indexes.h"

#include <QtTest>

#include <QElapsedTimer>

#include <functional>
#include <map>
#include <memory>

namespace {

// Used both for storing and for voiding, since a void is accepted only from the issuer of the
// stored lines.
const QString issuer = QStringLiteral("系统管理员");

// The indexes SQLite creates by itself for keys and unique columns have a NULL sql and are left
// out. A failed query gives an empty list.
QStringList index_names(Database& db)
{
    QStringList names;
    const auto result = db.query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL "
                                                "ORDER BY name"));
    for (int row = 0; result && row < result->row_count(); ++row)
        names << result->text(row, 0);
    return names;
}

QStringList expected_index_names()
{
    QStringList names;
    for (const IndexDefinition& index : schema_indexes())
        names << index.name;
    // Sorted to match the ORDER BY of index_names, so that the two lists compare element by
    // element.
    names.sort();
    return names;
}

// The plan of a statement, one detail text per line; its parameters bound to a text.
QStringList query_plan(Database& db, const QString& sql)
{
    // One value for each question mark, so statements must use plain ? placeholders. The value
    // itself hardly matters, as EXPLAIN QUERY PLAN does not run the statement.
    QVariantList parameters;
    for (qsizetype i = 0; i < sql.count(u'?'); ++i)
        parameters << QStringLiteral("000001");
    const auto plan = db.query(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, parameters);
    QStringList details;
    for (int row = 0; plan && row < plan->row_count(); ++row)
        details << plan->text(row, QStringLiteral("detail"));
    // The leading '<' is what the calling test looks for: without it, a statement that cannot be
    // explained would give an empty plan and pass as free of scans.
    if (!plan)
        details << QStringLiteral("<cannot explain: %1>").arg(db.last_error());
    return details;
}

// A step of a plan on the lines or the receipt stock that does not go straight to its rows through an
// index: "SCAN TABLE t" reads every row, "SCAN TABLE t USING INDEX i" every entry of an index, and a
// bare "SEARCH TABLE t" (a maximum without an index) reads every row as well.
bool is_full_scan(const QString& detail)
{
    for (const QString table : {QStringLiteral("通用完税证_二手车"), QStringLiteral("票证管理表")}) {
        if (!detail.contains(table))
            continue;
        const bool searched = detail.startsWith(QStringLiteral("SEARCH"))
                              && (detail.contains(QStringLiteral("INDEX")) || detail.contains(QStringLiteral("PRIMARY KEY")));
        if (!searched)
            return true;
    }
    return false;
}

} // namespace

// init gives every test, and every data row, a new TestProgram with its shared connection open,
// and the tests reach that connection through db(). Some change the schema or hold locks, so none
// may rely on what another left. The index tests compare the file with schema_indexes(), the list
// the program itself uses, so a new index is covered without a change here.
class TestCertificateIndexes : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void initialDatabaseHasTheIndexes();
    void earlierDatabaseGetsTheIndexesAndKeepsItsRows();
    void indexThatCannotBeAddedNeverFailsTheOpen();
    void roadStatementsUseAnIndex_data();
    void roadStatementsUseAnIndex();
    void receiptNumberStoredWithBlanks_data();
    void receiptNumberStoredWithBlanks();
    void everyHandleHasALargePageCache();

private:
    // Valid only between init and cleanup, as program is null outside them.
    Database& db() { return program->context->shared_connection; }

    std::unique_ptr<TestProgram> program;
};

void TestCertificateIndexes::init()
{
    // Built anew before each test function and data row. If a check in init fails, Qt Test skips
    // the test itself, so the tests need not check the connection again.
    program = std::make_unique<TestProgram>();
    QVERIFY(program->valid());
    QVERIFY(program->open_shared_connection());
}

void TestCertificateIndexes::cleanup()
{
    program.reset();
}

void TestCertificateIndexes::initialDatabaseHasTheIndexes()
{
    QCOMPARE(index_names(db()), expected_index_names());
    // The schema's statements are the program's: each index in the file has the program's definition.
    for (const IndexDefinition& index : schema_indexes()) {
        const QString stored =
            program->scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = ?"), {index.name});
        // SQLite keeps the text of a CREATE INDEX without IF NOT EXISTS, so the clause is removed
        // from the program's statement before comparing; otherwise a correct index would differ.
        QString expected = index.statement;
        expected.replace(QStringLiteral("CREATE INDEX IF NOT EXISTS"), QStringLiteral("CREATE INDEX"));
        QCOMPARE(stored, expected);
    }
}

void TestCertificateIndexes::earlierDatabaseGetsTheIndexesAndKeepsItsRows()
{
    QVERIFY(insert_certificate(db(), example_certificate_lines(1, QStringLiteral("000101"))));
    QVERIFY(insert_certificate(db(), example_certificate_lines(2, QStringLiteral("000102"))));
    QVERIFY(insert_receipt_form(db(), QStringLiteral("000103")));
    for (const IndexDefinition& index : schema_indexes())
        QVERIFY(db().execute(QStringLiteral("DROP INDEX \"%1\"").arg(index.name)));
    // Proves that the file now looks like one from before the indexes; otherwise the comparison
    // after the reopening would show nothing.
    QVERIFY(index_names(db()).isEmpty());
    const QStringList lines = certificate_lines_snapshot(db());
    const QStringList stock = receipt_stock_snapshot(db());
    // Indexes are added while a database is being opened, so the connection has to be closed and
    // opened again.
    db().close();

    QVERIFY(program->open_shared_connection());
    QCOMPARE(index_names(db()), expected_index_names());
    QCOMPARE(certificate_lines_snapshot(db()), lines);
    QCOMPARE(receipt_stock_snapshot(db()), stock);
    // The rows are also found by number after the indexes are built: 000102 leads to voucher 2.
    QCOMPARE(voucher_of_receipt(db(), QStringLiteral("000102")), 2);
}

void TestCertificateIndexes::indexThatCannotBeAddedNeverFailsTheOpen()
{
    // Another handle holds the write lock: the index cannot be added now, the open still succeeds and
    // the look-ups answer; the next open adds it.
    auto writer = program->open_database();
    QVERIFY(writer);
    QVERIFY(db().execute(QStringLiteral("DROP INDEX \"通用完税证_二手车_发票号\"")));
    QVERIFY(writer->begin());
    Database other;
    QElapsedTimer timer;
    timer.start();
    QVERIFY(other.open(program->paths().database_file(), TestProgram::password));
    QVERIFY2(timer.elapsed() < 3000, "the open waited for the lock");
    QVERIFY(!index_names(other).contains(QStringLiteral("通用完税证_二手车_发票号")));
    QVERIFY(read_voucher_numbers(other, std::nullopt, 10).has_value());
    QVERIFY(writer->rollback());
    other.close();
    QVERIFY(other.open(program->paths().database_file(), TestProgram::password));
    QVERIFY(index_names(other).contains(QStringLiteral("通用完税证_二手车_发票号")));
}

void TestCertificateIndexes::roadStatementsUseAnIndex_data()
{
    QTest::addColumn<QString>("step");
    QTest::newRow("save checks and store") << "save";
    QTest::newRow("replace of a stored certificate") << "replace";
    QTest::newRow("highest voucher number") << "highest";
    QTest::newRow("first unused receipt form") << "first unused";
    QTest::newRow("lines of a voucher") << "lines";
    QTest::newRow("navigation steps") << "navigation";
    QTest::newRow("voucher list read on demand") << "voucher list";
    QTest::newRow("find by receipt number") << "find";
    QTest::newRow("void") << "void";
}

// The statements are taken as the road runs them (through the failure injector, which only records
// them here), then explained on the same database.
void TestCertificateIndexes::roadStatementsUseAnIndex()
{
    QFETCH(QString, step);
    QVERIFY(insert_receipt_form(db(), QStringLiteral("000101")));
    QVERIFY(insert_receipt_form(db(), QStringLiteral("000102")));
    const SaveOutcome first = save_certificate(
        new_certificate_draft(1, QStringLiteral("000101"), QStringLiteral("FP-1"), issuer), db(),
        program->paths().program_ini_file());
    QVERIFY(first.store.stored);

    QStringList statements;
    db().set_failure_injector([&statements](const QString& sql) {
        statements << sql;
        return false;
    });
    const std::map<QString, std::function<void()>> steps = {
        {QStringLiteral("save"),
         [&] {
             QVERIFY(save_certificate(new_certificate_draft(2, QStringLiteral("000102"), QStringLiteral("FP-2"), issuer),
                                      db(), program->paths().program_ini_file())
                         .store.stored);
         }},
        {QStringLiteral("replace"),
         [&] { QVERIFY(store_certificate(loaded_certificate_draft(1, QStringLiteral("000101"), QStringLiteral("FP-1"),
                                                                  issuer), db()).stored); }},
        {QStringLiteral("highest"), [&] { QCOMPARE(read_max_voucher_number(db()).value_or(-1), 1); }},
        {QStringLiteral("first unused"), [&] { QCOMPARE(read_first_unused_receipt(db()), QStringLiteral("000102")); }},
        {QStringLiteral("lines"), [&] { QCOMPARE(read_certificate_lines(db(), 1).size(), 2); }},
        {QStringLiteral("navigation"),
         [&] {
             QCOMPARE(first_voucher_number(db()), 1);
             QCOMPARE(last_voucher_number(db()), 1);
             QCOMPARE(voucher_number_after(db(), 0), 1);
             QCOMPARE(voucher_number_before(db(), 2), 1);
         }},
        {QStringLiteral("voucher list"),
         [&] {
             QCOMPARE(read_voucher_numbers(db(), std::nullopt, 5).value_or(QVector<int>{}), QVector<int>{1});
             QCOMPARE(read_voucher_numbers(db(), 0, 5).value_or(QVector<int>{}), QVector<int>{1});
         }},
        {QStringLiteral("find"), [&] { QCOMPARE(voucher_of_receipt(db(), QStringLiteral("000101")), 1); }},
        {QStringLiteral("void"),
         [&] {
             QVERIFY(void_certificate(loaded_certificate_draft(1, QStringLiteral("000101"), QStringLiteral("FP-1"),
                                                               issuer),
                                      issuer, db())
                         .voided);
         }},
    };
    steps.at(step)();
    db().set_failure_injector({});

    int explained = 0;
    for (const QString& sql : statements) {
        const QString verb = sql.trimmed().section(u' ', 0, 0).toUpper();
        if (verb != QLatin1String("SELECT") && verb != QLatin1String("UPDATE") && verb != QLatin1String("DELETE"))
            continue;
        const QStringList plan = query_plan(db(), sql);
        ++explained;
        for (const QString& detail : plan)
            QVERIFY2(!is_full_scan(detail) && !detail.startsWith(u'<'),
                     qPrintable(sql + QStringLiteral("\n  ") + plan.join(QStringLiteral("\n  "))));
    }
    QVERIFY2(explained > 0, "the step ran no query");
}

void TestCertificateIndexes::receiptNumberStoredWithBlanks_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    QTest::newRow("blanks around") << " 000101 " << "000101";
    // SQLite's trim() with one argument removes spaces only, so a tab or U+3000 is found only if
    // the look-up handles more kinds of blanks.
    QTest::newRow("tab and ideographic space") << "\t000101\u3000" << "000101";
    QTest::newRow("typed with blanks too") << "000101 " << " 000101";
    // Blanks and case together: " ab0101" must be found when AB0101 is typed.
    QTest::newRow("letters in another case") << " ab0101" << "AB0101";
}

void TestCertificateIndexes::receiptNumberStoredWithBlanks()
{
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    // Another program stored the lines with the blanks kept.
    auto lines = example_certificate_lines(7, stored);
    // The same issuer as the one voiding below, so that the void is not refused for that reason.
    for (StoredLineValues& line : lines)
        line.issuer = issuer;
    QVERIFY(insert_certificate(db(), lines));
    // The stock row has the number without blanks, so the void must reach two differently written
    // values from one typed number.
    QVERIFY(insert_receipt_form(db(), typed.trimmed(), QStringLiteral("已使用")));

    QCOMPARE(voucher_of_receipt(db(), typed), 7);

    // A different voucher and invoice number, so the receipt number is what the two certificates
    // share.
    CertificateDraft draft = new_certificate_draft(8, typed, QStringLiteral("FP-8"), issuer);
    const auto refusal = check_certificate_input(draft, db());
    QVERIFY(refusal);
    QCOMPARE(refusal->message.text, save_messages::receipt_number_duplicate);

    const VoidResult result =
        void_certificate(loaded_certificate_draft(7, typed, QStringLiteral("FP-7"), issuer), issuer, db());
    QVERIFY(result.voided);
    // Four copies of the state, one for each line of the example, so a void that missed some lines
    // would fail.
    QCOMPARE(line_states_of_voucher(db(), 7), QStringList(4, QStringLiteral("作废")));
    QCOMPARE(receipt_form_state(db(), typed.trimmed()), QStringLiteral("作废"));
}

// SQLite keeps cache_size per connection and not in the file, so both the shared handle and a
// newly opened one are asked.
void TestCertificateIndexes::everyHandleHasALargePageCache()
{
    auto other = program->open_database();
    QVERIFY(other);
    for (Database* handle : {&db(), other.get()}) {
        const auto result = handle->query(QStringLiteral("PRAGMA cache_size"));
        QVERIFY(result);
        const qlonglong size = result->value(0, 0).toLongLong();
        // A negative size is in KiB: at least 16 MiB.
        QVERIFY2(size <= -16 * 1024, qPrintable(QString::number(size)));
    }
}

// A QCoreApplication is enough, as these tests create no widgets.
QTEST_GUILESS_MAIN(TestCertificateIndexes)
#include "test_certificate_indexes.moc"
