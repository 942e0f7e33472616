#pragma once

// The amount rules of the certificate's item grid, as plain functions over the grid's cell texts.
// The certificate form copies its grid into an ItemGrid, calls these and writes the texts back, so
// the rules run the same with or without a window.
//
// Amount cells hold money_text (two decimals, no separators); the rate column holds rate_text (four
// decimals). A cell is read as a number with amount_cell_number: "," is removed first, and a text that
// is no number counts as 0. The conversion rate is read afresh from its text at every use; a rate
// that is zero, empty, no number or not finite makes every quotient by it 0, so no derived amount is
// ever infinite or NaN.
//
// Every amount the rules write, and the total, stays within the number rule (at most 15 significant
// digits), so that the save, the print and the lists read back what the grid shows: an edit whose
// computed cells or total would need more digits is refused as a whole.

#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

// Rows of cell texts; every row has item_grid_column_count cells. Rows 0 and 1 are the two header
// rows, item rows start at first_item_row.
using ItemGrid = QVector<QStringList>;

inline constexpr int item_grid_column_count = 8;
inline constexpr int first_item_row = 2;

enum ItemColumn : int {
    tax_type_column = 0,          // tax type name
    item_name_column = 1,         // item name
    quantity_column = 2,          // taxable quantity, free text
    transaction_amount_column = 3,
    taxable_amount_column = 4,
    tax_rate_column = 5,          // tax rate or unit tax
    already_paid_column = 6,      // amount already paid or deducted, takes part in no computation
    amount_paid_column = 7,
};

// The number of the conversion rate text ("1.16", "1.03" or a stored value); 0 for no number or a
// number that is not finite.
double conversion_rate_number(const QString& conversion_rate);

// The refusals of an operator's edit.
namespace item_grid_messages {
inline const QString amount_too_large = QStringLiteral("金额太大，不能计算！");
inline const QString quantity_not_plain = QStringLiteral("课税数量必须是普通数字（不用指数，最多15位有效数字）！");
} // namespace item_grid_messages

// The conversion rate was set: row 2 alone, whatever its tax type, gets
// taxable amount := transaction amount / rate and amount paid := taxable amount x tax rate.
// A grid without row 2, or whose row 2 would get amounts beyond the number rule, is left as it is.
void apply_rate_change(ItemGrid& grid, const QString& conversion_rate);

// Recomputes every item row from the transaction amounts, in row order. Value-added-tax rows
// ("增值税") and personal-income-tax rows ("个人所得税") get their taxable amount and amount paid from
// their own transaction amount; a personal-income-tax row then takes the transaction amount of the last
// value-added-tax row above it; city construction tax rows ("城建税", "城市") and education levy rows
// ("教育") take the value-added tax paid above them as taxable amount and that tax times the conversion
// rate as transaction amount. The tests on the tax type run one after the other on each row, each on
// the cells as the earlier ones left them; a row of another kind is left unchanged.
void recompute_rows(ItemGrid& grid, const QString& conversion_rate);

// The operator changed the cell (row, column) of an item row. An amount cell (columns 3, 4, 6, 7) is
// rewritten as money_text of its number and the rate cell (column 5) as rate_text, keeping four
// decimals so that a rate such as 0.005 is not rounded away. A transaction amount (column 3) then
// recomputes every row; a rate recomputes the amount paid of its own row. An edit of a header row,
// or of a cell outside the grid, changes nothing.
//
// Refused, with the grid left exactly as given (the caller puts the cell's former text back):
// - an edit after which a cell the edit changed, or the total, would fall outside the number rule
//   (item_grid_messages::amount_too_large);
// - a quantity that the store would take for a number but the number rule reads as none, such as "1e3"
//   or 16 significant digits (item_grid_messages::quantity_not_plain); any other quantity text ("2辆")
//   is free text and kept.
// Answers the refusal's message, or nothing when the edit was applied.
std::optional<QString> apply_cell_edit(ItemGrid& grid, int row, int column, const QString& conversion_rate);

// The total in figures: the sum of the numbers in column 7 over every row, the header rows included
// (their texts count as 0). "," is not removed here, so a cell such as "1,000.00" counts as 0.
// A sum that is not finite gives 0.
double grid_total(const ItemGrid& grid);
