/*
 * Puts a certificate draft on paper as positioned texts and, for the print button, wraps that in a
 * run that checks, prints and then stores. print_and_store_certificate refreshes the positions
 * held in the shared context, passes them with the draft to print_certificate, and reaches the
 * store step only after the job ended successfully. print_certificate writes everything inside one
 * job and leaves the grid to print_item_rows. Missing cells and invalid dates become empty text in
 * small helpers, so the layout code does not test for them.
 */
#include "certificates/certificate_print.h"

#include "certificates/item_amounts.h"
#include "certificates/wrap_text.h"
#include "core/app_context.h"
#include "platform/certificate_printer.h"
#include "platform/message_box.h"
#include "store/money.h"
#include "store/print_margins.h"

#include <algorithm>
#include <limits>

namespace {

// Width of the collecting unit's printed lines, in bytes.
constexpr int collecting_unit_line_width = 14;
// The void mark is printed this much larger than the other texts, this far above the registration type.
constexpr int void_mark_size_increase = 10;
constexpr int void_mark_raise = 100;
// The collecting unit is printed this far left of the item names.
constexpr int collecting_unit_shift = 50;
// The line of the amount with tax is printed this far below the invoice line.
constexpr int sale_amount_drop = 50;

const QString void_mark = QStringLiteral("作废");

// A row with fewer cells yields empty text instead of an out-of-range access; the column itself
// must not be negative.
QString cell(const QStringList& row, int column)
{
    return column < row.size() ? row.at(column) : QString();
}

// Part 0 is the year, 1 the month and any other value the day, so 5 March 2024 gives 2024, 3 and
// 5.
QString date_part_text(const QDate& date, int part)
{
    if (!date.isValid())
        return QString();
    return QString::number(part == 0 ? date.year() : part == 1 ? date.month() : date.day());
}

QString slash_date_text(const QDate& date)
{
    if (!date.isValid())
        return QString();
    return QStringLiteral("%1/%2/%3").arg(date.year()).arg(date.month()).arg(date.day());
}

// top + height x row, kept within the range of an int however many rows the grid has.
int row_top(int top, int height, int row)
{
    // The operands are widened before the multiplication, so the product cannot overflow before it
    // is clamped: top 300, height 80 and row 2 give 460.
    const qint64 value = qint64(top) + qint64(height) * row;
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// r is the grid index, not a count of items, so the first item already lies first_item_row heights
// below the heading. With a top of 300, a height of 80 and first_item_row at 2, the items start at
// 460, then 540.
void print_item_rows(const CertificateDraft& draft, const PrintMargins& m, CertificatePrinter& printer)
{
    // Only the item name and the quantity can be switched off by a zero coordinate; the other
    // columns are written at whatever position is set.
    const bool names_shown = m.left_item_name != 0 && m.top_item_name != 0;
    const bool quantities_shown = m.left_quantity != 0 && m.top_quantity != 0;
    for (int r = first_item_row; r < draft.rows.size(); ++r) {
        const QStringList& row = draft.rows.at(r);
        auto top = [&](int heading_top) { return row_top(heading_top, m.item_row_height, r); };

        const QString tax_type = cell(row, tax_type_column);
        if (!tax_type.isEmpty())
            printer.write_text(m.left_tax_type, top(m.top_tax_type), tax_type);
        const QString item_name = cell(row, item_name_column);
        if (!item_name.isEmpty() && names_shown)
            printer.write_text(m.left_item_name, top(m.top_item_name), wrap_text(item_name, m.item_name_line_width));
        const double quantity = amount_cell_number(cell(row, quantity_column));
        if (!is_zero_amount(quantity) && quantities_shown)
            printer.write_text(m.left_quantity, top(m.top_quantity), plain_number_text(quantity));
        const double taxable = amount_cell_number(cell(row, taxable_amount_column));
        if (!is_zero_amount(taxable))
            printer.write_text(m.left_taxable_amount, top(m.top_taxable_amount), money_text(taxable));
        // The rate is held as a fraction: 0.03 is multiplied to 3 and printed with a percent sign.
        const double rate = amount_cell_number(cell(row, tax_rate_column));
        if (!is_zero_amount(rate))
            printer.write_text(m.left_tax_rate, top(m.top_tax_rate), plain_number_text(rate * 100) + u'%');
        const double deduction = amount_cell_number(cell(row, already_paid_column));
        if (!is_zero_amount(deduction))
            printer.write_text(m.left_deduction, top(m.top_deduction), money_text(deduction));
        const double paid = amount_cell_number(cell(row, amount_paid_column));
        if (!is_zero_amount(paid)) {
            printer.write_text(m.left_amount_paid, top(m.top_amount_paid), money_text(paid));
            printer.write_text(m.left_tax_period, top(m.top_tax_period), slash_date_text(draft.period_start));
        }
    }
}

} // namespace

bool print_certificate(const CertificateDraft& draft, const PrintMargins& m, CertificatePrinter& printer)
{
    if (!printer.start_job(print_messages::job_name))
        return false;
    // The void mark is sized from the size the texts actually print at, not from the stored option.
    const int text_size = certificate_point_size(m.font_size);
    // Comparing before adding avoids signed overflow, which is undefined in C++; a text size of 12
    // gives a mark of 22.
    const int mark_size = text_size > std::numeric_limits<int>::max() - void_mark_size_increase
                              ? std::numeric_limits<int>::max()
                              : text_size + void_mark_size_increase;
    printer.set_font(print_messages::font_name, text_size, true);

    // Header.
    printer.write_text(m.left_year, m.top_year, date_part_text(draft.issue_date, 0));
    printer.write_text(m.left_month, m.top_month, date_part_text(draft.issue_date, 1));
    printer.write_text(m.left_day, m.top_day, date_part_text(draft.issue_date, 2));
    printer.write_text(m.left_registration_type, m.top_registration_type, draft.registration_type);
    if (draft.voided) {
        printer.set_font(print_messages::font_name, mark_size, true);
        printer.write_text(m.left_registration_type, m.top_registration_type - void_mark_raise, void_mark);
        // The font set last applies to the texts that follow, so without this reset the rest of
        // the certificate would print at the mark's size.
        printer.set_font(print_messages::font_name, text_size, true);
    }
    printer.write_text(m.left_collecting_authority, m.top_collecting_authority, draft.collecting_authority);
    printer.write_text(m.left_taxpayer_code, m.top_taxpayer_code, draft.taxpayer_code);
    printer.write_text(m.left_address, m.top_address, draft.taxpayer_address);
    printer.write_text(m.left_taxpayer_name, m.top_taxpayer_name, draft.taxpayer_name);

    print_item_rows(draft, m, printer);

    // Footer.
    printer.write_text(m.left_item_name - collecting_unit_shift, m.top_issuer,
                       wrap_text(draft.collecting_unit, collecting_unit_line_width));
    printer.write_text(m.left_total, m.top_total, QStringLiteral("￥：") + draft.total);
    printer.write_text(m.left_capital_total, m.top_capital_total, draft.capital_total);
    printer.write_text(m.left_issuer, m.top_issuer, draft.issuer);

    // Remark block.
    const QString invoice_line = QStringLiteral("发票号码：") + draft.invoice_number;
    if (draft.remark.isEmpty()) {
        printer.write_text(m.left_remark, m.top_remark, wrap_text(invoice_line, m.remark_line_width));
        // With no item rows the label is still printed with nothing after it; otherwise the cell's
        // text is used as it stands, without money_text.
        const QString sale_amount =
            draft.rows.size() > first_item_row ? cell(draft.rows.at(first_item_row), transaction_amount_column) : QString();
        printer.write_text(m.left_remark, m.top_remark + sale_amount_drop,
                           wrap_text(QStringLiteral("含税销售额：") + sale_amount, m.remark_line_width));
    } else {
        printer.write_text(m.left_remark, m.top_remark,
                           wrap_text(invoice_line + QStringLiteral("，") + draft.remark, m.remark_line_width));
    }

    return printer.end_job();
}

// Because printing precedes storing, a failed job leaves no stored record, while a failed store
// leaves a printed sheet; the stage tells the two apart. Only the positions message is shown here;
// the other failures are returned in the outcome.
PrintOutcome print_and_store_certificate(AppContext& context, QWidget* parent, const CertificateDraft& draft)
{
    PrintOutcome outcome;
    // 1. Nothing is printed that could not be stored.
    outcome.refusal = check_certificate_input(draft, context.shared_connection);
    if (outcome.refusal) {
        outcome.stage = PrintOutcome::Stage::Refused;
        return outcome;
    }

    // 2. The positions as they stand now: a change saved in the position window counts at once.
    {
        // The window database lives only in this block, so it is gone before the job starts and
        // the shared connection stores the draft.
        Database positions;
        context.open_window_database(positions);
        if (load_print_positions(positions, context.state.print_margins)) {
            context.state.print_margins_loaded = true;
        } else {
            context.services.messages->show(parent, print_messages::positions_failed);
            // Nothing here clears the flag, so after one good load a later failure still shows the
            // message but no longer stops the print.
            if (!context.state.print_margins_loaded) {
                outcome.stage = PrintOutcome::Stage::NoPositions;
                return outcome;
            }
        }
    }

    // 3.
    CertificatePrinter* printer = context.services.certificate_printer;
    // A null printer service counts as a failed print; its test must stay first because the call
    // dereferences the pointer.
    if (!printer || !print_certificate(draft, context.state.print_margins, *printer)) {
        outcome.stage = PrintOutcome::Stage::PrintFailed;
        outcome.failure = {print_messages::print_failed, save_messages::error_title, MessageIcon::Error};
        return outcome;
    }

    // 4.
    outcome.store = store_certificate(draft, context.shared_connection);
    outcome.stage = outcome.store.stored ? PrintOutcome::Stage::Stored : PrintOutcome::Stage::StoreFailed;
    return outcome;
}
