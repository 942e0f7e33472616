/*
 * Runs the SQL on the operator table for the login, password change and user management, binding
 * every name and password as a parameter. Callers pass in the Database. An empty optional keeps a
 * failed query apart from a real answer, except in the password lookup, where an unknown name
 * gives the same result. The login check builds on that lookup and may write the row back.
 */
#include "operators/operator_store.h"

#include "store/password.h"
#include "store/database.h"

std::optional<QStringList> list_operator_names(Database& database)
{
    const auto rows = database.query(QStringLiteral("SELECT 用户名 FROM 操作员 ORDER BY ID"));
    if (!rows)
        return std::nullopt;
    QStringList names;
    for (int row = 0; row < rows->row_count(); ++row)
        names << rows->text(row, QStringLiteral("用户名"));
    return names;
}

std::optional<QString> find_operator_password(Database& database, const QString& name)
{
    // If several rows share the name, the one with the lowest ID decides, whereas the updates and
    // deletes below reach all of them.
    const auto rows = database.query(
        QStringLiteral("SELECT 密码 FROM 操作员 WHERE 用户名 = ? COLLATE BINARY ORDER BY ID LIMIT 1"), {name});
    if (!rows || rows->empty())
        return std::nullopt;
    return rows->text(0, QStringLiteral("密码"));
}

std::optional<bool> operator_exists(Database& database, const QString& name)
{
    const auto rows =
        database.query(QStringLiteral("SELECT COUNT(*) FROM 操作员 WHERE 用户名 = ? COLLATE BINARY"), {name});
    // COUNT(*) yields one row even when nothing matches, so an empty result is treated as a
    // failure, not as "no".
    if (!rows || rows->empty())
        return std::nullopt;
    return rows->value(0, 0).toLongLong() > 0;
}

bool add_operator(Database& database, const QString& name, const QString& password)
{
    const QString hash = password_hash(password);
    // An empty hash signals failure and must not reach the table.
    if (hash.isEmpty())
        return false;
    return database.execute(QStringLiteral("INSERT INTO 操作员 (用户名, 密码) VALUES (?, ?)"), {name, hash});
}

bool delete_operator(Database& database, const QString& name)
{
    return database.execute(QStringLiteral("DELETE FROM 操作员 WHERE 用户名 = ? COLLATE BINARY"), {name});
}

bool update_operator_password(Database& database, const QString& name, const QString& password)
{
    const QString hash = password_hash(password);
    if (hash.isEmpty())
        return false;
    // An UPDATE that matches no row still succeeds, so the changed-row count has to confirm that
    // the operator exists.
    return database.execute(QStringLiteral("UPDATE 操作员 SET 密码 = ? WHERE 用户名 = ? COLLATE BINARY"),
                            {hash, name})
           && database.changed_rows() > 0;
}

bool check_operator_login(Database& database, const QString& name, const QString& typed_password)
{
    const std::optional<QString> stored = find_operator_password(database, name);
    if (!stored || !password_matches(typed_password, *stored))
        return false;
    if (!is_password_hash(*stored)) {
        const QString hash = password_hash(typed_password);
        // The old value in the WHERE clause makes this a no-op if the password was changed after
        // it was read.
        if (!hash.isEmpty())
            database.execute(
                QStringLiteral("UPDATE 操作员 SET 密码 = ? WHERE 用户名 = ? COLLATE BINARY AND 密码 = ?"),
                {hash, name, *stored});
    }
    return true;
}
