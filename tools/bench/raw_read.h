#pragma once

// The raw read that a list's timing is compared with: a handle of its own on the database file through
// SQLCipher's C interface, opened and keyed once, and a statement stepped with every column of every row
// read as text. The key is derived at the first read, so a timing starts after one untimed read.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <sqlcipher/sqlite3.h>

#include <cstring>

namespace bench {

class RawReader {
public:
    RawReader(const QString& database_file, const QByteArray& password)
    {
        sqlite3_open_v2(QFile::encodeName(database_file).constData(), &handle_, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_key(handle_, password.constData(), int(password.size()));
    }
    ~RawReader() { sqlite3_close(handle_); }
    RawReader(const RawReader&) = delete;
    RawReader& operator=(const RawReader&) = delete;

    // Steps every row of `sql`, reading every column as text; the number of rows (0 when it fails).
    int read_all(const QByteArray& sql)
    {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(handle_, sql.constData(), int(sql.size()), &statement, nullptr) != SQLITE_OK) {
            sqlite3_finalize(statement);
            return 0;
        }
        int rows = 0;
        const int columns = sqlite3_column_count(statement);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            for (int column = 0; column < columns; ++column) {
                if (const unsigned char* text = sqlite3_column_text(statement, column))
                    bytes_read += std::strlen(reinterpret_cast<const char*>(text));
            }
            ++rows;
        }
        sqlite3_finalize(statement);
        return rows;
    }

    std::size_t bytes_read = 0; // of every read so far, so no read can be optimised away

private:
    sqlite3* handle_ = nullptr;
};

} // namespace bench
