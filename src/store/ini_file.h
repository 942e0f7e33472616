#pragma once

#include <QByteArray>
#include <QString>

// A small reader and writer of ini items (UTF-8): [section] lines and key=value lines. Section and key
// names are compared exactly and may be Chinese.
QString read_ini_item(const QString& file, const QString& section, const QString& key);
// Writes one item, keeping every other line. An item is always one line: a line break or another
// control character in the section, the key or the value is written as a blank, so no value can add a
// line, a section or a key. A key that is empty, holds "=" or starts with "[" cannot be read back as
// itself and is refused (false); so is a file that cannot be read whole or written. The file is replaced
// whole or not at all (store/checked_file.h); a new file is readable by its owner only.
bool write_ini_item(const QString& file, const QString& section, const QString& key, const QString& value);

// The text as one line of an ini file: every control character (CR, LF, tab, ...) and every line or
// paragraph separator becomes a blank.
QString ini_single_line(const QString& text);

// A write of the ini file goes to a temporary file beside it (the file's name + "." + six letters or
// digits) that is renamed over it; a program killed meanwhile leaves that file behind. Removes such
// leftovers of `ini_file` and answers how many were removed. The program calls it at start.
int remove_ini_leftovers(const QString& ini_file);

// The item of orvsoft.ini that holds the collecting authority of the certificate saved last.
inline const QString collecting_authority_section = QStringLiteral("征机机关");
inline const QString collecting_authority_key = QStringLiteral("名称");

// The database password: section "database", key "password"; the default when the item is missing.
inline const QString database_password_section = QStringLiteral("database");
inline const QString database_password_key = QStringLiteral("password");
inline const QString default_database_password = QStringLiteral("mqaz718");
QByteArray read_database_password(const QString& ini_file);
