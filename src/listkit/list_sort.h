#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

class QAbstractItemView;

// Value types of a list sort.
namespace sort_value_type {
constexpr int number_3 = 3;
constexpr int number_4 = 4;
constexpr int number_6 = 6;
constexpr int date = 8;
constexpr int text = 10;
} // namespace sort_value_type

// Result texts of sort_report_list.
inline const QString sort_not_report_view = QStringLiteral("该超级列表框不是报表类型");
inline const QString sort_bad_column = QStringLiteral("错误的列索引");
inline const QString sort_bad_type = QStringLiteral("排序类型不对");
inline const QString sort_done = QStringLiteral("排序完成");

// Sorts a report list in place by the texts of `column`: as text (10), as numbers (3, 4, 6) or as dates
// (8), ascending or descending. The checks run in this order and a refused call leaves the list as it was:
// a view that is not in report view, a column outside the list, an unknown value type. Only cell texts
// move: check marks, selection and every other role stay with the row position, and only the cells whose
// text changes are written. Rows with equal keys come out in the reverse of their order before the sort,
// in both directions.
//
// Between its steps (keys, order, write-back) the sort lets pending events other than user input be
// processed; when the list or its window is gone or closed meanwhile, or the list holds another number of
// rows by then, it stops without writing back and returns "". A sort of a list that is being sorted
// already does nothing and returns "".
QString sort_report_list(QAbstractItemView* list, int column, bool ascending = true, bool case_sensitive = false,
                         int value_type = sort_value_type::text);

// The rules of the order, without a list:

// True for 3, 4, 6, 8 and 10.
bool is_sort_value_type(int value_type);

// The byte key of a text: GBK bytes for every character GBK holds, GB18030 bytes for any other; when not
// case-sensitive, ASCII letters (never the bytes of a double-byte character) are folded to lower case.
// Keys compare bytewise on unsigned values, a prefix first (compare_text_keys).
QByteArray text_sort_key(const QString& text, bool case_sensitive);
int compare_text_keys(const QByteArray& a, const QByteArray& b);

// A date key: "yyyy-MM-dd" or "yy-MM-dd" (20yy) as a day number; any other text is the earliest date.
qint64 date_sort_key(const QString& text);

// The new order of rows whose sort-column texts are `keys`: position k of the result holds the index of
// the row that goes to position k. Keys are computed once; equal keys keep the reverse of their order.
// Number keys at most 1e-7 apart are equal, and so is a chain of values each within 1e-7 of the next.
std::vector<int> report_sort_order(const QStringList& keys, bool ascending, bool case_sensitive, int value_type);
