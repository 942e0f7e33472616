#pragma once

// The raw read that a list's timing is compared with: a handle of its own on the database file through
// SQLCipher's C interface, opened and keyed once with the program's page cache size, and the statements
// that the program ran (recorded from its handles, with their parameters) stepped with every column of
// every row read as text. The key is derived at the first read, so a timing starts after one untimed read.

#include "store/database.h"

#include <QByteArray>
#include <QDate>
#include <QFile>
#include <QString>
#include <QVariant>
#include <QVector>

#include <sqlcipher/sqlite3.h>

#include <cstring>

namespace bench {

// The statements run on the handles that a recorder is attached to.
struct RecordedStatements {
    struct Statement {
        QString sql;
        QVariantList parameters;
    };
    QVector<Statement> statements;

    void attach(Database& database)
    {
        database.set_statement_recorder([this](const QString& sql, const QVariantList& parameters) {
            statements.append({sql, parameters});
        });
    }
    // The recorded reads (statements beginning with SELECT or WITH), in order.
    QVector<Statement> reads() const
    {
        QVector<Statement> found;
        for (const Statement& statement : statements) {
            const QString head = statement.sql.trimmed().left(6).toUpper();
            if (head.startsWith(QStringLiteral("SELECT")) || head.startsWith(QStringLiteral("WITH")))
                found.append(statement);
        }
        return found;
    }
};

class RawReader {
public:
    RawReader(const QString& database_file, const QByteArray& password)
    {
        sqlite3_open_v2(QFile::encodeName(database_file).constData(), &handle_, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_key(handle_, password.constData(), int(password.size()));
        // The program's handles keep up to 64 MiB of pages; the baseline must not read with a smaller cache.
        sqlite3_exec(handle_, "PRAGMA cache_size = -65536", nullptr, nullptr, nullptr);
    }
    ~RawReader() { sqlite3_close(handle_); }
    RawReader(const RawReader&) = delete;
    RawReader& operator=(const RawReader&) = delete;

    // Steps every row of `sql` with `parameters` bound as the program binds them, reading every column as
    // text; the number of rows (0 when it fails).
    int read_all(const QByteArray& sql, const QVariantList& parameters = {})
    {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(handle_, sql.constData(), int(sql.size()), &statement, nullptr) != SQLITE_OK) {
            sqlite3_finalize(statement);
            return 0;
        }
        for (int i = 0; i < parameters.size(); ++i)
            bind(statement, i + 1, parameters[i]);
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

    // Reads every recorded read again; the number of rows in all.
    int read_all(const QVector<RecordedStatements::Statement>& statements)
    {
        int rows = 0;
        for (const RecordedStatements::Statement& statement : statements)
            rows += read_all(statement.sql.toUtf8(), statement.parameters);
        return rows;
    }

    std::size_t bytes_read = 0; // of every read so far, so no read can be optimised away

private:
    static void bind(sqlite3_stmt* statement, int index, const QVariant& value)
    {
        if (!value.isValid() || value.isNull()) {
            sqlite3_bind_null(statement, index);
            return;
        }
        switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Bool:
            sqlite3_bind_int64(statement, index, value.toLongLong());
            return;
        case QMetaType::Double:
            sqlite3_bind_double(statement, index, value.toDouble());
            return;
        default: {
            const QByteArray text = value.typeId() == QMetaType::QDate
                                        ? value.toDate().toString(QStringLiteral("yyyy-MM-dd")).toUtf8()
                                        : value.toString().toUtf8();
            sqlite3_bind_text(statement, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        }
        }
    }

    sqlite3* handle_ = nullptr;
};

} // namespace bench
