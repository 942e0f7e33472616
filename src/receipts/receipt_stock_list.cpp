#include "receipts/receipt_stock_list.h"

#include "store/database.h"
#include "store/money.h"
#include "listkit/list_query.h"
#include "listkit/report_numbers.h"

#include <algorithm>
#include <cmath>

namespace {

// The texts of the list's ten columns, in list order, as the database gives them: dates as yyyy-MM-dd
// (empty when none is stored or the text names no date), the date of use empty for a form not yet used,
// and "" for every missing value. The list is filled from these texts without further conversion.
ListColumns receipt_list_columns_sql()
{
    ListColumns columns;
    columns.cells = QStringList{
        QStringLiteral("coalesce(date(\"领购日期\"), '')"), QStringLiteral("coalesce(\"发票类别\", '')"),
        QStringLiteral("coalesce(\"类别名称\", '')"), QStringLiteral("coalesce(\"发票号码\", '')"),
        QStringLiteral("coalesce(\"发票状态\", '')"),
        QStringLiteral("CASE WHEN \"发票状态\" = '未使用' THEN '' ELSE coalesce(date(\"开单日期\"), '') END"),
        QStringLiteral("coalesce(\"纳税人名称\", '')"), QStringLiteral("coalesce(\"金额\", '')"),
        QStringLiteral("CAST(\"ID\" AS TEXT)"), QStringLiteral("coalesce(\"说明\", '')")};
    columns.from = QStringLiteral("FROM \"票证管理表\"");
    columns.key = QStringLiteral("\"ID\"");
    return columns;
}
const QString selected_columns = plain_list_select(receipt_list_columns_sql());

// A form bought in the period, compared by date.
void period_conditions(const DatePeriod& period, QStringList& conditions, QVariantList& parameters)
{
    date_range_conditions(QStringLiteral("\"领购日期\""), period.from, period.to, conditions, parameters);
}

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

std::optional<QVector<ReceiptListRow>> read_all_receipt_forms(Database& database)
{
    return database.query_texts(selected_columns);
}

QStringList receipt_search_fields()
{
    QStringList fields;
    for (const char16_t* column : search_columns)
        fields << QString::fromUtf16(column);
    return fields;
}

namespace {

// The search's conditions; false when the field is not one of the four.
bool search_conditions(const ReceiptSearch& search, QStringList& conditions, QVariantList& parameters)
{
    if (search.field < 0 || search.field >= int(std::size(search_columns)))
        return false;
    period_conditions(search.period, conditions, parameters);
    // COALESCE gives up the column's collation, so the comparison names NOCASE itself; LIKE ignores ASCII
    // case anyway.
    const QString field = QStringLiteral("COALESCE(\"%1\", '')").arg(QString::fromUtf16(search_columns[search.field]));
    conditions << (search.fuzzy ? field + QStringLiteral(" LIKE ? ESCAPE '\\'") : field + QStringLiteral(" COLLATE NOCASE = ?"));
    parameters << (search.fuzzy ? contains_pattern(search.key) : search.key);
    return true;
}

// text_to_number without a copy of the text: the number the trimmed text holds, 0 for a text that is no
// finite number.
double amount_value(QStringView text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

// Reads the rows of a list into `list` (its totals on the way), then adds the totals row; false when a
// query fails, `list` then empty.
template <typename Read>
bool read_into(ReceiptList& list, const Read& read)
{
    list = ReceiptList{};
    const bool done = read([&list](int row) { add_to_receipt_totals(list.totals, list.rows, row); });
    if (!done) {
        list = ReceiptList{};
        return false;
    }
    list.rows.append(receipt_totals_row(list.totals));
    return true;
}

KeyedListQuery keyed_receipt_query()
{
    KeyedListQuery query;
    query.columns = receipt_list_columns_sql();
    return query;
}

} // namespace

namespace {

void add_form(ReceiptTotals& totals, QStringView state, QStringView amount)
{
    ++totals.count;
    if (state == receipt_states::used) {
        // A plain amount is read straight from its characters; any other text by the full rule.
        const std::optional<double> plain = plain_decimal_number(amount, false);
        totals.amount += plain ? *plain : amount_value(amount);
    }
}

} // namespace

void add_to_receipt_totals(ReceiptTotals& totals, const ReceiptListRow& row)
{
    if (row.size() > receipt_columns::amount)
        add_form(totals, row[receipt_columns::state], row[receipt_columns::amount]);
    else
        ++totals.count;
}

void add_to_receipt_totals(ReceiptTotals& totals, const ReportRows& rows, int row)
{
    add_form(totals, rows.text(row, receipt_columns::state), rows.text(row, receipt_columns::amount));
}

bool read_receipt_list_bought(Database& database, const DatePeriod& period, ReceiptList& list)
{
    return read_into(list, [&](const ListRowAdded& added) {
        OrderedListQuery query;
        query.columns = receipt_list_columns_sql();
        query.group_column = QStringLiteral("\"领购日期\"");
        QStringList conditions;
        period_conditions(period, conditions, query.parameters);
        query.conditions = conditions.join(QStringLiteral(" AND "));
        query.order = QStringLiteral("ORDER BY \"领购日期\", \"发票号码\"");
        return read_ordered_list(database, query, list.rows, added);
    });
}

bool read_receipt_list_all(Database& database, ReceiptList& list)
{
    return read_into(list, [&](const ListRowAdded& added) { return read_keyed_list(database, keyed_receipt_query(), list.rows, added); });
}

bool read_receipt_list_found(Database& database, const ReceiptSearch& search, ReceiptList& list)
{
    KeyedListQuery query = keyed_receipt_query();
    QStringList conditions;
    if (!search_conditions(search, conditions, query.parameters)) {
        list = ReceiptList{};
        return false;
    }
    query.conditions = conditions.join(QStringLiteral(" AND "));
    return read_into(list, [&](const ListRowAdded& added) { return read_keyed_list(database, query, list.rows, added); });
}

ReceiptTotals receipt_totals(const QVector<ReceiptListRow>& rows)
{
    ReceiptTotals totals;
    for (const ReceiptListRow& row : rows)
        add_to_receipt_totals(totals, row);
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
