#pragma once

// Checking and storing a certificate: the rules behind the 保存 and 打印 buttons of the certificate
// form, as plain functions over a CertificateDraft and the shared connection.
//
// The form calls, for 保存:
//   1. check_certificate_input: on a refusal it shows the message (text, title, icon), moves the focus
//      to 发票号框 and makes it yellow when the refusal says so, and stops;
//   2. store_certificate: on failure it shows result.failure; on success, for a new voucher, its voucher
//      list reads on from its end (the list is not read again); it shows the newest certificate
//      read-only and, for a new voucher, disables 保存;
//   3. remember_collecting_authority, whatever step 2 gave (only 保存 does this, never 打印); when the
//      certificate was stored but the ini file could not be written, the form warns with
//      authority_not_remembered_message.
// save_certificate runs the three steps in that order and hands back what the form shows.
//
// Receipt numbers and invoice numbers are taken with their leading and trailing blanks removed in
// every check, every stored value and every match, so " 000124" and "000124" name one receipt form.

#include "certificates/certificate_draft.h"
#include "platform/message_box.h"

#include <QString>

#include <optional>

class Database;

// A message box the form shows: its text, its title ("" for none) and its icon. Always a single OK
// button.
struct CertificateMessage {
    QString text;
    QString title;
    MessageIcon icon = MessageIcon::None;
};

// Why check_certificate_input refused a certificate.
struct InputRefusal {
    CertificateMessage message;
    // The invoice number is missing: the focus goes to 发票号框 and its background turns yellow
    // (255, 255, 0). No other refusal moves the focus.
    bool focus_invoice_number = false;
};

// The texts of the refusals and failures.
namespace save_messages {
inline const QString no_conversion_rate = QStringLiteral("请选择折算率");
inline const QString receipt_number_missing = QStringLiteral("税票号必须录入！");
inline const QString invoice_number_missing = QStringLiteral("发票号必须录入！");
inline const QString receipt_number_duplicate = QStringLiteral("税票号码重复,请核对!");
inline const QString invoice_number_duplicate = QStringLiteral("发票号码重复,请核对!");
inline const QString input_incomplete = QStringLiteral("输入不完整！");
inline const QString receipt_query_failed = QStringLiteral("查询税票号码失败！");
inline const QString invoice_query_failed = QStringLiteral("查询发票号码失败！");
inline const QString receipt_state_query_failed = QStringLiteral("查询税票状态失败！");
inline const QString receipt_form_unusable = QStringLiteral("该税票号已作废或退回，不能使用！");
inline const QString no_amount_paid = QStringLiteral("没有实缴金额，不能保存！");
inline const QString insert_failed_normal = QStringLiteral("保存失败_正常！");
inline const QString insert_failed_voided = QStringLiteral("保存失败_作废！");
inline const QString receipt_update_failed = QStringLiteral("票据号状态更改失败！");
inline const QString delete_failed = QStringLiteral("保存失败_01！");
inline const QString error_title = QStringLiteral("错误");
inline const QString authority_not_remembered = QStringLiteral("税票已保存，但征收机关未能记入设置文件：");
inline const QString warning_title = QStringLiteral("警告");
} // namespace save_messages

// The states of a stored line and of a receipt form that the save and the void write or test.
namespace certificate_states {
inline const QString line_normal = QStringLiteral("正常");
inline const QString line_voided = QStringLiteral("作废");
inline const QString receipt_used = QStringLiteral("已使用");
inline const QString receipt_voided = QStringLiteral("作废");
inline const QString receipt_returned = QStringLiteral("退回");
} // namespace certificate_states

// The receipt or invoice number as every check, store and match takes it: without leading and
// trailing blanks.
QString normalized_number(const QString& typed);

// The input checks, in this order; the first that fails is answered, none when all pass:
//   1. conversion rate zero (or no number): "请选择折算率";
//   2. receipt number empty: "税票号必须录入！", title "错误";
//   3. invoice number empty: "发票号必须录入！", title "错误", focus and yellow on 发票号框;
//   4. a stored line, voided ones included, has this receipt number: "税票号码重复,请核对!";
//   5. a stored line that is not voided has this invoice number: "发票号码重复,请核对!" (so the sale
//      of a voided certificate can be issued again);
//   6. taxpayer code or name holds no character at all (a blank counts): "输入不完整！", title "错误";
//   7. a certificate without the void mark uses a receipt form that the stock holds as "退回" or
//      "作废": "该税票号已作废或退回，不能使用！", title "错误" (a number the stock does not hold is
//      allowed);
//   8. no item row has a non-zero 实缴金额: "没有实缴金额，不能保存！", title "错误", so no receipt
//      form is ever consumed without a certificate.
// A query of checks 4, 5 or 7 that fails refuses the certificate with "查询税票号码失败！",
// "查询发票号码失败！" or "查询税票状态失败！" (title "错误", error icon): a failed query never passes
// as "no duplicate".
std::optional<InputRefusal> check_certificate_input(const CertificateDraft& draft, Database& db);

// The highest stored 凭证号, 0 when no line is stored; none when the query fails.
std::optional<int> read_max_voucher_number(Database& db);

// True when the item row's 实缴金额 (column 7) is not zero: the rows that become stored lines.
bool is_paid_item_row(const QStringList& row);

// What the store step did.
struct StoreResult {
    bool stored = false;
    // The voucher number the lines were stored under. For a new certificate whose proposed number
    // was taken meanwhile it is the highest stored number + 1, not the number the form proposed.
    int voucher_number = 0;
    // Stored as a new voucher (the form then disables 保存); false for the replace path.
    bool new_voucher = false;
    // The message to show when nothing was stored.
    CertificateMessage failure;
};

// Stores the certificate in one transaction on `db`:
//   - the replace path, for the stored voucher that the form loaded and shows (not editing, and
//     loaded_voucher_number equals voucher_number): its lines are deleted and written again;
//   - otherwise a new voucher: the highest stored 凭证号 is read again inside the transaction and the
//     certificate keeps its proposed number when that is higher, else it takes the highest + 1, so no
//     stored certificate is ever overwritten;
//   - one line per item row with a non-zero 实缴金额 (行号 = row index + 1; 状态 "正常", or "作废"
//     with the void mark), then the receipt form of the stock marked "已使用" (or "作废") with the
//     taxpayer's name, the total and the issue date. A receipt number the stock does not hold changes
//     no stock row and is no failure.
// Any failing statement, the COMMIT included, rolls everything back: "保存失败_01！" (deleting the old
// lines), "保存失败_正常！" / "保存失败_作废！" (beginning, re-reading the highest number, a line
// insert, the commit), "票据号状态更改失败！" with title "错误" and the error icon (the stock update).
// The input checks are not repeated here; run check_certificate_input first.
StoreResult store_certificate(const CertificateDraft& draft, Database& db);

// Writes the collecting authority as last_collecting_authority (section "征机机关", key "名称") into
// the program's ini file; false when the file could not be written (it then keeps its former contents).
bool remember_collecting_authority(const QString& program_ini_file, const QString& collecting_authority);

// The warning after a stored certificate whose collecting authority could not be written into the ini
// file: "税票已保存，但征收机关未能记入设置文件：" and the file's path, title "警告", warning icon.
CertificateMessage authority_not_remembered_message(const QString& program_ini_file);

// What the 保存 button shows after save_certificate.
struct SaveOutcome {
    // The input check refused the certificate: nothing was stored and the ini file is unchanged.
    std::optional<InputRefusal> refusal;
    // When the check passed: the store step's result.
    StoreResult store;
    // False when the certificate was stored but its collecting authority could not be written into the
    // ini file. After a failed store step the certificate stays on the form as entered and the next 保存
    // writes the authority again, so only a stored certificate needs the warning.
    bool authority_remembered = true;
};

// The whole 保存: the input checks, the store step and, once the store step has run (stored or not),
// the write of the collecting authority into the program's ini file.
SaveOutcome save_certificate(const CertificateDraft& draft, Database& db, const QString& program_ini_file);
