#include "receipts/receipt_lookup.h"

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
