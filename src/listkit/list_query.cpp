#include "listkit/list_query.h"

#include "store/database.h"

#include <limits>

bool read_ordered_list(Database& database, const OrderedListQuery& query, const TakeListPart& take,
                       const std::function<void(int total)>& total)
{
    const QString where = query.conditions.isEmpty() ? QString() : QStringLiteral(" WHERE ") + query.conditions;
    // The groups and their sizes, in the order of the result (an index of the column serves this alone).
    const std::optional<ResultSet> groups =
        database.query(QStringLiteral("SELECT ") + query.group_column + QStringLiteral(", count(*) ") + query.from + where
                           + QStringLiteral(" GROUP BY ") + query.group_column + QStringLiteral(" ORDER BY ")
                           + query.group_column,
                       query.parameters);
    if (!groups)
        return false;
    if (total) {
        qint64 rows = 0;
        for (int g = 0; g < groups->row_count(); ++g)
            rows += groups->value(g, 1).toLongLong();
        total(int(std::min<qint64>(rows, std::numeric_limits<int>::max())));
    }

    const QString and_or_where = query.conditions.isEmpty() ? QStringLiteral(" WHERE ") : where + QStringLiteral(" AND ");
    const QString prefix = query.columns + u' ' + query.from + and_or_where + query.group_column;
    const QString suffix = u' ' + query.order;
    int g = 0;
    while (g < groups->row_count()) {
        const QVariant first = groups->value(g, 0);
        QVariantList parameters = query.parameters;
        std::optional<QVector<QStringList>> part;
        if (first.isNull()) {
            // The rows without a value come first, on their own.
            part = database.query_texts(prefix + QStringLiteral(" IS NULL") + suffix, parameters);
            ++g;
        } else {
            qint64 rows_in_part = 0;
            int last = g;
            while (last < groups->row_count() && (last == g || rows_in_part + groups->value(last, 1).toLongLong() <= query.part_rows)) {
                rows_in_part += groups->value(last, 1).toLongLong();
                ++last;
            }
            parameters << first << groups->value(last - 1, 0);
            part = database.query_texts(prefix + QStringLiteral(" BETWEEN ? AND ?") + suffix, parameters);
            g = last;
        }
        if (!part)
            return false;
        take(std::move(*part));
    }
    return true;
}

bool read_keyed_list(Database& database, const KeyedListQuery& query, const TakeListPart& take)
{
    const QString conditions = query.conditions.isEmpty() ? QString() : u'(' + query.conditions + QStringLiteral(") AND ");
    const QString statement = query.select + QStringLiteral(" WHERE ") + conditions + query.key_column
        + QStringLiteral(" > ? ORDER BY ") + query.key_column + QStringLiteral(" LIMIT ?");
    qint64 after = std::numeric_limits<qint64>::min();
    for (;;) {
        std::optional<QVector<QStringList>> part =
            database.query_texts(statement, QVariantList(query.parameters) << after << query.part_rows);
        if (!part)
            return false;
        const qsizetype count = part->size();
        if (count > 0) {
            bool ok = false;
            const qint64 last = part->constLast().value(query.key_result_column).toLongLong(&ok);
            if (!ok || last <= after)
                return false; // a key that is no integer would not move on
            after = last;
            take(std::move(*part));
        }
        if (count < query.part_rows)
            return true;
    }
}
