#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

// The rows of one query, read into memory so that no statement stays open on the handle.
class ResultSet {
public:
    QStringList columns;
    QVector<QVector<QVariant>> rows;

    int row_count() const { return int(rows.size()); }
    bool empty() const { return rows.isEmpty(); }
    // Index of a column by name (ASCII case-insensitive), -1 when the result has no such column.
    int column_index(const QString& name) const;

    QVariant value(int row, int column) const;
    QVariant value(int row, const QString& column) const;
    // A value as text: numbers in their plain form, a missing or empty value as "".
    QString text(int row, const QString& column) const;
    QString text(int row, int column) const;
    // A value as a 32-bit integer; an empty value or a text that is no whole number gives 0.
    int integer(int row, const QString& column) const;
    int integer(int row, int column) const;
    // A stored date (yyyy-MM-dd, also with a time after it); an invalid QDate when there is none.
    QDate date(int row, const QString& column) const;
};

// One handle on the encrypted database file. Every statement is prepared and every value bound:
// QString and other values as text, QDate as yyyy-MM-dd text, integers and doubles as numbers, a null
// QVariant as NULL.
class Database {
public:
    Database() = default;
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Why the last open failed.
    enum class OpenFailure {
        None,
        Missing,     // there is no file of that name
        NotReadable, // the file cannot be read as a database with the password: wrong password or damaged
        ReadOnly,    // the file could be opened for reading only, so every change would fail
        CannotOpen,  // the file cannot be opened at all (no permission to read it, a folder of that name)
    };

    // Opens an existing file read-write and keys it with the key derived from the password and the
    // file's salt (store/database_key.h: derived once per run, so later handles cost no derivation). A
    // missing file, an empty file, a wrong password, a damaged file or a file that can only be opened
    // for reading make the open fail (open_failure() tells which); nothing is created. A database
    // installed before the indexes of schema_indexes() (store/indexes.h) gets the missing ones here; no
    // stored value changes, and an index that cannot be added never fails the open. Every handle's page
    // cache holds up to 64 MiB.
    bool open(const QString& file, const QByteArray& password);
    OpenFailure open_failure() const { return open_failure_; }
    // Creates a new, empty encrypted file (used by the builder of the initial database). Fails when the
    // file exists already.
    bool create(const QString& file, const QByteArray& password);
    void close();
    bool is_open() const { return handle_ != nullptr; }
    QString file() const { return file_; }

    // Runs a query and returns all of its rows; no value when the statement fails.
    std::optional<ResultSet> query(const QString& sql, const QVariantList& parameters = {});
    // Runs a query and returns its rows as texts, each value as ResultSet::text gives it (a missing value
    // as ""): for long lists, which need no other form and fill many times faster so. No value when the
    // statement fails.
    std::optional<QVector<QStringList>> query_texts(const QString& sql, const QVariantList& parameters = {});
    // The texts of one row as SQLite gives them (sqlite3_column_text and _bytes): texts[i] is UTF-8 of
    // sizes[i] bytes (a text may hold a zero byte), a NULL an empty text, a number in SQLite's text form.
    using RowTexts = std::function<void(const char* const* texts, const int* sizes, int columns)>;
    // Runs a query and hands each row to `row` as it is stepped, without a copy of its own: for long lists
    // that keep their texts in a form of their own. The texts are valid only during the call. The
    // statement is still open on the handle while `row` runs, so `row` must not use this Database: a
    // statement run from it fails. The statement is finalised before the call returns; false when it
    // fails (the rows handed over until then stay handed over).
    bool for_each_row(const QString& sql, const QVariantList& parameters, const RowTexts& row);
    // Runs a statement; false when it fails. changed_rows() tells how many rows it changed.
    bool execute(const QString& sql, const QVariantList& parameters = {});
    int changed_rows() const { return changed_rows_; }
    // Runs several statements without parameters (schema scripts).
    bool execute_script(const QString& sql);

    // BEGIN IMMEDIATE; COMMIT, which rolls back and answers false when it fails; ROLLBACK.
    bool begin();
    bool commit();
    bool rollback();
    bool in_transaction() const;

    // The names of a table's columns, read from PRAGMA table_info.
    QStringList table_columns(const QString& table);

    QString last_error() const { return last_error_; }

    // Tests only: a statement whose SQL text the predicate accepts fails as if the engine refused it.
    void set_failure_injector(std::function<bool(const QString& sql)> injector)
    {
        failure_injector_ = std::move(injector);
    }

    // Timing programs only: hears every statement run on this handle with its parameters, so that the
    // statements of a window can be read again outside the program.
    void set_statement_recorder(std::function<void(const QString& sql, const QVariantList& parameters)> recorder)
    {
        statement_recorder_ = std::move(recorder);
    }

private:
    // Adds the indexes that the open database lacks; answers how many were added.
    int add_missing_indexes();
    // Opens the file and keys it with `key`: the password itself, or SQLCipher's raw-key form.
    bool open_handle(const QString& file, const QByteArray& key, int flags);
    bool fail_open(OpenFailure failure, const QString& error);
    bool injected_failure(const QString& sql);
    // Reads the current row of a statement that has `columns` columns.
    using RowReader = std::function<void(sqlite3_stmt* statement, int columns)>;
    bool run(const QString& sql, const QVariantList& parameters, const RowReader& read_row,
             QStringList* column_names);

    sqlite3* handle_ = nullptr;
    QString file_;
    QString last_error_;
    int changed_rows_ = 0;
    bool stepping_ = false; // a statement is being stepped: run() refuses to start another
    OpenFailure open_failure_ = OpenFailure::None;
    std::function<bool(const QString&)> failure_injector_;
    std::function<void(const QString&, const QVariantList&)> statement_recorder_;
};

// Derives the key of a database file ahead of its first open, so that the open finds it ready; the
// program's start derives it while its windows are built. Safe to call from another thread; a file that
// cannot be read is left for the open to report.
void prepare_database_key(const QString& file, const QByteArray& password);

// The LIKE pattern, for a test written "LIKE ? ESCAPE '\'", that finds `text` literally anywhere in a
// value: "%" + text + "%" with the escape character "\", "%" and "_" of the text escaped by "\".
QString contains_pattern(const QString& text);
