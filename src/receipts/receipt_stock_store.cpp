#include "receipts/receipt_stock_store.h"

#include "receipts/receipt_stock_list.h"
#include "store/database.h"

#include <QHash>
#include <QSet>

namespace {

// 发票号码 compares without regard to ASCII case (the column's NOCASE collation); other characters
// compare exactly.
QString number_key(const QString& number)
{
    QString key = number;
    for (QChar& c : key) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    }
    return key;
}

// The IDs of the stock's rows by number key, read in one go; no value when the read fails.
std::optional<QHash<QString, QList<qint64>>> read_stock_numbers(Database& database)
{
    const auto result = database.query(QStringLiteral("SELECT \"ID\", \"发票号码\" FROM \"票证管理表\""));
    if (!result)
        return std::nullopt;
    QHash<QString, QList<qint64>> numbers;
    numbers.reserve(result->row_count());
    for (int row = 0; row < result->row_count(); ++row)
        numbers[number_key(result->text(row, 1))] << result->value(row, 0).toLongLong();
    return numbers;
}

// Whether the stock holds the number, looked up on its own; no value when the query fails.
std::optional<bool> stock_holds(Database& database, const QString& number)
{
    const auto result = database.query(
        QStringLiteral("SELECT \"ID\" FROM \"票证管理表\" WHERE \"发票号码\" = ? LIMIT 1"), {number});
    if (!result)
        return std::nullopt;
    return !result->empty();
}

// At most this many forms go into one INSERT: six bound values each stay within the engine's limit of
// 999 values per statement.
constexpr int forms_per_insert = 150;

// At most about this many rows are returned by one UPDATE (their keys are bound values too).
constexpr int rows_per_update = 500;

// Inserts one form per number with one statement; false when it fails (and then none is inserted).
bool insert_forms(Database& database, const QStringList& numbers, const ReceiptFormValues& values)
{
    QString sql = QStringLiteral("INSERT INTO \"票证管理表\" (\"领购日期\", \"发票类别\", \"类别名称\", \"发票号码\", "
                                 "\"发票状态\", \"说明\") VALUES ");
    QVariantList parameters;
    parameters.reserve(numbers.size() * 6);
    for (qsizetype i = 0; i < numbers.size(); ++i) {
        sql += i == 0 ? QStringLiteral("(?, ?, ?, ?, ?, ?)") : QStringLiteral(", (?, ?, ?, ?, ?, ?)");
        parameters << values.bought_date << values.category << values.category_name << numbers[i] << values.state
                   << values.remark;
    }
    return database.execute(sql, parameters);
}

std::optional<qint64> whole_number(const QString& text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

} // namespace

bool receipt_input_complete(const QString& category, const QString& start, const QString& end)
{
    return !category.trimmed().isEmpty() && !start.trimmed().isEmpty() && !end.trimmed().isEmpty();
}

bool probe_receipt_stock(Database& database)
{
    return database.query(QStringLiteral("SELECT \"ID\" FROM \"票证管理表\" LIMIT 1")).has_value();
}

RegistrationOutcome register_receipt_forms(Database& database, const QStringList& numbers,
                                           const ReceiptFormValues& values)
{
    RegistrationOutcome outcome;
    const auto stock = read_stock_numbers(database);
    QSet<QString> registered;
    QStringList pending;

    // Writes the numbers waiting for their insert. Several go in one statement; when that statement
    // fails nothing of it was written, so its numbers are inserted one by one to stop at the very number
    // whose insert fails, keeping those before it as a form-by-form registration would.
    auto insert_pending = [&]() {
        if (pending.size() > 1 && insert_forms(database, pending, values)) {
            outcome.inserted += int(pending.size());
            pending.clear();
            return true;
        }
        for (const QString& number : std::as_const(pending)) {
            if (!insert_forms(database, {number}, values)) {
                outcome.end = RegistrationOutcome::End::InsertFailed;
                outcome.failed_number = number;
                return false;
            }
            ++outcome.inserted;
        }
        pending.clear();
        return true;
    };

    for (const QString& number : numbers) {
        const QString key = number_key(number);
        bool exists = registered.contains(key);
        if (!exists && stock) {
            exists = stock->contains(key);
        } else if (!exists) {
            const std::optional<bool> held = stock_holds(database, number);
            if (!held) {
                outcome.skipped << number;
                continue;
            }
            exists = *held;
        }
        if (exists) {
            if (insert_pending()) {
                outcome.end = RegistrationOutcome::End::NumberExists;
                outcome.existing_number = number;
            }
            return outcome;
        }
        pending << number;
        registered.insert(key);
        if (pending.size() == forms_per_insert && !insert_pending())
            return outcome;
    }
    insert_pending();
    return outcome;
}

ReturnOutcome return_receipt_forms(Database& database, const QStringList& numbers, const QDate& return_date,
                                   const QString& remark)
{
    ReturnOutcome outcome;
    const QString set = QStringLiteral("UPDATE \"票证管理表\" SET \"发票状态\" = ?, \"开单日期\" = ?, \"说明\" = ? ");

    // Without the stock's numbers each number is updated by its own statement, as they come.
    const auto stock = read_stock_numbers(database);
    if (!stock) {
        for (const QString& number : numbers) {
            if (!database.execute(set + QStringLiteral("WHERE \"发票号码\" = ?"),
                                  {receipt_states::returned, return_date, remark, number})) {
                outcome.failed = true;
                return outcome;
            }
            outcome.returned += database.changed_rows();
        }
        return outcome;
    }

    // With them, the rows are updated by their keys, several per statement. When such a statement fails
    // nothing of it was written, so its rows are updated one by one to stop at the very row that fails.
    auto update = [&](const QList<qint64>& ids) {
        QString sql = set + QStringLiteral("WHERE \"ID\" IN (");
        QVariantList parameters{receipt_states::returned, return_date, remark};
        for (qsizetype i = 0; i < ids.size(); ++i) {
            sql += i == 0 ? QStringLiteral("?") : QStringLiteral(", ?");
            parameters << ids[i];
        }
        if (!database.execute(sql + u')', parameters))
            return false;
        outcome.returned += database.changed_rows();
        return true;
    };
    QList<qint64> pending;
    auto update_pending = [&]() {
        if (pending.size() > 1 && update(pending)) {
            pending.clear();
            return true;
        }
        for (const qint64 id : std::as_const(pending)) {
            if (!update({id})) {
                outcome.failed = true;
                return false;
            }
        }
        pending.clear();
        return true;
    };
    for (const QString& number : numbers) {
        pending << stock->value(number_key(number));
        if (pending.size() >= rows_per_update && !update_pending())
            return outcome;
    }
    update_pending();
    return outcome;
}

std::optional<QDate> edited_used_date(const QString& listed_used_date, const QString& state,
                                      const QDate& return_box_date)
{
    if (listed_used_date.trimmed().isEmpty() || state == receipt_states::unused)
        return std::nullopt;
    return return_box_date;
}

EditOutcome update_receipt_form(Database& database, const ReceiptFormEdit& edit)
{
    const std::optional<qint64> id = whole_number(edit.id);
    if (!id)
        return EditOutcome::Failed;
    const auto taken = database.query(
        QStringLiteral("SELECT \"ID\" FROM \"票证管理表\" WHERE \"发票号码\" = ? AND \"ID\" <> ? LIMIT 1"),
        {edit.number, *id});
    if (!taken)
        return EditOutcome::Failed;
    if (!taken->empty())
        return EditOutcome::NumberTaken;
    const bool ok = database.execute(
        QStringLiteral("UPDATE \"票证管理表\" SET \"领购日期\" = ?, \"发票类别\" = ?, \"类别名称\" = ?, "
                       "\"发票号码\" = ?, \"发票状态\" = ?, \"开单日期\" = ?, \"说明\" = ? WHERE \"ID\" = ?"),
        {edit.bought_date, edit.category, edit.category_name, edit.number, edit.state,
         edit.used_date ? QVariant(*edit.used_date) : QVariant(), edit.remark, *id});
    return ok && database.changed_rows() > 0 ? EditOutcome::Saved : EditOutcome::Failed;
}

bool delete_receipt_form(Database& database, const QString& id)
{
    const std::optional<qint64> key = whole_number(id);
    if (!key)
        return false;
    return database.execute(QStringLiteral("DELETE FROM \"票证管理表\" WHERE \"ID\" = ?"), {*key})
           && database.changed_rows() > 0;
}
