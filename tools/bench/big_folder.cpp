/*
 * Builds an initial database in a folder and fills it with invented taxpayers, certificates and
 * receipt forms. The password is written to the ini file and read back before the database is
 * created with it. All rows then go in through one transaction, so a failed insert leaves none of
 * them behind. Everything is computed from running numbers, so the same sizes give the same rows.
 * A single counter numbers the returned, used and unused forms, which makes the order of the loops
 * part of the result.
 */
#include "big_folder.h"

#include "store/database.h"
#include "store/ini_file.h"
#include "store/initial_database.h"
#include "store/paths.h"

#include <QDate>
#include <QDir>
#include <QVariant>

namespace {

// One tax line of a certificate, with amounts as the text that is stored. In the table below,
// 116000.00 / 1.16 = 100000.00, and at the rate 0.01 that gives 1000.00 paid. The four paid
// amounts add up to 2100.00, which make_big_folder writes as a fixed total, so a change here must
// be carried over there.
struct Item {
    const char16_t* tax_type;
    const char16_t* item_name;
    const char16_t* rate;
    const char16_t* transaction;
    const char16_t* taxable;
    const char16_t* paid;
};

// The four lines of a sale of 116000.00 under the scheme 1.16.
const Item items[] = {
    {u"增值税", u"二手车", u"0.01", u"116000.00", u"100000.00", u"1000.00"},
    {u"个人所得税", u"财产转让所得", u"0.01", u"116000.00", u"100000.00", u"1000.00"},
    {u"城市维护建设税", u"市区（增值税附征）", u"0.07", u"1160.00", u"1000.00", u"70.00"},
    {u"教育费附加", u"增值税教育费附加", u"0.03", u"1160.00", u"1000.00", u"30.00"},
};

// The 27 placeholders are filled by position from the values list in make_big_folder, so a column
// added here needs its value at the same place there.
const QString line_sql = QStringLiteral(
    "INSERT INTO \"通用完税证_二手车\" (\"日期\", \"tf_01\", \"票据号\", \"注册类型\", \"征收机关\", \"纳税人代码\", "
    "\"地址\", \"纳税人名称\", \"税款所属时期\", \"税款所属时期2\", \"税种\", \"品目名称\", \"课税数量\", "
    "\"扣前总收入\", \"计税金额或销售收入\", \"税率或单位税额\", \"已缴或扣除数\", \"实缴金额\", \"金额合计\", "
    "\"开票人\", \"备注\", \"凭证号\", \"行号\", \"状态\", \"发票号\", \"折算\", \"tf_05\") "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");

const QString form_sql = QStringLiteral(
    "INSERT INTO \"票证管理表\" (\"领购日期\", \"发票类别\", \"类别名称\", \"发票号码\", \"发票状态\", \"开单日期\", "
    "\"纳税人名称\", \"金额\") VALUES (?, '01', '通用完税证', ?, ?, ?, ?, ?)");

const QString taxpayer_sql = QStringLiteral(
    "INSERT INTO \"客户\" (\"纳税人代码\", \"纳税人名称\", \"注册类型\", \"地址\", \"状态\") VALUES (?, ?, '个人', ?, '1')");

// Pads the number to eight digits after a fixed start: 7 gives 330100199000000007.
QString taxpayer_code(int n)
{
    return QStringLiteral("3301001990%1").arg(n, 8, 10, QLatin1Char('0'));
}

QString taxpayer_name(int n)
{
    return QStringLiteral("纳税人%1").arg(n);
}

QString taxpayer_address(int n)
{
    return QStringLiteral("示范市交易路%1号").arg(n);
}

} // namespace

// Six is a minimum width: 42 gives 000042, while 1000000 keeps its seven digits.
QString big_folder_receipt_number(int n)
{
    return QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0'));
}

QString big_folder_invoice_number(int voucher)
{
    return QStringLiteral("F%1").arg(voucher, 8, 10, QLatin1Char('0'));
}

QString big_folder_issuer()
{
    return first_operator_name;
}

bool make_big_folder(const QString& sql_folder, const QString& program_folder, const QString& database_password,
                     const QString& operator_password, const BigFolderSize& size, QString* error)
{
    QString ignored;
    // Lets the code below write its message without testing for a null error pointer each time.
    QString& message = error ? *error : ignored;
    const ProgramPaths paths{program_folder};
    QDir().mkpath(program_folder);
    if (!write_ini_item(paths.program_ini_file(), database_password_section, database_password_key,
                        database_password)) {
        message = QStringLiteral("cannot write ") + paths.program_ini_file();
        return false;
    }
    const QByteArray password = read_database_password(paths.program_ini_file());
    if (!build_initial_database(sql_folder, paths.database_file(), password, operator_password, &message))
        return false;

    Database db;
    if (!db.open(paths.database_file(), password) || !db.begin()) {
        message = db.last_error();
        return false;
    }
    // The error text is taken before the rollback, which is a database call of its own and could
    // replace it.
    auto fail = [&] {
        message = db.last_error();
        db.rollback();
        return false;
    };

    for (int t = 1; t <= size.taxpayers; ++t) {
        if (!db.execute(taxpayer_sql, {taxpayer_code(t), taxpayer_name(t), taxpayer_address(t)}))
            return fail();
    }

    // An office issues about 25,000 certificates a year; a bigger history reaches further back.
    constexpr int per_year = 25000;
    // Rounds up to whole years: 25000 certificates give 1, 25001 give 2 and 60000 give 3, which
    // puts first_day at 2023-01-02.
    const int years = qMax(1, (size.certificates + per_year - 1) / per_year);
    const QDate first_day(2025 - years + 1, 1, 2);
    // By default 25000 / 50 = 500, so every 500th voucher is preceded by a returned form. The
    // division rounds down, hence the limit on returned in the loop: 130 / 50 = 2 would otherwise
    // give 65 forms. The lower bound of 2 can also leave fewer than asked: 60 certificates give
    // 30.
    const int returned_every = size.returned_forms > 0 ? qMax(2, size.certificates / size.returned_forms) : 0;
    int form = 0;
    int returned = 0;
    for (int voucher = 1; voucher <= size.certificates; ++voucher) {
        // Spreads the certificates evenly and in date order: voucher 12501 of 25000 falls 182 days
        // after the first day, on 2025-07-03. The product is taken in 64 bits because it outgrows
        // an int for large histories.
        const QDate day = first_day.addDays(qint64(voucher - 1) * 365 * years / qMax(1, size.certificates));
        // A form given back now and then lies among the used ones.
        if (returned_every > 0 && returned < size.returned_forms && voucher % returned_every == 0) {
            // The returned form takes the next number, so from here on receipt numbers run ahead
            // of vouchers: by default voucher 500 gets form 501.
            ++form;
            ++returned;
            if (!db.execute(form_sql, {first_day, big_folder_receipt_number(form), QStringLiteral("退回"), QVariant(),
                                       QVariant(), QVariant()}))
                return fail();
        }
        ++form;
        const QString receipt = big_folder_receipt_number(form);
        const bool voided = size.voided_every > 0 && voucher % size.voided_every == 0;
        // Goes through the taxpayers in turn, so with 5000 of them voucher 5001 is back at number
        // 1. qMax avoids a division by zero.
        const int taxpayer = 1 + (voucher - 1) % qMax(1, size.taxpayers);
        const QDate period_start(day.year(), day.month(), 1);
        const QDate period_end = period_start.addMonths(1).addDays(-1);
        int line_number = 3;
        for (const Item& item : items) {
            const QVariantList values = {
                day, QString(), receipt, QStringLiteral("个人"), QStringLiteral("示范市税务局第一税务所"),
                taxpayer_code(taxpayer), taxpayer_address(taxpayer), taxpayer_name(taxpayer), period_start,
                period_end, QString::fromUtf16(item.tax_type), QString::fromUtf16(item.item_name), QString(),
                QString::fromUtf16(item.transaction), QString::fromUtf16(item.taxable),
                QString::fromUtf16(item.rate), QString(), QString::fromUtf16(item.paid), QStringLiteral("2100.00"),
                big_folder_issuer(), QString(), voucher, line_number++,
                voided ? QStringLiteral("作废") : QStringLiteral("正常"), big_folder_invoice_number(voucher),
                QStringLiteral("1.16"), QStringLiteral("示范二手车交易市场")};
            if (!db.execute(line_sql, values))
                return fail();
        }
        if (!db.execute(form_sql, {first_day, receipt, voided ? QStringLiteral("作废") : QStringLiteral("已使用"), day,
                                   taxpayer_name(taxpayer), QStringLiteral("2100.00")}))
            return fail();
    }
    // The numbering carries on from the used forms, by default from 25051 to 30050.
    for (int u = 0; u < size.unused_forms; ++u) {
        ++form;
        if (!db.execute(form_sql, {first_day, big_folder_receipt_number(form), QStringLiteral("未使用"), QVariant(),
                                   QVariant(), QVariant()}))
            return fail();
    }
    if (!db.commit()) {
        message = db.last_error();
        return false;
    }
    return true;
}
