/*
 * Checks how typed text becomes an amount and how amounts and dates become text, in tables of
 * input and expected output. Each test slot fetches one row from its _data partner and makes the
 * same calls for it, so a new case is normally just a new row. The reading tests hold that a text
 * which is no number gives 0 or an empty optional, never a nearly right value. The writing tests
 * hold that rounding follows the decimal digits a person sees, that NaN and infinity read as zero,
 * and that a result rounded to zero carries no minus sign.
 */
#include "number_rule_cases.h"
#include "store/money.h"

#include <QtTest>

#include <cmath>
#include <limits>

// Qt Test finds the slots through the meta-object, so a _data slot whose name does not match its
// test exactly would leave that test without rows.
class TestMoney : public QObject
{
    Q_OBJECT

private slots:
    void textToNumber_data();
    void textToNumber();
    void amountCellNumber_data();
    void amountCellNumber();
    void numberRule_data();
    void numberRule();
    void shortestNumberText_data();
    void shortestNumberText();
    void isZeroAmount_data();
    void isZeroAmount();
    void moneyText_data();
    void moneyText();
    void rateText_data();
    void rateText();
    void groupedMoneyText_data();
    void groupedMoneyText();
    void capitalMoneyText_data();
    void capitalMoneyText();
    void dateTexts_data();
    void dateTexts();
};

namespace {
// These two serve as inputs only. NaN never equals itself, so an expected value of NaN could not
// be checked with a plain comparison.
const double nan_value = std::numeric_limits<double>::quiet_NaN();
const double inf_value = std::numeric_limits<double>::infinity();
} // namespace

void TestMoney::textToNumber_data()
{
    // Column types must match the streamed values exactly. That is why whole numbers are written
    // 7.0 and not 7, which would be an int and stop the run with a type mismatch.
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");

    QTest::newRow("plain") << "12.5" << 12.5;
    QTest::newRow("negative") << "-3.25" << -3.25;
    QTest::newRow("blanks around") << " 12 " << 12.0;
    QTest::newRow("tab and newline") << "\t7\n" << 7.0;
    QTest::newRow("leading point") << ".5" << 0.5;
    // Exponent notation and more than 15 significant digits are no number: never an altered one.
    QTest::newRow("exponent") << "1e3" << 0.0;
    // This has 15 significant digits, the most that the reading accepts.
    QTest::newRow("largest amount") << "9999999999999.99" << 9999999999999.99;
    QTest::newRow("full-width digits") << "１１６０００" << 116000.0;
    QTest::newRow("full-width point and sign") << "－１６．５" << -16.5;
    // The full-width comma is first taken as an ordinary comma, and text_to_number refuses commas.
    // amount_cell_number accepts the same kind of text.
    QTest::newRow("full-width comma is a comma") << "1，000" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("blanks only") << "   " << 0.0;
    QTest::newRow("letters") << "abc" << 0.0;
    QTest::newRow("number then letters") << "12abc" << 0.0;
    QTest::newRow("blank inside") << "1 2" << 0.0;
    QTest::newRow("comma is no number character") << "1,234.5" << 0.0;
    QTest::newRow("nan") << "nan" << 0.0;
    QTest::newRow("inf") << "inf" << 0.0;
    QTest::newRow("negative inf") << "-inf" << 0.0;
    QTest::newRow("overflow") << "1e999" << 0.0;
}

void TestMoney::textToNumber()
{
    QFETCH(QString, text);
    QFETCH(double, expected);
    const double value = text_to_number(text);
    // A separate check, so that a NaN or infinity is reported as such.
    QVERIFY(std::isfinite(value));
    // QCOMPARE allows doubles a small relative difference, but with an expected 0 there is no
    // room: a refused text has to give exactly 0.
    QCOMPARE(value, expected);
}

void TestMoney::amountCellNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");

    QTest::newRow("grouped") << "1,234.5" << 1234.5;
    QTest::newRow("typed with comma") << "116,000" << 116000.0;
    QTest::newRow("negative grouped") << "-1,234.50" << -1234.5;
    // Commas are dropped wherever they stand and the grouping is not checked, so "1,2,3" becomes
    // "123".
    QTest::newRow("commas anywhere") << "1,2,3" << 123.0;
    QTest::newRow("blanks and comma") << " 1,000 " << 1000.0;
    QTest::newRow("money text") << "70.00" << 70.0;
    // Nothing is left once the commas are gone, and an empty text reads as 0.
    QTest::newRow("only commas") << ",," << 0.0;
    QTest::newRow("letters") << "abc" << 0.0;
    QTest::newRow("nan") << "nan" << 0.0;
    // Dropping the comma produces "inf", so words have to be refused after the commas are removed,
    // not before.
    QTest::newRow("inf with comma") << "in,f" << 0.0;
    // Texts as operators type them.
    QTest::newRow("1,000") << "1,000" << 1000.0;
    QTest::newRow("full-width digits") << "１１６０００" << 116000.0;
    // The ideographic full stop, which a Chinese input method types for a point, counts as the
    // decimal point: "116000。00" reads as 116000.00.
    QTest::newRow("ideographic full stop") << "116000。00" << 116000.0;
    QTest::newRow("full-width comma and stop") << "１１６，０００．５" << 116000.5;
    // A double keeps any decimal number of up to 15 significant digits. Beyond that the stored
    // amount could differ from the typed one, so longer texts give 0.
    QTest::newRow("15 significant digits") << "123456789012345" << 123456789012345.0;
    QTest::newRow("15 digits with two decimals") << "1234567890123.45" << 1234567890123.45;
    QTest::newRow("16 significant digits") << "1234567890123456" << 0.0;
    // Digits on both sides of the point count together: 14 + 2 = 16, one too many.
    QTest::newRow("16 digits across the point") << "12345678901234.56" << 0.0;
    QTest::newRow("20 digits") << "12345678901234567890" << 0.0;
    QTest::newRow("exponent") << "1e3" << 0.0;
    QTest::newRow("huge exponent") << "1e300" << 0.0;
    // Only 1234 counts here, four digits, however long the text is.
    QTest::newRow("leading zeros do not count") << "0000000000000001234" << 1234.0;
    QTest::newRow("trailing fraction zeros do not count") << "1.5000000000000000000" << 1.5;
    // Zeros at the end of a whole number do count, unlike those at the end of a fraction: 1 and
    // fifteen zeros make 16 digits.
    QTest::newRow("integer zeros count") << "1000000000000000" << 0.0;
    QTest::newRow("plus sign") << "+5" << 5.0;
    QTest::newRow("two points") << "1..2" << 0.0;
    QTest::newRow("point only") << "." << 0.0;
    QTest::newRow("sign only") << "-" << 0.0;
    QTest::newRow("hexadecimal") << "0x10" << 0.0;
}

void TestMoney::amountCellNumber()
{
    QFETCH(QString, text);
    QFETCH(double, expected);
    QCOMPARE(amount_cell_number(text), expected);
}

void TestMoney::numberRule_data()
{
    // The columns have to exist before rows are added. They must carry the names and types that
    // numberRule() fetches: typed, is_number and number.
    add_number_rule_columns();
    add_number_rule_rows();
}

// The shared cases of every box that takes a typed number, and the plain text a box stores of it.
void TestMoney::numberRule()
{
    QFETCH(QString, typed);
    QFETCH(bool, is_number);
    QFETCH(double, number);
    // The optional tells a refused text from a typed zero, which the functions returning a bare
    // double cannot do.
    const std::optional<double> read = read_amount(typed);
    QCOMPARE(read.has_value(), is_number);
    const std::optional<QString> plain = plain_typed_number(typed);
    QCOMPARE(plain.has_value(), is_number);
    // For a refused text both optionals are empty, and dereferencing them below would be
    // undefined.
    if (!is_number)
        return;
    QCOMPARE(*read, number);
    // The plain text is ASCII without separators or blanks, and reads back as the same number.
    QVERIFY2(!plain->contains(u',') && plain->trimmed() == *plain, qPrintable(*plain));
    // Full-width digits, points and signs must have been turned into their ASCII forms by now.
    for (const QChar c : *plain)
        QVERIFY2(c.unicode() < 0x80, qPrintable(*plain));
    // Optionals are compared with ==, so the round trip has to give the identical number, without
    // the tolerance that two doubles would get.
    QCOMPARE(read_number(*plain), read);
}

void TestMoney::shortestNumberText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");

    QTest::newRow("trailing zero dropped") << 8.5 << "8.5";
    QTest::newRow("whole number") << 1000.0 << "1000";
    // The usual %g style would write 1e-05 here. An exponent must not appear, because
    // text_to_number refuses it and the text could not be read back.
    QTest::newRow("small, no exponent") << 0.00001 << "0.00001";
    QTest::newRow("15 digits, no exponent") << 123456789012345.0 << "123456789012345";
    QTest::newRow("1e14, no exponent") << 1e14 << "100000000000000";
    QTest::newRow("negative") << -12.25 << "-12.25";
    QTest::newRow("zero") << 0.0 << "0";
    // Negative zero equals zero but keeps its sign bit, which plain formatting would show as "-0".
    QTest::newRow("negative zero") << -0.0 << "0";
    QTest::newRow("nan") << nan_value << "0";
    QTest::newRow("inf") << inf_value << "0";
}

void TestMoney::shortestNumberText()
{
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(shortest_number_text(value), expected);
}

void TestMoney::isZeroAmount_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("expected");

    QTest::newRow("zero") << 0.0 << true;
    QTest::newRow("negative zero") << -0.0 << true;
    // The limit itself still counts as zero, on both sides.
    QTest::newRow("threshold") << 1e-7 << true;
    QTest::newRow("negative threshold") << -1e-7 << true;
    QTest::newRow("below threshold") << 5e-8 << true;
    QTest::newRow("above threshold") << 1.1e-7 << false;
    QTest::newRow("negative above threshold") << -2e-7 << false;
    QTest::newRow("one fen") << 0.01 << false;
    // NaN is not a zero amount, so this test alone does not catch it; the text functions have to
    // turn NaN into zero themselves.
    QTest::newRow("nan") << nan_value << false;
}

void TestMoney::isZeroAmount()
{
    QFETCH(double, value);
    QFETCH(bool, expected);
    QCOMPARE(is_zero_amount(value), expected);
}

void TestMoney::moneyText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");

    QTest::newRow("zero") << 0.0 << "0.00";
    QTest::newRow("negative zero") << -0.0 << "0.00";
    QTest::newRow("integer") << 2100.0 << "2100.00";
    QTest::newRow("one decimal") << 1234.5 << "1234.50";
    QTest::newRow("negative") << -1234.5 << "-1234.50";
    // The double nearest to 2.675 lies slightly below it, so rounding the binary value would give
    // 2.67. The digits to round are the decimal ones, "2.675"; the same holds for 1.005.
    QTest::newRow("half up 2.675") << 2.675 << "2.68";
    QTest::newRow("half up 1.005") << 1.005 << "1.01";
    // 0.125 is exact in binary and a true tie. Rounding half to even, as printf commonly does,
    // would give 0.12.
    QTest::newRow("half up 0.125") << 0.125 << "0.13";
    QTest::newRow("negative half away from zero") << -2.675 << "-2.68";
    // Half a fen rounds away from zero and keeps its sign, while -0.001 further down rounds to
    // zero and loses it.
    QTest::newRow("negative half of a fen") << -0.005 << "-0.01";
    QTest::newRow("below half") << 0.0049 << "0.00";
    QTest::newRow("carry into integer") << 9.995 << "10.00";
    QTest::newRow("carry into new digit") << 999999.995 << "1000000.00";
    // The sum is 0.30000000000000004 as a double; the error must not reach the text.
    QTest::newRow("sum with binary error") << 0.1 + 0.2 << "0.30";
    QTest::newRow("quotient by a rate") << 116000.0 / 1.16 << "100000.00";
    QTest::newRow("tiny negative") << -0.001 << "0.00";
    QTest::newRow("threshold") << 1e-7 << "0.00";
    QTest::newRow("negative threshold") << -1e-7 << "0.00";
    QTest::newRow("1e12") << 1e12 << "1000000000000.00";
    QTest::newRow("largest amount") << 9999999999999.99 << "9999999999999.99";
    // The nearest double is 99999999999999991611392, and printing it in full would show those
    // digits. The outer QString gives the column its exact type even where + yields a string
    // builder.
    QTest::newRow("1e23 without binary digits")
        << 1e23 << QString(QStringLiteral("1") + QString(23, u'0') + QStringLiteral(".00"));
    QTest::newRow("nan") << nan_value << "0.00";
    QTest::newRow("inf") << inf_value << "0.00";
    QTest::newRow("negative inf") << -inf_value << "0.00";
}

void TestMoney::moneyText()
{
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(money_text(value), expected);
}

void TestMoney::rateText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");

    QTest::newRow("conversion rate") << 1.16 << "1.1600";
    QTest::newRow("three decimals") << 0.016 << "0.0160";
    // Two decimals would not do for rates: this one would look like 0.01.
    QTest::newRow("half a percent") << 0.005 << "0.0050";
    QTest::newRow("half up at four decimals") << 0.00125 << "0.0013";
    QTest::newRow("carry") << 2.99995 << "3.0000";
    // Half of the last unit rounds up to 0.0001, while 0.00004 below it falls to zero.
    QTest::newRow("smallest rate") << 0.00005 << "0.0001";
    QTest::newRow("below a unit of the fourth decimal") << 0.00004 << "0.0000";
    QTest::newRow("tiny negative") << -0.00004 << "0.0000";
    QTest::newRow("negative") << -0.5 << "-0.5000";
    QTest::newRow("threshold") << 1e-7 << "0.0000";
    QTest::newRow("zero") << 0.0 << "0.0000";
    QTest::newRow("nan") << nan_value << "0.0000";
    QTest::newRow("inf") << inf_value << "0.0000";
}

void TestMoney::rateText()
{
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(rate_text(value), expected);
}

void TestMoney::groupedMoneyText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");

    QTest::newRow("zero") << 0.0 << "0.00";
    QTest::newRow("three digits") << 999.99 << "999.99";
    QTest::newRow("four digits") << 1000.0 << "1,000.00";
    QTest::newRow("six digits") << 123456.0 << "123,456.00";
    QTest::newRow("seven digits") << 1234567.89 << "1,234,567.89";
    QTest::newRow("negative") << -1234.5 << "-1,234.50";
    // The minus sign must not be counted as a digit, or a comma would follow it: "-,100.00".
    QTest::newRow("negative three digits") << -100.0 << "-100.00";
    // Grouping comes after rounding: 999.995 has three integer digits before it and four after.
    QTest::newRow("rounding makes a new group") << 999.995 << "1,000.00";
    QTest::newRow("tiny negative") << -0.001 << "0.00";
    QTest::newRow("1e12") << 1e12 << "1,000,000,000,000.00";
    QTest::newRow("largest amount") << 9999999999999.99 << "9,999,999,999,999.99";
    QTest::newRow("nan") << nan_value << "0.00";
}

void TestMoney::groupedMoneyText()
{
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(grouped_money_text(value), expected);
}

void TestMoney::capitalMoneyText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");

    // 整 closes an amount that has neither 角 nor 分.
    QTest::newRow("zero") << 0.0 << QStringLiteral("零元整");
    QTest::newRow("one yuan") << 1.0 << QStringLiteral("壹元整");
    QTest::newRow("ten is written with 壹") << 10.0 << QStringLiteral("壹拾元整");
    QTest::newRow("thousands and hundreds") << 2100.0 << QStringLiteral("贰仟壹佰元整");
    // The digits 1, 6 and 8 take 仟, 佰 and 拾. The zero in the ones place is not spoken, since only
    // 元 follows it.
    QTest::newRow("all units") << 1680.32 << QStringLiteral("壹仟陆佰捌拾元叁角贰分");
    // A zero between two digits is read as 零, the one at the end is not. In 1001 the two zeros in
    // a row still give a single 零.
    QTest::newRow("zero inside a section") << 1010.0 << QStringLiteral("壹仟零壹拾元整");
    QTest::newRow("run of zeros inside a section") << 1001.0 << QStringLiteral("壹仟零壹元整");
    // Digits are worded in sections of four. 100010 splits into 10 and 0010, and the leading zeros
    // of the lower section give one 零 after 万.
    QTest::newRow("zero across the 万 border") << 100010.0 << QStringLiteral("壹拾万零壹拾元整");
    // The lower section is 5000 and has no leading zero, so no 零 appears although the 万 section
    // ends in one.
    QTest::newRow("section starting with a digit") << 105000.0 << QStringLiteral("壹拾万伍仟元整");
    QTest::newRow("zeros at the end of the 万 section") << 1001000.0 << QStringLiteral("壹佰万壹仟元整");
    QTest::newRow("ten thousand") << 10000.0 << QStringLiteral("壹万元整");
    QTest::newRow("hundred million") << 100000000.0 << QStringLiteral("壹亿元整");
    // The middle section is 0000, so 万 is left out and the whole run of zeros gives one 零.
    QTest::newRow("zero 万 section") << 100000010.0 << QStringLiteral("壹亿零壹拾元整");
    QTest::newRow("zero after 亿 before 万") << 100100000.0 << QStringLiteral("壹亿零壹拾万元整");
    QTest::newRow("ten hundred million") << 1000000000.0 << QStringLiteral("壹拾亿元整");
    QTest::newRow("ten hundred million and one") << 1000000001.0 << QStringLiteral("壹拾亿零壹元整");
    // The part above 亿 is worded by the same rules: 1e12 / 1e8 = 10000, which is 壹万, followed by
    // 亿.
    QTest::newRow("1e12") << 1e12 << QStringLiteral("壹万亿元整");
    QTest::newRow("largest amount")
        << 9999999999999.99
        << QStringLiteral("玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分");
    // Below one yuan the 元 part is left out altogether.
    QTest::newRow("jiao only") << 0.5 << QStringLiteral("伍角");
    QTest::newRow("fen only") << 0.05 << QStringLiteral("伍分");
    QTest::newRow("jiao and fen") << 0.55 << QStringLiteral("伍角伍分");
    QTest::newRow("yuan and jiao") << 10.3 << QStringLiteral("壹拾元叁角");
    // The missing 角 between 元 and 分 is marked by 零. With 0.05 nothing stands before the 分, so it
    // gets none.
    QTest::newRow("yuan and fen") << 1000.05 << QStringLiteral("壹仟元零伍分");
    QTest::newRow("one yuan and fen") << 1.06 << QStringLiteral("壹元零陆分");
    QTest::newRow("10 000 yuan and jiao") << 20000.5 << QStringLiteral("贰万元伍角");
    QTest::newRow("rounded half up to the fen") << 2.675 << QStringLiteral("贰元陆角捌分");
    QTest::newRow("half a fen") << 0.005 << QStringLiteral("壹分");
    QTest::newRow("below half a fen") << 0.004 << QStringLiteral("零元整");
    QTest::newRow("rounding carries into the yuan") << 9.995 << QStringLiteral("壹拾元整");
    QTest::newRow("negative") << -5.0 << QStringLiteral("负伍元整");
    QTest::newRow("negative with fen") << -1000.05 << QStringLiteral("负壹仟元零伍分");
    QTest::newRow("negative jiao") << -0.5 << QStringLiteral("负伍角");
    // The sign is decided after rounding, so an amount that rounds to zero gets no 负.
    QTest::newRow("tiny negative") << -0.001 << QStringLiteral("零元整");
    QTest::newRow("nan") << nan_value << QStringLiteral("零元整");
    QTest::newRow("inf") << inf_value << QStringLiteral("零元整");
    // The largest amounts the form reads (15 significant digits) and their sums are worded in full.
    QTest::newRow("largest typed amount") << 999999999999999.0
                                          << QStringLiteral("玖佰玖拾玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元整");
    QTest::newRow("15 digits with fen") << 1234567890123.45
                                        << QStringLiteral("壹万贰仟叁佰肆拾伍亿陆仟柒佰捌拾玖万零壹佰贰拾叁元肆角伍分");
    // Sixteen digits, but below 2^53 = 9007199254740992, so the double holds this whole number
    // exactly.
    QTest::newRow("a sum of the largest") << 7999999999999993.0
                                          << QStringLiteral("柒仟玖佰玖拾玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾叁元整");
    QTest::newRow("16 digits") << 1234567890123456.0
                               << QStringLiteral("壹仟贰佰叁拾肆万伍仟陆佰柒拾捌亿玖仟零壹拾贰万叁仟肆佰伍拾陆元整");
    // From 1e16 the wording would repeat 亿 (壹亿亿): no standard wording.
    QTest::newRow("1e16") << 1e16 << QString();
    // The limit goes by magnitude: the result is empty, not a lone 负.
    QTest::newRow("negative 1e16") << -1e16 << QString();
    QTest::newRow("1e20") << 1e20 << QString();
}

void TestMoney::capitalMoneyText()
{
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(capital_money_text(value), expected);
}

void TestMoney::dateTexts_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("expected_long");
    QTest::addColumn<QString>("expected_short");

    QTest::newRow("leading zeros") << QDate(2024, 3, 5) << "2024-03-05" << "24-03-05";
    QTest::newRow("year end") << QDate(2023, 12, 31) << "2023-12-31" << "23-12-31";
    // The short form keeps the last two digits of the year, so 2000 has to give "00", not "0".
    QTest::newRow("year 2000") << QDate(2000, 1, 1) << "2000-01-01" << "00-01-01";
    QTest::newRow("leap day") << QDate(2008, 2, 29) << "2008-02-29" << "08-02-29";
    // An invalid date gives an empty text in both forms.
    QTest::newRow("invalid") << QDate() << "" << "";
}

void TestMoney::dateTexts()
{
    QFETCH(QDate, date);
    QFETCH(QString, expected_long);
    QFETCH(QString, expected_short);
    QCOMPARE(date_text(date), expected_long);
    QCOMPARE(short_date_text(date), expected_short);
}

QTEST_APPLESS_MAIN(TestMoney)
#include "test_money.moc"
