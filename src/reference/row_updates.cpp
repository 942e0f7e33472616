#include "reference/row_updates.h"

#include "store/database.h"

int store_row_updates(Database& database, const QVector<RowUpdate>& updates)
{
    if (updates.isEmpty())
        return 0;
    if (!database.is_open() || !database.begin())
        return int(updates.size());
    int failed = 0;
    for (const RowUpdate& update : updates) {
        if (!update.valid) {
            ++failed;
            continue;
        }
        if (database.execute(update.sql, update.parameters)) {
            if (database.changed_rows() == 0)
                ++failed;
            continue;
        }
        // A refused statement (a check of the store) is undone on its own and the transaction goes on;
        // an error that ended the transaction leaves nothing of it stored.
        ++failed;
        if (!database.in_transaction())
            return int(updates.size());
    }
    if (!database.commit())
        return int(updates.size());
    return failed;
}
