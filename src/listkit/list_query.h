#pragma once

// Long lists read from the database a part at a time straight into the list's compact rows (ReportRows),
// each row as one text. Database::query_texts turns every value into a QString of its own: for a million
// lines of 14 columns some 15 million small strings, which cost more than the read itself and four times
// the size of the texts. Here the statement joins a row's cells into one text (its key, then the cells,
// separated by U+001F), and each row's UTF-8 text is decoded as it is stepped (Database::for_each_row)
// straight into the rows: no QString per row or cell. A row whose own texts hold the separator is read
// again on its own, cell by cell, once its part's statement has finished, so every text arrives as
// stored. Every part is a statement of its own, prepared, bound and finalised at once, so no statement
// stays open between parts.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>

class Database;
class ReportRows;

// Called after each row appended to the rows, with its index (to count it into totals).
using ListRowAdded = std::function<void(int row)>;

// The cells of a list and where they come from.
struct ListColumns {
    QStringList cells; // one SQL expression per cell; a missing value is read as ''
    QString from;      // "FROM t"
    QString key;       // the table's integer key, "rowid" or its INTEGER PRIMARY KEY
};

// "SELECT <cells> FROM ...": the row as separate texts.
QString plain_list_select(const ListColumns& columns);
// "SELECT <key> || char(31) || coalesce(<cell 1>, '') || ... FROM ...": the row as one text.
QString joined_list_select(const ListColumns& columns);

// The conditions (appended to `conditions`, their values to `parameters`) for the rows whose `column`, a
// yyyy-MM-dd text possibly with a time after it, names a day from `from` to `to`. Such a row also lies in
// the text range from the first day to the day after the last: that range is what an index of the column
// serves, the date test then decides on the rows of that range only.
void date_range_conditions(const QString& column, const QDate& from, const QDate& to, QStringList& conditions,
                           QVariantList& parameters);

// A query ordered by a stored column first (e.g. ORDER BY "日期", "票据号", "行号"): the rows come in runs of
// whole groups of equal values of that column, each part about `part_rows` rows (a group larger than
// that is one part). With an index whose first column is that column, every part is a range of the
// index. The values are compared as the ORDER BY compares them (the column's own collation), the rows
// without a value first.
struct OrderedListQuery {
    ListColumns columns;
    QString group_column;    // the first key of `order`, a stored column: "\"日期\""
    QString conditions;      // without WHERE; empty for none
    QVariantList parameters; // of `conditions`
    QString order;           // "ORDER BY ..."
    int part_rows = 16384;
};
// Appends the whole result to `rows` (whose column count must be that of the query's cells); false when
// a statement fails (the rows appended so far stay). Room for the whole result is reserved first.
bool read_ordered_list(Database& database, const OrderedListQuery& query, ReportRows& rows,
                       const ListRowAdded& added = {});

// A query in the order of the key (the order of a plain scan of the table): each part holds the next
// `part_rows` rows after the last key read.
struct KeyedListQuery {
    ListColumns columns;
    QString conditions;      // without WHERE; empty for none
    QVariantList parameters; // of `conditions`
    int part_rows = 16384;
};
bool read_keyed_list(Database& database, const KeyedListQuery& query, ReportRows& rows, const ListRowAdded& added = {});
