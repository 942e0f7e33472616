#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

class Database;
class ReportRows;

// The collection details: every stored certificate line as one list row of 14 texts, and the totals row
// of the lines in state "正常".

inline constexpr int collection_column_count = 14;

struct CollectionColumn {
    const char16_t* title;
    int width;
    int alignment; // 0 left, 1 centre, 2 right
};

// The list's columns in order: 日期, 税票号, 发票号, ... 税务机关.
extern const CollectionColumn collection_columns[collection_column_count];

// Columns of the list that the totals and the look-up read.
inline constexpr int collection_receipt_column = 1;
inline constexpr int collection_label_column = 6;
inline constexpr int collection_taxable_column = 7;
inline constexpr int collection_paid_column = 9;
inline constexpr int collection_state_column = 10;

// The criteria of the filter dialog.
struct CollectionFilter {
    enum class State { All, Normal, Voided };
    QDate from;
    QDate to;
    bool field_applies = true;
    int field = 1;          // index into collection_filter_fields
    bool contains = true;   // 包含 (else 等于)
    QString value;          // as typed
    State state = State::All;
};

// The fields the filter may test, in the order of its drop-down list.
inline const QStringList collection_filter_fields = {
    QStringLiteral("纳税人代码"), QStringLiteral("纳税人名称"), QStringLiteral("品目名称"), QStringLiteral("发票号")};

// The totals of the listed lines, taken row by row as the rows are read: N counts every row (voided lines
// included), the sums take the 计税额 and 实缴金额 of the "正常" rows (each amount read once, "," ignored).
class CollectionTotals {
public:
    void add(const QStringList& row);
    void add(const ReportRows& rows, int row);
    // Column 6 "合   计(共" + N + "行 )", columns 7 and 9 the sums as grouped money texts, the other
    // cells empty.
    QStringList row() const;

private:
    void add(QStringView state, QStringView taxable, QStringView paid);

    int count_ = 0;
    double taxable_ = 0;
    double paid_ = 0;
};

// The totals row of `rows`.
QStringList collection_totals_row(const QVector<QStringList>& rows);

// The list as the window shows it, read in parts (listkit/list_query.h): the lines that meet the filter
// (every line without one) ordered by 日期, 票据号, 行号, then the totals row. False when a query fails or
// the filter's field is not one of collection_filter_fields; `rows` then holds nothing.
bool read_collection_list(Database& database, const CollectionFilter* filter, ReportRows& rows);

// Every line in that order as one statement read cell by cell (for timing the read on its own).
QString collection_lines_statement();

// The 凭证号 of the first line whose 票据号 is `receipt_number`: an empty optional when the query fails,
// an empty text when no line has the number.
std::optional<QString> voucher_of_collection_receipt(Database& database, const QString& receipt_number);
