#include "receipts/receipt_stock_list.h"

#include "store/database.h"
#include "store/money.h"

#include <cmath>

namespace {

// The texts of the list's ten columns, in list order, as the database gives them: dates as yyyy-MM-dd
// (empty when none is stored or the text names no date), the date of use empty for a form not yet used,
// and "" for every missing value. The list is filled from these texts without further conversion.
const QString selected_columns = QStringLiteral(
    "SELECT coalesce(date(\"领购日期\"), ''), coalesce(\"发票类别\", ''), coalesce(\"类别名称\", ''), "
    "coalesce(\"发票号码\", ''), coalesce(\"发票状态\", ''), "
    "CASE WHEN \"发票状态\" = '未使用' THEN '' ELSE coalesce(date(\"开单日期\"), '') END, "
    "coalesce(\"纳税人名称\", ''), coalesce(\"金额\", ''), CAST(\"ID\" AS TEXT), coalesce(\"说明\", '') "
    "FROM \"票证管理表\"");

// The fields of the quick search by their index in the field box; the only column names a search uses.
const char16_t* const search_columns[] = {u"发票类别", u"类别名称", u"发票号码", u"发票状态"};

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
    return database.query_texts(selected_columns
                                    + QStringLiteral(" WHERE date(\"领购日期\") BETWEEN ? AND ? "
                                                     "ORDER BY \"领购日期\", \"发票号码\""),
                                {period.from, period.to});
}

std::optional<QVector<ReceiptListRow>> read_all_receipt_forms(Database& database)
{
    return database.query_texts(selected_columns);
}

QString all_receipt_forms_statement()
{
    return selected_columns;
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
    return database.query_texts(selected_columns + QStringLiteral(" WHERE date(\"领购日期\") BETWEEN ? AND ? AND ") + test,
                                {search.period.from, search.period.to,
                                 search.fuzzy ? contains_pattern(search.key) : search.key});
}

namespace {

// text_to_number without a copy of the text: the number the trimmed text holds, 0 for a text that is no
// finite number. The totals read every listed amount, so this runs for each row.
double amount_value(const QString& text)
{
    bool ok = false;
    const double value = QStringView(text).trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

} // namespace

ReceiptTotals receipt_totals(const QVector<ReceiptListRow>& rows)
{
    ReceiptTotals totals;
    totals.count = int(rows.size());
    for (const ReceiptListRow& row : rows) {
        if (row.size() > receipt_columns::amount && row[receipt_columns::state] == receipt_states::used)
            totals.amount += amount_value(row[receipt_columns::amount]);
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
