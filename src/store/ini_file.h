#pragma once

#include <QByteArray>
#include <QString>

// A small reader and writer of ini items (UTF-8): [section] lines and key=value lines. Section and key
// names are compared exactly and may be Chinese.
QString read_ini_item(const QString& file, const QString& section, const QString& key);
bool write_ini_item(const QString& file, const QString& section, const QString& key, const QString& value);

// The item of orvsoft.ini that holds the collecting authority of the certificate saved last.
inline const QString collecting_authority_section = QStringLiteral("征机机关");
inline const QString collecting_authority_key = QStringLiteral("名称");

// The database password: section "database", key "password"; the default when the item is missing.
inline const QString database_password_section = QStringLiteral("database");
inline const QString database_password_key = QStringLiteral("password");
inline const QString default_database_password = QStringLiteral("mqaz718");
QByteArray read_database_password(const QString& ini_file);
