#pragma once

// The certificate that used a receipt form, looked up by the form's number. Both the receipt stock summary
// and the collection details ask it.

#include <QString>

class Database;

namespace receipts {

// The voucher of the certificate whose 票据号 is the receipt number; blanks around the number do not
// count, neither in the number nor in the stored 票据号.
struct VoucherOfReceipt {
    enum class Result { Found, None, Failed };
    Result result = Result::None;
    QString voucher_number;   // 凭证号 as text when found
};
VoucherOfReceipt voucher_of_receipt(Database& database, const QString& receipt_number);

} // namespace receipts
