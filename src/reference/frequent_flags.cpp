/*
 * Loads the taxpayers of 客户 with their 状态 flag and turns the edited flags into one update per row,
 * which store_row_updates carries out.
 */
#include "reference/frequent_flags.h"

#include "reference/row_updates.h"
#include "store/database.h"

QVector<FrequentFlagRow> read_frequent_flags(Database& database)
{
    QVector<FrequentFlagRow> rows;
    const auto result = database.query(QStringLiteral("select * from 客户 order by 纳税人代码"));
    if (!result)
        return rows;
    rows.reserve(result->row_count());
    for (int row = 0; row < result->row_count(); ++row) {
        // Any 状态 other than "1" reads as not frequent, so saving the list again stores "0" for it.
        rows.append({result->text(row, QStringLiteral("纳税人代码")), result->text(row, QStringLiteral("纳税人名称")),
                     result->text(row, QStringLiteral("注册类型")),
                     result->text(row, QStringLiteral("状态")) == QStringLiteral("1"),
                     result->text(row, QStringLiteral("ID"))});
    }
    return rows;
}

int save_frequent_flags(Database& database, const QVector<FrequentFlagRow>& rows)
{
    QVector<RowUpdate> updates;
    updates.reserve(rows.size());
    for (const FrequentFlagRow& row : rows) {
        // Only the flag and the ID are used, so a caller may leave the code, name and type empty.
        updates.append({QStringLiteral("update 客户 set 状态 = ? where ID = ?"),
                        {row.frequent ? QStringLiteral("1") : QStringLiteral("0"), row.id}});
    }
    return store_row_updates(database, updates);
}
