#include "receipts/receipt_stock_list.h"

#include "store/database.h"
#include "store/money.h"

namespace {

// The columns every list query reads, in this order.
const QString selected_columns = QStringLiteral(
    "SELECT \"ID\", \"领购日期\", \"发票类别\", \"类别名称\", \"发票号码\", \"发票状态\", \"开单日期\", "
    "\"纳税人名称\", \"金额\", \"说明\" FROM \"票证管理表\"");
enum Selected { s_id, s_bought, s_category, s_category_name, s_number, s_state, s_used, s_taxpayer, s_amount, s_remark };

// The fields of the quick search by their index in the field box; the only column names a search uses.
const char16_t* const search_columns[] = {u"发票类别", u"类别名称", u"发票号码", u"发票状态"};

// A stored date as the list shows it: yyyy-MM-dd, "" when none is stored.
QString stored_date_text(const ResultSet& result, int row, int column)
{
    const QString stored = result.text(row, column).trimmed();
    return date_text(QDate::fromString(stored.left(10), QStringLiteral("yyyy-MM-dd")));
}

QVector<ReceiptListRow> rows_of(const ResultSet& result)
{
    QVector<ReceiptListRow> rows;
    rows.reserve(result.row_count());
    for (int r = 0; r < result.row_count(); ++r) {
        const QString state = result.text(r, s_state);
        ReceiptListRow row;
        row.reserve(receipt_columns::count);
        row << stored_date_text(result, r, s_bought) << result.text(r, s_category)
            << result.text(r, s_category_name) << result.text(r, s_number) << state
            << (state == receipt_states::unused ? QString() : stored_date_text(result, r, s_used))
            << result.text(r, s_taxpayer) << result.text(r, s_amount) << result.text(r, s_id)
            << result.text(r, s_remark);
        rows << row;
    }
    return rows;
}

std::optional<QVector<ReceiptListRow>> run_list_query(Database& database, const QString& sql,
                                                      const QVariantList& parameters = {})
{
    const auto result = database.query(sql, parameters);
    if (!result)
        return std::nullopt;
    return rows_of(*result);
}

// The key of a LIKE test that finds `key` anywhere, with the wildcards of the key taken literally
// (the statement names "\" as its escape character).
QString contains_pattern(const QString& key)
{
    QString escaped;
    escaped.reserve(key.size() + 2);
    for (const QChar c : key) {
        if (c == u'\\' || c == u'%' || c == u'_')
            escaped += u'\\';
        escaped += c;
    }
    return u'%' + escaped + u'%';
}

} // namespace

const QVector<ReceiptColumnLayout>& receipt_list_columns()
{
    static const QVector<ReceiptColumnLayout> columns{
        {QStringLiteral("领购日期"), 110, 0},   {QStringLiteral("税票类别"), 80, 0},
        {QStringLiteral("类别名称"), 180, 0},   {QStringLiteral("税票号码"), 100, 0},
        {QStringLiteral("税票状态"), 60, 1}, {QStringLiteral("开单日期"), 110, 0},
        {QStringLiteral("纳税人名称"), 150, 0}, {QStringLiteral("金额"), 80, 2},
        {QStringLiteral("ID"), 40, 0},          {QStringLiteral("说明"), 100, 0},
    };
    return columns;
}

QStringList receipt_state_texts()
{
    return {receipt_states::unused, receipt_states::used, receipt_states::voided, receipt_states::returned};
}

bool is_totals_row(const ReceiptListRow& row)
{
    return row.size() <= receipt_columns::id || row[receipt_columns::id].trimmed().isEmpty();
}

DatePeriod last_month_period(const QDate& today)
{
    return {today.addMonths(-1), today};
}

std::optional<QVector<ReceiptListRow>> read_receipt_forms_bought(Database& database, const DatePeriod& period)
{
    return run_list_query(database,
                          selected_columns
                              + QStringLiteral(" WHERE date(\"领购日期\") BETWEEN ? AND ? "
                                               "ORDER BY \"领购日期\", \"发票号码\""),
                          {period.from, period.to});
}

std::optional<QVector<ReceiptListRow>> read_all_receipt_forms(Database& database)
{
    return run_list_query(database, selected_columns);
}

QStringList receipt_search_fields()
{
    QStringList fields;
    for (const char16_t* column : search_columns)
        fields << QString::fromUtf16(column);
    return fields;
}

std::optional<QVector<ReceiptListRow>> search_receipt_forms(Database& database, const ReceiptSearch& search)
{
    if (search.field < 0 || search.field >= int(std::size(search_columns)))
        return std::nullopt;
    // COALESCE gives up the column's collation, so the comparison names NOCASE itself; LIKE ignores ASCII
    // case anyway.
    const QString field = QStringLiteral("COALESCE(\"%1\", '')").arg(QString::fromUtf16(search_columns[search.field]));
    const QString test = search.fuzzy ? field + QStringLiteral(" LIKE ? ESCAPE '\\'")
                                      : field + QStringLiteral(" COLLATE NOCASE = ?");
    return run_list_query(database,
                          selected_columns + QStringLiteral(" WHERE date(\"领购日期\") BETWEEN ? AND ? AND ") + test,
                          {search.period.from, search.period.to,
                           search.fuzzy ? contains_pattern(search.key) : search.key});
}

ReceiptTotals receipt_totals(const QVector<ReceiptListRow>& rows)
{
    ReceiptTotals totals;
    totals.count = int(rows.size());
    for (const ReceiptListRow& row : rows) {
        if (row.value(receipt_columns::state) == receipt_states::used)
            totals.amount += text_to_number(row.value(receipt_columns::amount));
    }
    return totals;
}

ReceiptListRow receipt_totals_row(const ReceiptTotals& totals)
{
    ReceiptListRow row;
    for (int column = 0; column < receipt_columns::count; ++column)
        row << QString();
    row[receipt_columns::taxpayer_name] = QStringLiteral("合   计 ( %1 份 )").arg(totals.count);
    row[receipt_columns::amount] = grouped_money_text(totals.amount);
    return row;
}

QString receipt_count_text(const ReceiptTotals& totals)
{
    return QString::number(totals.count) + QStringLiteral("份");
}

QString receipt_amount_text(const ReceiptTotals& totals)
{
    return grouped_money_text(totals.amount) + QStringLiteral(" 元");
}
