/*
 * Holds the rules and SQL for the table 注册类型表: reading it, choosing the next number, and
 * inserting, updating or deleting types. The functions keep no state, so the caller reads the
 * highest number first and passes it to the proposal and to the save. Failures come back as
 * values, such as an empty list, 0, no value, false or a message in the outcome, and the window
 * decides what to show.
 */
#include "reference/registration_types.h"

#include "reference/row_updates.h"
#include "store/database.h"
#include "store/money.h"

#include <algorithm>
#include <cmath>

namespace {

// Used for an incomplete insert only; an incomplete update has its own text with an error icon and
// title.
const QString incomplete_new_text = QStringLiteral("输入不完整，请核对！");

// A record ID is bound as text; the ID column's integer affinity compares it as a number.
QVariant id_parameter(const QString& record_id)
{
    return record_id;
}

// Whether a type has this number; a failed query counts as taken.
bool registration_number_taken(Database& database, int number)
{
    const auto result = database.query(QStringLiteral("select count(*) from 注册类型表 where 编号 = ?"), {number});
    // Counting a failed lookup as taken keeps save_registration_type from inserting a number that
    // may already exist.
    return !result || result->empty() || result->integer(0, 0) > 0;
}

} // namespace

QVector<RegistrationTypeRow> read_registration_types(Database& database)
{
    QVector<RegistrationTypeRow> rows;
    const auto result = database.query(QStringLiteral("select * from 注册类型表 order by 编号"));
    if (!result)
        return rows;
    for (int row = 0; row < result->row_count(); ++row) {
        // Only the exact text "1" counts as in use; any other content reads as not in use.
        rows.append({result->text(row, QStringLiteral("编号")), result->text(row, QStringLiteral("注册类型")),
                     result->text(row, QStringLiteral("状态")) == QStringLiteral("1"),
                     result->text(row, QStringLiteral("ID"))});
    }
    return rows;
}

int read_max_registration_number(Database& database)
{
    const auto result = database.query(QStringLiteral("select max(编号) from 注册类型表"));
    if (!result || result->empty())
        return 0;
    // Goes through a double and is clamped before the cast, because converting NaN or an
    // out-of-range double to int is undefined. 12.7 gives 12, and 5000000000 gives 2147483647.
    const double highest = text_to_number(result->text(0, 0));
    if (!std::isfinite(highest))
        return 0;
    return int(std::clamp(std::trunc(highest), -2147483648.0, 2147483647.0));
}

// Below the limit the next number is highest + 1; once the limit is reached, gaps are searched.
// With 1, 2 and 4 taken, 2 + 1 is free, so the answer is "003". The "编号 < ?" keeps candidates
// within the limit, and "is not null" is needed because one NULL in the list would make "not in"
// reject every candidate.
std::optional<QString> new_registration_number(Database& database, int highest)
{
    if (highest < highest_registration_number)
        return proposed_registration_number(highest);
    // 1 when it is free, else the lowest number just above a taken one that is free itself.
    const auto result = database.query(
        QStringLiteral("select min(n) from (select 1 as n where not exists (select 1 from 注册类型表 where 编号 = 1) "
                       "union all select 编号 + 1 from 注册类型表 where 编号 >= 1 and 编号 < ? "
                       "and 编号 + 1 not in (select 编号 from 注册类型表 where 编号 is not null))"),
        {highest_registration_number});
    // min over no candidates still returns one row, holding NULL, so the text is tested as well as
    // the row count.
    if (!result || result->empty() || result->text(0, 0).isEmpty())
        return std::nullopt;
    // Takes 1 off because proposed_registration_number adds 1 again.
    return proposed_registration_number(result->integer(0, 0) - 1);
}

QString proposed_registration_number(int highest)
{
    // Widened first, so that 2147483647 + 1 does not overflow. 41 gives "042", 999 gives "1000"
    // and -5 gives "-4".
    const qint64 next = qint64(highest) + 1;
    if (next < 0)
        return QString::number(next);
    return QStringLiteral("%1").arg(next, 3, 10, QLatin1Char('0'));
}

std::optional<int> registration_number(const QString& text)
{
    // At most nine digits are accepted, and 999999999 fits an int, so toInt cannot overflow. Signs
    // and decimal points are refused; " 007 " gives 7.
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed.size() > 9)
        return std::nullopt;
    for (const QChar c : trimmed) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    return trimmed.toInt();
}

RegistrationSaveOutcome save_registration_type(Database& database, const RegistrationBoxes& boxes, int highest)
{
    RegistrationSaveOutcome outcome;
    const bool number_blank = boxes.number.trimmed().isEmpty();
    const bool incomplete = number_blank || boxes.name.trimmed().isEmpty();
    const std::optional<int> number = registration_number(boxes.number);
    // Text such as "12a" stops here. A blank number goes on, so that it gets the "incomplete"
    // message of the branch it falls into.
    if (!number_blank && !number) {
        outcome.message = {QStringLiteral("编号必须是整数！")};
        return outcome;
    }
    // The 0 for a blank number is never stored, since both branches return on incomplete input
    // before they write.
    const int n = number.value_or(0);
    // A number above the highest is new as it stands; only one at or below it is looked up.
    const bool new_type = double(n) - double(highest) > 1e-7
                          || (number && boxes.record_id.trimmed().isEmpty() && !registration_number_taken(database, n));

    // With a highest of 12, 13 is inserted even if a record ID is held. 5 with an ID updates that
    // record; 5 without one is inserted if free, and otherwise falls through to an update that
    // matches no row.
    if (new_type) {
        // A new type.
        if (incomplete) {
            outcome.message = {incomplete_new_text};
            return outcome;
        }
        // Set before the statement runs: inserted tells which branch was taken, written whether it
        // succeeded.
        outcome.inserted = true;
        outcome.focus_number = true;
        outcome.written = database.execute(
            QStringLiteral("insert into 注册类型表 (编号, 注册类型, 状态) values (?, ?, '1')"),
            {n, boxes.name.trimmed()});
        if (outcome.written) {
            outcome.message = {QStringLiteral("添加注册类型库成功"), MessageIcon::Information, QStringLiteral("成功")};
            outcome.clear_boxes = true;
            outcome.reload = true;
        } else {
            outcome.message = {QStringLiteral("添加注册类型库失败"), MessageIcon::Information, QStringLiteral("失败")};
        }
        return outcome;
    }

    // An existing type: the row of 记录号框.
    if (incomplete) {
        outcome.message = {QStringLiteral("输入不完整！"), MessageIcon::Error, QStringLiteral("错误")};
        return outcome;
    }
    // An update that matches no ID still succeeds as a statement, so the changed row count is
    // needed to detect it.
    outcome.written = database.execute(QStringLiteral("update 注册类型表 set 编号 = ?, 注册类型 = ? where ID = ?"),
                                       {n, boxes.name, id_parameter(boxes.record_id)})
                      && database.changed_rows() > 0;
    outcome.message = outcome.written
                          ? ReferenceMessage{QStringLiteral("修改注册类型库成功！"), MessageIcon::Information}
                          : ReferenceMessage{QStringLiteral("修改注册类型库失败！"), MessageIcon::Error,
                                             QStringLiteral("错误")};
    // Reloads after a failure too, so the grid shows what is stored.
    outcome.reload = true;
    return outcome;
}

int save_registration_rows(Database& database, const QVector<RegistrationTypeRow>& rows)
{
    QVector<RowUpdate> updates;
    updates.reserve(rows.size());
    for (const RegistrationTypeRow& row : rows) {
        const std::optional<int> number = registration_number(row.number);
        // The values must follow the order of the question marks. A row with an invalid number
        // stays in the list with 0 as a filler and false as its last value, which tells
        // store_row_updates that the number was not valid.
        RowUpdate update{QStringLiteral("update 注册类型表 set 状态 = ?, 编号 = ?, 注册类型 = ? where ID = ?"),
                         {row.in_use ? QStringLiteral("1") : QStringLiteral("0"), number.value_or(0), row.name,
                          id_parameter(row.id)},
                         number.has_value()};
        updates.append(update);
    }
    return store_row_updates(database, updates);
}

bool delete_registration_type(Database& database, const QString& record_id)
{
    // False both when the statement fails and when no record has this ID.
    return database.execute(QStringLiteral("delete from 注册类型表 where ID = ?"), {id_parameter(record_id)})
           && database.changed_rows() > 0;
}
