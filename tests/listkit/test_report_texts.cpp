// The texts of a report: computed numbers with -3 to 3 decimals, the header and footer lines, and where
// the parts of a spread line stand.

#include "listkit/report_lines.h"
#include "listkit/report_numbers.h"

#include <QTest>

#include <limits>

// Table-driven tests of plain functions: each slot ending in _data supplies the rows for the slot
// of the same name, and no program or window is set up.
class TestReportTexts : public QObject {
    Q_OBJECT

private slots:
    void number_texts_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<bool>("thousands");
        QTest::addColumn<QString>("text");
        QTest::newRow("2 decimals") << 7.5 << 2 << false << "7.50";
        QTest::newRow("2 decimals, separators") << 12345.6 << 2 << true << "12,345.60";
        QTest::newRow("3 decimals") << 1.0005 << 3 << false << "1.001";
        QTest::newRow("3 decimals, negative, separators") << -12345.678 << 3 << true << "-12,345.678";
        // 2.675 is stored as slightly less than 2.675, so rounding the binary value would give
        // 2.67. The expected 2.68 needs rounding on the decimal digits.
        QTest::newRow("half away from zero on the decimal value") << 2.675 << 2 << false << "2.68";
        QTest::newRow("negative half") << -2.5 << 0 << false << "-3";
        QTest::newRow("0 decimals") << 999.5 << 0 << false << "1000";
        QTest::newRow("-1 rounds to tens") << 99999.5 << -1 << false << "100000";
        // Negative decimals round to the left of the point: 12345.6 / 100 = 123.456, rounded to
        // 123, gives 12300.
        QTest::newRow("-2 rounds to hundreds") << 12345.6 << -2 << false << "12300";
        QTest::newRow("-2, half goes up") << 12350.0 << -2 << false << "12400";
        QTest::newRow("-2 with separators") << 1234567.0 << -2 << true << "1,234,600";
        QTest::newRow("-3 below half") << 499.99 << -3 << false << "0";
        QTest::newRow("-3 at half") << 500.0 << -3 << false << "1000";
        QTest::newRow("-3 negative") << -1500.0 << -3 << false << "-2000";
        // A value that rounds to zero loses its sign, so "-0.00" is not printed.
        QTest::newRow("no minus zero") << -0.004 << 2 << false << "0.00";
        QTest::newRow("no minus zero, negative decimals") << -40.0 << -2 << false << "0";
        QTest::newRow("zero") << 0.0 << 3 << false << "0.000";
        QTest::newRow("small value with decimals") << 0.05 << 1 << false << "0.1";
        // An infinite value prints as zero with the requested decimals.
        QTest::newRow("not finite") << std::numeric_limits<double>::infinity() << 2 << false << "0.00";
        // 7 is taken as 3 and, in the next row, -9 as -3: 12345 is rounded to 12 thousands.
        QTest::newRow("decimals clamped to 3") << 1.23456 << 7 << false << "1.235";
        QTest::newRow("decimals clamped to -3") << 12345.0 << -9 << false << "12000";
    }

    void number_texts()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(bool, thousands);
        QFETCH(QString, text);
        QCOMPARE(report_number_text(value, decimals, thousands), text);
    }

    // The capacity counts bytes as line_text() does, with 2 for a Chinese character. 331 and 332
    // lie on either side of a step from 19 to 20, and 340 has not reached the next one.
    void line_capacity_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("capacity");
        QTest::newRow("331") << 331 << 19;
        QTest::newRow("332") << 332 << 20;
        QTest::newRow("340") << 340 << 20;
        QTest::newRow("0") << 0 << 0;
    }

    void line_capacity()
    {
        QFETCH(int, width);
        QFETCH(int, capacity);
        // The :: is needed because the slot has the same name and would hide the function.
        QCOMPARE(::line_capacity(width), capacity);
    }

    void line_texts_data()
    {
        QTest::addColumn<QStringList>("parts");
        QTest::addColumn<int>("capacity");
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("too_long");
        // Parts that fit are kept apart for the painter, which spreads them by their drawn widths.
        QTest::newRow("A|B|C at 20") << QStringList{"A", "B", "C"} << 20 << "A\tB\tC" << false;
        QTest::newRow("one part, no separator") << QStringList{"收款单位"} << 20 << "收款单位" << false;
        QTest::newRow("Chinese parts under the capacity") << QStringList{"单位：示范市", "日期：今天"} << 30
                                                          << "单位：示范市\t日期：今天" << false;
        // An empty part between others keeps its separator, so the parts after it hold their
        // places.
        QTest::newRow("an empty middle part") << QStringList{"a", "", "c"} << 20 << "a\t\tc" << false;
        QTest::newRow("a separator typed in a part is a blank") << QStringList{"a\tb", "c"} << 20 << "a b\tc"
                                                               << false;
        // Reaching the capacity already counts as too long: 5 + 5 = 10. The parts are then joined
        // without separators, and only what exceeds the capacity is cut.
        QTest::newRow("exactly the capacity warns and prints whole") << QStringList{"ABCDE", "FGHIJ"} << 10 << "ABCDEFGHIJ"
                                                                     << true;
        QTest::newRow("longer is cut") << QStringList{"ABCDEFG", "HIJKL"} << 10 << "ABCDEFGHIJ" << true;
        // Chinese characters count 2 bytes: 单位日期 is 8 bytes, at a capacity of 8 too long.
        QTest::newRow("Chinese parts at the capacity") << QStringList{"单位", "日期"} << 8 << "单位日期" << true;
        // "ab" and 中 take 4 bytes; the fifth would be half of 文, so that character is dropped.
        // With 6 bytes in the next row it fits whole.
        QTest::newRow("a cut halving a Chinese character drops it") << QStringList{"ab", "中文字"} << 5 << "ab中" << true;
        QTest::newRow("a cut at a character's end keeps it") << QStringList{"ab", "中文字"} << 6 << "ab中文" << true;
        // Nothing to print gives no warning, even though 0 bytes reach a capacity of 0.
        QTest::newRow("empty header") << QStringList{""} << 0 << "" << false;
        QTest::newRow("empty parts") << QStringList{"", ""} << 20 << "" << false;
    }

    void line_texts()
    {
        QFETCH(QStringList, parts);
        QFETCH(int, capacity);
        QFETCH(QString, line);
        QFETCH(bool, too_long);
        const LineText text = line_text(parts, capacity);
        QCOMPARE(text.text, line);
        QCOMPARE(text.too_long, too_long);
    }

    void spread_parts_data()
    {
        QTest::addColumn<QVector<double>>("widths");
        QTest::addColumn<QVector<double>>("lefts");
        // From 0 to 100.
        QTest::newRow("one part at the left edge") << QVector<double>{30} << QVector<double>{0};
        QTest::newRow("two parts at both edges") << QVector<double>{30, 20} << QVector<double>{0, 80};
        // The widths add up to 70, leaving 30 for two gaps of 15: the second part starts at 10 +
        // 15 = 25, the third at 25 + 40 + 15 = 80.
        QTest::newRow("three parts, equal gaps") << QVector<double>{10, 40, 20} << QVector<double>{0, 25, 80};
        QTest::newRow("four parts, gaps of a third") << QVector<double>{10, 10, 10, 10}
                                                     << QVector<double>{0, 30, 60, 90};
        // 130 does not fit in 100. The gap stays at 0 instead of turning negative, so the parts do
        // not overlap but run past the right edge.
        QTest::newRow("too wide: one after the other") << QVector<double>{60, 70} << QVector<double>{0, 60};
    }

    void spread_parts()
    {
        QFETCH(QVector<double>, widths);
        QFETCH(QVector<double>, lefts);
        QCOMPARE(spread_part_lefts(widths, 0, 100), lefts);
        // Elsewhere on the line the same places, moved.
        QVector<double> moved;
        for (double left : lefts)
            moved << left + 72;
        // The span from 72 to 172 is again 100 wide, so only the offset may differ.
        QCOMPARE(spread_part_lefts(widths, 72, 172), moved);
    }
};

// Runs with a QCoreApplication only, so the functions tested here must do without fonts and
// widgets.
QTEST_GUILESS_MAIN(TestReportTexts)
#include "test_report_texts.moc"
