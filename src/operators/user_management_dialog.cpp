/*
 * Manages the operator accounts in a modal dialog with its own database connection. The input
 * boxes and the save button start disabled; the add button clears and enables them, and a
 * successful save disables them again. Saving validates the entries, looks for a duplicate name
 * and then inserts, while deleting works on the selected list entry after a confirmation. After a
 * successful save or a delete attempt the list is read again from the table, so it shows what is
 * stored.
 */
#include "operators/user_management_dialog.h"

#include "core/app_context.h"
#include "widgets/controls.h"
#include "widgets/gbk_length_validator.h"
#include "operators/operator_store.h"
#include "platform/message_box.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Adds the length limit to the shared helper of the same name. Only the order of the last two
// parameters tells the overloads apart: here the flag comes before the parent.
QLineEdit* named_edit(const QString& name, bool masked, QWidget* parent)
{
    // Passing the parent second selects the shared helper. With the flag second this function
    // would call itself without end.
    QLineEdit* edit = named_edit(name, parent, masked);
    limit_gbk_length(edit, UserManagementDialog::max_bytes);
    return edit;
}

} // namespace

UserManagementDialog::UserManagementDialog(AppContext& context, QWidget* parent)
    : QDialog(parent), context_(context)
{
    setWindowTitle(QStringLiteral("用户管理"));
    setModal(true);

    add_button_ = caption_button(QStringLiteral("添加"), this);
    delete_button_ = caption_button(QStringLiteral("删除"), this);
    operator_list_ = new QListWidget(this);
    operator_list_->setObjectName(QStringLiteral("列表框1"));
    operator_list_->setAccessibleName(QStringLiteral("列表框1"));

    auto* group = new QGroupBox(QStringLiteral("用户信息"), this);
    name_box_ = named_edit(QStringLiteral("编辑框1"), false, group);
    password_box_ = named_edit(QStringLiteral("编辑框2"), true, group);
    confirmation_box_ = named_edit(QStringLiteral("编辑框3"), true, group);
    save_button_ = caption_button(QStringLiteral("保存"), group);
    auto* form = new QFormLayout(group);
    form->addRow(QStringLiteral("用户名称"), name_box_);
    form->addRow(QStringLiteral("用户密码"), password_box_);
    form->addRow(QStringLiteral("确认密码"), confirmation_box_);
    form->addRow(save_button_);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add_button_);
    buttons->addWidget(delete_button_);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(operator_list_);
    layout->addWidget(group);

    connect(add_button_, &QPushButton::clicked, this, &UserManagementDialog::start_adding);
    connect(delete_button_, &QPushButton::clicked, this, &UserManagementDialog::delete_selected);
    connect(save_button_, &QPushButton::clicked, this, &UserManagementDialog::save);

    // The database must be open before the list can be filled from it.
    context_.open_window_database(database_);
    fill_operator_list();
    set_inputs_enabled(false);
}

// Clearing comes first, so a failed query leaves the list empty instead of showing outdated names.
// The refill also drops the current selection.
void UserManagementDialog::fill_operator_list()
{
    operator_list_->clear();
    if (const auto names = list_operator_names(database_))
        operator_list_->addItems(*names);
}

// Switches the three boxes and the save button together, so that saving is possible only while an
// entry is being typed.
void UserManagementDialog::set_inputs_enabled(bool enabled)
{
    name_box_->setEnabled(enabled);
    password_box_->setEnabled(enabled);
    confirmation_box_->setEnabled(enabled);
    save_button_->setEnabled(enabled);
}

// Pressing the button again during an entry discards what was typed and starts over.
void UserManagementDialog::start_adding()
{
    name_box_->clear();
    password_box_->clear();
    confirmation_box_->clear();
    set_inputs_enabled(true);
    name_box_->setFocus();
}

void UserManagementDialog::save()
{
    MessageBoxService& messages = *context_.services.messages;
    const QString name = name_box_->text();
    const QString password = password_box_->text();
    // One message covers an empty name, an empty password and a mismatch such as "abc" against
    // "abd". An empty confirmation needs no test of its own, since it cannot equal a non-empty
    // password.
    if (name.isEmpty() || password.isEmpty() || password != confirmation_box_->text()) {
        messages.show(this, QStringLiteral("请正确填写内容！"), MessageButtons::Ok, MessageIcon::Information,
                      QStringLiteral("提示信息"));
        return;
    }
    // Three outcomes are possible: true stops with the duplicate message, false goes on to the
    // insert, and no value means the query failed.
    const std::optional<bool> exists = operator_exists(database_, name);
    // A failed query counts as false here only to get past this branch; the next condition catches
    // it and reports that adding failed.
    if (exists.value_or(false)) {
        messages.show(this, QStringLiteral("该用户名已经存在"), MessageButtons::Ok, MessageIcon::Warning,
                      QStringLiteral("提示信息"));
        // The name stays in its box so that it can be altered, but both passwords must be typed
        // again.
        password_box_->clear();
        confirmation_box_->clear();
        return;
    }
    // A name that cannot be checked is not added: it might be a duplicate.
    if (!exists || !add_operator(database_, name, password)) {
        messages.show(this, QStringLiteral("添加失败"), MessageButtons::Ok, MessageIcon::Information,
                      QStringLiteral("失败"));
        // The inputs stay filled and enabled, so the save can be repeated.
        return;
    }
    messages.show(this, QStringLiteral("添加成功"), MessageButtons::Ok, MessageIcon::Information,
                  QStringLiteral("成功"));
    fill_operator_list();
    name_box_->clear();
    password_box_->clear();
    confirmation_box_->clear();
    set_inputs_enabled(false);
}

void UserManagementDialog::delete_selected()
{
    MessageBoxService& messages = *context_.services.messages;
    const QListWidgetItem* item = operator_list_->currentItem();
    // In a Qt list the current item can exist without being selected, so both are checked before
    // anything is deleted.
    if (!item || !item->isSelected()) {
        messages.show(this, QStringLiteral("请选择要删除的用户！"), MessageButtons::Ok, MessageIcon::Information,
                      QStringLiteral("提示信息"));
        return;
    }
    // The name is copied out because refilling the list destroys the item.
    const QString name = item->text();
    // The protected account is turned away before the confirmation is asked. This is the check
    // that protects it, as delete_operator deletes whatever name it is given.
    if (name == protected_operator_name) {
        messages.show(this, QStringLiteral("系统管理员不能被删除!"));
        return;
    }
    if (messages.show(this, QStringLiteral(" 确认要删除该用户吗？"), MessageButtons::OkCancel,
                      MessageIcon::Information, QStringLiteral("提示信息"))
        != MessageAnswer::Ok)
        return;
    // A failing delete is silent: the refreshed list shows whether the operator is gone.
    delete_operator(database_, name);
    fill_operator_list();
}
