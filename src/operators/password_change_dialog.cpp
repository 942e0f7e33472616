/*
 * Lets the logged-in operator replace his password through a modal dialog with its own database
 * connection. The constructor builds the form, wires the two buttons and opens the database. A
 * change passes through checks in a fixed order: no empty box, correct old password, matching new
 * entries, then the write. Each failed check shows a message and leaves the dialog open for
 * another try. Success and leaving both close the database before the dialog ends.
 */
#include "operators/password_change_dialog.h"

#include "core/app_context.h"
#include "widgets/controls.h"
#include "widgets/gbk_length_validator.h"
#include "operators/operator_store.h"
#include "store/password.h"
#include "platform/message_box.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The boxes have no names of their own; their captions name them.
QLineEdit* password_edit(const QString& caption, QWidget* parent)
{
    // The last argument masks the typed text.
    QLineEdit* edit = named_edit(caption, parent, true);
    // The limit counts GBK bytes: 20 bytes hold 20 ASCII characters or 10 Chinese ones.
    limit_gbk_length(edit, PasswordChangeDialog::max_bytes);
    return edit;
}

} // namespace

// The operator's name is copied here, so the label and both database calls keep to the same
// operator while the dialog is open.
PasswordChangeDialog::PasswordChangeDialog(AppContext& context, QWidget* parent)
    : QDialog(parent), context_(context), operator_name_(context.state.current_operator)
{
    setWindowTitle(QStringLiteral("修改密码"));
    setModal(true);

    auto* group = new QGroupBox(QStringLiteral("修改密码"), this);
    operator_label_ = new QLabel(operator_name_, group);
    operator_label_->setObjectName(QStringLiteral("用户名称"));
    old_password_box_ = password_edit(QStringLiteral("原始密码："), group);
    new_password_box_ = password_edit(QStringLiteral("新 密 码："), group);
    confirmation_box_ = password_edit(QStringLiteral("确认密码："), group);
    auto* form = new QFormLayout(group);
    form->addRow(QStringLiteral("用户名称："), operator_label_);
    form->addRow(QStringLiteral("原始密码："), old_password_box_);
    form->addRow(QStringLiteral("新 密 码："), new_password_box_);
    form->addRow(QStringLiteral("确认密码："), confirmation_box_);

    auto* change_button = caption_button(QStringLiteral("修改"), this);
    auto* leave_button = caption_button(QStringLiteral("退出"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(change_button);
    buttons->addWidget(leave_button);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);

    connect(change_button, &QPushButton::clicked, this, &PasswordChangeDialog::change);
    connect(leave_button, &QPushButton::clicked, this, &PasswordChangeDialog::leave);

    context_.open_window_database(database_);
}

void PasswordChangeDialog::change()
{
    MessageBoxService& messages = *context_.services.messages;
    // The result is not used until the empty-box check has passed, so a failed lookup is reported
    // below as a wrong old password.
    const std::optional<QString> stored = find_operator_password(database_, operator_name_);
    if (old_password_box_->text().isEmpty() || new_password_box_->text().isEmpty()
        || confirmation_box_->text().isEmpty()) {
        messages.show(this, QStringLiteral("对不起，密码不能为空！"), MessageButtons::Ok, MessageIcon::None,
                      QStringLiteral("提示信息"));
        old_password_box_->setFocus();
        return;
    }
    // A missing operator, a failed query and a wrong password all end here with the same message.
    // Testing stored first keeps the dereference valid.
    if (!stored || !password_matches(old_password_box_->text(), *stored)) {
        messages.show(this, QStringLiteral("原始密码不正确,不能修改!"), MessageButtons::Ok, MessageIcon::None,
                      QStringLiteral("提示信息"));
        old_password_box_->clear();
        old_password_box_->setFocus();
        return;
    }
    // The texts are compared exactly as typed, before any hashing. All three boxes keep their
    // contents after a mismatch.
    if (new_password_box_->text() != confirmation_box_->text()) {
        messages.show(this, QStringLiteral("两次输入新密码不一致,请重新输入!"));
        return;
    }
    // This also fails when the operator's row has been deleted in the meantime, because at least
    // one row must change.
    if (!update_operator_password(database_, operator_name_, new_password_box_->text())) {
        messages.show(this, QStringLiteral("密码修改失败,请重试!"));
        return;
    }
    messages.show(this, QStringLiteral("密码修改成功,请牢记你的新密码!"));
    database_.close();
    accept();
}

void PasswordChangeDialog::leave()
{
    database_.close();
    reject();
}
