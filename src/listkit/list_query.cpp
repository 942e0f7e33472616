#include "listkit/list_query.h"

#include "store/database.h"
#include "widgets/report_rows.h"

#include <limits>

namespace {

constexpr char16_t separator = u'\x1f';

QString where_clause(const QString& conditions, const QString& more)
{
    QStringList parts;
    if (!conditions.isEmpty())
        parts << u'(' + conditions + u')';
    if (!more.isEmpty())
        parts << more;
    return parts.isEmpty() ? QString() : QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
}

// The key of a joined row: the text before the first separator.
std::optional<qint64> row_key(QStringView joined)
{
    bool ok = false;
    const qint64 key = joined.left(joined.indexOf(QChar(separator))).toLongLong(&ok);
    return ok ? std::optional<qint64>(key) : std::nullopt;
}

// Appends the rows of one part; a row that does not split into its cells (a text holds the separator)
// is read again by its key, cell by cell. False when such a read fails.
bool append_part(Database& database, const ListColumns& columns, const QVector<QStringList>& part, ReportRows& rows,
                 const ListRowAdded& added)
{
    for (const QStringList& row : part) {
        const QStringView joined = row.value(0);
        const qsizetype key_end = joined.indexOf(QChar(separator));
        if (key_end < 0 || !rows.append_joined(joined.mid(key_end + 1))) {
            const std::optional<qint64> key = row_key(joined);
            if (!key)
                return false;
            const std::optional<QVector<QStringList>> alone = database.query_texts(
                plain_list_select(columns) + QStringLiteral(" WHERE ") + columns.key + QStringLiteral(" = ?"), {*key});
            if (!alone || alone->size() != 1)
                return false;
            rows.append(alone->first());
        }
        if (added)
            added(rows.row_count() - 1);
    }
    return true;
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
        const std::optional<QVector<QStringList>> part =
            database.query_texts(select + where_clause(query.conditions, range) + u' ' + query.order, parameters);
        if (!part || !append_part(database, query.columns, *part, rows, added))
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
        const std::optional<QVector<QStringList>> part =
            database.query_texts(statement, QVariantList(query.parameters) << after << query.part_rows);
        if (!part || !append_part(database, query.columns, *part, rows, added))
            return false;
        if (part->size() < query.part_rows)
            return true;
        const std::optional<qint64> last = row_key(part->constLast().value(0));
        if (!last || *last <= after)
            return false; // a key that does not move on would read the same rows again
        after = *last;
    }
}
