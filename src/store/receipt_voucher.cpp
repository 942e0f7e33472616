#include "store/receipt_voucher.h"

#include "store/database.h"
#include "store/indexes.h"

namespace receipts {

VoucherOfReceipt voucher_of_receipt(Database& database, const QString& receipt_number)
{
    VoucherOfReceipt found;
    const QString number = receipt_number.trimmed();
    if (number.isEmpty())
        return found;
    // The stored number loses the blanks that trimmed() removes and is matched without ASCII case, through
    // the expression the receipt number's index is built on.
    const auto result = database.query(QStringLiteral("SELECT \"凭证号\" FROM \"通用完税证_二手车\" WHERE ")
                                           + receipt_number_match_sql + QStringLiteral(" ORDER BY \"凭证号\" LIMIT 1"),
                                       {number});
    if (!result) {
        found.result = VoucherOfReceipt::Result::Failed;
        return found;
    }
    if (result->empty())
        return found;
    found.result = VoucherOfReceipt::Result::Found;
    found.voucher_number = result->text(0, 0);
    return found;
}

} // namespace receipts
