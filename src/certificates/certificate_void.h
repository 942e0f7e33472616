#pragma once

// Voiding a certificate: the rules behind the 作废 button of the certificate form.
//
// The form asks void_question_text(receipt number) with Yes and No (no title, no icon); on Yes it calls
// void_certificate, shows result.message (a single OK button) and, when result.voided, sets 作废标签
// to "作废" (so a later save of a new certificate stores it as voided). The form is not reloaded.

#include "certificates/certificate_draft.h"
#include "certificates/certificate_save.h"

#include <QString>

class Database;

namespace void_messages {
inline const QString voided = QStringLiteral("该税票号已作废！");
inline const QString failed = QStringLiteral("该税票号作废失败！");
inline const QString receipt_number_missing = QStringLiteral("税票号码为空，不能作废！");
inline const QString nothing_stored = QStringLiteral("该税票号没有已保存的税票，不能作废！");
inline const QString title = QStringLiteral("提示信息");
} // namespace void_messages

// "作废将不能恢复，是否真的要作废 " + receipt number + "号税票？", the receipt number without its
// leading and trailing blanks.
QString void_question_text(const QString& receipt_number);

// "本税票非您开单，只能由 " + issuer + " 本人才能进行此操作！"
QString not_your_certificate_text(const QString& issuer);

struct VoidResult {
    // The void was carried out: the form shows the void mark.
    bool voided = false;
    // Shown in every case: the success, or why nothing was voided.
    CertificateMessage message;
};

// Voids the certificate on the form; the receipt number is matched without leading and trailing
// blanks. In this order:
//   - an empty receipt number: "税票号码为空，不能作废！" (no title), nothing changes;
//   - lines with that receipt number are stored: only the operator recorded as their 开票人 (exact
//     comparison with current_operator) may void them, otherwise "本税票非您开单，只能由 " + stored
//     issuer + " 本人才能进行此操作！" (no title); the lines get 状态 "作废" and the stock's receipt
//     form 发票状态 "作废" in one transaction, both or neither;
//   - no lines are stored and the form holds a new certificate (editing): the issuer box decides
//     (the same message naming that issuer), then the stock's receipt form, if the stock holds it,
//     becomes "作废";
//   - no lines are stored and the form is in the view state: "该税票号没有已保存的税票，不能作废！"
//     (title "提示信息"), nothing changes; "该税票号已作废！" is never shown without a change.
// Success: "该税票号已作废！", title "提示信息". A failing statement: "该税票号作废失败！", title
// "提示信息", and everything rolled back.
VoidResult void_certificate(const CertificateDraft& draft, const QString& current_operator, Database& db);
