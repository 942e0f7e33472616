// The numbers of a range of receipt forms: zero padding to the width of the start, single forms of any
// text, and the ranges that are refused.

#include "receipts/receipt_range.h"

#include <QtTest>

// Checks receipt_range_numbers, which turns a typed start and end into the list of form numbers,
// or into an empty optional when it refuses the range. Qt Test runs numbers() once for each row of
// numbers_data(), pairing the two by their names. The other two tests call the function directly,
// for two ranges in succession and for the limits on count and digits.
class TestReceiptRange : public QObject {
    Q_OBJECT
private slots:
    void numbers_data();
    void numbers();
    void consecutive_ranges_share_nothing();
    void largest_range_and_widest_numbers();
};

void TestReceiptRange::numbers_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QStringList>("expected");

    // Fills the expected column of the refused rows; numbers() does not compare it there.
    const QStringList refused;
    QTest::newRow("0098-0102") << "0098" << "0102" << true
                               << QStringList{"0098", "0099", "0100", "0101", "0102"};
    QTest::newRow("098-100") << "098" << "100" << true << QStringList{"098", "099", "100"};
    QTest::newRow("1-12 without zeros") << "1" << "12" << true
                                        << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"};
    // Only the start sets the width: the end "3" is read as a value, and the numbers keep ten
    // digits.
    QTest::newRow("ten digits to a short end") << "0000000001" << "3" << true
                                               << QStringList{"0000000001", "0000000002", "0000000003"};
    QTest::newRow("A001 alone") << "A001" << "A001" << true << QStringList{"A001"};
    QTest::newRow("a single number") << "0042" << "0042" << true << QStringList{"0042"};
    // Both read as 42, so this is a range of one form, written in the width of the start.
    QTest::newRow("equal values of other widths") << "0042" << "42" << true << QStringList{"0042"};
    QTest::newRow("blanks around digits") << " 0009 " << "\t0011  " << true << QStringList{"0009", "0010", "0011"};
    QTest::newRow("blanks around a single form") << "  A001" << "A001 " << true << QStringList{"A001"};
    QTest::newRow("end below start") << "0102" << "0098" << false << refused;
    // Letters are accepted only when start and end are the same text once the blanks around them
    // are removed, as in the row "A001 alone".
    QTest::newRow("A001-A009") << "A001" << "A009" << false << refused;
    QTest::newRow("digits to letters") << "0001" << "000A" << false << refused;
    QTest::newRow("a sign") << "-1" << "3" << false << refused;
    QTest::newRow("a blank inside") << "00 1" << "0003" << false << refused;
    // Unicode counts these characters as digits as well, so a check with QChar::isDigit alone
    // would let them through.
    QTest::newRow("full-width digits") << QString::fromUtf16(u"０１") << QString::fromUtf16(u"０３") << false << refused;
    QTest::newRow("19 digits") << "1000000000000000000" << "1000000000000000001" << false << refused;
    QTest::newRow("19-digit end") << "1" << "1000000000000000000" << false << refused;
    // Both ends count: 100001 - 1 + 1 = 100001 forms, one more than allowed.
    QTest::newRow("100,001 forms") << "1" << "100001" << false << refused;
    QTest::newRow("empty start") << "" << "0003" << false << refused;
    QTest::newRow("blank end") << "0001" << "   " << false << refused;
    QTest::newRow("both blank") << " " << "" << false << refused;
}

void TestReceiptRange::numbers()
{
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(bool, accepted);
    QFETCH(QStringList, expected);
    const std::optional<QStringList> numbers = receipt_range_numbers(start, end);
    // A mismatch returns from the test here, so the list below is never read from an empty
    // optional.
    QCOMPARE(numbers.has_value(), accepted);
    if (accepted)
        QCOMPARE(*numbers, expected);
}

void TestReceiptRange::consecutive_ranges_share_nothing()
{
    // A range after one with leading zeros gets none of its zeros.
    QCOMPARE(receipt_range_numbers(QStringLiteral("0098"), QStringLiteral("0099")),
             std::optional<QStringList>(QStringList{"0098", "0099"}));
    QCOMPARE(receipt_range_numbers(QStringLiteral("500"), QStringLiteral("501")),
             std::optional<QStringList>(QStringList{"500", "501"}));
}

void TestReceiptRange::largest_range_and_widest_numbers()
{
    const auto largest = receipt_range_numbers(QStringLiteral("000001"), QStringLiteral("100000"));
    QVERIFY(largest.has_value());
    QCOMPARE(largest->size(), max_receipt_range_forms);
    QCOMPARE(largest->first(), QStringLiteral("000001"));
    // Index 0 holds the number 1, so index 49999 holds 50000, padded to the six digits of the
    // start.
    QCOMPARE(largest->at(49999), QStringLiteral("050000"));
    QCOMPARE(largest->last(), QStringLiteral("100000"));

    // Eighteen nines are the largest value; the next value would need a nineteenth digit.
    const auto widest = receipt_range_numbers(QStringLiteral("999999999999999997"), QStringLiteral("999999999999999999"));
    QVERIFY(widest.has_value());
    QCOMPARE(*widest, (QStringList{"999999999999999997", "999999999999999998", "999999999999999999"}));
}

// No widgets are involved, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(TestReceiptRange)
#include "test_receipt_range.moc"
