#include "collection/collection_details.h"

#include "store/receipt_voucher.h"
#include "store/database.h"
#include "store/money.h"
#include "listkit/list_query.h"
#include "listkit/report_numbers.h"
#include "widgets/report_rows.h"

const CollectionColumn collection_columns[collection_column_count] = {
    {u"日期", 100, 0},      {u"税票号", 80, 0},   {u"发票号", 80, 0},    {u"纳税人代码", 80, 0},
    {u"纳税人名称", 200, 1}, {u"税种", 80, 0},     {u"品目名称", 150, 0}, {u"计税额", 100, 2},
    {u"税率", 50, 2},       {u"实缴金额", 100, 2}, {u"状态", 50, 0},      {u"开票人姓名", 60, 0},
    {u"代征单位", 150, 0},   {u"税务机关", 150, 0},
};

namespace {

// Only the shown columns are read, in the list's order, as the list shows them: the date as yy-MM-dd
// (empty when the stored text names no date).
ListColumns line_columns()
{
    ListColumns columns;
    columns.cells = QStringList{QStringLiteral("coalesce(substr(date(\"日期\"), 3), '')"),
                                QStringLiteral("\"票据号\""), QStringLiteral("\"发票号\""), QStringLiteral("\"纳税人代码\""),
                                QStringLiteral("\"纳税人名称\""), QStringLiteral("\"税种\""), QStringLiteral("\"品目名称\""),
                                QStringLiteral("\"计税金额或销售收入\""), QStringLiteral("\"税率或单位税额\""),
                                QStringLiteral("\"实缴金额\""), QStringLiteral("\"状态\""), QStringLiteral("\"开票人\""),
                                QStringLiteral("\"tf_05\""), QStringLiteral("\"征收机关\"")};
    columns.from = QStringLiteral("FROM \"通用完税证_二手车\"");
    columns.key = QStringLiteral("rowid");
    return columns;
}
const QString select_lines = plain_list_select(line_columns());
// An index on ("日期", "票据号", "行号") serves this order: no sort of the lines.
const QString line_order = QStringLiteral("ORDER BY \"日期\", \"票据号\", \"行号\"");

// The filter's conditions and their parameters; false when its field is not one of the fixed list.
bool filter_conditions(const CollectionFilter& filter, QStringList& conditions, QVariantList& parameters)
{
    if (filter.field_applies) {
        if (filter.field < 0 || filter.field >= collection_filter_fields.size())
            return false;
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
    date_range_conditions(QStringLiteral("\"日期\""), filter.from, filter.to, conditions, parameters);
    return true;
}

} // namespace

QString collection_lines_statement()
{
    return select_lines + u' ' + line_order;
}

namespace {

// A plain amount is read straight from its characters; any other text by the full rule.
double collection_amount(QStringView text)
{
    const std::optional<double> plain = plain_decimal_number(text, true);
    return plain ? *plain : amount_cell_number(text.toString());
}

} // namespace

void CollectionTotals::add(QStringView state, QStringView taxable, QStringView paid)
{
    ++count_;
    if (state != u"正常")
        return;
    taxable_ += collection_amount(taxable);
    paid_ += collection_amount(paid);
}

void CollectionTotals::add(const QStringList& row)
{
    add(row.value(collection_state_column), row.value(collection_taxable_column), row.value(collection_paid_column));
}

void CollectionTotals::add(const ReportRows& rows, int row)
{
    add(rows.text(row, collection_state_column), rows.text(row, collection_taxable_column),
        rows.text(row, collection_paid_column));
}

QStringList CollectionTotals::row() const
{
    QStringList totals(collection_column_count);
    totals[collection_label_column] = QStringLiteral("合   计(共") + QString::number(count_) + QStringLiteral("行 )");
    totals[collection_taxable_column] = grouped_money_text(taxable_);
    totals[collection_paid_column] = grouped_money_text(paid_);
    return totals;
}

QStringList collection_totals_row(const QVector<QStringList>& rows)
{
    CollectionTotals totals;
    for (const QStringList& row : rows)
        totals.add(row);
    return totals.row();
}

bool read_collection_list(Database& database, const CollectionFilter* filter, ReportRows& rows)
{
    rows = ReportRows(collection_column_count);
    OrderedListQuery query;
    query.columns = line_columns();
    query.group_column = QStringLiteral("\"日期\"");
    query.order = line_order;
    if (filter) {
        QStringList conditions;
        if (!filter_conditions(*filter, conditions, query.parameters))
            return false;
        query.conditions = conditions.join(QStringLiteral(" AND "));
    }
    CollectionTotals totals;
    const bool read = read_ordered_list(database, query, rows, [&](int row) { totals.add(rows, row); });
    if (!read) {
        rows.clear();
        return false;
    }
    rows.append(totals.row());
    return true;
}

std::optional<QString> voucher_of_collection_receipt(Database& database, const QString& receipt_number)
{
    const receipts::VoucherOfReceipt voucher = receipts::voucher_of_receipt(database, receipt_number);
    if (voucher.result == receipts::VoucherOfReceipt::Result::Failed)
        return std::nullopt;
    return voucher.voucher_number;
}
