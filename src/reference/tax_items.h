#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

class Database;

// The rules and queries of the tax item table 税种品目税率表: the listings of the table window and the
// picker, the find by one field, the add, the save of every grid row, the delete and the clear. Every
// value is a bound parameter; a find takes its column only from the fixed list of fields.

// One row of 税种品目税率表, every value in its text form ("" when missing).
struct TaxItemRecord {
    QString id;
    QString tax_code;   // 税种代码
    QString tax_name;   // 税种名称
    QString item_code;  // 品目代码
    QString item_name;  // 品目名称
    QString rate;       // 税率
    QString state;      // 状态: "1" in use, "0" not
    QString category;   // 类别
    QString tf_01;      // conversion-rate scheme (模板)
};

// The five fields a find may compare, each the name of its column.
const QStringList& tax_item_find_fields();

// Every item ordered by 税种代码, 品目代码 (the table window); no value when the query fails.
std::optional<QVector<TaxItemRecord>> read_all_tax_items(Database& database);

// The listings of the picker.
enum class TaxItemListing {
    InUse,    // 状态 '1', ordered by 税种代码, 品目代码
    All,      // ordered by 品目代码
    NotInUse, // 状态 '0', ordered by 品目代码
};
std::optional<QVector<TaxItemRecord>> read_tax_item_listing(Database& database, TaxItemListing listing);

// The items whose `field` equals `keyword` exactly (as typed, case included), ordered by 品目代码; for
// 税率 the keyword and the stored rates compare as numbers, and a keyword that is no number matches
// nothing. No value when the field is not one of the five or the query fails.
std::optional<QVector<TaxItemRecord>> find_tax_items(Database& database, const QString& field,
                                                     const QString& keyword);

// Whether a rate text can be stored: a number by the number rule that the certificate reads its rate
// cells with ("0.05", "1,000", full-width digits; not "5E-2", "1e308" or 16 significant digits).
// An empty text is none.
bool is_rate_number(const QString& text);

// The boxes of the add dialog.
struct NewTaxItem {
    QString tax_code;
    QString tax_name;
    QString item_code;
    QString item_name;
    QString rate;
    QString state_choice; // 状态框: "使用" or "停用"
};

// The checks of the add in their order (the state, the required boxes, then a rate that is no number:
// "税率必须是数字！"); the refusal's text, or nothing when the item may be inserted.
std::optional<QString> check_new_tax_item(const NewTaxItem& item);
// Inserts the item: 税种名称 and 品目代码 trimmed, the others as typed but the rate in plain ASCII digits
// (blanks and "," removed, full-width forms made ASCII), 状态 "1" for 使用 and "0" for 停用; 类别 and
// tf_01 stay empty. False when the store refuses it (a rate that is no number).
bool insert_tax_item(Database& database, const NewTaxItem& item);

// Save all: every grid row written onto the row of its ID in one transaction (state "1" or "0"; the rate
// as the insert writes it). A row whose rate is no number, or whose update fails or changes no row,
// fails alone. Answers the number of
// failed rows.
int save_tax_items(Database& database, const QVector<TaxItemRecord>& rows);

// Deletes the item of `id`; false when the statement fails or no row has that ID.
bool delete_tax_item(Database& database, const QString& id);
// Deletes every item.
bool clear_tax_items(Database& database);
