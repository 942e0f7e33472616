#include "listkit/list_query.h"

#include "store/database.h"
#include "store/money.h"
#include "widgets/report_rows.h"

#include <charconv>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

namespace {

constexpr char separator = '\x1f'; // U+001F, one byte in UTF-8

QString where_clause(const QString& conditions, const QString& more)
{
    QStringList parts;
    if (!conditions.isEmpty())
        parts << u'(' + conditions + u')';
    if (!more.isEmpty())
        parts << more;
    return parts.isEmpty() ? QString() : QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
}

// What one part's statement read: its rows and the key of its last row.
struct PartRead {
    int rows = 0;
    qint64 last_key = 0;
};

// Runs one part's statement (of joined_list_select) and appends its rows, decoded straight from the
// statement's texts. A row that does not split into its cells (a text holds the separator) is held by
// an empty row while the statement runs (no other statement may run then) and read again by its key,
// cell by cell, once it has finished; the rows from the first such row on are counted after that, so
// `added` still hears them in order. No value when a statement fails or a row has no key.
std::optional<PartRead> read_part(Database& database, const ListColumns& columns, const QString& sql,
                                  const QVariantList& parameters, ReportRows& rows, const ListRowAdded& added)
{
    struct Pending {
        int row;
        qint64 key;
    };
    std::vector<Pending> pending;
    PartRead read;
    bool keyed = true;
    const bool ran = database.for_each_row(sql, parameters, [&](const char* const* texts, const int* sizes, int) {
        if (!keyed)
            return;
        const char* text = texts[0];
        const char* end = text + sizes[0];
        const auto* key_end = static_cast<const char*>(std::memchr(text, separator, size_t(sizes[0])));
        qint64 key = 0;
        if (!key_end || std::from_chars(text, key_end, key).ptr != key_end) {
            keyed = false;
            return;
        }
        ++read.rows;
        read.last_key = key;
        if (rows.append_joined_utf8(key_end + 1, end - (key_end + 1))) {
            if (pending.empty() && added)
                added(rows.row_count() - 1);
        } else {
            pending.push_back({rows.row_count(), key});
            rows.append(nullptr, 0);
        }
    });
    if (!ran || !keyed)
        return std::nullopt;
    if (pending.empty())
        return read;
    const QString alone_sql = plain_list_select(columns) + QStringLiteral(" WHERE ") + columns.key + QStringLiteral(" = ?");
    for (const Pending& row : pending) {
        const std::optional<QVector<QStringList>> alone = database.query_texts(alone_sql, {row.key});
        if (!alone || alone->size() != 1)
            return std::nullopt;
        for (int c = 0; c < rows.column_count(); ++c)
            rows.set_text(row.row, c, alone->first().value(c));
    }
    if (added) {
        for (int row = pending.front().row; row < rows.row_count(); ++row)
            added(row);
    }
    return read;
}

} // namespace

QString plain_list_select(const ListColumns& columns)
{
    return QStringLiteral("SELECT ") + columns.cells.join(QStringLiteral(", ")) + u' ' + columns.from;
}

QString joined_list_select(const ListColumns& columns)
{
    QString select = QStringLiteral("SELECT CAST(") + columns.key + QStringLiteral(" AS TEXT)");
    for (const QString& cell : columns.cells)
        select += QStringLiteral(" || char(31) || coalesce(") + cell + QStringLiteral(", '')");
    return select + u' ' + columns.from;
}

void date_range_conditions(const QString& column, const QDate& from, const QDate& to, QStringList& conditions,
                           QVariantList& parameters)
{
    if (from.isValid() && to.isValid()) {
        conditions << column + QStringLiteral(" >= ? AND ") + column + QStringLiteral(" < ?");
        parameters << date_text(from) << date_text(to.addDays(1));
    }
    conditions << QStringLiteral("date(") + column + QStringLiteral(") BETWEEN ? AND ?");
    parameters << from << to;
}

bool read_ordered_list(Database& database, const OrderedListQuery& query, ReportRows& rows, const ListRowAdded& added)
{
    // The groups and their sizes, in the order of the result (an index of the column serves this alone).
    const std::optional<ResultSet> groups = database.query(
        QStringLiteral("SELECT ") + query.group_column + QStringLiteral(", count(*) ") + query.columns.from
            + where_clause(query.conditions, {}) + QStringLiteral(" GROUP BY ") + query.group_column
            + QStringLiteral(" ORDER BY ") + query.group_column,
        query.parameters);
    if (!groups)
        return false;
    qint64 total = rows.row_count();
    for (int g = 0; g < groups->row_count(); ++g)
        total += groups->value(g, 1).toLongLong();
    rows.reserve(int(std::min<qint64>(total + 1, std::numeric_limits<int>::max())));

    const QString select = joined_list_select(query.columns);
    int g = 0;
    while (g < groups->row_count()) {
        const QVariant first = groups->value(g, 0);
        QVariantList parameters = query.parameters;
        QString range;
        if (first.isNull()) {
            // The rows without a value come first, on their own.
            range = query.group_column + QStringLiteral(" IS NULL");
            ++g;
        } else {
            qint64 rows_in_part = 0;
            int last = g;
            do {
                rows_in_part += groups->value(last, 1).toLongLong();
                ++last;
            } while (last < groups->row_count()
                     && rows_in_part + groups->value(last, 1).toLongLong() <= query.part_rows);
            range = query.group_column + QStringLiteral(" BETWEEN ? AND ?");
            parameters << first << groups->value(last - 1, 0);
            g = last;
        }
        if (!read_part(database, query.columns, select + where_clause(query.conditions, range) + u' ' + query.order,
                       parameters, rows, added))
            return false;
    }
    return true;
}

bool read_keyed_list(Database& database, const KeyedListQuery& query, ReportRows& rows, const ListRowAdded& added)
{
    const QString statement = joined_list_select(query.columns)
        + where_clause(query.conditions, query.columns.key + QStringLiteral(" > ?")) + QStringLiteral(" ORDER BY ")
        + query.columns.key + QStringLiteral(" LIMIT ?");
    qint64 after = std::numeric_limits<qint64>::min();
    for (;;) {
        const std::optional<PartRead> part = read_part(database, query.columns, statement,
                                                       QVariantList(query.parameters) << after << query.part_rows, rows, added);
        if (!part)
            return false;
        if (part->rows < query.part_rows)
            return true;
        if (part->last_key <= after)
            return false; // a key that does not move on would read the same rows again
        after = part->last_key;
    }
}
