#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class Database;

// The queries on the table 操作员. Names are compared exactly (the column has no case folding), and
// passwords are only ever written in their hash form.

inline const QString protected_operator_name = QStringLiteral("系统管理员");

// The names of all operators in the order of the table; no value when the query fails.
std::optional<QStringList> list_operator_names(Database& database);

// The stored password of the operator with exactly this name. No value when there is no such operator
// or the query fails.
std::optional<QString> find_operator_password(Database& database, const QString& name);

// Whether an operator with exactly this name exists; no value when the query fails.
std::optional<bool> operator_exists(Database& database, const QString& name);

// Adds an operator with the hash of the password (spaces removed). False when hashing or the insert fails.
bool add_operator(Database& database, const QString& name, const QString& password);

// Deletes every row of the operator with exactly this name.
bool delete_operator(Database& database, const QString& name);

// Replaces the stored password of the operator with the hash of the new one. False when hashing fails, the
// statement fails or no row of that name exists.
bool update_operator_password(Database& database, const QString& name, const QString& password);

// Whether the typed password is the operator's password. A stored plain password that matches is replaced
// by its hash at once, so it does not stay in the clear; the login succeeds even if that rewrite fails.
bool check_operator_login(Database& database, const QString& name, const QString& typed_password);
