#pragma once

// The changes of the receipt stock: registering and returning ranges of forms, editing and deleting one
// form. Plain functions over a database handle; none runs in a transaction, so each statement takes
// effect at once and a range that stops keeps the forms written before.

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

class Database;

// The values that every form of a registered range gets.
struct ReceiptFormValues {
    QDate bought_date;      // 领购日期
    QString category;       // 发票类别, trimmed by the caller
    QString category_name;  // 类别名称, trimmed by the caller
    QString state;          // 发票状态 ("未使用")
    QString remark;         // 说明
};

// A registration's category, start number and end number, each trimmed, are all filled in.
bool receipt_input_complete(const QString& category, const QString& start, const QString& end);

// The read of the stock at the start of a save; it reads at most one row. False when it fails.
bool probe_receipt_stock(Database& database);

// What a registration did.
struct RegistrationOutcome {
    enum class End {
        Completed,     // every number was handled
        NumberExists,  // stopped at existing_number, which the stock holds already
        InsertFailed,  // stopped at the insert of failed_number
    };
    End end = End::Completed;
    int inserted = 0;          // the forms inserted, whatever the end
    QStringList skipped;       // numbers passed over because the test whether they exist failed
    QString existing_number;
    QString failed_number;
};

// Inserts one form per number, in order, stopping at the first number that the stock holds already
// (compared as the store compares 发票号码: ASCII case does not matter) and at the first failed insert.
// The stock's numbers are read once; if that read fails each number is looked up on its own, and a
// number whose look-up fails is skipped. Consecutive new numbers are inserted several per statement;
// the forms kept after a failed insert are exactly those before the number whose insert failed.
RegistrationOutcome register_receipt_forms(Database& database, const QStringList& numbers,
                                           const ReceiptFormValues& values);

// What a return did.
struct ReturnOutcome {
    bool failed = false;     // a statement failed; the forms before it stay returned
    int returned = 0;        // the stock rows set to "退回"; a number the stock does not hold counts 0
};

// Sets every stock row of each number to "退回" with the return date and the remark, whatever its state;
// 纳税人名称 and 金额 are kept. A number that the stock does not hold is passed over. The stock's numbers
// are read once and the rows updated several per statement; the rows returned before a failed update
// are exactly those before the row whose update failed.
ReturnOutcome return_receipt_forms(Database& database, const QStringList& numbers, const QDate& return_date,
                                   const QString& remark);

// An edit of one form, identified by its ID.
struct ReceiptFormEdit {
    QString id;                   // the text of 记录号框
    QDate bought_date;            // 领购日期
    QString category;             // 发票类别, trimmed
    QString category_name;        // 类别名称, trimmed
    QString number;               // 发票号码, trimmed
    QString state;                // 发票状态, the text of the state box
    std::optional<QDate> used_date; // 开单日期; none stores no date
    QString remark;               // 说明
};

enum class EditOutcome {
    Saved,
    NumberTaken,  // another row holds the number
    Failed,       // no such row, an ID that is no whole number, or a failed statement
};

// 开单日期 of an edited form: none when the form had no such date in the list or its state is "未使用",
// else the date of the return-date box.
std::optional<QDate> edited_used_date(const QString& listed_used_date, const QString& state,
                                      const QDate& return_box_date);

EditOutcome update_receipt_form(Database& database, const ReceiptFormEdit& edit);

// Deletes the form with this ID (the text of the list's ID column); false when the ID is no whole
// number, no row has it or the statement fails.
bool delete_receipt_form(Database& database, const QString& id);
