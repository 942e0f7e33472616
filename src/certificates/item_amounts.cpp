#include "certificates/item_amounts.h"

#include "store/money.h"

#include <cmath>

namespace {

QString cell(const ItemGrid& grid, int row, int column)
{
    if (row < 0 || row >= grid.size())
        return QString();
    const QStringList& cells = grid.at(row);
    return column >= 0 && column < cells.size() ? cells.at(column) : QString();
}

double cell_number(const ItemGrid& grid, int row, int column)
{
    return amount_cell_number(cell(grid, row, column));
}

// Writes a cell of an existing row, giving a short row its missing cells first.
void set_cell(ItemGrid& grid, int row, int column, const QString& text)
{
    // Unlike the reading helper, this has no bounds check: callers must pass an existing row and a
    // column below item_grid_column_count, the length that the padding guarantees.
    QStringList& cells = grid[row];
    while (cells.size() < item_grid_column_count)
        cells.append(QString());
    cells[column] = text;
}

// A quotient by the conversion rate; a rate that counts as zero gives 0 instead of a division.
double divided_by_rate(double amount, double rate)
{
    if (is_zero_amount(rate))
        return 0.0;
    const double quotient = amount / rate;
    // A tiny rate that does not count as zero can still overflow the division, hence the second
    // test.
    return std::isfinite(quotient) ? quotient : 0.0;
}

// taxable amount := transaction amount / rate
void compute_taxable_amount(ItemGrid& grid, int row, double rate)
{
    set_cell(grid, row, taxable_amount_column,
             money_text(divided_by_rate(cell_number(grid, row, transaction_amount_column), rate)));
}

// amount paid := taxable amount x tax rate, each read back from its cell
void compute_amount_paid(ItemGrid& grid, int row)
{
    // With 10000.00 at rate 1.16 the taxable cell holds 8620.69; a tax rate of 0.03 then gives
    // 258.6207, stored as 258.62.
    set_cell(grid, row, amount_paid_column,
             money_text(cell_number(grid, row, taxable_amount_column) * cell_number(grid, row, tax_rate_column)));
}

// A levy on the value-added tax paid: that tax is the taxable amount, that tax times the conversion
// rate the transaction amount.
void compute_levy_row(ItemGrid& grid, int row, double vat_paid_amount, double rate)
{
    // Value-added tax of 258.62 at rate 1.16 gives 299.9992, stored as 300.00.
    set_cell(grid, row, transaction_amount_column, money_text(vat_paid_amount * rate));
    set_cell(grid, row, taxable_amount_column, money_text(vat_paid_amount));
    compute_amount_paid(grid, row);
}

// Whether `after` keeps within the number rule: every amount and rate cell of an item row that differs
// from `before` (a rate picked from an older table is left as it is), and the total.
bool amounts_held(const ItemGrid& before, const ItemGrid& after)
{
    for (int row = first_item_row; row < after.size(); ++row) {
        for (int column = transaction_amount_column; column <= amount_paid_column; ++column) {
            const QString text = cell(after, row, column);
            if (text != cell(before, row, column) && !text.isEmpty() && !read_amount(text))
                return false;
        }
    }
    return read_amount(money_text(grid_total(after))).has_value();
}

// A quantity that reads as a number only in a notation the number rule refuses (exponent, more than 15
// significant digits, "inf"): the store would keep it while every reader takes it for no number.
bool is_quantity_outside_rule(const QString& text)
{
    if (read_amount(text))
        return false;
    QString plain = ascii_number_text(text);
    plain.remove(u',');
    bool number = false;
    plain.trimmed().toDouble(&number);
    return number;
}

} // namespace

double conversion_rate_number(const QString& conversion_rate)
{
    return text_to_number(conversion_rate);
}

void apply_rate_change(ItemGrid& grid, const QString& conversion_rate)
{
    if (grid.size() <= first_item_row)
        return;
    const double rate = conversion_rate_number(conversion_rate);
    ItemGrid changed = grid;
    compute_taxable_amount(changed, first_item_row, rate);
    compute_amount_paid(changed, first_item_row);
    if (amounts_held(grid, changed))
        grid = std::move(changed);
}

void recompute_rows(ItemGrid& grid, const QString& conversion_rate)
{
    const double rate = conversion_rate_number(conversion_rate);
    // Both start at zero, so a dependent row placed above the first value-added-tax row gets 0.00
    // amounts.
    double vat_transaction_amount = 0.0;
    double vat_paid_amount = 0.0;
    for (int row = first_item_row; row < grid.size(); ++row) {
        const QString tax_type = cell(grid, row, tax_type_column);
        const bool value_added_tax = tax_type.contains(u"增值税");
        const bool income_tax = tax_type.contains(u"个人所得税");

        if (value_added_tax || income_tax) {
            compute_taxable_amount(grid, row, rate);
            compute_amount_paid(grid, row);
            if (value_added_tax) {
                vat_transaction_amount = cell_number(grid, row, transaction_amount_column);
                vat_paid_amount = cell_number(grid, row, amount_paid_column);
            }
        }
        if (income_tax) {
            // Replaces an amount typed into this row, so both derived cells must be computed
            // again.
            set_cell(grid, row, transaction_amount_column, money_text(vat_transaction_amount));
            compute_taxable_amount(grid, row, rate);
            compute_amount_paid(grid, row);
        }
        if (tax_type.contains(u"城建税") || tax_type.contains(u"城市"))
            compute_levy_row(grid, row, vat_paid_amount, rate);
        if (tax_type.contains(u"教育"))
            compute_levy_row(grid, row, vat_paid_amount, rate);
    }
}

std::optional<QString> apply_cell_edit(ItemGrid& grid, int row, int column, const QString& conversion_rate)
{
    if (row < first_item_row || row >= grid.size() || column < 0 || column >= item_grid_column_count)
        return std::nullopt;
    if (column == quantity_column && is_quantity_outside_rule(cell(grid, row, column)))
        return item_grid_messages::quantity_not_plain;

    ItemGrid changed = grid;
    if (column == tax_rate_column)
        set_cell(changed, row, column, rate_text(cell_number(changed, row, column)));
    else if (column >= transaction_amount_column)
        set_cell(changed, row, column, money_text(cell_number(changed, row, column)));

    if (column == transaction_amount_column)
        recompute_rows(changed, conversion_rate);
    if (column == tax_rate_column)
        compute_amount_paid(changed, row);

    if (!amounts_held(grid, changed))
        return item_grid_messages::amount_too_large;
    grid = std::move(changed);
    return std::nullopt;
}

double grid_total(const ItemGrid& grid)
{
    double total = 0.0;
    // Adds the rounded cells, so 258.62 and 18.10 give 276.72, matching the displayed rows.
    for (int row = 0; row < grid.size(); ++row)
        total += text_to_number(cell(grid, row, amount_paid_column));
    return std::isfinite(total) ? total : 0.0;
}
