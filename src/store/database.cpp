#include "store/database.h"

#include "store/database_key.h"
#include "store/indexes.h"

#include <QFile>
#include <QFileInfo>

#include <openssl/crypto.h>
#include <sqlcipher/sqlite3.h>

#include <cmath>
#include <vector>

namespace {

// How long a statement that meets another connection's lock keeps retrying before it fails with
// SQLITE_BUSY.
constexpr int busy_timeout_ms = 5000;
// An index that cannot be added at once (another handle writes) is left for a later open.
constexpr int index_busy_timeout_ms = 200;

// Decimal columns hold numbers as text. The schema checks each of them with this function, so a text
// that is no number fails the statement, as the original engine refused it.
void is_number_function(sqlite3_context* context, int, sqlite3_value** values)
{
    sqlite3_value* value = values[0];
    switch (sqlite3_value_type(value)) {
    case SQLITE_NULL:
    case SQLITE_INTEGER:
        sqlite3_result_int(context, 1);
        return;
    case SQLITE_FLOAT:
        sqlite3_result_int(context, std::isfinite(sqlite3_value_double(value)) ? 1 : 0);
        return;
    default: {
        const QString text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(value)),
                                               sqlite3_value_bytes(value))
                                 .trimmed();
        // Empty and blank texts pass as numbers. Of the rest, "12.5" passes, "12a" fails to parse,
        // and "inf" parses but is refused because it is not finite.
        bool ok = text.isEmpty();
        if (!ok) {
            const double number = text.toDouble(&ok);
            ok = ok && std::isfinite(number);
        }
        sqlite3_result_int(context, ok ? 1 : 0);
    }
    }
}

// Keeps SQLite's storage class in the variant: ResultSet::integer() and ResultSet::text() branch
// on LongLong and Double.
QVariant column_value(sqlite3_stmt* statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_column_int64(statement, column)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(statement, column));
    case SQLITE_NULL: return QVariant();
    default:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
                                          sqlite3_column_bytes(statement, column)));
    }
}

// A value as ResultSet::text gives it, read straight from the statement.
QString column_text(sqlite3_stmt* statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER: return QString::number(sqlite3_column_int64(statement, column));
    // Has to stay the same format as in ResultSet::text(), or the two query forms would show one
    // stored number differently.
    case SQLITE_FLOAT: return QString::number(sqlite3_column_double(statement, column), 'g', 15);
    case SQLITE_NULL: return QString();
    default:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
                                 sqlite3_column_bytes(statement, column));
    }
}

int bind_value(sqlite3_stmt* statement, int index, const QVariant& value)
{
    // In Qt 6 a variant that holds a null QString or an invalid QDate is not itself null, so it
    // goes on to be bound as an empty text. A caller that wants NULL must pass an empty QVariant.
    if (!value.isValid() || value.isNull())
        return sqlite3_bind_null(statement, index);
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        return sqlite3_bind_int64(statement, index, value.toLongLong());
    case QMetaType::Double:
        return sqlite3_bind_double(statement, index, value.toDouble());
    case QMetaType::QDate: {
        const QByteArray text = value.toDate().toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes during the call; the local array is gone
        // before the statement is stepped.
        return sqlite3_bind_text(statement, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
    default: {
        const QByteArray text = value.toString().toUtf8();
        return sqlite3_bind_text(statement, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
    }
}

// SQLCipher's raw-key form x'<hex>': the key is used as it is, without a derivation.
QByteArray raw_key_text(const QByteArray& key)
{
    static const char digits[] = "0123456789abcdef";
    QByteArray text(key.size() * 2 + 3, '\0');
    text[0] = 'x';
    text[1] = '\'';
    for (qsizetype i = 0; i < key.size(); ++i) {
        const auto byte = static_cast<unsigned char>(key[i]);
        text[2 + 2 * i] = digits[byte >> 4];
        text[3 + 2 * i] = digits[byte & 0x0f];
    }
    text[text.size() - 1] = '\'';
    return text;
}

// The salt at the start of a database file (shorter in a file too short to be a database); no value, and
// the reason in `error`, when the file cannot be read.
std::optional<QByteArray> read_salt(const QString& file, QString* error = nullptr)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        if (error)
            *error = in.errorString();
        return std::nullopt;
    }
    return in.read(database_salt_size);
}

} // namespace

// The first match wins when two result columns share a name. The -1 of an unknown name fails the
// range check in value(), so a misspelt column reads as an empty value and raises no error.
int ResultSet::column_index(const QString& name) const
{
    for (int i = 0; i < columns.size(); ++i) {
        if (columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QVariant ResultSet::value(int row, int column) const
{
    if (row < 0 || row >= rows.size() || column < 0 || column >= rows[row].size())
        return QVariant();
    return rows[row][column];
}

QVariant ResultSet::value(int row, const QString& column) const
{
    return value(row, column_index(column));
}

QString ResultSet::text(int row, int column) const
{
    const QVariant v = value(row, column);
    if (!v.isValid() || v.isNull())
        return QString();
    // Fifteen significant digits hide binary rounding: a sum of 0.1 and 0.2 reads "0.3", where the
    // variant's own conversion would give "0.30000000000000004".
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

QString ResultSet::text(int row, const QString& column) const
{
    return text(row, column_index(column));
}

int ResultSet::integer(int row, int column) const
{
    const QVariant v = value(row, column);
    // Stored integers are taken directly and the rest goes through its text form. A double 12.0
    // becomes "12" and gives 12, while 12.5 or the text "12.0" gives 0.
    if (v.typeId() == QMetaType::LongLong)
        return int(v.toLongLong());
    bool ok = false;
    const int number = text(row, column).trimmed().toInt(&ok);
    return ok ? number : 0;
}

int ResultSet::integer(int row, const QString& column) const
{
    return integer(row, column_index(column));
}

QDate ResultSet::date(int row, const QString& column) const
{
    const QString stored = text(row, column).trimmed();
    // The first ten characters drop a time: "2024-03-05 10:20:00" is parsed as "2024-03-05".
    return QDate::fromString(stored.left(10), QStringLiteral("yyyy-MM-dd"));
}

Database::~Database()
{
    close();
}

bool Database::open_handle(const QString& file, const QByteArray& key, int flags)
{
    close();
    last_error_.clear();
    sqlite3* handle = nullptr;
    if (sqlite3_open_v2(file.toUtf8().constData(), &handle, flags, nullptr) != SQLITE_OK) {
        last_error_ = handle ? QString::fromUtf8(sqlite3_errmsg(handle)) : QStringLiteral("cannot open");
        sqlite3_close(handle);
        return false;
    }
    if (sqlite3_key(handle, key.constData(), int(key.size())) != SQLITE_OK) {
        last_error_ = QStringLiteral("cannot key the database");
        sqlite3_close(handle);
        return false;
    }
    sqlite3_busy_timeout(handle, busy_timeout_ms);
    // SQLite's default page cache (2 MiB) holds the tables of a few months only; beyond that every
    // look-up decrypts its pages again. The cache grows only as pages are read.
    sqlite3_exec(handle, "PRAGMA cache_size = -65536", nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(handle, "velmora_is_number", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                               is_number_function, nullptr, nullptr, nullptr);
    handle_ = handle;
    file_ = file;
    return true;
}

bool Database::fail_open(OpenFailure failure, const QString& error)
{
    close();
    last_error_ = error;
    open_failure_ = failure;
    return false;
}

bool Database::open(const QString& file, const QByteArray& password)
{
    close();
    open_failure_ = OpenFailure::None;
    // SQLite would create a missing file, and a zero-length file accepts any key: both are refused here.
    const QFileInfo info(file);
    if (!info.exists())
        return fail_open(OpenFailure::Missing, QStringLiteral("no database file"));
    if (!info.isFile())
        return fail_open(OpenFailure::CannotOpen, QStringLiteral("not a file"));
    if (info.size() == 0)
        return fail_open(OpenFailure::NotReadable, QStringLiteral("empty database file"));

    // The key is derived from the password and the salt at the start of the file once per run; the
    // handle is keyed with the derived key, so SQLCipher derives nothing itself. An empty password goes
    // to SQLCipher as it is: it keys nothing.
    QByteArray key = password;
    if (!password.isEmpty()) {
        QString error;
        const auto salt = read_salt(file, &error);
        if (!salt)
            return fail_open(OpenFailure::CannotOpen, error);
        const QByteArray derived = database_key(*salt, password);
        if (derived.isEmpty())
            return fail_open(OpenFailure::NotReadable, QStringLiteral("not an encrypted database"));
        key = raw_key_text(derived);
    }
    const bool opened = open_handle(file, key, SQLITE_OPEN_READWRITE);
    if (!password.isEmpty())
        OPENSSL_cleanse(key.data(), size_t(key.size()));
    if (!opened)
        return fail_open(OpenFailure::CannotOpen, last_error_);
    // SQLite opens the file read-only when it cannot open it for writing, without an error; such a handle
    // would fail every change, so it is refused.
    if (sqlite3_db_readonly(handle_, "main") == 1)
        return fail_open(OpenFailure::ReadOnly, QStringLiteral("the database file can only be opened for reading"));
    // A wrong key or a damaged file shows only at the first read; the probe makes it a failed open. The
    // cipher check keeps a plain SQLite build from ever being used by mistake.
    const auto cipher = query(QStringLiteral("PRAGMA cipher_version"));
    const auto probe = query(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    if (!cipher || cipher->empty() || !probe || !execute(QStringLiteral("PRAGMA journal_mode=DELETE"))) {
        const QString error = last_error_;
        return fail_open(OpenFailure::NotReadable,
                         error.isEmpty() ? QStringLiteral("not an encrypted database") : error);
    }
    add_missing_indexes();
    return true;
}

int Database::add_missing_indexes()
{
    // Comparing names first means that a file which has all the indexes runs no CREATE INDEX.
    const auto existing = query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index'"));
    if (!existing)
        return 0;
    QStringList names;
    for (int row = 0; row < existing->row_count(); ++row)
        names << existing->text(row, 0);
    int added = 0;
    const QString error = last_error_;
    sqlite3_busy_timeout(handle_, index_busy_timeout_ms);
    for (const IndexDefinition& index : schema_indexes()) {
        if (names.contains(index.name))
            continue;
        // A failure (a read-only file, a lock held elsewhere, a table missing) only leaves the look-ups
        // slower: the open never fails for it.
        if (sqlite3_exec(handle_, index.statement.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK)
            ++added;
    }
    // The timeout belongs to the handle, so the short one would otherwise apply to all later
    // statements.
    sqlite3_busy_timeout(handle_, busy_timeout_ms);
    last_error_ = error;
    return added;
}

bool Database::create(const QString& file, const QByteArray& password)
{
    if (QFileInfo::exists(file)) {
        last_error_ = QStringLiteral("file exists");
        return false;
    }
    // Only this path passes the CREATE flag, and the check above keeps it from opening a file that
    // is already there.
    if (!open_handle(file, password, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE))
        return false;
    const auto cipher = query(QStringLiteral("PRAGMA cipher_version"));
    if (!cipher || cipher->empty() || !execute(QStringLiteral("PRAGMA journal_mode=DELETE"))) {
        close();
        return false;
    }
    return true;
}

void Database::close()
{
    if (handle_) {
        // Closing while a transaction is open rolls it back. last_error_ stays as it was, so a
        // caller can still read why an open failed.
        sqlite3_close_v2(handle_);
        handle_ = nullptr;
    }
    file_.clear();
}

bool Database::injected_failure(const QString& sql)
{
    if (failure_injector_ && failure_injector_(sql)) {
        last_error_ = QStringLiteral("injected failure");
        return true;
    }
    return false;
}

bool Database::run(const QString& sql, const QVariantList& parameters, const RowReader& read_row,
                   QStringList* column_names)
{
    changed_rows_ = 0;
    if (!handle_) {
        last_error_ = QStringLiteral("database not open");
        return false;
    }
    if (stepping_) {
        last_error_ = QStringLiteral("a statement is still being read");
        return false;
    }
    if (injected_failure(sql))
        return false;
    if (statement_recorder_)
        statement_recorder_(sql, parameters);
    sqlite3_stmt* statement = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(handle_, text.constData(), int(text.size()), &statement, nullptr) != SQLITE_OK) {
        last_error_ = QString::fromUtf8(sqlite3_errmsg(handle_));
        sqlite3_finalize(statement);
        return false;
    }
    if (!statement) {
        last_error_ = QStringLiteral("empty statement");
        return false;
    }
    if (sqlite3_bind_parameter_count(statement) != parameters.size()) {
        last_error_ = QStringLiteral("parameter count mismatch");
        sqlite3_finalize(statement);
        return false;
    }
    for (int i = 0; i < parameters.size(); ++i) {
        if (bind_value(statement, i + 1, parameters[i]) != SQLITE_OK) {
            last_error_ = QString::fromUtf8(sqlite3_errmsg(handle_));
            sqlite3_finalize(statement);
            return false;
        }
    }
    const int count = sqlite3_column_count(statement);
    if (column_names) {
        for (int i = 0; i < count; ++i)
            *column_names << QString::fromUtf8(sqlite3_column_name(statement, i));
    }
    int step;
    stepping_ = true;
    while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
        if (read_row)
            read_row(statement, count);
    }
    stepping_ = false;
    const bool ok = step == SQLITE_DONE;
    if (!ok)
        last_error_ = QString::fromUtf8(sqlite3_errmsg(handle_));
    sqlite3_finalize(statement);
    if (ok)
        changed_rows_ = sqlite3_changes(handle_);
    return ok;
}

std::optional<ResultSet> Database::query(const QString& sql, const QVariantList& parameters)
{
    ResultSet result;
    const auto read_row = [&result](sqlite3_stmt* statement, int count) {
        QVector<QVariant> row;
        row.reserve(count);
        for (int i = 0; i < count; ++i)
            row << column_value(statement, i);
        result.rows << row;
    };
    if (!run(sql, parameters, read_row, &result.columns))
        return std::nullopt;
    return result;
}

std::optional<QVector<QStringList>> Database::query_texts(const QString& sql, const QVariantList& parameters)
{
    QVector<QStringList> rows;
    const auto read_row = [&rows](sqlite3_stmt* statement, int count) {
        QStringList row;
        row.reserve(count);
        for (int i = 0; i < count; ++i)
            row << column_text(statement, i);
        rows << row;
    };
    // No column names are collected, so callers depend on the column order of their SELECT.
    if (!run(sql, parameters, read_row, nullptr))
        return std::nullopt;
    return rows;
}

bool Database::for_each_row(const QString& sql, const QVariantList& parameters, const RowTexts& row)
{
    std::vector<const char*> texts;
    std::vector<int> sizes;
    const auto read_row = [&](sqlite3_stmt* statement, int count) {
        texts.resize(size_t(count));
        sizes.resize(size_t(count));
        for (int i = 0; i < count; ++i) {
            // The size is asked after the text, so that it counts the text's UTF-8 form.
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, i));
            texts[size_t(i)] = text ? text : "";
            sizes[size_t(i)] = text ? sqlite3_column_bytes(statement, i) : 0;
        }
        row(texts.data(), sizes.data(), count);
    };
    return run(sql, parameters, read_row, nullptr);
}

bool Database::execute(const QString& sql, const QVariantList& parameters)
{
    return run(sql, parameters, {}, nullptr);
}

bool Database::execute_script(const QString& sql)
{
    if (!handle_ || injected_failure(sql))
        return false;
    char* error = nullptr;
    // Execution stops at the first failing statement. Those before it stay in effect unless the
    // caller opened a transaction around the script.
    const bool ok = sqlite3_exec(handle_, sql.toUtf8().constData(), nullptr, nullptr, &error) == SQLITE_OK;
    if (!ok)
        last_error_ = QString::fromUtf8(error ? error : "script failed");
    sqlite3_free(error);
    return ok;
}

bool Database::begin()
{
    // IMMEDIATE takes the write lock now, so a conflict with another writer shows here and not
    // halfway through the changes. Transactions do not nest: a second begin() fails.
    return execute(QStringLiteral("BEGIN IMMEDIATE"));
}

bool Database::commit()
{
    if (execute(QStringLiteral("COMMIT")))
        return true;
    const QString error = last_error_;
    // A COMMIT that fails, for instance on a lock, can leave the transaction open; rolling back
    // releases its locks and lets a later begin() work.
    rollback();
    last_error_ = error;
    return false;
}

bool Database::rollback()
{
    if (!handle_)
        return false;
    // SQLite ends the transaction by itself on some errors, and ROLLBACK would then fail, so
    // having nothing to undo counts as success.
    if (!in_transaction())
        return true;
    // The roll-back never goes through the failure injector: a test that fails a statement still needs
    // the transaction undone.
    return sqlite3_exec(handle_, "ROLLBACK", nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool Database::in_transaction() const
{
    // Autocommit is off exactly between a BEGIN and the COMMIT or ROLLBACK that ends it.
    return handle_ && sqlite3_get_autocommit(handle_) == 0;
}

QStringList Database::table_columns(const QString& table)
{
    QStringList names;
    QString quoted = table;
    // The table name cannot be a bound parameter here, so it is quoted as an identifier with inner
    // quotes doubled. An unknown table gives an empty list, just as a failed query does.
    quoted.replace(u'"', QStringLiteral("\"\""));
    const auto info = query(QStringLiteral("PRAGMA table_info(\"%1\")").arg(quoted));
    if (info) {
        for (int row = 0; row < info->row_count(); ++row)
            names << info->text(row, QStringLiteral("name"));
    }
    return names;
}

void prepare_database_key(const QString& file, const QByteArray& password)
{
    const auto salt = read_salt(file);
    if (!password.isEmpty() && salt && salt->size() == database_salt_size)
        database_key(*salt, password);
}

QString contains_pattern(const QString& text)
{
    QString escaped;
    escaped.reserve(text.size() + 2);
    for (const QChar c : text) {
        // The text 50%_a becomes %50\%\_a%. An empty text becomes %%, which matches every value
        // except NULL.
        if (c == u'\\' || c == u'%' || c == u'_')
            escaped += u'\\';
        escaped += c;
    }
    return u'%' + escaped + u'%';
}
