#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class Database;

// The one row of 单位信息: the collecting unit's name and the nine further values that the dialog keeps
// without showing them and writes back unchanged.
struct CollectingUnit {
    QString name;          // 单位名称
    QString address;       // 单位地址
    QString bank;          // 开户行
    QString account;       // 账号
    QString head;          // 单位负责人
    QString head_phone;    // 负责人电话
    QString accountant;    // 会计
    QString office_phone;  // 办公电话
    QString fax;           // 传真
    QString authority;     // 主管税务机关

    bool operator==(const CollectingUnit&) const = default;
};

// A phone number is valid when its first character is "0" and it is 9 to 13 GBK bytes long.
bool phone_number_valid(const QString& phone);

// The checks of a save, in their order; the message of the first that fails, or an empty text.
QString collecting_unit_check_message(const CollectingUnit& unit);

// Adds 主管税务机关 to 单位信息 when PRAGMA table_info shows the table without it.
enum class AuthorityColumnUpgrade {
    Present,  // the column was there: nothing to say
    Added,    // "单位信息表升级成功！"
    Failed,   // "单位信息表升级失败！"
};
AuthorityColumnUpgrade upgrade_unit_info_table(Database& database);
// The message of an upgrade, empty when there is nothing to say.
QString upgrade_message(AuthorityColumnUpgrade upgrade);

// Whether 单位信息 has the column 主管税务机关; no value when the table's columns cannot be read.
std::optional<bool> unit_info_has_authority_column(Database& database);

// Reads the row ID = 1; every value "" when there is no such row; no value when the query fails.
std::optional<CollectingUnit> read_collecting_unit(Database& database);

// Writes the ten values into the row ID = 1 (主管税务机关 only when `with_authority`, as the column may be
// missing). False when the statement fails or changes no row.
bool write_collecting_unit(Database& database, const CollectingUnit& unit, bool with_authority);
