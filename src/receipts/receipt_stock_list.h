#pragma once

// The rows of the receipt stock summary: which forms a query lists, the texts of the list's ten columns
// and the totals row below the data rows. Plain functions over a database handle; the window only puts
// the texts into its list.

#include "widgets/report_rows.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

class Database;

// The list's columns, in order.
namespace receipt_columns {
enum Column {
    bought_date = 0,   // 领购日期
    category = 1,      // 税票类别 (发票类别)
    category_name = 2, // 类别名称
    number = 3,        // 税票号码 (发票号码)
    state = 4,         // 税票状态 (发票状态)
    used_date = 5,     // 开单日期, empty for a form not yet used
    taxpayer_name = 6, // 纳税人名称
    amount = 7,        // 金额
    id = 8,            // ID; empty on the totals row
    remark = 9,        // 说明
    count = 10
};
} // namespace receipt_columns

// Title, width in pixels and alignment (0 left, 1 centre, 2 right) of one column of the list.
struct ReceiptColumnLayout {
    QString title;
    int width;
    int alignment;
};
const QVector<ReceiptColumnLayout>& receipt_list_columns();

// One row of the list: the texts of its ten columns.
using ReceiptListRow = QStringList;

// The states of a receipt form.
namespace receipt_states {
inline const QString unused = QStringLiteral("未使用");
inline const QString used = QStringLiteral("已使用");
inline const QString voided = QStringLiteral("作废");
inline const QString returned = QStringLiteral("退回");
} // namespace receipt_states

// The four states, each once, as the key list of the quick search offers them.
QStringList receipt_state_texts();

// The totals row has no ID; neither 修 改, 删 除 nor 联 查 act on it, wherever a sort has put it.
bool is_totals_row(const ReceiptListRow& row);

// The period that the summary shows when it opens: from the same day of the previous month (the last
// day of that month when it has no such day, so 31 May gives 30 April, 15 January gives 15 December) to
// today, both included.
struct DatePeriod {
    QDate from;
    QDate to;
};
DatePeriod last_month_period(const QDate& today);

// Every form of the stock, in no particular order; no value when the query fails.
std::optional<QVector<ReceiptListRow>> read_all_receipt_forms(Database& database);

// The quick search: forms bought in the period whose chosen field matches the key, in no particular
// order. The field is one of the four items of the field box, by index; the key is compared without
// regard to ASCII case, a missing value counting as the empty text. A fuzzy search looks for the key
// anywhere in the field, taking "%" and "_" in the key literally.
struct ReceiptSearch {
    int field = 3;
    QString key;
    bool fuzzy = true;
    DatePeriod period;
};
// The items of the field box, in the order of ReceiptSearch::field.
QStringList receipt_search_fields();

// The totals of the listed rows: every data row counts, but only the amounts of used forms are summed.
struct ReceiptTotals {
    int count = 0;
    double amount = 0;
};
ReceiptTotals receipt_totals(const QVector<ReceiptListRow>& rows);
// Counts one listed row into the totals (each amount read once).
void add_to_receipt_totals(ReceiptTotals& totals, const ReceiptListRow& row);
void add_to_receipt_totals(ReceiptTotals& totals, const ReportRows& rows, int row);
// The row below the data rows: "合   计 ( N 份 )" under 纳税人名称 and the sum under 金额.
ReceiptListRow receipt_totals_row(const ReceiptTotals& totals);
// The texts of 份数框 ("3份") and 金额框 ("1,334.50 元").
QString receipt_count_text(const ReceiptTotals& totals);
QString receipt_amount_text(const ReceiptTotals& totals);

// The list as the window shows it: the data rows of a query, then the totals row; and the totals.
struct ReceiptList {
    ReportRows rows{receipt_columns::count};
    ReceiptTotals totals;
};
// The three queries of the window, read in parts (listkit/list_query.h) straight into a ReceiptList;
// false when a query fails (or the search's field is none of the four), `list` then holding nothing:
// - the forms bought in the period, ordered by 领购日期, then 发票号码; the period is a range of the stored
//   date that its index serves, so the opening does not read the whole stock;
// - every form of the stock, in the order of its IDs (the order of a plain scan of the table);
// - the quick search, in the order of the IDs.
bool read_receipt_list_bought(Database& database, const DatePeriod& period, ReceiptList& list);
bool read_receipt_list_all(Database& database, ReceiptList& list);
bool read_receipt_list_found(Database& database, const ReceiptSearch& search, ReceiptList& list);
