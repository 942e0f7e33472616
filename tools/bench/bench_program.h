#pragma once

// The program's context on a copied program folder, set up as the timing programs that open windows
// need it: its paths and database password, the shared connection, the operator signed in; and the
// statements that the program runs on it, recorded per timed run and run again through SQLCipher's C
// interface as the baseline of a timing (VELMORA_BENCH_STATEMENTS=1 lists the reads on stderr).

#include "bench_common.h"
#include "raw_read.h"

#include "core/app_context.h"
#include "store/ini_file.h"

#include <QString>

#include <cstdio>
#include <memory>

namespace bench {

// The context pointed at `folder`: its paths and the database password of its ini file.
inline void point_at_program_folder(AppContext& context, const QString& folder)
{
    context.paths.program_folder = folder;
    context.database_password = read_database_password(context.paths.program_ini_file());
}

// Opens the shared connection on the folder's database; false, with a line on stderr, when it does not open.
inline bool open_shared_connection(AppContext& context)
{
    if (context.shared_connection.open(context.paths.database_file(), context.database_password))
        return true;
    std::fprintf(stderr, "cannot open %s\n", qPrintable(context.paths.database_file()));
    return false;
}

// The installed operator signed in and the unit's name read, as after the login.
inline void sign_in_administrator(AppContext& context)
{
    context.state.current_operator = QStringLiteral("系统管理员");
    context.state.unit_name = QStringLiteral("示范二手车交易市场");
}

// From now on every statement run on the shared connection and on every window database opened through
// the context goes into `recorded`, which must outlive the handles.
inline void record_statements(AppContext& context, RecordedStatements& recorded)
{
    recorded.attach(context.shared_connection);
    context.window_database_hook = [&recorded](Database& database) {
        recorded.attach(database);
        return true;
    };
}

using Statements = QVector<RecordedStatements::Statement>;

// A timing of the program and the statements that each of its runs ran, the cold run first.
struct RecordedTiming {
    Timing timing;
    QVector<Statements> runs;

    // The reads (SELECT or WITH) of run `i`.
    Statements reads(int i) const { return RecordedStatements{runs.at(i)}.reads(); }
    int read_count() const { return runs.isEmpty() ? 0 : int(reads(int(runs.size()) - 1).size()); }
};

// time_runs of `run`, keeping the statements of each run apart: what a run's preparation runs is left out,
// what runs until the last paint of the run is kept.
inline RecordedTiming time_recorded(RecordedStatements& recorded, const std::function<void()>& run,
                                    const std::function<void()>& prepare = {}, int runs = 5)
{
    RecordedTiming result;
    bool running = false;
    result.timing = time_runs(run, runs, [&] {
        if (running)
            result.runs.append(recorded.statements);
        running = true;
        if (prepare)
            prepare();
        recorded.statements.clear();
    });
    result.runs.append(recorded.statements);
    recorded.statements.clear();
    return result;
}

// A read-only handle for the raw reads of a program folder's database, its key derived by an untimed read.
inline std::unique_ptr<RawReader> open_raw_reader(const AppContext& context)
{
    auto reader = std::make_unique<RawReader>(context.paths.database_file(), context.database_password);
    if (reader->read_all("SELECT count(*) FROM sqlite_master") != 1) {
        std::fprintf(stderr, "the raw reader cannot read %s\n", qPrintable(context.paths.database_file()));
        std::exit(1);
    }
    return reader;
}

// The raw read of the reads that the program ran, run by run as it ran them (the cold run first): the same
// statements with the same bound values, on `reader`.
inline Timing time_raw_reads(RawReader& reader, const RecordedTiming& recorded)
{
    int run = 0;
    const int failed_before = reader.failed_reads;
    const Timing timing = time_runs([&] { reader.read_all(recorded.reads(run++ % int(recorded.runs.size()))); },
                                    int(recorded.runs.size()) - 1);
    if (reader.failed_reads != failed_before) {
        std::fprintf(stderr, "a recorded read failed when read again\n");
        std::exit(1);
    }
    return timing;
}

// A read-write handle of its own on a database file, keyed with the program's page cache size, that runs
// recorded statements again, writes and transactions included: the raw baseline of a timing that writes.
class RawWriter {
public:
    RawWriter(const QString& database_file, const QByteArray& password)
    {
        sqlite3_open_v2(QFile::encodeName(database_file).constData(), &handle_, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_key(handle_, password.constData(), int(password.size()));
        sqlite3_busy_timeout(handle_, 5000);
        sqlite3_exec(handle_, program_cache_size, nullptr, nullptr, nullptr);
        // The key is derived at the first read: here, so that no timed run pays for it.
        if (sqlite3_exec(handle_, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "the raw writer cannot read %s\n", qPrintable(database_file));
            std::exit(1);
        }
    }
    ~RawWriter() { sqlite3_close(handle_); }
    RawWriter(const RawWriter&) = delete;
    RawWriter& operator=(const RawWriter&) = delete;

    // Runs every statement with its parameters bound as the program binds them, stepping every row; the
    // number of statements that failed.
    int run_all(const Statements& statements)
    {
        int failed = 0;
        for (const RecordedStatements::Statement& recorded : statements) {
            const QByteArray sql = recorded.sql.toUtf8();
            sqlite3_stmt* statement = nullptr;
            if (sqlite3_prepare_v2(handle_, sql.constData(), int(sql.size()), &statement, nullptr) != SQLITE_OK) {
                sqlite3_finalize(statement);
                ++failed;
                continue;
            }
            for (int i = 0; i < recorded.parameters.size(); ++i)
                bind(statement, i + 1, recorded.parameters[i]);
            int step = SQLITE_ROW;
            while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
            }
            failed += step == SQLITE_DONE ? 0 : 1;
            sqlite3_finalize(statement);
        }
        return failed;
    }

private:
    // As RawReader binds: numbers as numbers, dates as yyyy-MM-dd, the rest as UTF-8 text.
    static void bind(sqlite3_stmt* statement, int index, const QVariant& value)
    {
        if (!value.isValid() || value.isNull())
            sqlite3_bind_null(statement, index);
        else if (value.typeId() == QMetaType::Double)
            sqlite3_bind_double(statement, index, value.toDouble());
        else if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::UInt ||
                 value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::ULongLong ||
                 value.typeId() == QMetaType::Bool)
            sqlite3_bind_int64(statement, index, value.toLongLong());
        else {
            const QByteArray text = value.typeId() == QMetaType::QDate
                                        ? value.toDate().toString(QStringLiteral("yyyy-MM-dd")).toUtf8()
                                        : value.toString().toUtf8();
            sqlite3_bind_text(statement, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        }
    }

    sqlite3* handle_ = nullptr;
};

// The raw run of every statement that the program ran, run by run as it ran them (the cold run first);
// the end of the program when a statement fails, as the baseline then did less than the program.
inline Timing time_raw_replay(RawWriter& writer, const RecordedTiming& recorded)
{
    int run = 0;
    return time_runs(
        [&] {
            if (writer.run_all(recorded.runs.at(run++ % int(recorded.runs.size()))) > 0) {
                std::fprintf(stderr, "a recorded statement failed when run again\n");
                std::exit(1);
            }
        },
        int(recorded.runs.size()) - 1);
}

// A timing of the program and, beside it, the raw run of the statements that it ran.
struct Compared {
    RecordedTiming program;
    Timing raw;
    bool writes = false; // the raw run ran every statement again, not the reads only
};

// Times `run` (after `prepare`) recording its statements, then the raw read of its reads on `reader`.
inline Compared compare_reads(RecordedStatements& recorded, RawReader& reader, const std::function<void()>& run,
                              const std::function<void()>& prepare = {})
{
    Compared compared{time_recorded(recorded, run, prepare), {}, false};
    compared.raw = time_raw_reads(reader, compared.program);
    // VELMORA_BENCH_STATEMENTS=1 lists the reads of the last run with the time of one raw read of each.
    if (qEnvironmentVariableIntValue("VELMORA_BENCH_STATEMENTS")) {
        const Statements reads = compared.program.reads(int(compared.program.runs.size()) - 1);
        for (const RecordedStatements::Statement& statement : reads) {
            QElapsedTimer timer;
            timer.start();
            const int rows = reader.read_all(statement.sql.toUtf8(), statement.parameters);
            std::fprintf(stderr, "  %8.2f ms %7d rows  %s\n", timer.nsecsElapsed() / 1e6, rows,
                         qPrintable(statement.sql.simplified().left(160)));
        }
    }
    return compared;
}

// Times `run` (after `prepare`) recording its statements, then the raw run of all of them on `writer`.
inline Compared compare_replay(RecordedStatements& recorded, RawWriter& writer, const std::function<void()>& run,
                               const std::function<void()>& prepare = {})
{
    Compared compared{time_recorded(recorded, run, prepare), {}, true};
    compared.raw = time_raw_replay(writer, compared.program);
    return compared;
}

// The program's row and under it the row of the raw run (none when the program read nothing).
inline void add_compared(BenchTable& table, const QString& operation, const Compared& small, const Compared& big,
                         const QString& goal = QString())
{
    table.add(operation, small.program.timing, big.program.timing, goal);
    const Statements& last = big.program.runs.last();
    const int count = big.writes ? int(last.size()) : big.program.read_count();
    if (count == 0)
        return;
    const QString what = big.writes ? (count == 1 ? QStringLiteral("statement") : QStringLiteral("statements"))
                                    : (count == 1 ? QStringLiteral("read") : QStringLiteral("reads"));
    table.add(QStringLiteral("  raw SQLCipher: the same %1 %2").arg(count).arg(what), small.raw, big.raw);
}

// What every window pays per handle it opens before its first row: the open and the key derivation, on a
// raw handle.
inline Timing time_handle_opening(const AppContext& context)
{
    return time_runs([&] { open_raw_reader(context); });
}

} // namespace bench
