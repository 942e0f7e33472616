/*
 * Finds the voucher recorded for a receipt number and turns the answer into a decision for one
 * list row. The totals row and unused forms are settled from the row alone; the database is
 * queried only for the rest.
 */
#include "receipts/receipt_lookup.h"

#include "store/database.h"
#include "store/indexes.h"

namespace receipts {

// When several certificates carry the number, the first in voucher order is returned, so repeated
// look-ups agree.
VoucherOfReceipt voucher_of_receipt(Database& database, const QString& receipt_number)
{
    // The result starts as None, which is what both an empty number and a query without rows
    // return.
    VoucherOfReceipt found;
    const QString number = receipt_number.trimmed();
    if (number.isEmpty())
        return found;
    // The stored number loses the blanks that trimmed() removes and is matched without ASCII case, through
    // the expression the receipt number's index is built on.
    const auto result = database.query(QStringLiteral("SELECT \"凭证号\" FROM \"通用完税证_二手车\" WHERE ")
                                           + receipt_number_match_sql + QStringLiteral(" ORDER BY \"凭证号\" LIMIT 1"),
                                       {number});
    // A failed query is kept apart from an empty one, so the operator is not told that no
    // certificate exists.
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

ReceiptLookup look_up_receipt_row(Database& certificates, const ReceiptListRow& row)
{
    ReceiptLookup lookup;
    if (is_totals_row(row))
        return lookup;
    // Set in advance for all the refusals below; only the Found case replaces it.
    lookup.step = ReceiptLookup::Step::Refused;
    if (row.value(receipt_columns::state) == receipt_states::unused) {
        lookup.message = receipt_lookup_messages::unused;
        return lookup;
    }
    const receipts::VoucherOfReceipt voucher = receipts::voucher_of_receipt(certificates, row.value(receipt_columns::number));
    switch (voucher.result) {
    case receipts::VoucherOfReceipt::Result::Failed:
        lookup.message = receipt_lookup_messages::query_failed;
        return lookup;
    case receipts::VoucherOfReceipt::Result::None:
        lookup.message = receipt_lookup_messages::no_certificate;
        return lookup;
    case receipts::VoucherOfReceipt::Result::Found:
        break;
    }
    lookup.step = ReceiptLookup::Step::OpenCertificate;
    lookup.voucher_number = voucher.voucher_number;
    return lookup;
}
