#pragma once

#include "reference/reference_message.h"

#include <QString>
#include <QVector>

#include <optional>

class Database;

// The rules of the registration (economic) types, table 注册类型表: numbering, the save of the two edit
// boxes (insert or update), the save of every grid row and the delete. Every value is a bound parameter.

// One row of 注册类型表 as the grid shows it.
struct RegistrationTypeRow {
    QString number;  // 编号 in its text form
    QString name;    // 注册类型
    bool in_use = false; // 状态 reads "1"
    QString id;      // ID
};

// Every type ordered by 编号; empty when the query fails.
QVector<RegistrationTypeRow> read_registration_types(Database& database);

// The highest 编号 a type can have: a 编号 is typed with at most 9 digits.
inline constexpr int highest_registration_number = 999999999;

// The highest 编号, cut to its integer part and kept within the 32-bit range; 0 for an empty table or a
// failed read.
int read_max_registration_number(Database& database);

// The number proposed for a new type after the highest `highest`: highest + 1 with leading zeros to at
// least three digits (0 gives "001", 9 "010", 99 "100", 100 "101").
QString proposed_registration_number(int highest);

// The message of 新增 when every number of at most 9 digits is taken.
inline const QString no_registration_number_left = QStringLiteral("编号已用完，不能再新增注册类型！");

// The number 新增 proposes, `highest` being the maximum just read: after the highest as
// proposed_registration_number gives it while that stays within 9 digits; once the highest is
// 999999999, the lowest number from 1 that no type has, written the same way. No value when no number is
// left (or the table cannot be read).
std::optional<QString> new_registration_number(Database& database, int highest);

// A 编号 as typed: trimmed, 1 to 9 ASCII digits; no value for anything else.
std::optional<int> registration_number(const QString& text);

// The texts of the edit boxes 摘要号框, 摘要项目框 and 记录号框.
struct RegistrationBoxes {
    QString number;
    QString name;
    QString record_id;
};

// What the save of the edit boxes did and what the window does next.
struct RegistrationSaveOutcome {
    ReferenceMessage message;
    bool written = false;     // a row was inserted or updated
    bool inserted = false;    // the type was new (the number is above the highest)
    bool reload = false;      // load the grid again
    bool clear_boxes = false; // empty the three edit boxes
    bool focus_number = false; // put the focus into 摘要号框
};

// 保存修改注册类型: a number above `highest` (the maximum just read) inserts a new type (its name trimmed,
// in use), and so does, with an empty record_id (after 新增), a number that no type has, such as one
// proposed below the highest; any other number updates the row of record_id (its name as typed). A
// number box that is not blank must hold a whole number; blank boxes are refused as incomplete.
RegistrationSaveOutcome save_registration_type(Database& database, const RegistrationBoxes& boxes, int highest);

// 保存是否使用状态: stores the number, name and in-use flag of every grid row on the row of its ID, in one
// transaction. A row whose number is no whole number, or whose update fails or changes no row, fails
// alone. Answers the number of failed rows.
int save_registration_rows(Database& database, const QVector<RegistrationTypeRow>& rows);

// Deletes the type of `record_id`; false when the statement fails or no row has that ID.
bool delete_registration_type(Database& database, const QString& record_id);
