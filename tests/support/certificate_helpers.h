#pragma once

// Helpers for tests of certificates and receipt forms: stored certificate lines, receipt forms and tax
// items written straight into a database, with defaults for everything a test does not care about.

#include <QString>
#include <QVector>

class Database;

// One row of 通用完税证_二手车. The header fields repeat on every line of a certificate. Amount fields
// hold the text as the certificate form stores it; an empty text is stored as "".
struct StoredLineValues {
    int voucher_number = 1;                               // 凭证号
    int line_number = 3;                                  // 行号 (the first item row of the grid is 3)
    QString date = QStringLiteral("2026-12-01");          // 日期, yyyy-MM-dd
    QString tf_01;
    QString receipt_number = QStringLiteral("000001");    // 票据号
    QString registration_type = QStringLiteral("个人");   // 注册类型
    QString collecting_authority = QStringLiteral("示范市税务局"); // 征收机关
    QString taxpayer_code = QStringLiteral("330100199001010011"); // 纳税人代码
    QString taxpayer_address = QStringLiteral("示范市一路1号");   // 地址
    QString taxpayer_name = QStringLiteral("张三");       // 纳税人名称
    QString period_start = QStringLiteral("2026-11-01");  // 税款所属时期
    QString period_end = QStringLiteral("2026-11-30");    // 税款所属时期2
    QString tax_type = QStringLiteral("增值税");          // 税种
    QString item_name = QStringLiteral("二手车");         // 品目名称
    QString quantity;                                     // 课税数量
    QString transaction_amount = QStringLiteral("116000.00"); // 扣前总收入
    QString taxable_amount = QStringLiteral("100000.00"); // 计税金额或销售收入
    QString tax_rate = QStringLiteral("0.01");            // 税率或单位税额
    QString already_paid;                                 // 已缴或扣除数
    QString amount_paid = QStringLiteral("1000.00");      // 实缴金额
    QString total = QStringLiteral("1000.00");            // 金额合计
    QString issuer = QStringLiteral("系统管理员");        // 开票人
    QString remark;                                       // 备注
    QString state = QStringLiteral("正常");               // 状态
    QString invoice_number = QStringLiteral("F0001");     // 发票号
    QString conversion_rate = QStringLiteral("1.16");     // 折算
    QString collecting_unit = QStringLiteral("示范二手车交易市场"); // tf_05
};

// Inserts one line; false when the insert fails.
bool insert_certificate_line(Database& database, const StoredLineValues& line);

// The four lines of the worked example of scheme "1.16" (116000.00 traded, 2100.00 paid) as one
// certificate with the given voucher and receipt numbers: 增值税, 个人所得税, 城市维护建设税 and
// 教育费附加 on 行号 3 to 6.
QVector<StoredLineValues> example_certificate_lines(int voucher_number, const QString& receipt_number);

// Inserts every line; false when one insert fails.
bool insert_certificate(Database& database, const QVector<StoredLineValues>& lines);

// Inserts a receipt form of the stock (票证管理表) with its number and state ("未使用", "已使用",
// "作废", "退回"); false when the insert fails.
bool insert_receipt_form(Database& database, const QString& number, const QString& state = QStringLiteral("未使用"));

// Inserts a tax item of a conversion-rate scheme (税种品目税率表) in use; false when the insert fails.
bool insert_tax_item(Database& database, const QString& tax_type_code, const QString& tax_type_name,
                     const QString& item_name, const QString& rate, const QString& scheme);
