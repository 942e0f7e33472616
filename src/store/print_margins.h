#pragma once

// The print positions of the certificate: the one row ID = 1 of 完税证边距, its 45 text columns, their
// labels and defaults, the numbers the print takes from them and the changes the position window makes.

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class Database;

// The row as the print uses it. Positions are tenths of a millimetre from the paper's top edge (top_*)
// or left edge (left_*) to a field's text.
struct PrintMargins {
    int top_year = 0, left_year = 0;
    int top_month = 0, left_month = 0;
    int top_day = 0, left_day = 0;
    int top_registration_type = 0, left_registration_type = 0;
    int top_collecting_authority = 0, left_collecting_authority = 0;
    int top_taxpayer_code = 0, left_taxpayer_code = 0;
    int top_address = 0, left_address = 0;
    int top_taxpayer_name = 0, left_taxpayer_name = 0;
    int top_tax_period = 0, left_tax_period = 0;
    // The item-row fields give the heading level; each item row adds its offset.
    int top_tax_type = 0, left_tax_type = 0;
    int top_item_name = 0, left_item_name = 0;
    int top_quantity = 0, left_quantity = 0;
    int top_taxable_amount = 0, left_taxable_amount = 0;
    int top_tax_rate = 0, left_tax_rate = 0;
    int top_deduction = 0, left_deduction = 0;
    int top_amount_paid = 0, left_amount_paid = 0;
    int top_capital_total = 0, left_capital_total = 0;
    int top_total = 0, left_total = 0;
    int top_issuer = 0, left_issuer = 0;  // the issuer; its top is also the collecting unit's
    int top_remark = 0, left_remark = 0;
    int remark_line_width = 0;    // 备注打印分行字数: bytes per printed line of the remark block
    int font_size = 0;            // 打印字体大小
    int item_name_line_width = 0; // 品目换行字符: bytes per printed line of an item name
    int item_row_height = 0;      // 品目行高: pitch of the item rows
    QString orientation;          // 横纵向: "横向" or "纵向"; stored, not applied to the print

    bool operator==(const PrintMargins&) const = default;
};

// What a column holds: a top or a left position, one of the four options, or the orientation word.
enum class MarginKind { Top, Left, Option, Orientation };

struct PrintMarginColumn {
    QString name;          // column of 完税证边距 and objectName of its box in the position window
    QString label;         // the caption of its row (positions) or of its box (options) on screen
    QString default_text;  // the value of the initial database
    MarginKind kind;
    int PrintMargins::*member; // nullptr for the orientation
};

// The 45 columns in the order of the table: the 20 fields with 上 before 左, then the four options and
// 横纵向.
const std::vector<PrintMarginColumn>& print_margin_columns();
inline constexpr int print_margin_column_count = 45;
inline constexpr int print_position_field_count = 20;

// The number of a stored position or option: text_to_number, kept within -100000 to 100000 and
// truncated toward zero ("12.5" gives 12, "abc" 0, "1e20" 100000), so no sum the print forms can
// overflow.
int print_margin_number(const QString& text);

// The texts of the 45 columns of row ID = 1, in column order; none when the query fails or the table
// has no row ID = 1.
std::optional<QStringList> read_print_margin_texts(Database& db);

// Reads row ID = 1 into `margins`; false (and `margins` unchanged) when the query fails or the row is
// missing.
bool load_print_positions(Database& db, PrintMargins& margins);

// Writes the 45 texts (column order) into row ID = 1 with one statement; false when the statement fails
// or changes no row.
bool save_print_margin_texts(Database& db, const QStringList& texts);

// The 45 default texts, in column order.
QStringList default_print_margin_texts();

// The texts after a quick shift of every box of one kind (Top or Left) by `step` (negative: up or
// left): each becomes the plain number text of its number plus the step ("130" and -100 give "30",
// "x" and -100 give "-100"), the number read as the print reads it ("1e3" and 10 give "1010").
// Boxes of the other kinds keep their texts.
QStringList shifted_print_margin_texts(const QStringList& texts, MarginKind kind, int step);
