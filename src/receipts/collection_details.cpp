#include "receipts/collection_details.h"

#include "store/database.h"
#include "store/indexes.h"
#include "store/money.h"

// The order is tied to select_lines and to the header's column indexes: 计税额 stands at index 7,
// which is collection_taxable_column, so a moved column has to move in all three.
const CollectionColumn collection_columns[collection_column_count] = {
    {u"日期", 100, 0},      {u"税票号", 80, 0},   {u"发票号", 80, 0},    {u"纳税人代码", 80, 0},
    {u"纳税人名称", 200, 1}, {u"税种", 80, 0},     {u"品目名称", 150, 0}, {u"计税额", 100, 2},
    {u"税率", 50, 2},       {u"实缴金额", 100, 2}, {u"状态", 50, 0},      {u"开票人姓名", 60, 0},
    {u"代征单位", 150, 0},   {u"税务机关", 150, 0},
};

namespace {

// Only the shown columns are read, in the list's order.
const QString select_lines = QStringLiteral(
    "SELECT \"日期\", \"票据号\", \"发票号\", \"纳税人代码\", \"纳税人名称\", \"税种\", \"品目名称\", "
    "\"计税金额或销售收入\", \"税率或单位税额\", \"实缴金额\", \"状态\", \"开票人\", \"tf_05\", \"征收机关\" "
    "FROM \"通用完税证_二手车\"");
const QString line_order = QStringLiteral(" ORDER BY \"日期\", \"票据号\", \"行号\"");

// "yyyy-MM-dd" as stored gives "yy-MM-dd" without a date parse; any other stored form goes through one.
QString short_stored_date(const QString& stored)
{
    if (stored.size() == 10 && stored.at(4) == u'-' && stored.at(7) == u'-')
        return stored.mid(2);
    return short_date_text(QDate::fromString(stored.left(10), QStringLiteral("yyyy-MM-dd")));
}

std::optional<QVector<QStringList>> read_rows(Database& database, const QString& sql, const QVariantList& parameters)
{
    const std::optional<ResultSet> result = database.query(sql, parameters);
    if (!result)
        return std::nullopt;
    QVector<QStringList> rows;
    rows.reserve(result->row_count());
    for (int row = 0; row < result->row_count(); ++row) {
        const QVector<QVariant>& cells = result->rows.at(row);
        QStringList texts;
        texts.reserve(collection_column_count);
        texts << short_stored_date(cells.at(0).toString());
        for (int column = 1; column < collection_column_count; ++column) {
            const QVariant& cell = cells.at(column);
            texts << (cell.typeId() == QMetaType::QString ? cell.toString() : result->text(row, column));
        }
        rows.append(std::move(texts));
    }
    return rows;
}

// A LIKE pattern that matches `text` literally inside any text.
QString contains_pattern(QString text)
{
    text.replace('\\', QStringLiteral("\\\\")).replace('%', QStringLiteral("\\%")).replace('_', QStringLiteral("\\_"));
    return '%' + text + '%';
}

} // namespace

std::optional<QVector<QStringList>> read_collection_lines(Database& database)
{
    return read_rows(database, select_lines + line_order, {});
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
    return read_rows(database, select_lines + " WHERE " + conditions.join(" AND ") + line_order, parameters);
}

QStringList collection_totals_row(const QVector<QStringList>& rows)
{
    double taxable = 0;
    double paid = 0;
    for (const QStringList& row : rows) {
        // With 100 and 50 in state 正常 and a voided 30, the sum is 150 while the label below counts
        // 3 rows.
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
    const std::optional<ResultSet> result = database.query(
        "SELECT \"凭证号\" FROM \"通用完税证_二手车\" WHERE " + receipt_number_match_sql + " ORDER BY \"凭证号\" LIMIT 1",
        {receipt_number.trimmed()});
    if (!result)
        return std::nullopt;
    return result->empty() ? QString() : result->text(0, 0);
}
