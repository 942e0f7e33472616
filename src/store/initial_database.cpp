/*
 * Creates a new database file from two SQL scripts plus one operator row. Inputs are checked and
 * the password is hashed before the disk is touched. The file is then filled in one transaction
 * under a temporary name and takes its final name as the last step.
 */
#include "store/initial_database.h"

#include "store/password.h"
#include "store/database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

bool read_script(const QString& file, QString* text, QString* error)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read ") + file;
        return false;
    }
    *text = QString::fromUtf8(in.readAll());
    return true;
}

} // namespace

bool build_initial_database(const QString& sql_folder, const QString& database_file, const QByteArray& password,
                            const QString& operator_password, QString* error)
{
    QString ignored;
    // Lets the code below set a message without testing for a null `error`.
    QString& message = error ? *error : ignored;
    if (QFileInfo::exists(database_file)) {
        message = QStringLiteral("the database exists already");
        return false;
    }
    QString schema, seed;
    if (!read_script(sql_folder + QStringLiteral("/schema.sql"), &schema, &message)
        || !read_script(sql_folder + QStringLiteral("/seed.sql"), &seed, &message))
        return false;
    const QString hash = password_hash(operator_password);
    if (hash.isEmpty()) {
        message = QStringLiteral("cannot hash the operator's password");
        return false;
    }
    QDir().mkpath(QFileInfo(database_file).absolutePath());
    // Built under a temporary name and renamed at the end, so a failed build leaves no half database.
    const QString partial = database_file + QStringLiteral(".partial");
    // Clears what an interrupted earlier build may have left.
    QFile::remove(partial);
    bool ok = false;
    {
        // The inner block ends the life of `db` before the file is renamed or removed, while
        // last_error is still read inside it.
        Database db;
        // The chain stops at the first step that fails, so commit is reached only after both
        // scripts and the insert succeeded.
        ok = db.create(partial, password) && db.begin() && db.execute_script(schema) && db.execute_script(seed)
             && db.execute(QStringLiteral("INSERT INTO 操作员 (用户名, 密码) VALUES (?, ?)"),
                           {first_operator_name, hash})
             && db.commit();
        if (!ok)
            message = db.last_error();
    }
    // QFile::rename does not overwrite, so a database that appeared during the build is kept and
    // the call fails.
    if (ok && !QFile::rename(partial, database_file)) {
        message = QStringLiteral("cannot rename the new database");
        ok = false;
    }
    if (!ok)
        QFile::remove(partial);
    return ok;
}
