#pragma once

// The look-up of the certificate that used a receipt form (联 查 and the double-click of the receipt
// stock summary): what to do for a list row, without any window.

#include "receipts/receipt_stock_list.h"

#include "store/receipt_voucher.h"

#include <QString>

class Database;

// What 联 查 does for one list row.
struct ReceiptLookup {
    enum class Step {
        Nothing,        // the totals row: no form to look up
        Refused,        // `message` says why; the certificate form does not open
        OpenCertificate // open the certificate form on `voucher_number`
    };
    Step step = Step::Nothing;
    QString message;
    QString voucher_number;
};

// The decision for a row: a form not yet used, one without a certificate and a failed query each have
// their message; otherwise the certificate's voucher. `certificates` is the handle the certificates are
// read through (the shared connection).
ReceiptLookup look_up_receipt_row(Database& certificates, const ReceiptListRow& row);

namespace receipt_lookup_messages {
inline const QString unused = QStringLiteral("对不起，该号票据未使用，不能进行联查！");
inline const QString no_certificate = QStringLiteral("对不起，该号票据没有对应的完税证，不能进行联查！");
inline const QString query_failed = QStringLiteral("查询完税证失败！");
} // namespace receipt_lookup_messages
