#pragma once

// The raw read that a list's timing is compared with: a handle of its own on the database file through
// SQLCipher's C interface, opened and keyed once with the program's page cache size, and the statements
// that the program ran (recorded from its handles, with their parameters) stepped with every column of
// every row read as text. The key is derived at the first read, so a timing starts after one untimed read.
// Also the process's memory around a list: its peak, and what it holds now.

#include "store/database.h"

#include <QByteArray>
#include <QDate>
#include <QFile>
#include <QString>
#include <QVariant>
#include <QVector>

#include <sqlcipher/sqlite3.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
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

// The page cache of the program's handles (up to 64 MiB): a baseline must not read with a smaller one.
inline constexpr const char* program_cache_size = "PRAGMA cache_size = -65536";

class RawReader {
public:
    RawReader(const QString& database_file, const QByteArray& password)
    {
        sqlite3_open_v2(QFile::encodeName(database_file).constData(), &handle_, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_key(handle_, password.constData(), int(password.size()));
        sqlite3_exec(handle_, program_cache_size, nullptr, nullptr, nullptr);
    }
    ~RawReader() { sqlite3_close(handle_); }
    RawReader(const RawReader&) = delete;
    RawReader& operator=(const RawReader&) = delete;

    // Steps every row of `sql` with `parameters` bound as the program binds them, reading every column as
    // text; the number of rows (0 when it fails, counted in failed_reads).
    int read_all(const QByteArray& sql, const QVariantList& parameters = {})
    {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(handle_, sql.constData(), int(sql.size()), &statement, nullptr) != SQLITE_OK) {
            sqlite3_finalize(statement);
            ++failed_reads;
            return 0;
        }
        for (int i = 0; i < parameters.size(); ++i)
            bind(statement, i + 1, parameters[i]);
        int rows = 0;
        const int columns = sqlite3_column_count(statement);
        int step = SQLITE_ROW;
        while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
            for (int column = 0; column < columns; ++column) {
                if (const unsigned char* text = sqlite3_column_text(statement, column))
                    bytes_read += std::strlen(reinterpret_cast<const char*>(text));
            }
            ++rows;
        }
        if (step != SQLITE_DONE)
            ++failed_reads;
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
    // Reads that did not prepare or did not run to their end: a baseline with one did less than the program.
    int failed_reads = 0;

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

// The peak resident memory of the process so far, and what it holds now, in MiB.
inline double peak_memory_mib()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

inline double current_memory_mib()
{
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return resident * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

} // namespace bench
