#include "receipts/receipt_stock_dialog.h"

#include "core/app_context.h"
#include "platform/clock.h"
#include "widgets/receipt_controls.h"
#include "receipts/receipt_range.h"
#include "receipts/receipt_stock_store.h"
#include "store/database.h"
#include "widgets/controls.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

namespace texts {
const QString caption = QStringLiteral("通用完税证票据领用登记");
const QString read_failed = QStringLiteral("查询票证失败！");
const QString add_incomplete = QStringLiteral("添加数据输入不完整，请核对！");
const QString edit_incomplete = QStringLiteral("要修改的数据输入不完整！");
// The limits in this text repeat max_receipt_number_digits and max_receipt_range_forms and have to
// be changed together with them.
const QString range_refused = QStringLiteral(
    "税票起始号和终止号必须是1至18位数字，终止号不能小于起始号，且一次不超过100000份！");
const QString look_up_failed = QStringLiteral("是否存在相同税票号查询失败！");
// This text and the next are appended directly to a form number, so they begin in the middle of a
// sentence.
const QString number_exists = QStringLiteral("号税票已经存在，不能再登记，请检查！");
const QString number_taken = QStringLiteral("号税票已经存在，不能修改为该号码，请检查！");
const QString insert_failed = QStringLiteral("添加失败");
const QString return_failed = QStringLiteral("发票退回登记失败");
const QString edit_saved = QStringLiteral("修改成功！");
const QString edit_failed = QStringLiteral("修改失败！");
const QString error_title = QStringLiteral("错误");
const QString failure_title = QStringLiteral("失败");
} // namespace texts

const int label_x = 16;
const int box_x = 96;
const int box_width = 150;
const int row_height = 30;

QLabel* add_label(QWidget* parent, const QString& text, int x, int y, int width = 78)
{
    return receipt_label(parent, text, x, y, width);
}

QDateEdit* add_date(QWidget* parent, const QString& name, int x, int y, int width)
{
    QDateEdit* date = receipt_date_box(name, parent);
    date->setGeometry(x, y, width, 21);
    return date;
}

QLineEdit* add_edit(QWidget* parent, const QString& name, int x, int y, int width)
{
    QLineEdit* edit = named_edit(name, parent);
    edit->setGeometry(x, y, width, 21);
    return edit;
}

} // namespace

// The mode is taken from the shared state here, so the caller must set dialog_add_mode before it
// creates the dialog. `edited_row` matters only when that flag is off.
ReceiptStockDialog::ReceiptStockDialog(AppContext& context, QWidget* parent, const ReceiptListRow& edited_row,
                                       std::function<void()> reload_summary)
    : QDialog(parent),
      context_(context),
      add_mode_(context.state.dialog_add_mode),
      edited_row_(edited_row),
      reload_summary_(std::move(reload_summary))
{
    setWindowTitle(texts::caption);
    setFixedSize(397, 280);
    // The controls must exist before the defaults below are set and before fill_from_row() writes
    // to them.
    build();

    // Both dates start at today; an edit then takes the row's dates.
    const QDate today = context_.services.clock->today();
    bought_date_->setDate(today);
    return_date_->setDate(today);
    state_->setCurrentText(receipt_states::unused);
    if (!add_mode_)
        fill_from_row(edited_row_);
    // Called directly because choosing the state that is already selected emits no signal; without
    // this call the frame would stay visible in a new registration.
    update_return_frame();
    bought_date_->setFocus();
}

// Rows are placed from the top at a distance of 30 pixels: the date at 14, the start number at
// 104, the state at 164 and the record number at 224. The order of creation is also the tab order
// that Enter follows, so moving a block changes both.
void ReceiptStockDialog::build()
{
    int y = 14;
    add_label(this, QStringLiteral("领购日期:"), label_x, y);
    bought_date_ = add_date(this, QStringLiteral("记账日期框"), box_x, y, box_width);
    y += row_height;
    add_label(this, QStringLiteral("税票类别:"), label_x, y);
    category_ = add_edit(this, QStringLiteral("发票类别框"), box_x, y, box_width);
    y += row_height;
    add_label(this, QStringLiteral("类别名称:"), label_x, y);
    category_name_ = add_edit(this, QStringLiteral("类别名称框"), box_x, y, box_width);
    y += row_height;
    add_label(this, QStringLiteral("税票起始号:"), label_x, y);
    start_ = add_edit(this, QStringLiteral("发票起始号框"), box_x, y, box_width);
    y += row_height;
    add_label(this, QStringLiteral("税票终止号:"), label_x, y);
    end_ = add_edit(this, QStringLiteral("发票终止号框"), box_x, y, box_width);
    y += row_height;
    add_label(this, QStringLiteral("税票状态:"), label_x, y);
    state_ = new QComboBox(this);
    state_->setObjectName(QStringLiteral("组合框1"));
    state_->setAccessibleName(QStringLiteral("组合框1"));
    state_->addItems({receipt_states::unused, receipt_states::returned});
    state_->setGeometry(box_x, y, box_width, 21);
    y += row_height;
    add_label(this, QStringLiteral("说  明:"), label_x, y);
    remark_ = add_edit(this, QStringLiteral("说明框"), box_x, y, 280);
    y += row_height;
    add_label(this, QStringLiteral("记录号ID："), label_x, y);
    record_id_ = add_edit(this, QStringLiteral("记录号框"), box_x, y, 80);
    // Shows the id of the edited row and is read back by save_edit() to name the record, so the
    // operator must not be able to change it. It stays empty when registering.
    record_id_->setReadOnly(true);

    // The return date sits in a frame of its own, shown only while the state reads "退回".
    return_frame_ = new QFrame(this);
    return_frame_->setObjectName(QStringLiteral("退回日期框架"));
    return_frame_->setFrameShape(QFrame::StyledPanel);
    // Fits beside the end number and the state: the boxes end at x = 96 + 150 = 246, and the
    // frame's lower edge at 134 + 56 = 190 stays above the wide remark box at 194.
    return_frame_->setGeometry(256, 134, 128, 56);
    add_label(return_frame_, QStringLiteral("退回日期:"), 6, 4, 110);
    return_date_ = add_date(return_frame_, QStringLiteral("退回日期框"), 6, 28, 114);

    save_button_ = caption_button(QStringLiteral("保 存"), this);
    save_button_->setGeometry(270, 14, 100, 28);
    cancel_button_ = caption_button(QStringLiteral("取 消"), this);
    cancel_button_->setGeometry(270, 54, 100, 28);

    connect(save_button_, &QPushButton::clicked, this, &ReceiptStockDialog::save);
    connect(cancel_button_, &QPushButton::clicked, this, &QDialog::reject);
    // A single form needs only its start number.
    connect(start_, &QLineEdit::textChanged, end_, &QLineEdit::setText);
    connect(state_, &QComboBox::currentTextChanged, this, &ReceiptStockDialog::update_return_frame);

    // Enter moves the focus to the next field.
    for (QWidget* input : QList<QWidget*>{bought_date_, category_, category_name_, start_, end_, state_, return_date_,
                                          remark_, record_id_})
        input->installEventFilter(this);
}

void ReceiptStockDialog::fill_from_row(const ReceiptListRow& row)
{
    using namespace receipt_columns;
    // An empty or malformed text gives an invalid date, and the box then keeps the default set by
    // the constructor. This is why the defaults have to come first.
    const QDate bought = QDate::fromString(row.value(bought_date), QStringLiteral("yyyy-MM-dd"));
    if (bought.isValid())
        bought_date_->setDate(bought);
    category_->setText(row.value(category));
    category_name_->setText(row.value(category_name));
    start_->setText(row.value(number));
    // The start box copies its text here on every change, so the end has to be set after the start
    // whenever the two differ.
    end_->setText(row.value(number));
    // A used or voided form keeps its state unless the operator picks another.
    const QString state = row.value(receipt_columns::state);
    // The list offers only the unused and returned states, and selecting a text it lacks would
    // have no effect. Adding the row's own state first lets an edit save it unchanged.
    if (state_->findText(state) < 0)
        state_->addItem(state);
    state_->setCurrentIndex(state_->findText(state));
    // A form without a date of use or return shows today's date.
    const QDate used = QDate::fromString(row.value(used_date), QStringLiteral("yyyy-MM-dd"));
    if (used.isValid())
        return_date_->setDate(used);
    remark_->setText(row.value(receipt_columns::remark));
    record_id_->setText(row.value(id));
}

// Hiding the frame does not clear the date in it; save_edit() still reads that date whatever the
// state is.
void ReceiptStockDialog::update_return_frame()
{
    return_frame_->setVisible(state_->currentText() == receipt_states::returned);
}

// Handles only the input fields that build() registered, so Enter on a focused button keeps its
// usual effect.
bool ReceiptStockDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Key_Return is the main key and Key_Enter the one on the numeric keypad.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            focusNextChild();
            // Consuming the key keeps it from the dialog, which would otherwise answer Enter by
            // clicking its default button.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ReceiptStockDialog::show_message(const QString& text, MessageIcon icon, const QString& title)
{
    context_.services.messages->show(this, text, MessageButtons::Ok, icon, title);
}

// Only an explicit Yes counts as consent; any other answer cancels the action.
bool ReceiptStockDialog::confirm(const QString& question)
{
    return context_.services.messages->show(this, question, MessageButtons::YesNo) == MessageAnswer::Yes;
}

// The selected state is looked at before the mode, so choosing the returned state leads to
// return_range() in edit mode as well. That path works on the range of numbers and not on the
// record id.
void ReceiptStockDialog::save()
{
    // The question shows the numbers exactly as typed; they are checked only after the operator
    // agrees.
    const QString range = start_->text() + QStringLiteral("-") + end_->text();
    if (state_->currentText() == receipt_states::returned) {
        if (confirm(QStringLiteral("正准备退回从 ") + range + QStringLiteral(" 号税票，您确定要退回吗？")))
            return_range();
        // Reached after a No as well, so a declined return does not go on to the registration
        // question.
        return;
    }
    if (!confirm(QStringLiteral("正准备登记领用从 ") + range + QStringLiteral(" 号税票，您确定要登记吗？")))
        return;

    // Opened only after consent and closed when save() ends; register_range() and save_edit()
    // borrow it, while return_range() opens its own.
    Database database;
    if (!context_.open_window_database(database)) {
        show_message(texts::read_failed);
        return;
    }
    // The stock is read once before anything is written; a failed read is reported and the save goes on.
    if (!probe_receipt_stock(database))
        show_message(texts::read_failed);
    // After a registration attempt the focus goes back to the first field for the next range. An
    // edit needs no such step, since save_edit() closes the dialog on success.
    if (add_mode_) {
        register_range(database);
        bought_date_->setFocus();
    } else {
        save_edit(database);
    }
}

void ReceiptStockDialog::register_range(Database& database)
{
    if (!receipt_input_complete(category_->text(), start_->text(), end_->text())) {
        show_message(texts::add_incomplete);
        return;
    }
    const std::optional<QStringList> numbers = receipt_range_numbers(start_->text(), end_->text());
    if (!numbers) {
        show_message(texts::range_refused, MessageIcon::Error, texts::error_title);
        return;
    }
    const ReceiptFormValues values{bought_date_->date(), category_->text().trimmed(), category_name_->text().trimmed(),
                                   state_->currentText(), remark_->text()};
    const RegistrationOutcome outcome = register_receipt_forms(database, *numbers, values);
    for (int i = 0; i < outcome.skipped.size(); ++i)
        show_message(texts::look_up_failed);
    switch (outcome.end) {
    case RegistrationOutcome::End::NumberExists:
        show_message(outcome.existing_number + texts::number_exists, MessageIcon::None, texts::error_title);
        return;
    case RegistrationOutcome::End::InsertFailed:
        // The forms before the failed one stay registered; the operator learns how many.
        show_message(texts::insert_failed + QStringLiteral("\r\n已添加 %1 份").arg(outcome.inserted),
                     MessageIcon::Information, texts::failure_title);
        return;
    case RegistrationOutcome::End::Completed:
        break;
    }
    show_message(QStringLiteral("您已成功添加了 %1 份票据\r\n票据号从：").arg(outcome.inserted) + start_->text()
                 + QStringLiteral(" 到 ") + end_->text());
    start_->clear();
    end_->clear();
}

// Changes a single record: of the two number boxes only the start is written as the form's number.
// The dialog stays open on every outcome except Saved.
void ReceiptStockDialog::save_edit(Database& database)
{
    if (!receipt_input_complete(category_->text(), start_->text(), end_->text())) {
        show_message(texts::edit_incomplete, MessageIcon::Error, texts::error_title);
        return;
    }
    const QString state = state_->currentText();
    // The initialisers follow the field order of ReceiptFormEdit. The date of use is worked out
    // from the row's stored date, the new state and the return date box together, since that box
    // shows today when the row had no date.
    const ReceiptFormEdit edit{
        record_id_->text(),
        bought_date_->date(),
        category_->text().trimmed(),
        category_name_->text().trimmed(),
        start_->text().trimmed(),
        state,
        edited_used_date(edited_row_.value(receipt_columns::used_date), state, return_date_->date()),
        remark_->text(),
    };
    switch (update_receipt_form(database, edit)) {
    case EditOutcome::Saved:
        show_message(texts::edit_saved, MessageIcon::Information);
        // The callback is optional. It runs before accept(), so the summary is already up to date
        // when the dialog closes.
        if (reload_summary_)
            reload_summary_();
        accept();
        return;
    case EditOutcome::NumberTaken:
        show_message(edit.number + texts::number_taken, MessageIcon::None, texts::error_title);
        return;
    case EditOutcome::Failed:
        show_message(texts::edit_failed, MessageIcon::Error);
        return;
    }
}

// Category and name are not needed for a return, so the completeness check of the other paths is
// absent. Empty numbers are still refused, because receipt_range_numbers() gives no value for
// them.
void ReceiptStockDialog::return_range()
{
    Database database;
    if (!context_.open_window_database(database)) {
        show_message(texts::return_failed, MessageIcon::Information, texts::failure_title);
        return;
    }
    const std::optional<QStringList> numbers = receipt_range_numbers(start_->text(), end_->text());
    if (!numbers) {
        show_message(texts::range_refused, MessageIcon::Error, texts::error_title);
        return;
    }
    const ReturnOutcome outcome = return_receipt_forms(database, *numbers, return_date_->date(), remark_->text());
    // The boxes keep their numbers after a failure, so the same range can be tried again.
    if (outcome.failed) {
        show_message(texts::return_failed, MessageIcon::Information, texts::failure_title);
        return;
    }
    show_message(QStringLiteral("您已成功登记了 %1 份退回的票据\r\n票据号从：").arg(outcome.returned) + start_->text()
                 + QStringLiteral(" 到 ") + end_->text());
    // The dialog stays open, and the cleared boxes and the focus on the start number prepare it
    // for the next range.
    start_->clear();
    end_->clear();
    start_->setFocus();
}
