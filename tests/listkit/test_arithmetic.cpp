// The arithmetic evaluator of the formula columns: what it computes and everything it refuses.

#include "listkit/arithmetic.h"

#include <QtTest>

#include <cmath>

// Feeds texts to evaluate_arithmetic, which answers with an optional: a number when the whole text
// is valid arithmetic with a finite result, no value otherwise. The table covers the grammar and
// the refusals row by row; the nesting test covers input so deep that its size is the difficulty.
class ArithmeticTest : public QObject {
    Q_OBJECT

private slots:
    void evaluates_data();
    void evaluates();
    void deep_nesting_ends_with_a_result_or_a_failure();
};

void ArithmeticTest::evaluates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    // Compared for valid rows only; the 0.0 of a refused row is not looked at.
    QTest::addColumn<double>("value");

    // What is computed.
    QTest::newRow("integer") << "42" << true << 42.0;
    QTest::newRow("decimal") << "3.25" << true << 3.25;
    QTest::newRow("leading zeros") << "007" << true << 7.0;
    QTest::newRow("precedence") << "2+3*4" << true << 14.0;
    // (20-5)-3 is 12; grouping from the right, 20-(5-3), would give 18. The division row below
    // tells the two apart in the same way, 8 against 32.
    QTest::newRow("left to right") << "20-5-3" << true << 12.0;
    QTest::newRow("division left to right") << "64/4/2" << true << 8.0;
    QTest::newRow("brackets first") << "(2+3)*4" << true << 20.0;
    QTest::newRow("nested brackets") << "((1+2)*(3+4))/7" << true << 3.0;
    QTest::newRow("blanks between elements") << "  5 *\t2 + 1 " << true << 11.0;
    QTest::newRow("double minus") << "5--3" << true << 8.0;
    QTest::newRow("minus before operand") << " 5*-2" << true << -10.0;
    QTest::newRow("many signs") << "-+-+-4" << true << -4.0;
    QTest::newRow("sign before bracket") << "-(2+3)*2" << true << -10.0;
    // The bracket gives -3, the second minus turns it into 3 as a sign, and the first subtracts:
    // 10-3 is 7.
    QTest::newRow("sign before a bracket inside") << "10--(2-5)" << true << 7.0;
    QTest::newRow("plus sign") << "+7" << true << 7.0;
    QTest::newRow("fraction result") << "1/4" << true << 0.25;
    QTest::newRow("neutralised references") << " 5*0.1" << true << 0.5;
    QTest::newRow("bracketed sum over number") << "( 5+ 5)/4" << true << 2.5;
    // The text is a well-formed number, but 400 nines exceed the largest double, about 1.8e308, so
    // the refusal comes from the value and not from the grammar.
    QTest::newRow("long digits, not finite") << QString(400, u'9') << false << 0.0;

    // What is refused.
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("blanks only") << "   " << false << 0.0;
    QTest::newRow("number before bracket") << "12(52+13)" << false << 0.0;
    QTest::newRow("bracket before number") << "(1)2" << false << 0.0;
    // Blanks may stand between elements, but they neither join the digits to 55 nor stand for an
    // operator.
    QTest::newRow("two operands") << " 5 5" << false << 0.0;
    QTest::newRow("missing operand") << "5*" << false << 0.0;
    QTest::newRow("operator first") << "*5" << false << 0.0;
    QTest::newRow("two binary operators") << "5*/2" << false << 0.0;
    QTest::newRow("sign at the end") << "5-" << false << 0.0;
    QTest::newRow("empty brackets") << "()" << false << 0.0;
    QTest::newRow("unclosed bracket") << "(1+2" << false << 0.0;
    QTest::newRow("unopened bracket") << "1+2)" << false << 0.0;
    QTest::newRow("thousands separator") << "1,234*2" << false << 0.0;
    QTest::newRow("power") << "2^3" << false << 0.0;
    QTest::newRow("exponent") << "1e3" << false << 0.0;
    QTest::newRow("leading point") << ".5" << false << 0.0;
    QTest::newRow("trailing point") << "5." << false << 0.0;
    QTest::newRow("two points") << "1.2.3" << false << 0.0;
    QTest::newRow("letters") << "abs(2)" << false << 0.0;
    QTest::newRow("infinity word") << "inf" << false << 0.0;
    QTest::newRow("comma decimal") << "2,5" << false << 0.0;
    // The full-width １ is a digit to Unicode and to QChar::isDigit, yet it is refused here.
    QTest::newRow("full-width digit") << QString::fromUtf8("１+1") << false << 0.0;
    QTest::newRow("reference left in") << "[金额]*2" << false << 0.0;
    QTest::newRow("division by zero") << " 5/( 5- 5)" << false << 0.0;
    // Floating-point division would give minus infinity without an error; a divisor of -0 is
    // refused like one of 0.
    QTest::newRow("division by negative zero") << "1/-0" << false << 0.0;
    // Each factor, about 1e300, still fits a double; only their product, about 1e600, does not.
    QTest::newRow("overflow") << QString(300, u'9') + "*" + QString(300, u'9') << false << 0.0;
}

void ArithmeticTest::evaluates()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(double, value);
    const std::optional<double> result = evaluate_arithmetic(text);
    // Comes before the value is read: QCOMPARE leaves the function on a mismatch, so the optional
    // is not dereferenced while empty.
    QCOMPARE(result.has_value(), valid);
    if (valid)
        QCOMPARE(*result, value);
}

void ArithmeticTest::deep_nesting_ends_with_a_result_or_a_failure()
{
    // Deep enough that an evaluator calling itself once or more per bracket would risk running out
    // of stack, which would end the whole test program instead of failing one check.
    const int depth = 100000;
    const QString balanced = QString(depth, u'(') + "1+2" + QString(depth, u')');
    const std::optional<double> result = evaluate_arithmetic(balanced);
    QVERIFY(result.has_value());
    QCOMPARE(*result, 3.0);

    QVERIFY(!evaluate_arithmetic(QString(depth, u'(') + "1").has_value());
    QVERIFY(!evaluate_arithmetic("1" + QString(depth, u')')).has_value());
    // A minus sign in front of every level: an even number of them leaves the value positive.
    const std::optional<double> signed_levels =
        evaluate_arithmetic(QString("-(").repeated(depth) + "4" + QString(depth, u')'));
    QVERIFY(signed_levels.has_value());
    QCOMPARE(*signed_levels, 4.0);
    // One level more makes the number of minus signs odd, 100001, so the 4 comes out negative.
    QCOMPARE(*evaluate_arithmetic(QString("-(").repeated(depth + 1) + "4" + QString(depth + 1, u')')), -4.0);
}

QTEST_GUILESS_MAIN(ArithmeticTest)
#include "test_arithmetic.moc"
