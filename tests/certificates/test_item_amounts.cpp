/*
 * Tests the rules that keep an item grid of tax rows consistent: what an edited cell is turned
 * into, which other rows are recomputed from it, which edits are refused, and what the amounts
 * paid add up to. A grid is a list of rows of text cells, two header rows first, then the item
 * rows. The tests write the typed text into its cell and then call the edit rule, because the rule
 * reads the cell from the grid. Each test builds its own grid, so no state passes from one to the
 * next. Results are mostly compared as cell text, so format and rounding count as well as the
 * number.
 */
#include "certificates/item_amounts.h"
#include "number_rule_cases.h"
#include "store/money.h"

#include <QtTest>

#include <cmath>

namespace {

// One item row of a test grid: its tax type and rate.
struct ItemRow
{
    // Decides how the row is treated when a transaction amount changes: value-added tax, a tax
    // derived from it, or a kind that is left alone.
    QString tax_type;
    // Copied into the cell unchanged, so "0.01" stays "0.01" until the rate cell itself is edited
    // and rewritten with four decimals.
    QString rate;
};

// One cell typed by the operator.
struct Edit
{
    // Counted from the top of the grid, header rows included, so the first item row is 2.
    int row;
    int column;
    // The raw input, before commas and blanks are removed or decimals are added.
    QString text;
};

// The amounts of one item row: transaction amount, taxable amount and amount paid.
struct Amounts
{
    // Held as cell text and not as numbers, so an untouched empty cell can be told from a computed
    // "0.00".
    QString transaction;
    QString taxable;
    QString paid;
};

// An exact text comparison: "1000" and "1000.00" differ, and so do "" and "0.00".
bool operator==(const Amounts& a, const Amounts& b)
{
    return a.transaction == b.transaction && a.taxable == b.taxable && a.paid == b.paid;
}

// Found by QCOMPARE through argument-dependent lookup to show the amounts of a failed comparison.
char* toString(const Amounts& amounts)
{
    // Qt Test frees the returned string with delete[], so it has to be a qstrdup copy and not a
    // pointer into the temporary byte array.
    return qstrdup(QStringLiteral("(%1, %2, %3)")
                       .arg(amounts.transaction, amounts.taxable, amounts.paid)
                       .toUtf8()
                       .constData());
}

} // namespace

// These stand at global scope because the macro specialises a Qt template, which cannot be done
// inside the unnamed namespace. They let the types, and lists of them, travel through addColumn
// and QFETCH.
Q_DECLARE_METATYPE(ItemRow)
Q_DECLARE_METATYPE(Edit)
Q_DECLARE_METATYPE(Amounts)

namespace {

QStringList header_row_0()
{
    return {QStringLiteral("税  种"), QStringLiteral("品  目\n名  称"), QStringLiteral("课  税\n数  量"),
            QStringLiteral("计税金额或销售收入"), QStringLiteral("计税金额或销售收入"),
            QStringLiteral("税 率 或\n单位税额"), QStringLiteral("已缴或\n扣除额"), QStringLiteral("实缴金额")};
}

QStringList header_row_1()
{
    // The second header row repeats the first except in columns 3 and 4, which share one heading
    // above and have a heading each here.
    QStringList row = header_row_0();
    row[3] = QStringLiteral("交易额(不打印)");
    row[4] = QStringLiteral("计税额");
    return row;
}

// Builds the two header rows followed by one row per item, so item i lands in grid row 2 + i. With
// an empty list the grid has headers only.
ItemGrid make_grid(const QList<ItemRow>& rows)
{
    ItemGrid grid{header_row_0(), header_row_1()};
    for (const ItemRow& item : rows) {
        // Starts with empty cells. The quantity and all amounts stay empty, which is why some
        // expected results hold "" where no rule has written.
        QStringList cells(item_grid_column_count);
        cells[tax_type_column] = item.tax_type;
        cells[item_name_column] = QStringLiteral("二手车");
        cells[tax_rate_column] = item.rate;
        grid.append(cells);
    }
    return grid;
}

// The usual four rows, in the order the rules depend on: value-added tax first, then the rows
// derived from it. They land in grid rows 2 to 5.
QList<ItemRow> scheme_rows()
{
    return {{QStringLiteral("增值税"), QStringLiteral("0.01")},
            {QStringLiteral("个人所得税"), QStringLiteral("0.01")},
            {QStringLiteral("城市维护建设税"), QStringLiteral("0.07")},
            {QStringLiteral("教育费附加"), QStringLiteral("0.03")}};
}

// The text must be in the cell before the rule runs. The cell has to exist, since the indexing
// here has no range check of its own, and the returned refusal is dropped, so tests about refusals
// call apply_cell_edit themselves.
void type_into(ItemGrid& grid, const Edit& edit, const QString& conversion_rate)
{
    grid[edit.row][edit.column] = edit.text;
    apply_cell_edit(grid, edit.row, edit.column, conversion_rate);
}

Amounts amounts_of(const ItemGrid& grid, int row)
{
    const QStringList& cells = grid.at(row);
    return {cells.at(transaction_amount_column), cells.at(taxable_amount_column), cells.at(amount_paid_column)};
}

// The worked example: 116,000 typed as the transaction amount of the value-added-tax row.
ItemGrid worked_example()
{
    ItemGrid grid = make_grid(scheme_rows());
    type_into(grid, {2, transaction_amount_column, QStringLiteral("116,000")}, QStringLiteral("1.16"));
    return grid;
}

} // namespace

// Qt Test runs the private slots as tests and pairs each one with the slot of the same name ending
// in _data, which supplies its rows. A slot without such a partner runs once.
class TestItemAmounts : public QObject
{
    Q_OBJECT

private slots:
    void conversionRateNumber_data();
    void conversionRateNumber();
    void transactionAmountEdit_data();
    void transactionAmountEdit();
    void unusableConversionRate_data();
    void unusableConversionRate();
    void rateEditRecomputesOnlyItsRow();
    void rateEdit_data();
    void rateEdit();
    void amountCellNormalisation_data();
    void amountCellNormalisation();
    void numberRuleInTheCells_data();
    void numberRuleInTheCells();
    void editsBeyondTheNumberRuleAreRefused_data();
    void editsBeyondTheNumberRuleAreRefused();
    void largestAmountsComputeWithinTheNumberRule();
    void editsThatChangeNothingElse_data();
    void editsThatChangeNothingElse();
    void rateChange_data();
    void rateChange();
    void rateChangeWithoutItemRows();
    void gridTotal_data();
    void gridTotal();
    void deletingRowLowersTotal();
};

void TestItemAmounts::conversionRateNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");

    QTest::newRow("scheme 1") << "1.16" << 1.16;
    QTest::newRow("scheme 0") << "1.03" << 1.03;
    QTest::newRow("blanks") << " 1.03 " << 1.03;
    // Text that gives no usable number yields 0.0, the same result as a typed zero, so callers
    // have a single value to test for.
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("letters") << "abc" << 0.0;
    QTest::newRow("nan") << "nan" << 0.0;
    QTest::newRow("inf") << "inf" << 0.0;
    QTest::newRow("overflow") << "1e999" << 0.0;
}

void TestItemAmounts::conversionRateNumber()
{
    QFETCH(QString, text);
    QFETCH(double, expected);
    QCOMPARE(conversion_rate_number(text), expected);
}

void TestItemAmounts::transactionAmountEdit_data()
{
    QTest::addColumn<QString>("conversion_rate");
    QTest::addColumn<QList<ItemRow>>("rows");
    QTest::addColumn<QList<Edit>>("edits");
    QTest::addColumn<QList<Amounts>>("expected");
    QTest::addColumn<QString>("expected_total");

    const QString rate116 = QStringLiteral("1.16");
    const int amount = transaction_amount_column;

    // 116000 / 1.16 = 100000 taxable, and 1% of that is 1000 paid. The income tax row copies the
    // transaction amount. The city and education rows take the 1000 paid as their taxable amount,
    // show 1000 * 1.16 = 1160 as transaction amount, and pay 70 and 30.
    QTest::newRow("worked example")
        << rate116 << scheme_rows() << QList<Edit>{{2, amount, QStringLiteral("116,000")}}
        << QList<Amounts>{{"116000.00", "100000.00", "1000.00"},
                          {"116000.00", "100000.00", "1000.00"},
                          {"1160.00", "1000.00", "70.00"},
                          {"1160.00", "1000.00", "30.00"}}
        << "2100.00";

    QTest::newRow("scheme 1.03")
        << QStringLiteral("1.03") << scheme_rows() << QList<Edit>{{2, amount, QStringLiteral("103000")}}
        << QList<Amounts>{{"103000.00", "100000.00", "1000.00"},
                          {"103000.00", "100000.00", "1000.00"},
                          {"1030.00", "1000.00", "70.00"},
                          {"1030.00", "1000.00", "30.00"}}
        << "2100.00";

    // Rows are worked through from top to bottom. The education row has no value-added-tax row
    // above it, so its base is 0, and the total is 1000 + 1000 + 70 = 2070.
    QTest::newRow("education row before the value-added-tax row")
        << rate116
        << QList<ItemRow>{{QStringLiteral("教育费附加"), QStringLiteral("0.03")},
                          {QStringLiteral("增值税"), QStringLiteral("0.01")},
                          {QStringLiteral("个人所得税"), QStringLiteral("0.01")},
                          {QStringLiteral("城市维护建设税"), QStringLiteral("0.07")}}
        << QList<Edit>{{3, amount, QStringLiteral("116,000")}}
        << QList<Amounts>{{"0.00", "0.00", "0.00"},
                          {"116000.00", "100000.00", "1000.00"},
                          {"116000.00", "100000.00", "1000.00"},
                          {"1160.00", "1000.00", "70.00"}}
        << "2070.00";

    // The second edit triggers a recompute from the value-added-tax row, which replaces the typed
    // 5000 with 1160.00. A derived row cannot hold an amount of its own.
    QTest::newRow("amount typed into the city row is overwritten")
        << rate116 << scheme_rows()
        << QList<Edit>{{2, amount, QStringLiteral("116,000")}, {4, amount, QStringLiteral("5000")}}
        << QList<Amounts>{{"116000.00", "100000.00", "1000.00"},
                          {"116000.00", "100000.00", "1000.00"},
                          {"1160.00", "1000.00", "70.00"},
                          {"1160.00", "1000.00", "30.00"}}
        << "2100.00";

    // The value-added-tax row has no transaction amount, so the typed 20000 gives way to 0.00. The
    // empty source cell itself stays empty; only its two computed cells are filled.
    QTest::newRow("income tax row takes the value-added-tax amount")
        << rate116
        << QList<ItemRow>{{QStringLiteral("增值税"), QStringLiteral("0.01")},
                          {QStringLiteral("个人所得税"), QStringLiteral("0.01")}}
        << QList<Edit>{{3, amount, QStringLiteral("20000")}}
        << QList<Amounts>{{"", "0.00", "0.00"}, {"0.00", "0.00", "0.00"}} << "0.00";

    // 城建税 is accepted as another spelling of 城市维护建设税. With no value-added tax to build on, the
    // typed 5000 is lost.
    QTest::newRow("city row spelled 城建税 without a value-added-tax row")
        << rate116 << QList<ItemRow>{{QStringLiteral("城建税"), QStringLiteral("0.07")}}
        << QList<Edit>{{2, amount, QStringLiteral("5000")}}
        << QList<Amounts>{{"0.00", "0.00", "0.00"}} << "0.00";

    // The first city row builds on the 1000 paid in row 2. The second value-added-tax row gives
    // 23200 / 1.16 = 20000 and pays 600, so the education row below it gets 600 * 1.16 = 696 and
    // pays 18. The total is 1000 + 70 + 600 + 18 = 1688.
    QTest::newRow("later rows use the last value-added-tax row above them")
        << rate116
        << QList<ItemRow>{{QStringLiteral("增值税"), QStringLiteral("0.01")},
                          {QStringLiteral("城建税"), QStringLiteral("0.07")},
                          {QStringLiteral("增值税"), QStringLiteral("0.03")},
                          {QStringLiteral("教育费附加"), QStringLiteral("0.03")}}
        << QList<Edit>{{2, amount, QStringLiteral("116000")}, {4, amount, QStringLiteral("23200")}}
        << QList<Amounts>{{"116000.00", "100000.00", "1000.00"},
                          {"1160.00", "1000.00", "70.00"},
                          {"23200.00", "20000.00", "600.00"},
                          {"696.00", "600.00", "18.00"}}
        << "1688.00";

    // The typed amount is only normalised, and the row's taxable amount and amount paid stay
    // empty. The value-added-tax row is still recomputed, since an edit of a transaction amount in
    // one item row runs over the others too.
    QTest::newRow("row of another kind keeps its typed amount")
        << rate116
        << QList<ItemRow>{{QStringLiteral("增值税"), QStringLiteral("0.01")},
                          {QStringLiteral("印花税"), QStringLiteral("0.0005")}}
        << QList<Edit>{{3, amount, QStringLiteral("1,000")}}
        << QList<Amounts>{{"", "0.00", "0.00"}, {"1000.00", "", ""}} << "0.00";
}

void TestItemAmounts::transactionAmountEdit()
{
    QFETCH(QString, conversion_rate);
    QFETCH(QList<ItemRow>, rows);
    QFETCH(QList<Edit>, edits);
    QFETCH(QList<Amounts>, expected);
    QFETCH(QString, expected_total);

    ItemGrid grid = make_grid(rows);
    for (const Edit& edit : edits)
        type_into(grid, edit, conversion_rate);

    // QCOMPARE leaves the function on failure, so this check also keeps the at() calls below
    // within the grid.
    QCOMPARE(grid.size(), first_item_row + expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        const int row = first_item_row + i;
        QCOMPARE(amounts_of(grid, row), expected.at(i));
        QCOMPARE(grid.at(row).at(tax_type_column), rows.at(i).tax_type);
        QCOMPARE(grid.at(row).at(tax_rate_column), rows.at(i).rate);
    }
    // The recompute walks the whole grid and must leave both header rows as they were.
    QCOMPARE(grid.at(0), header_row_0());
    QCOMPARE(grid.at(1), header_row_1());
    // Compared as formatted text, so tiny binary errors in the sum do not matter.
    QCOMPARE(money_text(grid_total(grid)), expected_total);
}

void TestItemAmounts::unusableConversionRate_data()
{
    QTest::addColumn<QString>("conversion_rate");

    QTest::newRow("zero") << "0";
    QTest::newRow("zero with decimals") << "0.00";
    // Not zero, but small enough to count as zero. Dividing by it would give 116000 / 0.00000001,
    // more than eleven trillion.
    QTest::newRow("below the zero threshold") << "0.00000001";
    QTest::newRow("empty") << "";
    QTest::newRow("letters") << "abc";
    QTest::newRow("nan") << "nan";
    QTest::newRow("inf") << "inf";
}

void TestItemAmounts::unusableConversionRate()
{
    QFETCH(QString, conversion_rate);

    ItemGrid grid = make_grid(scheme_rows());
    type_into(grid, {2, transaction_amount_column, QStringLiteral("116,000")}, conversion_rate);

    // Every quotient by the rate is 0, so the levies on the (zero) value-added tax are 0 too.
    QCOMPARE(amounts_of(grid, 2), (Amounts{"116000.00", "0.00", "0.00"}));
    // The extra parentheses keep the commas inside the braces from being read as separators
    // between macro arguments.
    QCOMPARE(amounts_of(grid, 3), (Amounts{"116000.00", "0.00", "0.00"}));
    QCOMPARE(amounts_of(grid, 4), (Amounts{"0.00", "0.00", "0.00"}));
    QCOMPARE(amounts_of(grid, 5), (Amounts{"0.00", "0.00", "0.00"}));
    // An infinite or NaN total would end up in the printed figures and in the amount in words, so
    // it is checked before either text is made.
    const double total = grid_total(grid);
    QVERIFY(std::isfinite(total));
    QCOMPARE(money_text(total), QStringLiteral("0.00"));
    QCOMPARE(capital_money_text(total), QStringLiteral("零元整"));

    // The other entry point, used when the conversion rate changes, must treat an unusable rate
    // the same way and keep the transaction amount.
    apply_rate_change(grid, conversion_rate);
    QCOMPARE(amounts_of(grid, 2), (Amounts{"116000.00", "0.00", "0.00"}));
}

void TestItemAmounts::rateEditRecomputesOnlyItsRow()
{
    ItemGrid grid = worked_example();
    const ItemGrid before = grid;

    type_into(grid, {2, tax_rate_column, QStringLiteral("0.03")}, QStringLiteral("1.16"));

    QCOMPARE(grid.at(2).at(tax_rate_column), QStringLiteral("0.0300"));
    QCOMPARE(amounts_of(grid, 2), (Amounts{"116000.00", "100000.00", "3000.00"}));
    // The city and education rows keep the amounts built on the old 1000 paid, although row 2 now
    // pays 3000. Only an edit of a transaction amount carries the change on to them, so the total
    // is 3000 + 1000 + 70 + 30 = 4100.
    for (int row = 3; row < grid.size(); ++row)
        QCOMPARE(grid.at(row), before.at(row));
    QCOMPARE(money_text(grid_total(grid)), QStringLiteral("4100.00"));
    QCOMPARE(capital_money_text(grid_total(grid)), QStringLiteral("肆仟壹佰元整"));
}

void TestItemAmounts::rateEdit_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected_rate");
    QTest::addColumn<QString>("expected_paid");

    // The taxable amount of the row is 100000.00.
    QTest::newRow("three decimals keep their last digit") << "0.016" << "0.0160" << "1600.00";
    QTest::newRow("half a percent is not rounded to 0.01") << "0.005" << "0.0050" << "500.00";
    // The amount paid uses the rounded rate in the cell: 100000 * 0.0013 = 130.00, where the typed
    // 0.00125 would give 125.00.
    QTest::newRow("rounded to four decimals") << "0.00125" << "0.0013" << "130.00";
    // The comma is a grouping mark and not a decimal point, so "0,03" becomes 003, a rate of 3.
    QTest::newRow("comma removed") << "0,03" << "3.0000" << "300000.00";
    QTest::newRow("blanks") << " 0.07 " << "0.0700" << "7000.00";
    QTest::newRow("letters") << "abc" << "0.0000" << "0.00";
    QTest::newRow("empty") << "" << "0.0000" << "0.00";
    // A value that rounds to zero must lose its sign, or the cell would read "-0.0000".
    QTest::newRow("tiny negative") << "-0.00001" << "0.0000" << "0.00";
    QTest::newRow("nan") << "nan" << "0.0000" << "0.00";
}

void TestItemAmounts::rateEdit()
{
    QFETCH(QString, typed);
    QFETCH(QString, expected_rate);
    QFETCH(QString, expected_paid);

    ItemGrid grid = worked_example();
    type_into(grid, {2, tax_rate_column, typed}, QStringLiteral("1.16"));

    QCOMPARE(grid.at(2).at(tax_rate_column), expected_rate);
    QCOMPARE(grid.at(2).at(amount_paid_column), expected_paid);
    QCOMPARE(grid.at(2).at(taxable_amount_column), QStringLiteral("100000.00"));
}

void TestItemAmounts::amountCellNormalisation_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");

    QTest::newRow("letters") << int(taxable_amount_column) << "abc" << "0.00";
    QTest::newRow("grouped") << int(taxable_amount_column) << "1,234.5" << "1234.50";
    QTest::newRow("tiny negative") << int(amount_paid_column) << "-0.001" << "0.00";
    QTest::newRow("nan") << int(already_paid_column) << "nan" << "0.00";
    QTest::newRow("inf") << int(amount_paid_column) << "inf" << "0.00";
    // The double nearest to 2.675 lies slightly below it, so rounding the binary value as it
    // stands would give 2.67.
    QTest::newRow("half away from zero") << int(already_paid_column) << "2.675" << "2.68";
    QTest::newRow("negative half away from zero") << int(already_paid_column) << "-0.005" << "-0.01";
    QTest::newRow("blanks") << int(amount_paid_column) << " 12 " << "12.00";
    QTest::newRow("empty") << int(already_paid_column) << "" << "0.00";
    QTest::newRow("transaction amount of an unmatched row")
        << int(transaction_amount_column) << "abc" << "0.00";
}

void TestItemAmounts::amountCellNormalisation()
{
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QString, expected);

    // A row that no recompute touches, so that only the edited cell may change.
    ItemGrid grid = make_grid({{QStringLiteral("印花税"), QStringLiteral("0.0005")}});
    // Filled so that a stray recompute would show: 5000 / 1.16 would turn the taxable amount into
    // 4310.34. The case that edits the taxable amount also proves that the amount paid does not
    // follow it.
    grid[2][transaction_amount_column] = QStringLiteral("5000.00");
    grid[2][taxable_amount_column] = QStringLiteral("5000.00");
    grid[2][already_paid_column] = QStringLiteral("1.00");
    grid[2][amount_paid_column] = QStringLiteral("2.50");
    ItemGrid expected_grid = grid;
    expected_grid[2][column] = expected;

    type_into(grid, {2, column, typed}, QStringLiteral("1.16"));

    QCOMPARE(grid, expected_grid);
}

void TestItemAmounts::numberRuleInTheCells_data()
{
    // The columns must be declared before any row is added. Their names have to match those
    // fetched in the test: typed, is_number, number and other_notation.
    add_number_rule_columns();
    add_number_rule_rows();
}

// The shared cases typed into the cells of a row that no recompute touches: an amount cell and the rate
// take the number or 0, and a quantity is free text unless it is a number in a notation the rule refuses.
void TestItemAmounts::numberRuleInTheCells()
{
    QFETCH(QString, typed);
    QFETCH(bool, is_number);
    QFETCH(double, number);
    QFETCH(bool, other_notation);

    const ItemGrid fixture = make_grid({{QStringLiteral("印花税"), QStringLiteral("0.0005")}});
    // Amounts are expected in the money format and the rate in the rate format, both falling back
    // to 0 when the text is no number. An accepted quantity stays exactly as typed.
    const struct {
        int column;
        QString expected;
    } cells[] = {
        {transaction_amount_column, money_text(is_number ? number : 0.0)},
        {already_paid_column, money_text(is_number ? number : 0.0)},
        {amount_paid_column, money_text(is_number ? number : 0.0)},
        {tax_rate_column, rate_text(is_number ? number : 0.0)},
        {quantity_column, typed},
    };
    for (const auto& [column, expected] : cells) {
        // A fresh copy for each column, so that one edit cannot hide or cause a change seen in the
        // next.
        ItemGrid grid = fixture;
        grid[2][column] = typed;
        const ItemGrid given = grid;
        const std::optional<QString> refusal = apply_cell_edit(grid, 2, column, QStringLiteral("1.16"));
        if (column == quantity_column && other_notation) {
            QCOMPARE(refusal, std::optional<QString>(item_grid_messages::quantity_not_plain));
            // A refusal writes nothing, so the refused text is still in its cell.
            QCOMPARE(grid, given);
            continue;
        }
        QVERIFY2(!refusal, qPrintable(QString::number(column)));
        QCOMPARE(grid.at(2).at(column), expected);
        // The other cells of the row are left alone (the rate's amount paid is 0 without a taxable amount).
        for (int other = 0; other < item_grid_column_count; ++other) {
            if (other != column && !(column == tax_rate_column && other == amount_paid_column))
                QCOMPARE(grid.at(2).at(other), fixture.at(2).at(other));
        }
    }
}

void TestItemAmounts::editsBeyondTheNumberRuleAreRefused_data()
{
    QTest::addColumn<QList<ItemRow>>("rows");
    QTest::addColumn<QList<Edit>>("before");
    QTest::addColumn<Edit>("edit");

    const QList<ItemRow> levies{{QStringLiteral("印花税"), QStringLiteral("0.0005")},
                                {QStringLiteral("印花税"), QStringLiteral("0.0005")}};
    // 99999999999999 / 1.16 = 86206896551723.28: 16 significant digits.
    QTest::newRow("14-digit sale amount") << scheme_rows() << QList<Edit>{}
                                          << Edit{2, transaction_amount_column, QStringLiteral("99999999999999")};
    // Starting from computed amounts shows that a refusal leaves no half-finished recompute: the
    // other rows keep the results of the 116,000 edit.
    QTest::newRow("14-digit sale amount over the worked example")
        << scheme_rows() << QList<Edit>{{2, transaction_amount_column, QStringLiteral("116,000")}}
        << Edit{2, transaction_amount_column, QStringLiteral("99,999,999,999,999")};
    // 100000 * 100000000000 = 10^16, far more than 15 digits. The limit applies to computed cells
    // as well as to the typed one.
    QTest::newRow("rate whose amount paid is too large")
        << scheme_rows() << QList<Edit>{{2, transaction_amount_column, QStringLiteral("116,000")}}
        << Edit{2, tax_rate_column, QStringLiteral("100000000000")};
    // Each amount has 15 digits and is accepted alone, but the two add up to 19999999999999.98,
    // which needs 16. The total is therefore checked as part of the edit.
    QTest::newRow("amount paid whose total is too large")
        << levies << QList<Edit>{{2, amount_paid_column, QStringLiteral("9999999999999.99")}}
        << Edit{3, amount_paid_column, QStringLiteral("9999999999999.99")};
}

void TestItemAmounts::editsBeyondTheNumberRuleAreRefused()
{
    QFETCH(QList<ItemRow>, rows);
    QFETCH(QList<Edit>, before);
    QFETCH(Edit, edit);

    ItemGrid grid = make_grid(rows);
    for (const Edit& earlier : before) {
        grid[earlier.row][earlier.column] = earlier.text;
        // The earlier edits must be accepted, or the refusal below would be tested against a
        // different starting grid.
        QVERIFY(!apply_cell_edit(grid, earlier.row, earlier.column, QStringLiteral("1.16")));
    }
    grid[edit.row][edit.column] = edit.text;
    // Taken after the typed text is written, so the comparison shows that a refused edit leaves
    // that text in the cell. Restoring the former value is up to the caller.
    const ItemGrid given = grid;
    QCOMPARE(apply_cell_edit(grid, edit.row, edit.column, QStringLiteral("1.16")),
             std::optional<QString>(item_grid_messages::amount_too_large));
    QCOMPARE(grid, given);
}

// The largest sale amount whose quotient by the smaller rate still has 15 digits: every cell the rules
// write, and the total, read back as numbers.
void TestItemAmounts::largestAmountsComputeWithinTheNumberRule()
{
    ItemGrid grid = make_grid(scheme_rows());
    grid[2][transaction_amount_column] = QStringLiteral("9999999999999.99");
    QVERIFY(!apply_cell_edit(grid, 2, transaction_amount_column, QStringLiteral("1.03")));
    QCOMPARE(amounts_of(grid, 2), (Amounts{"9999999999999.99", "9708737864077.66", "97087378640.78"}));
    for (int row = first_item_row; row < grid.size(); ++row) {
        // A cell that could not be read back would count as no number in a later recompute, so
        // every amount written must satisfy the rule that reads it.
        for (int column : {transaction_amount_column, taxable_amount_column, amount_paid_column})
            QVERIFY2(read_amount(grid.at(row).at(column)), qPrintable(grid.at(row).at(column)));
    }
    QVERIFY(read_amount(money_text(grid_total(grid))));
    QVERIFY(!capital_money_text(grid_total(grid)).isEmpty());
}

void TestItemAmounts::editsThatChangeNothingElse_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("cell_keeps_typed_text");

    // Renaming a row does not recompute it: row 5 keeps its education amounts under the income tax
    // name.
    QTest::newRow("tax type renamed to a matching type") << 5 << int(tax_type_column) << "个人所得税" << true;
    QTest::newRow("item name") << 2 << int(item_name_column) << "abc" << true;
    QTest::newRow("quantity is free text") << 3 << int(quantity_column) << "1,5" << true;
    // Header cells share the column numbers of the item cells, so the rule has to check the row
    // first or a heading would be turned into a number.
    QTest::newRow("header transaction amount") << 1 << int(transaction_amount_column) << "116,000" << true;
    QTest::newRow("header rate") << 0 << int(tax_rate_column) << "0.005" << true;
    QTest::newRow("header amount paid") << 1 << int(amount_paid_column) << "abc" << true;
    // The worked example ends at row 5, so 6 is the first row that does not exist. The false flag
    // tells the test not to write there itself.
    QTest::newRow("row past the end") << 6 << int(transaction_amount_column) << "" << false;
    QTest::newRow("column past the end") << 2 << item_grid_column_count << "" << false;
    QTest::newRow("negative column") << 2 << -1 << "" << false;
    QTest::newRow("negative row") << -1 << int(transaction_amount_column) << "" << false;
}

void TestItemAmounts::editsThatChangeNothingElse()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(bool, cell_keeps_typed_text);

    ItemGrid grid = worked_example();
    // Indexing a missing cell is an error in QList, so for positions outside the grid only the
    // rule is called.
    if (cell_keeps_typed_text)
        grid[row][column] = typed;
    const ItemGrid before = grid;

    apply_cell_edit(grid, row, column, QStringLiteral("1.16"));

    QCOMPARE(grid, before);
}

void TestItemAmounts::rateChange_data()
{
    QTest::addColumn<QString>("tax_type");
    QTest::addColumn<QString>("transaction_amount");
    QTest::addColumn<QString>("conversion_rate");
    QTest::addColumn<QString>("expected_taxable");
    QTest::addColumn<QString>("expected_paid");

    QTest::newRow("scheme 1") << "增值税" << "116000.00" << "1.16" << "100000.00" << "1000.00";
    // 116000 / 1.03 = 112621.359, rounded to 112621.36, and 1% of that is 1126.21.
    QTest::newRow("scheme 0") << "增值税" << "116000.00" << "1.03" << "112621.36" << "1126.21";
    // A rate change goes by position: it recomputes the first item row without looking at the tax
    // type.
    QTest::newRow("whatever the tax type") << "印花税" << "116000.00" << "1.16" << "100000.00" << "1000.00";
    // The amount is read as 1160, but its cell keeps the comma, since a rate change writes only
    // the taxable amount and the amount paid.
    QTest::newRow("grouped transaction amount") << "增值税" << "1,160" << "1.16" << "1000.00" << "10.00";
    QTest::newRow("empty row, as after a load") << "" << "" << "1.03" << "0.00" << "0.00";
    QTest::newRow("zero rate") << "增值税" << "116000.00" << "0" << "0.00" << "0.00";
    QTest::newRow("empty rate") << "增值税" << "116000.00" << "" << "0.00" << "0.00";
    QTest::newRow("inf rate") << "增值税" << "116000.00" << "inf" << "0.00" << "0.00";
    // 99999999999999 / 1.16 has 16 significant digits: the row keeps its cells.
    QTest::newRow("beyond the number rule") << "增值税" << "99999999999999.00" << "1.16" << "" << "";
}

void TestItemAmounts::rateChange()
{
    QFETCH(QString, tax_type);
    QFETCH(QString, transaction_amount);
    QFETCH(QString, conversion_rate);
    QFETCH(QString, expected_taxable);
    QFETCH(QString, expected_paid);

    // The second item row is also value-added tax and gets an amount below, while its computed
    // cells stay empty. It would visibly change if the recompute went past the first item row.
    ItemGrid grid = make_grid({{tax_type, QStringLiteral("0.01")}, {QStringLiteral("增值税"), QStringLiteral("0.01")}});
    grid[2][transaction_amount_column] = transaction_amount;
    grid[3][transaction_amount_column] = QStringLiteral("116000.00");
    const ItemGrid before = grid;

    apply_rate_change(grid, conversion_rate);

    QCOMPARE(amounts_of(grid, 2), (Amounts{transaction_amount, expected_taxable, expected_paid}));
    QCOMPARE(grid.at(3), before.at(3));
    QCOMPARE(grid.at(0), before.at(0));
    QCOMPARE(grid.at(1), before.at(1));
}

// With headers only there is no first item row, and the rate change must return without reaching
// for row 2.
void TestItemAmounts::rateChangeWithoutItemRows()
{
    ItemGrid grid = make_grid({});
    const ItemGrid before = grid;
    apply_rate_change(grid, QStringLiteral("1.16"));
    QCOMPARE(grid, before);
}

void TestItemAmounts::gridTotal_data()
{
    QTest::addColumn<QStringList>("amounts_paid");
    QTest::addColumn<QString>("expected_total");

    QTest::newRow("no item rows") << QStringList{} << "0.00";
    QTest::newRow("all empty") << QStringList{"", "", "", "", ""} << "0.00";
    QTest::newRow("worked example") << QStringList{"1000.00", "1000.00", "70.00", "30.00"} << "2100.00";
    QTest::newRow("negative amount") << QStringList{"100.00", "-5.00"} << "95.00";
    // Unlike a cell edit, the total does not strip commas, so "1,000.00" counts as 0. Cells that
    // have been through an edit are stored without them.
    QTest::newRow("comma is not removed") << QStringList{"1,000.00", "70.00"} << "70.00";
    QTest::newRow("no number counts as 0") << QStringList{"abc", "nan", "30.00"} << "30.00";
    // As doubles, 0.1 + 0.2 is slightly more than 0.3; the money text has to hide that.
    QTest::newRow("fen add up exactly") << QStringList{"0.10", "0.20"} << "0.30";
    // Adding these as doubles gives infinity, so the total must fall back to a finite 0.
    QTest::newRow("overflowing sum") << QStringList{"1e308", "1e308"} << "0.00";
}

void TestItemAmounts::gridTotal()
{
    QFETCH(QStringList, amounts_paid);
    QFETCH(QString, expected_total);

    QList<ItemRow> rows;
    for (int i = 0; i < amounts_paid.size(); ++i)
        rows.append({QStringLiteral("增值税"), QStringLiteral("0.01")});
    ItemGrid grid = make_grid(rows);
    // Written directly, without the edit rule, so that grid_total meets texts an edit would have
    // normalised.
    for (int i = 0; i < amounts_paid.size(); ++i)
        grid[first_item_row + i][amount_paid_column] = amounts_paid.at(i);

    const double total = grid_total(grid);
    QVERIFY(std::isfinite(total));
    QCOMPARE(money_text(total), expected_total);
}

void TestItemAmounts::deletingRowLowersTotal()
{
    ItemGrid grid = worked_example();
    QCOMPARE(money_text(grid_total(grid)), QStringLiteral("2100.00"));
    QCOMPARE(capital_money_text(grid_total(grid)), QStringLiteral("贰仟壹佰元整"));

    // The total is taken from the rows present at the time of the call, so removing a row needs no
    // recompute: 2100 - 1000 = 1100.
    grid.removeAt(3); // the personal income tax row
    QCOMPARE(money_text(grid_total(grid)), QStringLiteral("1100.00"));
    QCOMPARE(capital_money_text(grid_total(grid)), QStringLiteral("壹仟壹佰元整"));

    // A new blank row has an empty amount paid, which counts as 0.
    grid.insert(3, QStringList(item_grid_column_count));
    QCOMPARE(money_text(grid_total(grid)), QStringLiteral("1100.00"));
}

// Runs the tests without creating an application object. The moc file has to be included after it
// because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_APPLESS_MAIN(TestItemAmounts)
#include "test_item_amounts.moc"
