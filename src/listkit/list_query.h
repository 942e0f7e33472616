#pragma once

// Long lists read from the database a part at a time. Database::query_texts turns a whole result into
// QStrings at once (for a million lines of 14 columns some 15 million small strings, four times the
// size of the texts); read in parts, only one part exists so at any moment, and the list keeps its
// compact copy (ReportRows). Every part is a statement of its own, prepared, bound and finalised at once,
// so no statement stays open between two parts.

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

#include <functional>

class Database;

// Takes the rows of one part, in the order of the whole result.
using TakeListPart = std::function<void(QVector<QStringList>&& rows)>;

// A query ordered by a stored column first (e.g. ORDER BY "日期", "票据号", "行号"): the rows come in runs of
// whole groups of equal values of that column, each part about `part_rows` rows (a group larger than
// that is one part). With an index whose first column is that column, every part is a range of the
// index. The column's values are compared as the ORDER BY compares them (the column's own collation), a
// missing value coming first.
struct OrderedListQuery {
    QString columns;                // "SELECT a, b, ..." without FROM
    QString from;                   // "FROM t"
    QString group_column;           // the first key of `order`, a stored column: "\"日期\""
    QString conditions;             // without WHERE; empty for none
    QVariantList parameters;        // of `conditions`
    QString order;                  // "ORDER BY ..."
    int part_rows = 16384;
};
// The whole result, part by part; false when a statement fails (the parts taken so far stay taken).
// `total` (when given) gets the number of rows that the result will hold, before the first part.
bool read_ordered_list(Database& database, const OrderedListQuery& query, const TakeListPart& take,
                       const std::function<void(int total)>& total = {});

// A query in the order of an integer key (the table's INTEGER PRIMARY KEY, the order of a plain scan of
// the table): each part holds the next `part_rows` rows after the last key read, which result column
// `key_result_column` holds as text.
struct KeyedListQuery {
    QString select;             // "SELECT ... FROM t" without WHERE
    QString key_column;         // "\"ID\""
    int key_result_column = 0;
    QString conditions;         // without WHERE; empty for none
    QVariantList parameters;    // of `conditions`
    int part_rows = 16384;
};
bool read_keyed_list(Database& database, const KeyedListQuery& query, const TakeListPart& take);
