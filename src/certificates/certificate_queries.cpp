/*
 * Looks up stored certificates, unused receipt numbers, tax items and registration types, with one
 * SELECT per call at most and no writes. The caller passes the Database, and a closed one or a
 * failed query is answered with an empty result, none or 0 instead of a message. The voucher
 * functions let a caller list the numbers in pages or step from one to the next;
 * read_certificate_lines fetches the lines of a chosen number, each copied from the result by
 * line_of.
 */
#include "certificates/certificate_queries.h"

#include "certificates/certificate_save.h"
#include "store/database.h"
#include "store/indexes.h"

#include <limits>

namespace {

// Columns are found by name, so their order under select * does not matter, but a column renamed
// in the table must be renamed here too.
StoredCertificateLine line_of(const ResultSet& result, int row)
{
    StoredCertificateLine line;
    line.date = result.date(row, QStringLiteral("日期"));
    line.tf_01 = result.text(row, QStringLiteral("tf_01"));
    line.receipt_number = result.text(row, QStringLiteral("票据号"));
    line.registration_type = result.text(row, QStringLiteral("注册类型"));
    line.collecting_authority = result.text(row, QStringLiteral("征收机关"));
    line.taxpayer_code = result.text(row, QStringLiteral("纳税人代码"));
    line.taxpayer_address = result.text(row, QStringLiteral("地址"));
    line.taxpayer_name = result.text(row, QStringLiteral("纳税人名称"));
    line.period_start = result.date(row, QStringLiteral("税款所属时期"));
    line.period_end = result.date(row, QStringLiteral("税款所属时期2"));
    line.tax_type = result.text(row, QStringLiteral("税种"));
    line.item_name = result.text(row, QStringLiteral("品目名称"));
    line.quantity = result.text(row, QStringLiteral("课税数量"));
    line.transaction_amount = result.text(row, QStringLiteral("扣前总收入"));
    line.taxable_amount = result.text(row, QStringLiteral("计税金额或销售收入"));
    line.tax_rate = result.text(row, QStringLiteral("税率或单位税额"));
    line.already_paid = result.text(row, QStringLiteral("已缴或扣除数"));
    line.amount_paid = result.text(row, QStringLiteral("实缴金额"));
    line.total = result.text(row, QStringLiteral("金额合计"));
    line.issuer = result.text(row, QStringLiteral("开票人"));
    line.remark = result.text(row, QStringLiteral("备注"));
    line.voucher_number = result.integer(row, QStringLiteral("凭证号"));
    line.line_number = result.integer(row, QStringLiteral("行号"));
    line.state = result.text(row, QStringLiteral("状态"));
    line.invoice_number = result.text(row, QStringLiteral("发票号"));
    line.conversion_rate = result.text(row, QStringLiteral("折算"));
    line.collecting_unit = result.text(row, QStringLiteral("tf_05"));
    return line;
}

// The 凭证号 of the first line that "WHERE <condition_and_order>" finds; none when there is none.
std::optional<int> first_voucher_of(Database& database, const QString& condition_and_order,
                                    const QVariantList& parameters)
{
    if (!database.is_open())
        return std::nullopt;
    // The condition is joined into the SQL text, so callers pass fixed text and bind values
    // through the parameters. It must carry its own ORDER BY, since LIMIT 1 keeps only the line
    // that sorts first.
    const auto result = database.query(
        QStringLiteral("SELECT \"凭证号\" FROM \"通用完税证_二手车\" WHERE ") + condition_and_order + QStringLiteral(" LIMIT 1"),
        parameters);
    if (!result || result->empty())
        return std::nullopt;
    return result->integer(0, 0);
}

// The lowest ("min") or highest ("max") stored 凭证号; none when no line is stored.
std::optional<int> extreme_voucher_of(Database& database, const QString& aggregate)
{
    if (!database.is_open())
        return std::nullopt;
    const auto result = database.query(
        QStringLiteral("SELECT %1(\"凭证号\") FROM \"通用完税证_二手车\"").arg(aggregate));
    // min and max without GROUP BY return one row even for an empty table, holding NULL; the
    // isNull test is what turns that into none.
    if (!result || result->empty() || result->value(0, 0).isNull())
        return std::nullopt;
    return result->integer(0, 0);
}

} // namespace

std::optional<QVector<int>> read_voucher_numbers(Database& database, std::optional<int> after, int limit)
{
    if (!database.is_open())
        return std::nullopt;
    // Without a number to go on from, every stored number is above the lowest 64-bit one (NULL is above
    // none): the index serves both as a range.
    const qint64 from = after ? qint64(*after) : std::numeric_limits<qint64>::min();
    const auto result = database.query(QStringLiteral("SELECT DISTINCT \"凭证号\" FROM \"通用完税证_二手车\" "
                                                      "WHERE \"凭证号\" > ? ORDER BY \"凭证号\" LIMIT ?"),
                                       {from, limit});
    if (!result)
        return std::nullopt;
    QVector<int> numbers;
    numbers.reserve(result->row_count());
    for (int row = 0; row < result->row_count(); ++row)
        numbers.append(result->integer(row, 0));
    return numbers;
}

std::optional<int> first_voucher_number(Database& database)
{
    return extreme_voucher_of(database, QStringLiteral("min"));
}

std::optional<int> last_voucher_number(Database& database)
{
    return extreme_voucher_of(database, QStringLiteral("max"));
}

// The given voucher need not be stored itself: with 5, 5 and 8 stored, both 5 and 6 lead to 8, and
// 8 leads to none.
std::optional<int> voucher_number_after(Database& database, int voucher)
{
    return first_voucher_of(database, QStringLiteral("\"凭证号\" > ? ORDER BY \"凭证号\""), {voucher});
}

// DESC makes LIMIT 1 pick the nearest lower number: with 3, 5 and 8 stored, 8 gives 5, where
// ascending order would give 3.
std::optional<int> voucher_number_before(Database& database, int voucher)
{
    return first_voucher_of(database, QStringLiteral("\"凭证号\" < ? ORDER BY \"凭证号\" DESC"), {voucher});
}

// An unknown voucher, a closed database and a failed query all give an empty list, so the caller
// cannot tell them apart.
QVector<StoredCertificateLine> read_certificate_lines(Database& database, int voucher_number)
{
    QVector<StoredCertificateLine> lines;
    if (!database.is_open())
        return lines;
    const auto result = database.query(
        QStringLiteral("select * from 通用完税证_二手车 where 凭证号 = ? order by 行号"), {voucher_number});
    if (!result)
        return lines;
    lines.reserve(result->row_count());
    for (int row = 0; row < result->row_count(); ++row)
        lines.append(line_of(*result, row));
    return lines;
}

// Only reads the number and does not mark it as used, so repeated calls return the same one until
// the table changes.
QString read_first_unused_receipt(Database& database)
{
    if (!database.is_open())
        return QString();
    // Served by the index on (发票状态, 发票号码): the first entry of the unused ones, nothing copied.
    const auto result = database.query(QStringLiteral("SELECT \"发票号码\" FROM \"票证管理表\" WHERE \"发票状态\" = ? "
                                                      "ORDER BY \"发票号码\" LIMIT 1"),
                                       {QStringLiteral("未使用")});
    if (!result || result->empty())
        return QString();
    return result->text(0, 0);
}

QVector<SchemeTaxItem> read_scheme_tax_items(Database& database, const QString& scheme)
{
    QVector<SchemeTaxItem> items;
    if (!database.is_open())
        return items;
    const auto result = database.query(
        QStringLiteral("select * from 税种品目税率表 where tf_01 = ? order by 税种代码, ID"), {scheme});
    if (!result)
        return items;
    for (int row = 0; row < result->row_count(); ++row) {
        // The values must follow the field order of SchemeTaxItem, since they are matched by
        // position.
        items.append({result->text(row, QStringLiteral("税种名称")), result->text(row, QStringLiteral("品目名称")),
                      result->text(row, QStringLiteral("税率"))});
    }
    return items;
}

QStringList read_registration_types_in_use(Database& database)
{
    QStringList types;
    if (!database.is_open())
        return types;
    // No ORDER BY is given, so the order of the types is up to the database.
    const auto result = database.query(QStringLiteral("select * from 注册类型表 where 状态 = '1'"));
    if (!result)
        return types;
    for (int row = 0; row < result->row_count(); ++row)
        types.append(result->text(row, QStringLiteral("注册类型")));
    return types;
}

int voucher_of_receipt(Database& database, const QString& receipt_number)
{
    // A number that is empty after normalizing ends here and is never matched against stored
    // lines.
    const QString number = normalized_number(receipt_number);
    if (number.isEmpty() || !database.is_open())
        return 0;
    // min settles on the lowest voucher when several lines match. With no match it still returns
    // one row, holding NULL, so the result then comes from how integer reads NULL.
    const auto result = database.query(
        QStringLiteral("SELECT min(\"凭证号\") AS voucher FROM \"通用完税证_二手车\" WHERE ") + receipt_number_match_sql,
        {number});
    if (!result || result->empty())
        return 0;
    return result->integer(0, 0);
}
