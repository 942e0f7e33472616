#pragma once

#include <QByteArray>
#include <QString>

// Builds the initial database: the schema and rows of sql_folder/schema.sql and seed.sql, and the operator
// 系统管理员 with the hash of operator_password. An existing file is never replaced: the call then fails
// and leaves it as it is.
bool build_initial_database(const QString& sql_folder, const QString& database_file, const QByteArray& password,
                            const QString& operator_password, QString* error = nullptr);

inline const QString first_operator_name = QStringLiteral("系统管理员");
