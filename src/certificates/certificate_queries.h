#pragma once

// The reads of the certificate form, as plain functions over a database handle. Every value from the
// form is a bound parameter. A handle that is not open, or a statement that fails, reads as "nothing
// found": an empty list, an empty text or 0, so the form stays usable without a connection.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

class Database;

// One stored line of a certificate (a row of 通用完税证_二手车): the header repeated on every line and
// the texts of one item row, as stored. A missing value reads as "".
struct StoredCertificateLine {
    QDate date;                    // 日期
    QString tf_01;
    QString receipt_number;        // 票据号
    QString registration_type;     // 注册类型
    QString collecting_authority;  // 征收机关
    QString taxpayer_code;         // 纳税人代码
    QString taxpayer_address;      // 地址
    QString taxpayer_name;         // 纳税人名称
    QDate period_start;            // 税款所属时期
    QDate period_end;              // 税款所属时期2
    QString tax_type;              // 税种
    QString item_name;             // 品目名称
    QString quantity;              // 课税数量
    QString transaction_amount;    // 扣前总收入
    QString taxable_amount;        // 计税金额或销售收入
    QString tax_rate;              // 税率或单位税额
    QString already_paid;          // 已缴或扣除数
    QString amount_paid;           // 实缴金额
    QString total;                 // 金额合计
    QString issuer;                // 开票人
    QString remark;                // 备注
    int voucher_number = 0;        // 凭证号
    int line_number = 0;           // 行号
    QString state;                 // 状态: "正常" or "作废"
    QString invoice_number;        // 发票号
    QString conversion_rate;       // 折算
    QString collecting_unit;       // tf_05
};

// One tax item of a conversion-rate scheme (a row of 税种品目税率表).
struct SchemeTaxItem {
    QString tax_type_name;         // 税种名称
    QString item_name;             // 品目名称
    QString rate;                  // 税率, as stored
};

// The distinct voucher numbers of the stored certificates in ascending order, at most `limit` of them
// and only those above `after` (all from the lowest without it); no value when the handle is closed or
// the query fails. Served by the index on (凭证号, 行号): a read costs what it returns, whatever the
// history's size.
std::optional<QVector<int>> read_voucher_numbers(Database& database, std::optional<int> after, int limit);

// The stored voucher numbers seen from one of them, as the navigation steps through them: the lowest,
// the highest, the next above `voucher`, the next below it. None when there is no such voucher (or the
// query fails). Each is one look-up in the index on (凭证号, 行号).
std::optional<int> first_voucher_number(Database& database);
std::optional<int> last_voucher_number(Database& database);
std::optional<int> voucher_number_after(Database& database, int voucher);
std::optional<int> voucher_number_before(Database& database, int voucher);

// The lines of one voucher ordered by 行号; empty when there is none or the query fails.
QVector<StoredCertificateLine> read_certificate_lines(Database& database, int voucher_number);

// 发票号码 of the first receipt form in the state "未使用" in the text order of the numbers (they carry
// leading zeros to a common width, so this is the lowest unused number); "" when there is none.
QString read_first_unused_receipt(Database& database);

// The tax items whose tf_01 is `scheme` ("0" or "1"), ordered by 税种代码 (items of one code in the order
// they were entered).
QVector<SchemeTaxItem> read_scheme_tax_items(Database& database, const QString& scheme);

// 注册类型 of every registration type in use (状态 '1'), in the order the table returns them.
QStringList read_registration_types_in_use(Database& database);

// The voucher number of the certificate that used the receipt form `receipt_number`. Blanks around
// the number are not part of it, neither in the text typed nor in the stored 票据号, so " 000124" and
// "000124" name one form (the number is taken as the save takes it, normalized_number). 0 when no line has that receipt number (or the number is blank).
int voucher_of_receipt(Database& database, const QString& receipt_number);
