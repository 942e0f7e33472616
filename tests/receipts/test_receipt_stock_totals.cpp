// The totals row of the receipt stock list: which rows count and which amounts are summed.

#include "receipts/receipt_stock_list.h"

#include <QtTest>

namespace {

// Fills the ten columns of a list row. The tests vary just the state, at index 4, and the amount
// as text, at index 7.
ReceiptListRow row(const QString& state, const QString& amount)
{
    return {"2026-12-01", "01", "通用完税证", "0001", state, "", "", amount, "1", ""};
}

} // namespace

class TestReceiptStockTotals : public QObject {
    Q_OBJECT
private slots:
    void totals_data();
    void totals();
};

void TestReceiptStockTotals::totals_data()
{
    QTest::addColumn<QVector<ReceiptListRow>>("rows");
    QTest::addColumn<QString>("totals_cell");
    QTest::addColumn<QString>("amount_cell");
    QTest::addColumn<QString>("count_box");
    QTest::addColumn<QString>("amount_box");
    // All three rows count, but the void one adds nothing: 100 + 1234.5 = 1334.50.
    QTest::newRow("the worked example")
        << QVector<ReceiptListRow>{row("已使用", "100"), row("已使用", "1234.5"), row("作废", "50")}
        << "合   计 ( 3 份 )" << "1,334.50" << "3份" << "1,334.50 元";
    QTest::newRow("no rows") << QVector<ReceiptListRow>{} << "合   计 ( 0 份 )" << "0.00" << "0份" << "0.00 元";
    // The count takes in every state, the sum only 已使用, hence 4 forms and 1.00.
    QTest::newRow("only used forms are summed")
        << QVector<ReceiptListRow>{row("未使用", "10"), row("退回", "20"), row("作废", "30"), row("已使用", "1")}
        << "合   计 ( 4 份 )" << "1.00" << "4份" << "1.00 元";
    // Blanks around a number are ignored. Empty text, trailing letters, inf and nan add 0, yet
    // their rows still count, so 5 forms give 2,100.00.
    QTest::newRow("amounts that are no number count 0")
        << QVector<ReceiptListRow>{row("已使用", " 2100.00 "), row("已使用", ""), row("已使用", "12abc"),
                                   row("已使用", "inf"), row("已使用", "nan")}
        << "合   计 ( 5 份 )" << "2,100.00" << "5份" << "2,100.00 元";
    // Negative amounts are summed too: 1234567.891 - 0.001 = 1234567.890, shown with two decimals.
    QTest::newRow("a large sum is grouped")
        << QVector<ReceiptListRow>{row("已使用", "1234567.891"), row("已使用", "-0.001")}
        << "合   计 ( 2 份 )" << "1,234,567.89" << "2份" << "1,234,567.89 元";
}

void TestReceiptStockTotals::totals()
{
    QFETCH(QVector<ReceiptListRow>, rows);
    QFETCH(QString, totals_cell);
    QFETCH(QString, amount_cell);
    QFETCH(QString, count_box);
    QFETCH(QString, amount_box);
    const ReceiptTotals totals = receipt_totals(rows);
    const ReceiptListRow totals_row = receipt_totals_row(totals);
    QCOMPARE(totals_row.size(), 10);
    QCOMPARE(totals_row[6], totals_cell);
    QCOMPARE(totals_row[7], amount_cell);
    // Apart from the count text at 6 and the amount at 7, the totals row stays blank.
    for (const int empty : {0, 1, 2, 3, 4, 5, 8, 9})
        QVERIFY(totals_row[empty].isEmpty());
    QVERIFY(is_totals_row(totals_row));
    // The emptiness test comes first because first() must not be called on an empty vector.
    QVERIFY(rows.isEmpty() || !is_totals_row(rows.first()));
    QCOMPARE(receipt_count_text(totals), count_box);
    QCOMPARE(receipt_amount_text(totals), amount_box);
}

// No widget is built here, so an application object without a GUI is enough.
QTEST_GUILESS_MAIN(TestReceiptStockTotals)
#include "test_receipt_stock_totals.moc"
