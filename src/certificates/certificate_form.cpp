#include "certificates/certificate_form.h"

#include "core/app_context.h"
#include "certificates/certificate_print.h"
#include "certificates/certificate_queries.h"
#include "certificates/certificate_save.h"
#include "certificates/certificate_void.h"
#include "certificates/item_grid.h"
#include "certificates/print_margin_window.h"
#include "certificates/voucher_list.h"
#include "platform/clock.h"
#include "platform/fonts.h"
#include "platform/message_box.h"
#include "store/ini_file.h"
#include "store/money.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <utility>

namespace {

const QColor view_background(236, 236, 236);
const QColor edit_background(255, 255, 255);
const QColor missing_background(255, 255, 0);

const QString void_mark_text = QStringLiteral("作废");

// Item rows of a loaded certificate and of a rebuilt scheme, before any growth for more lines.
constexpr int loaded_item_rows = 5;
constexpr int scheme_item_rows = 7;

void set_background(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, colour);
    widget->setPalette(palette);
}

} // namespace

CertificateForm::CertificateForm(AppContext& context, QWidget* parent) : QDialog(parent), context_(context)
{
    context_.state.certificate_form_open = true;
    setObjectName(QStringLiteral("CertificateForm"));
    setWindowTitle(QStringLiteral("中华人民共和国税收缴款书(税务收现专用)"));
    setModal(true);
    setFont(mapped_font(QStringLiteral("宋体"), 9));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(build_menus());
    auto* area = new QWidget(this);
    area->setMinimumSize(831, 545);
    layout->addWidget(area);
    build_toolbar(area);
    build_form(area);
    setFixedSize(831, 596);

    // 1. The voucher list holds its heading only (the model's row 0).
    // 2. The header rows of the item grid.
    grid_->setup_item_grid_header();
    // 3, 4. The record sets on the shared connection; both attach to the same connection.
    if (!context_.shared_connection.is_open()) {
        context_.services.messages->show(this, QStringLiteral("连接失败1"));
    } else {
        attached_ = true;
        load_voucher_list();
        fill_registration_types();
    }
    // 5. A certificate_lookup request opens the named voucher; otherwise the newest is shown.
    if (context_.state.lookup_mode) {
        context_.state.lookup_mode = false;
        context_.state.current_voucher_number = context_.state.lookup_voucher_number.trimmed().toInt();
        load_certificate();
    } else {
        show_last_certificate();
    }
}

void CertificateForm::fill_registration_types()
{
    registration_combo_->clear();
    registration_combo_->addItems(read_registration_types_in_use(context_.shared_connection));
}

CertificateDraft CertificateForm::draft() const
{
    CertificateDraft draft;
    draft.voucher_number = voucher_edit_->text().trimmed().toInt();
    draft.issue_date = issue_date_edit_->date();
    draft.receipt_number = receipt_edit_->text();
    draft.invoice_number = invoice_edit_->text();
    draft.registration_type = registration_combo_->currentText();
    draft.collecting_authority = authority_edit_->text();
    draft.taxpayer_code = taxpayer_code_edit_->text();
    draft.taxpayer_name = taxpayer_name_edit_->text();
    draft.taxpayer_address = address_edit_->text();
    draft.period_start = period_start_edit_->date();
    draft.period_end = period_end_edit_->date();
    draft.tf_01 = tf01_combo_->currentText();
    draft.conversion_rate = rate_edit_->text();
    draft.rows = grid_->cells();
    draft.total = total_label_->text();
    draft.capital_total = capital_label_->text();
    draft.issuer = issuer_edit_->text();
    draft.remark = remark_edit_->text();
    draft.collecting_unit = unit_edit_->text();
    draft.voided = void_label_->text() == void_mark_text;
    draft.editing = is_editing();
    draft.loaded_voucher_number = loaded_voucher_number_;
    return draft;
}

bool CertificateForm::is_editing() const
{
    // The grid is enabled in the edit state only.
    return grid_->isEnabled();
}

void CertificateForm::load_voucher_list()
{
    voucher_list_model_->reload(attached_ ? &context_.shared_connection : nullptr);
}

void CertificateForm::show_voucher(std::optional<int> voucher)
{
    // No certificate is voucher 0, as the list's heading counts.
    context_.state.voucher_list_position = voucher;
    context_.state.current_voucher_number = voucher.value_or(0);
    load_certificate();
}

void CertificateForm::show_last_certificate()
{
    show_voucher(attached_ ? last_voucher_number(context_.shared_connection) : std::nullopt);
}

void CertificateForm::show_first_certificate()
{
    // On an empty list there is no first entry: no certificate is shown, as 到尾 does.
    show_voucher(attached_ ? first_voucher_number(context_.shared_connection) : std::nullopt);
}

void CertificateForm::show_previous_certificate()
{
    // Nothing happens before the first voucher, nor where the navigation shows no certificate.
    const std::optional<int> position = context_.state.voucher_list_position;
    if (!attached_ || !position)
        return;
    if (const std::optional<int> previous = voucher_number_before(context_.shared_connection, *position))
        show_voucher(previous);
}

void CertificateForm::show_next_certificate()
{
    // Where the navigation shows no certificate, the next one is the first; after the last nothing happens.
    if (!attached_)
        return;
    const std::optional<int> position = context_.state.voucher_list_position;
    const std::optional<int> next = position ? voucher_number_after(context_.shared_connection, *position)
                                             : first_voucher_number(context_.shared_connection);
    if (next)
        show_voucher(next);
}

void CertificateForm::find_by_receipt_number()
{
    context_.state.current_voucher_number =
        attached_ ? voucher_of_receipt(context_.shared_connection, receipt_edit_->text()) : 0;
    load_certificate();
}

void CertificateForm::pick_taxpayer()
{
    if (!context_.openers.pick_taxpayer)
        return;
    context_.state.taxpayer_pick_mode = true;
    const std::optional<TaxpayerPick> pick = context_.openers.pick_taxpayer(this);
    if (!pick)
        return;
    // In the view state this changes only what the form shows; the registration type may be one that is
    // not in the drop-down's list.
    registration_combo_->setCurrentText(pick->registration_type);
    taxpayer_code_edit_->setText(pick->code);
    taxpayer_name_edit_->setText(pick->name);
    address_edit_->setText(pick->address);
}

void CertificateForm::clear_header()
{
    receipt_edit_->clear();
    tf01_combo_->setCurrentText(QString());
    registration_combo_->setCurrentText(QString());
    authority_edit_->clear();
    unit_edit_->clear();
    taxpayer_code_edit_->clear();
    address_edit_->clear();
    taxpayer_name_edit_->clear();
    issuer_edit_->clear();
    remark_edit_->clear();
    invoice_edit_->clear();
    set_void_mark(false);
}

void CertificateForm::load_certificate()
{
    const int voucher = context_.state.current_voucher_number;
    grid_->reset_item_rows(loaded_item_rows);
    const QVector<StoredCertificateLine> lines =
        attached_ ? read_certificate_lines(context_.shared_connection, voucher) : QVector<StoredCertificateLine>();
    // Every stored line gets a row of its own, so none is lost on display or on a later save.
    if (lines.size() > loaded_item_rows)
        grid_->reset_item_rows(int(lines.size()));

    voucher_edit_->setText(QString::number(voucher));
    if (lines.isEmpty()) {
        // No certificate: the header and the void mark are emptied; the dates stay as they were. The
        // rate is emptied without a rate change, so the item rows stay empty.
        clear_header();
        rate_edit_->clear();
        loaded_voucher_number_ = 0;
    } else {
        const StoredCertificateLine& first = lines.first();
        if (first.date.isValid())
            issue_date_edit_->setDate(first.date);
        receipt_edit_->setText(first.receipt_number);
        tf01_combo_->setCurrentText(first.tf_01);
        registration_combo_->setCurrentText(first.registration_type);
        authority_edit_->setText(first.collecting_authority);
        unit_edit_->setText(first.collecting_unit);
        taxpayer_code_edit_->setText(first.taxpayer_code);
        address_edit_->setText(first.taxpayer_address);
        taxpayer_name_edit_->setText(first.taxpayer_name);
        if (first.period_start.isValid())
            period_start_edit_->setDate(first.period_start);
        if (first.period_end.isValid())
            period_end_edit_->setDate(first.period_end);
        issuer_edit_->setText(first.issuer);
        remark_edit_->setText(first.remark);
        set_void_mark(first.state == void_mark_text);
        invoice_edit_->setText(first.invoice_number);
        set_conversion_rate(first.conversion_rate.isEmpty() ? QStringLiteral("1.03") : first.conversion_rate);
        loaded_voucher_number_ = voucher;
    }

    set_view_state();
    save_button_->setEnabled(!remark_edit_->text().endsWith(u'*'));

    ItemGrid grid = grid_->cells();
    for (int i = 0; i < lines.size(); ++i) {
        const StoredCertificateLine& line = lines.at(i);
        QStringList& cells = grid[first_item_row + i];
        cells[tax_type_column] = line.tax_type;
        cells[item_name_column] = line.item_name;
        if (!is_zero_amount(amount_cell_number(line.quantity)))
            cells[quantity_column] = line.quantity;
        const std::pair<int, const QString*> amounts[] = {{transaction_amount_column, &line.transaction_amount},
                                                           {taxable_amount_column, &line.taxable_amount},
                                                           {already_paid_column, &line.already_paid},
                                                           {amount_paid_column, &line.amount_paid}};
        for (const auto& [column, text] : amounts) {
            const double value = amount_cell_number(*text);
            if (!is_zero_amount(value))
                cells[column] = money_text(value);
        }
        if (!line.tax_rate.isEmpty())
            cells[tax_rate_column] = rate_text(amount_cell_number(line.tax_rate));
    }
    grid_->set_cells(grid);
    update_totals();
}

void CertificateForm::start_new_certificate()
{
    Database& database = context_.shared_connection;
    // 1. The next voucher number.
    // Without the connection nothing is stored that could be found; a failed read keeps the last value.
    if (!attached_)
        context_.state.max_voucher_number = 0;
    else if (const auto highest = read_max_voucher_number(database))
        context_.state.max_voucher_number = *highest;
    voucher_edit_->setText(QString::number(context_.state.max_voucher_number + 1));
    // 2, 3. The taxpayer, the invoice number and the issue date.
    taxpayer_code_edit_->clear();
    taxpayer_name_edit_->clear();
    address_edit_->clear();
    invoice_edit_->clear();
    issue_date_edit_->setDate(context_.services.clock->today());
    // 4. An empty grid with its header.
    grid_->setup_item_grid_header();
    update_totals();
    // 5. The first unused receipt form of the stock.
    context_.state.first_unused_receipt_number = attached_ ? read_first_unused_receipt(database) : QString();
    receipt_edit_->setText(context_.state.first_unused_receipt_number);
    // 6 to 11.
    set_void_mark(false);
    set_edit_state();
    tf01_combo_->setCurrentText(QString());
    registration_combo_->setCurrentText(QString());
    issuer_edit_->setText(context_.state.current_operator);
    enter_moves_focus_ = true;
    remark_edit_->clear();
    loaded_voucher_number_ = 0;
    // 12. The default scheme "1.16" and its item rows.
    apply_conversion_scheme(1);
    // 13, 14. The collecting unit and the collecting authority saved last.
    unit_edit_->setText(context_.state.unit_name);
    authority_edit_->setText(read_ini_item(context_.paths.program_ini_file(), collecting_authority_section,
                                           collecting_authority_key));
}

CertificateForm::~CertificateForm()
{
    context_.state.certificate_form_open = false;
}

void CertificateForm::open_collection_details()
{
    if (context_.state.collection_details_open) {
        context_.services.messages->show(this, QStringLiteral("征收明细窗口已经打开，请关闭本窗口后在其中查看！"));
        return;
    }
    if (context_.openers.collection_details)
        context_.openers.collection_details(this);
}

void CertificateForm::ask_exit()
{
    if (is_editing()) {
        const MessageAnswer answer = context_.services.messages->show(
            this, QStringLiteral("是否真的要退出开票窗口？"), MessageButtons::YesNo);
        if (answer != MessageAnswer::Yes)
            return;
    }
    close();
}

void CertificateForm::show_message(const CertificateMessage& message)
{
    context_.services.messages->show(this, message.text, MessageButtons::Ok, message.icon, message.title);
}

void CertificateForm::save()
{
    const SaveOutcome outcome =
        save_certificate(draft(), context_.shared_connection, context_.paths.program_ini_file());
    if (outcome.refusal) {
        show_message(outcome.refusal->message);
        if (outcome.refusal->focus_invoice_number)
            mark_invoice_number_missing();
        return;
    }
    // After a failure the certificate stays as entered, and 保存 stays enabled for another try.
    if (!outcome.store.stored) {
        show_message(outcome.store.failure);
        return;
    }
    // A new voucher is numbered above every stored one: the list reads on from its end instead of being
    // read again.
    if (outcome.store.new_voucher)
        voucher_list_model_->extend();
    show_last_certificate();
    if (outcome.store.new_voucher)
        save_button_->setEnabled(false);
    // The certificate is stored; only the collecting authority proposed for the next one is not.
    if (!outcome.authority_remembered)
        show_message(authority_not_remembered_message(context_.paths.program_ini_file()));
}

void CertificateForm::void_shown_certificate()
{
    const CertificateDraft shown = draft();
    // Without a receipt number there is nothing to ask about: the void refuses it at once.
    if (!normalized_number(shown.receipt_number).isEmpty()
        && context_.services.messages->show(this, void_question_text(shown.receipt_number), MessageButtons::YesNo)
               != MessageAnswer::Yes)
        return;
    const VoidResult result = void_certificate(shown, context_.state.current_operator, context_.shared_connection);
    show_message(result.message);
    if (result.voided)
        set_void_mark(true);
}

void CertificateForm::print()
{
    const PrintOutcome outcome = print_and_store_certificate(context_, this, draft());
    switch (outcome.stage) {
    case PrintOutcome::Stage::Refused:
        show_message(outcome.refusal->message);
        if (outcome.refusal->focus_invoice_number)
            mark_invoice_number_missing();
        return;
    case PrintOutcome::Stage::NoPositions:
        return;
    case PrintOutcome::Stage::PrintFailed:
        show_message(outcome.failure);
        return;
    case PrintOutcome::Stage::StoreFailed:
        // The paper is printed but nothing is stored: the certificate stays editable with 保存 enabled,
        // so 保存 stores it without a second print.
        show_message(outcome.store.failure);
        return;
    case PrintOutcome::Stage::Stored:
        if (outcome.store.new_voucher)
            voucher_list_model_->extend();
        show_last_certificate();
        lock_inputs();
        return;
    }
}

void CertificateForm::open_print_margins()
{
    PrintMarginWindow window(context_, this);
    window.exec();
}

void CertificateForm::set_void_mark(bool voided)
{
    void_label_->setText(voided ? void_mark_text : QString());
}

void CertificateForm::mark_invoice_number_missing()
{
    invoice_edit_->setFocus();
    set_background(invoice_edit_, missing_background);
}

bool CertificateForm::focus_control(const QString& object_name)
{
    QWidget* control = findChild<QWidget*>(object_name);
    if (!control)
        return false;
    control->setFocus();
    return true;
}

void CertificateForm::lock_inputs()
{
    set_view_state();
    save_button_->setEnabled(false);
}

void CertificateForm::apply_conversion_scheme(int index)
{
    if (index < 0 || index >= scheme_combo_->count())
        return;
    if (scheme_combo_->currentIndex() != index)
        scheme_combo_->setCurrentIndex(index);
    // 1. The rate of the scheme.
    set_conversion_rate(scheme_combo_->itemText(index));
    // 2 to 4. One item row per tax item of the scheme, at least seven.
    const QVector<SchemeTaxItem> items = attached_ ? read_scheme_tax_items(context_.shared_connection,
                                                                           QString::number(index))
                                                   : QVector<SchemeTaxItem>();
    grid_->reset_item_rows(qMax(scheme_item_rows, int(items.size())));
    ItemGrid grid = grid_->cells();
    for (int i = 0; i < items.size(); ++i) {
        QStringList& cells = grid[first_item_row + i];
        cells[tax_type_column] = items.at(i).tax_type_name;
        cells[item_name_column] = items.at(i).item_name;
        cells[tax_rate_column] = items.at(i).rate;
    }
    grid_->set_cells(grid);
    // 5.
    update_totals();
}

void CertificateForm::set_conversion_rate(const QString& rate)
{
    // Every setting of the rate recomputes the first item row and the totals.
    rate_edit_->setText(rate);
    grid_->apply_rate_change();
    update_totals();
}

void CertificateForm::update_totals()
{
    const double total = grid_total(grid_->cells());
    total_label_->setText(money_text(total));
    capital_label_->setText(capital_money_text(total));
}

void CertificateForm::add_opener_item(QMenu* menu, const QString& caption,
                                      const std::function<void(QWidget*)>& opener)
{
    QAction* action = menu->addAction(caption);
    action->setEnabled(bool(opener));
    connect(action, &QAction::triggered, this, [this, opener] {
        if (opener)
            opener(this);
    });
}

void CertificateForm::pick_tax_item()
{
    if (!context_.openers.pick_tax_item)
        return;
    const std::optional<TaxItemPick> pick = context_.openers.pick_tax_item(this);
    // The row is read after the picker closed; a pick lands only on an item row that still exists. These
    // are program writes: the row's amounts follow at its next edit.
    const int row = context_.state.tax_item_pick_row;
    if (pick && row >= first_item_row && row < grid_->rowCount()) {
        grid_->set_cell_text(row, tax_type_column, pick->tax_name);
        grid_->set_cell_text(row, item_name_column, pick->item_name);
        grid_->set_cell_text(row, tax_rate_column, pick->rate);
    }
    grid_->setFocus();
}

void CertificateForm::append_grid_row()
{
    if (!is_editing()) {
        context_.services.messages->show(this, QStringLiteral("该税票已保存，不能插入行！"));
        return;
    }
    grid_->append_item_row();
}

void CertificateForm::insert_grid_row()
{
    if (!is_editing()) {
        context_.services.messages->show(this, QStringLiteral("该税票已保存，不能插入行！"));
        return;
    }
    grid_->insert_item_row_at_cursor();
}

void CertificateForm::delete_grid_row()
{
    if (!is_editing()) {
        context_.services.messages->show(this, QStringLiteral("该税票已保存，不能删除行！"));
        return;
    }
    if (grid_->delete_cursor_row())
        update_totals();
}

void CertificateForm::set_inputs_enabled(bool enabled)
{
    const QList<QWidget*> inputs = {issue_date_edit_, receipt_edit_, registration_combo_, taxpayer_code_edit_,
                                    address_edit_, taxpayer_name_edit_, period_start_edit_, period_end_edit_,
                                    grid_, issuer_edit_, remark_edit_, tf01_combo_, authority_edit_,
                                    invoice_edit_};
    for (QWidget* input : inputs)
        input->setEnabled(enabled);
    const QList<QWidget*> coloured = {receipt_edit_, registration_combo_, taxpayer_code_edit_, address_edit_,
                                      taxpayer_name_edit_, issuer_edit_, remark_edit_, authority_edit_,
                                      invoice_edit_};
    for (QWidget* box : coloured)
        set_background(box, enabled ? edit_background : view_background);
}

void CertificateForm::set_view_state()
{
    set_inputs_enabled(false);
}

void CertificateForm::set_edit_state()
{
    set_inputs_enabled(true);
    save_button_->setEnabled(true);
}

bool CertificateForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && enter_moves_focus_) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    if (event->type() == QEvent::FocusOut && watched == invoice_edit_ && !invoice_edit_->text().isEmpty())
        set_background(invoice_edit_, edit_background);
    return QDialog::eventFilter(watched, event);
}

void CertificateForm::keyPressEvent(QKeyEvent* event)
{
    // Neither Enter nor Escape closes the form or presses a button: the form closes through 退出 (which
    // asks while a certificate is entered) or its close box only.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
