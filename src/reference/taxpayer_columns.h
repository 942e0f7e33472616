#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

class Database;
class ResultSet;

// The columns of the taxpayer register's list 超级列表框1, all left-aligned.
struct TaxpayerListColumn {
    QString title;
    int width;  // pixels
};
QVector<TaxpayerListColumn> taxpayer_list_columns();

// List column positions the register and the pick refer to.
namespace taxpayer_list {
constexpr int code = 0;
constexpr int name = 1;
constexpr int registration_type = 2;
constexpr int address = 3;
constexpr int registered = 11;
constexpr int valid_from = 12;
constexpr int valid_to = 13;
constexpr int frequent = 14;
constexpr int original_printed = 15;
constexpr int copy_printed = 16;
constexpr int turnover = 21;
constexpr int id = 22;
constexpr int column_count = 23;
} // namespace taxpayer_list

// The 23 texts of one list row, read from a row of a 客户 query by column name: dates as date_text (an
// empty cell for NULL), 常用否 "常用" or "否", the print flags "打印" or empty, 营业额 as money_text and
// empty when it counts as zero.
QStringList taxpayer_list_row(const ResultSet& rows, int row);

// The columns the register needs in 客户, in the order of the upgrade, and the store type each is added
// with when it is missing (ID, the key, is never added).
QStringList taxpayer_upgrade_columns();
QString taxpayer_column_type(const QString& column);

// Adds to 客户 every column of the upgrade list that PRAGMA table_info does not show. Answers the names
// added; a column whose addition fails is left out. Nothing is added when the columns cannot be read.
QStringList upgrade_taxpayer_table(Database& database);
