#include "collection/collection_details.h"

#include "store/receipt_voucher.h"
#include "store/database.h"
#include "store/money.h"

const CollectionColumn collection_columns[collection_column_count] = {
    {u"日期", 100, 0},      {u"税票号", 80, 0},   {u"发票号", 80, 0},    {u"纳税人代码", 80, 0},
    {u"纳税人名称", 200, 1}, {u"税种", 80, 0},     {u"品目名称", 150, 0}, {u"计税额", 100, 2},
    {u"税率", 50, 2},       {u"实缴金额", 100, 2}, {u"状态", 50, 0},      {u"开票人姓名", 60, 0},
    {u"代征单位", 150, 0},   {u"税务机关", 150, 0},
};

namespace {

// Only the shown columns are read, in the list's order, as the list shows them: the date as yy-MM-dd
// (empty when the stored text names no date).
const QString select_lines = QStringLiteral(
    "SELECT coalesce(substr(date(\"日期\"), 3), ''), \"票据号\", \"发票号\", \"纳税人代码\", \"纳税人名称\", \"税种\", \"品目名称\", "
    "\"计税金额或销售收入\", \"税率或单位税额\", \"实缴金额\", \"状态\", \"开票人\", \"tf_05\", \"征收机关\" "
    "FROM \"通用完税证_二手车\"");
const QString line_order = QStringLiteral(" ORDER BY \"日期\", \"票据号\", \"行号\"");

} // namespace

std::optional<QVector<QStringList>> read_collection_lines(Database& database)
{
    return database.query_texts(select_lines + line_order);
}

std::optional<QVector<QStringList>> read_filtered_collection_lines(Database& database, const CollectionFilter& filter)
{
    QStringList conditions;
    QVariantList parameters;
    if (filter.field_applies) {
        if (filter.field < 0 || filter.field >= collection_filter_fields.size())
            return std::nullopt;
        // The field name comes from the fixed list only. COALESCE drops the column's collation, so the
        // comparison names it again; a missing value compares as the empty text.
        const QString field = "COALESCE(\"" + collection_filter_fields.at(filter.field) + "\", '') COLLATE NOCASE";
        if (filter.contains) {
            conditions << field + " LIKE ? ESCAPE '\\'";
            parameters << contains_pattern(filter.value);
        } else {
            conditions << field + " = ?";
            parameters << filter.value;
        }
    }
    if (filter.state != CollectionFilter::State::All) {
        conditions << QStringLiteral("\"状态\" = ?");
        parameters << (filter.state == CollectionFilter::State::Normal ? QStringLiteral("正常") : QStringLiteral("作废"));
    }
    conditions << QStringLiteral("date(\"日期\") BETWEEN date(?) AND date(?)");
    parameters << filter.from << filter.to;
    return database.query_texts(select_lines + " WHERE " + conditions.join(" AND ") + line_order, parameters);
}

QStringList collection_totals_row(const QVector<QStringList>& rows)
{
    double taxable = 0;
    double paid = 0;
    for (const QStringList& row : rows) {
        if (row.value(collection_state_column) != QStringLiteral("正常"))
            continue;
        taxable += amount_cell_number(row.value(collection_taxable_column));
        paid += amount_cell_number(row.value(collection_paid_column));
    }
    QStringList totals(collection_column_count);
    totals[collection_label_column] = QStringLiteral("合   计(共") + QString::number(rows.size()) + QStringLiteral("行 )");
    totals[collection_taxable_column] = grouped_money_text(taxable);
    totals[collection_paid_column] = grouped_money_text(paid);
    return totals;
}

std::optional<QString> voucher_of_collection_receipt(Database& database, const QString& receipt_number)
{
    const receipts::VoucherOfReceipt voucher = receipts::voucher_of_receipt(database, receipt_number);
    if (voucher.result == receipts::VoucherOfReceipt::Result::Failed)
        return std::nullopt;
    return voucher.voucher_number;
}
