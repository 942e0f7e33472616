/*
 * Fills a test database with certificates, receipt forms and tax items by plain inserts, without
 * going through the certificate form. A test builds lines in memory, from the struct's defaults or
 * from the worked example, may change single fields, and then stores them. Each insert reports
 * failure through its bool result.
 */
#include "certificate_helpers.h"

#include "store/database.h"

bool insert_certificate_line(Database& database, const StoredLineValues& line)
{
    // Values are bound by position, so the column list and the value list must keep the same
    // order. A column added to one needs its partner at the same place in the other.
    return database.execute(
        QStringLiteral("insert into 通用完税证_二手车 (日期, tf_01, 票据号, 注册类型, 征收机关, 纳税人代码, 地址, "
                       "纳税人名称, 税款所属时期, 税款所属时期2, 税种, 品目名称, 课税数量, 扣前总收入, "
                       "计税金额或销售收入, 税率或单位税额, 已缴或扣除数, 实缴金额, 金额合计, 开票人, 备注, "
                       "凭证号, 行号, 状态, 发票号, 折算, tf_05) "
                       "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {line.date, line.tf_01, line.receipt_number, line.registration_type, line.collecting_authority,
         line.taxpayer_code, line.taxpayer_address, line.taxpayer_name, line.period_start, line.period_end,
         line.tax_type, line.item_name, line.quantity, line.transaction_amount, line.taxable_amount, line.tax_rate,
         line.already_paid, line.amount_paid, line.total, line.issuer, line.remark, line.voucher_number,
         line.line_number, line.state, line.invoice_number, line.conversion_rate, line.collecting_unit});
}

QVector<StoredLineValues> example_certificate_lines(int voucher_number, const QString& receipt_number)
{
    struct Item {
        const char16_t* tax_type;
        const char16_t* item_name;
        const char16_t* rate;
        const char16_t* transaction;
        const char16_t* taxable;
        const char16_t* paid;
    };
    // Each row satisfies transaction / 1.16 = taxable and taxable * rate = paid: 116000.00 / 1.16
    // = 100000.00, times 0.01 = 1000.00. The last two rows start from the 1000.00 paid in the
    // first: 1160.00 / 1.16 = 1000.00, times 0.07 = 70.00 and times 0.03 = 30.00.
    static const Item items[] = {
        {u"增值税", u"二手车", u"0.01", u"116000.00", u"100000.00", u"1000.00"},
        {u"个人所得税", u"财产转让所得", u"0.01", u"116000.00", u"100000.00", u"1000.00"},
        {u"城市维护建设税", u"市区（增值税附征）", u"0.07", u"1160.00", u"1000.00", u"70.00"},
        {u"教育费附加", u"增值税教育费附加", u"0.03", u"1160.00", u"1000.00", u"30.00"},
    };
    QVector<StoredLineValues> lines;
    int line_number = 3;
    for (const Item& item : items) {
        StoredLineValues line;
        line.voucher_number = voucher_number;
        line.receipt_number = receipt_number;
        // Receipt "000001" gives invoice "F000001", so certificates with different receipt numbers
        // also differ in invoice number.
        line.invoice_number = QStringLiteral("F") + receipt_number;
        line.line_number = line_number++;
        line.tax_type = QString::fromUtf16(item.tax_type);
        line.item_name = QString::fromUtf16(item.item_name);
        line.tax_rate = QString::fromUtf16(item.rate);
        line.transaction_amount = QString::fromUtf16(item.transaction);
        line.taxable_amount = QString::fromUtf16(item.taxable);
        line.amount_paid = QString::fromUtf16(item.paid);
        // The sum of the four paid amounts, 1000.00 + 1000.00 + 70.00 + 30.00, repeated on every
        // line. Changing a paid amount in the table means changing this text too.
        line.total = QStringLiteral("2100.00");
        lines.append(line);
    }
    return lines;
}

bool insert_certificate(Database& database, const QVector<StoredLineValues>& lines)
{
    // Stops at the first failure. No transaction is opened here, so this function does not take
    // back lines already inserted.
    for (const StoredLineValues& line : lines) {
        if (!insert_certificate_line(database, line))
            return false;
    }
    return true;
}

bool insert_receipt_form(Database& database, const QString& number, const QString& state)
{
    return database.execute(QStringLiteral("insert into 票证管理表 (领购日期, 发票类别, 类别名称, 发票号码, 发票状态) "
                                           "values ('2026-11-01', '01', '通用完税证', ?, ?)"),
                            {number, state});
}

bool insert_tax_item(Database& database, const QString& tax_type_code, const QString& tax_type_name,
                     const QString& item_name, const QString& rate, const QString& scheme)
{
    // The scheme is stored in tf_01, the last column; the literals between the placeholders take
    // no parameter.
    return database.execute(QStringLiteral("insert into 税种品目税率表 (税种代码, 税种名称, 品目代码, 品目名称, "
                                           "税率, 状态, 类别, tf_01) values (?, ?, '', ?, ?, '1', '', ?)"),
                            {tax_type_code, tax_type_name, item_name, rate, scheme});
}
