/*
 * Checks the queries that read certificates, receipt forms, tax items and registration types, by
 * storing known rows and comparing what comes back. Apart from the last test, each one builds its
 * own TestProgram, opens a database from it, inserts rows with the shared helpers and then queries
 * through the same handle. The program is declared before the handle, so the handle is destroyed
 * first. The last test runs the queries on a Database that was never opened and pins the value
 * each of them gives for "nothing".
 */
#include "certificate_helpers.h"
#include "certificates/certificate_queries.h"
#include "fixture.h"
#include "store/database.h"

#include <QtTest>

// QtTest runs each private slot as a test. The slot with the `_data` suffix is no test of its own:
// it fills the rows with which the slot of the same name is run, once per row.
class TestCertificateQueries : public QObject {
    Q_OBJECT
private slots:
    void voucherNumbersAreDistinctAndAscending();
    void linesOfOneVoucherInLineOrder();
    void storedTextsReadBack();
    void firstUnusedReceiptInTextOrder();
    void noUnusedReceipt();
    void schemeTaxItemsOrderedByCode();
    void registrationTypesInUse();
    void voucherOfReceipt_data();
    void voucherOfReceipt();
    void closedHandleFindsNothing();
};

void TestCertificateQueries::voucherNumbersAreDistinctAndAscending()
{
    TestProgram program;
    QVERIFY(program.valid());
    auto db = program.open_database();
    QVERIFY(db);
    // An empty table must give a list that holds a value but no number. A missing value is kept
    // for a query that could not run, as closedHandleFindsNothing shows.
    const auto empty = read_voucher_numbers(*db, std::nullopt, 10);
    QVERIFY(empty.has_value());
    QVERIFY(empty->isEmpty());
    QVERIFY(!first_voucher_number(*db));
    QVERIFY(!last_voucher_number(*db));
    QVERIFY(!voucher_number_after(*db, 0));
    QVERIFY(!voucher_number_before(*db, 100));

    // Stored out of order, four lines each: 10 must sort after 9 (numbers, not texts).
    for (const int voucher : {10, 2, 9, 21, 4}) {
        QVERIFY(insert_certificate(*db, example_certificate_lines(voucher, QStringLiteral("%1").arg(voucher, 6, 10,
                                                                                                    QChar(u'0')))));
    }
    // A failed read would turn into {-1}, which equals none of the expected lists, so it can't
    // pass for an empty result. Each number appears once although several lines carry it.
    QCOMPARE(read_voucher_numbers(*db, std::nullopt, 10).value_or(QVector<int>{-1}), (QVector<int>{2, 4, 9, 10, 21}));
    // Read in pieces: each piece goes on above the last number read, whether or not that one is stored.
    QCOMPARE(read_voucher_numbers(*db, std::nullopt, 2).value_or(QVector<int>{-1}), (QVector<int>{2, 4}));
    QCOMPARE(read_voucher_numbers(*db, 4, 2).value_or(QVector<int>{-1}), (QVector<int>{9, 10}));
    QCOMPARE(read_voucher_numbers(*db, 5, 2).value_or(QVector<int>{-1}), (QVector<int>{9, 10}));
    // Only 21 lies above 10, so the piece is shorter than the limit of 2.
    QCOMPARE(read_voucher_numbers(*db, 10, 2).value_or(QVector<int>{-1}), (QVector<int>{21}));
    // Past the highest number the list is empty but still a value; this is how a reader in pieces
    // can tell the end from a failure.
    QCOMPARE(read_voucher_numbers(*db, 21, 2).value_or(QVector<int>{-1}), QVector<int>{});

    QCOMPARE(first_voucher_number(*db), 2);
    QCOMPARE(last_voucher_number(*db), 21);
    // Expected neighbours of each starting number. From 5, which is not stored, the next is 9 and
    // the previous 4; at either end of the stored numbers the neighbour is nullopt.
    const struct {
        int from;
        std::optional<int> after, before;
    } steps[] = {{2, 4, std::nullopt}, {4, 9, 2}, {9, 10, 4}, {10, 21, 9}, {21, std::nullopt, 10},
                 // From a number that is not stored (deleted, or left by a longer list).
                 {0, 2, std::nullopt}, {5, 9, 4}, {30, std::nullopt, 21}};
    for (const auto& step : steps) {
        QCOMPARE(voucher_number_after(*db, step.from), step.after);
        QCOMPARE(voucher_number_before(*db, step.from), step.before);
    }
}

void TestCertificateQueries::linesOfOneVoucherInLineOrder()
{
    TestProgram program;
    QVERIFY(program.valid());
    auto db = program.open_database();
    QVERIFY(db);
    QVector<StoredLineValues> lines = example_certificate_lines(4, QStringLiteral("000004"));
    // Inserted backwards with a gap in the line numbers, as a save with a skipped row leaves them.
    lines[2].line_number = 7;
    std::reverse(lines.begin(), lines.end());
    QVERIFY(insert_certificate(*db, lines));
    // A second voucher, so that a read which ignores the voucher number would return eight lines
    // instead of four.
    QVERIFY(insert_certificate(*db, example_certificate_lines(5, QStringLiteral("000005"))));

    const QVector<StoredCertificateLine> read = read_certificate_lines(*db, 4);
    QCOMPARE(read.size(), 4);
    QCOMPARE(read.at(0).line_number, 3);
    QCOMPARE(read.at(1).line_number, 4);
    QCOMPARE(read.at(2).line_number, 6);
    QCOMPARE(read.at(3).line_number, 7);
    QCOMPARE(read.at(0).tax_type, QStringLiteral("增值税"));
    // The renumbered line comes last with its own tax type, which shows that whole lines are
    // sorted and not just their numbers.
    QCOMPARE(read.at(3).tax_type, QStringLiteral("城市维护建设税"));
    for (const StoredCertificateLine& line : read)
        QCOMPARE(line.voucher_number, 4);
    // A voucher without lines gives an empty list, the same answer as an unopened database.
    QVERIFY(read_certificate_lines(*db, 6).isEmpty());
}

void TestCertificateQueries::storedTextsReadBack()
{
    TestProgram program;
    QVERIFY(program.valid());
    auto db = program.open_database();
    QVERIFY(db);
    // Only the fields set below differ from the defaults. The other fields are compared with the
    // default values in this same object, so the test follows if those defaults change.
    StoredLineValues stored;
    stored.voucher_number = 3;
    // Dates go in as year-month-day text and must come back as QDate values.
    stored.date = QStringLiteral("2026-12-03");
    stored.tf_01 = QStringLiteral("1");
    stored.period_start = QStringLiteral("2026-10-01");
    stored.period_end = QStringLiteral("2026-10-31");
    stored.quantity = QStringLiteral("2");
    stored.remark = QStringLiteral("过户*");
    stored.state = QStringLiteral("作废");
    // An empty rate must read back as empty text. QCOMPARE treats a null and an empty QString as
    // equal, so the test does not tell the two apart.
    stored.conversion_rate = QString();
    QVERIFY(insert_certificate_line(*db, stored));

    const QVector<StoredCertificateLine> read = read_certificate_lines(*db, 3);
    QCOMPARE(read.size(), 1);
    const StoredCertificateLine& line = read.first();
    QCOMPARE(line.date, QDate(2026, 12, 3));
    QCOMPARE(line.period_start, QDate(2026, 10, 1));
    QCOMPARE(line.period_end, QDate(2026, 10, 31));
    QCOMPARE(line.tf_01, QStringLiteral("1"));
    QCOMPARE(line.receipt_number, stored.receipt_number);
    QCOMPARE(line.registration_type, stored.registration_type);
    QCOMPARE(line.collecting_authority, stored.collecting_authority);
    QCOMPARE(line.taxpayer_code, stored.taxpayer_code);
    QCOMPARE(line.taxpayer_name, stored.taxpayer_name);
    QCOMPARE(line.taxpayer_address, stored.taxpayer_address);
    QCOMPARE(line.item_name, stored.item_name);
    QCOMPARE(line.quantity, QStringLiteral("2"));
    QCOMPARE(line.transaction_amount, stored.transaction_amount);
    QCOMPARE(line.taxable_amount, stored.taxable_amount);
    QCOMPARE(line.tax_rate, stored.tax_rate);
    QCOMPARE(line.already_paid, QString());
    QCOMPARE(line.amount_paid, stored.amount_paid);
    QCOMPARE(line.total, stored.total);
    QCOMPARE(line.issuer, stored.issuer);
    QCOMPARE(line.remark, QStringLiteral("过户*"));
    QCOMPARE(line.state, QStringLiteral("作废"));
    QCOMPARE(line.invoice_number, stored.invoice_number);
    QCOMPARE(line.conversion_rate, QString());
    QCOMPARE(line.collecting_unit, stored.collecting_unit);
}

void TestCertificateQueries::firstUnusedReceiptInTextOrder()
{
    TestProgram program;
    QVERIFY(program.valid());
    auto db = program.open_database();
    QVERIFY(db);
    // Entered out of order; the used and the returned forms are lower but not proposed.
    QVERIFY(insert_receipt_form(*db, QStringLiteral("000125")));
    QVERIFY(insert_receipt_form(*db, QStringLiteral("000123"), QStringLiteral("已使用")));
    QVERIFY(insert_receipt_form(*db, QStringLiteral("000122"), QStringLiteral("退回")));
    QVERIFY(insert_receipt_form(*db, QStringLiteral("000124")));
    // 000124 and 000125 remain as candidates, and the lower one wins although it was entered last.
    QCOMPARE(read_first_unused_receipt(*db), QStringLiteral("000124"));
}

void TestCertificateQueries::noUnusedReceipt()
{
    TestProgram program;
    QVERIFY(program.valid());
    auto db = program.open_database();
    QVERIFY(db);
    // An empty stock and a stock without any unused form give the same answer, an empty string.
    QCOMPARE(read_first_unused_receipt(*db), QString());
    QVERIFY(insert_receipt_form(*db, QStringLiteral("000123"), QStringLiteral("已使用")));
    QVERIFY(insert_receipt_form(*db, QStringLiteral("000124"), QStringLiteral("作废")));
    QCOMPARE(read_first_unused_receipt(*db), QString());
}

void TestCertificateQueries::schemeTaxItemsOrderedByCode()
{
    TestProgram program;
    QVERIFY(program.valid());
    auto db = program.open_database();
    QVERIFY(db);
    // The installed scheme "1": four items ordered by their code, with their rates as stored.
    const QVector<SchemeTaxItem> installed = read_scheme_tax_items(*db, QStringLiteral("1"));
    // A failed QCOMPARE leaves the test function, so the indexed reads below run only when four
    // items are there.
    QCOMPARE(installed.size(), 4);
    const QStringList names = {QStringLiteral("增值税"), QStringLiteral("个人所得税"), QStringLiteral("城市维护建设税"),
                               QStringLiteral("教育费附加")};
    // Rates are compared as text, so a change in how they are written, such as 0.010 for 0.01,
    // would fail as well.
    const QStringList rates = {QStringLiteral("0.01"), QStringLiteral("0.01"), QStringLiteral("0.07"),
                               QStringLiteral("0.03")};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(installed.at(i).tax_type_name, names.at(i));
        QCOMPARE(installed.at(i).rate, rates.at(i));
    }
    QCOMPARE(installed.at(0).item_name, QStringLiteral("二手车"));
    // The first item of scheme "0" has the rate 0.02 where scheme "1" has 0.01, so the scheme
    // argument really selects.
    QCOMPARE(read_scheme_tax_items(*db, QStringLiteral("0")).at(0).rate, QStringLiteral("0.02"));

    // An item entered later with a lower code comes first; another scheme's items stay out.
    QVERIFY(insert_tax_item(*db, QStringLiteral("10001"), QStringLiteral("印花税"), QStringLiteral("产权转移书据"),
                            QStringLiteral("0.0005"), QStringLiteral("1")));
    // This code is lower still, but it belongs to scheme "0". Without the scheme filter it would
    // stand first in the list below.
    QVERIFY(insert_tax_item(*db, QStringLiteral("00001"), QStringLiteral("车船税"), QStringLiteral("乘用车"),
                            QStringLiteral("0.1"), QStringLiteral("0")));
    const QVector<SchemeTaxItem> items = read_scheme_tax_items(*db, QStringLiteral("1"));
    // The four installed items and the new one with code 10001.
    QCOMPARE(items.size(), 5);
    QCOMPARE(items.at(0).tax_type_name, QStringLiteral("印花税"));
    QCOMPARE(items.at(0).rate, QStringLiteral("0.0005"));
    QCOMPARE(items.at(1).tax_type_name, QStringLiteral("增值税"));
    QVERIFY(read_scheme_tax_items(*db, QStringLiteral("2")).isEmpty());
}

void TestCertificateQueries::registrationTypesInUse()
{
    TestProgram program;
    QVERIFY(program.valid());
    auto db = program.open_database();
    QVERIFY(db);
    const QStringList installed = read_registration_types_in_use(*db);
    QCOMPARE(installed.size(), 12);
    QVERIFY(installed.contains(QStringLiteral("个人")));
    // Setting 状态 to '0' takes a type out of use while its row stays in the table, so the list
    // shrinks from 12 to 11.
    QVERIFY(db->execute(QStringLiteral("update 注册类型表 set 状态 = '0' where 注册类型 = '个人'")));
    const QStringList in_use = read_registration_types_in_use(*db);
    QCOMPARE(in_use.size(), 11);
    QVERIFY(!in_use.contains(QStringLiteral("个人")));
}

void TestCertificateQueries::voucherOfReceipt_data()
{
    // Plain string literals in the rows below arrive as QString, which matches the column types.
    // Voucher 0 stands for "no certificate found".
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("voucher");

    QTest::newRow("same number") << "000124" << "000124" << 8;
    QTest::newRow("typed with blanks") << "000124" << " 000124  " << 8;
    QTest::newRow("stored with blanks") << " 000124 " << "000124" << 8;
    // The ideographic space U+3000 is trimmed like an ordinary blank.
    QTest::newRow("ideographic space typed") << "000124" << QStringLiteral("000124\u3000") << 8;
    QTest::newRow("other number") << "000124" << "000125" << 0;
    // Receipt numbers are compared as text: 124 and 000124 are two different receipts.
    QTest::newRow("leading zeros count") << "000124" << "124" << 0;
    // Blanks alone trim to nothing and must not match any certificate.
    QTest::newRow("blank typed") << "000124" << "   " << 0;
    // The quotes must count as part of the number looked for. Read as SQL, the condition would
    // hold for every line and a voucher would be found.
    QTest::newRow("quote in the number") << "000124" << "' or '1'='1" << 0;
}

void TestCertificateQueries::voucherOfReceipt()
{
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(int, voucher);
    TestProgram program;
    QVERIFY(program.valid());
    auto db = program.open_database();
    QVERIFY(db);
    QVERIFY(insert_certificate(*db, example_certificate_lines(8, stored)));
    // A second certificate with another receipt, so that an answer which ignores the receipt
    // number could be 9 instead of 8.
    QVERIFY(insert_certificate(*db, example_certificate_lines(9, QStringLiteral("000200"))));
    QCOMPARE(voucher_of_receipt(*db, typed), voucher);
}

void TestCertificateQueries::closedHandleFindsNothing()
{
    // Default constructed and never opened, so no query can succeed on it.
    Database closed;
    // Of these queries, this one marks the failure with a missing value where an empty table gives
    // an empty list; the others answer here just as they do when nothing is found.
    QVERIFY(!read_voucher_numbers(closed, std::nullopt, 10).has_value());
    QVERIFY(!first_voucher_number(closed));
    QVERIFY(!last_voucher_number(closed));
    QVERIFY(!voucher_number_after(closed, 0));
    QVERIFY(!voucher_number_before(closed, 10));
    QVERIFY(read_certificate_lines(closed, 1).isEmpty());
    QCOMPARE(read_first_unused_receipt(closed), QString());
    QVERIFY(read_scheme_tax_items(closed, QStringLiteral("1")).isEmpty());
    QVERIFY(read_registration_types_in_use(closed).isEmpty());
    QCOMPARE(voucher_of_receipt(closed, QStringLiteral("000001")), 0);
}

// Builds a main function with a QCoreApplication, so no display is needed. The moc file is
// included below because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestCertificateQueries)
#include "test_certificate_queries.moc"
