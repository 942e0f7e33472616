/*
 * Shows the unit's name for editing and saves it together with the row's other values. The
 * constructor opens the dialog's handle, runs the column upgrade on a second one and only then
 * reads the row into unit_. unit() lays the edited name over unit_, and save() checks that result,
 * writes it and reloads the unit's details. A refused check or a failed write leaves the dialog
 * open with the text as typed.
 */
#include "reference/collecting_unit_dialog.h"

#include "core/app_context.h"
#include "platform/message_box.h"
#include "reference/unit_info.h"
#include "store/database.h"
#include "widgets/controls.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CollectingUnitDialog::CollectingUnitDialog(AppContext& context, CollectingUnitLauncher* launcher, QWidget* parent)
    : QDialog(parent), context_(context), launcher_(launcher)
{
    setObjectName(QStringLiteral("CollectingUnitDialog"));
    setWindowTitle(QStringLiteral("单位信息设置"));
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    auto* name_row = new QHBoxLayout;
    name_row->addWidget(new QLabel(QStringLiteral("代 征 单 位 :"), this));
    name_edit_ = named_edit(QStringLiteral("单位名称框"), this);
    name_edit_->setMinimumWidth(260);
    name_row->addWidget(name_edit_, 1);
    layout->addLayout(name_row);

    auto* actions = new QGroupBox(QStringLiteral("操作"), this);
    actions->setObjectName(QStringLiteral("操作"));
    auto* buttons = new QHBoxLayout(actions);
    save_button_ = caption_button(QStringLiteral("保存"), actions);
    close_button_ = caption_button(QStringLiteral("关闭"), actions);
    buttons->addStretch(1);
    buttons->addWidget(save_button_);
    buttons->addWidget(close_button_);
    layout->addWidget(actions);
    connect(save_button_, &QPushButton::clicked, this, &CollectingUnitDialog::save);
    connect(close_button_, &QPushButton::clicked, this, &QDialog::reject);

    // The window's own handle lives as long as the dialog; a failed open shows through the failing query.
    database_ = std::make_unique<Database>();
    context_.open_window_database(*database_);

    // The column upgrade runs on a connection of its own, closed again at once.
    {
        Database upgrade_connection;
        context_.open_window_database(upgrade_connection);
        const AuthorityColumnUpgrade upgrade = upgrade_unit_info_table(upgrade_connection);
        // The message is empty when the column was there already, so an ordinary opening shows no
        // box.
        if (const QString message = upgrade_message(upgrade); !message.isEmpty())
            context_.services.messages->show(this, message);
        // After a failed upgrade the column may be missing, and an UPDATE that names a missing
        // column fails as a whole. save() passes this flag on so that the other nine values can
        // still be written.
        has_authority_column_ = upgrade != AuthorityColumnUpgrade::Failed;
    }

    // A missing row is no failure here: every value then reads as "". In that case, as after a
    // failed query, the phones in unit_ stay empty, so save() refuses with the message about
    // incomplete input.
    if (const std::optional<CollectingUnit> unit = read_collecting_unit(*database_)) {
        unit_ = *unit;
        name_edit_->setText(unit_.name);
    } else {
        context_.services.messages->show(this, QStringLiteral("查询单位信息数据库失败！"));
    }
}

// Defined here because the header only declares Database, and the unique_ptr needs the complete
// type to delete it.
CollectingUnitDialog::~CollectingUnitDialog() = default;

// Works on a copy, so typing a name does not touch unit_ until a save has succeeded.
CollectingUnit CollectingUnitDialog::unit() const
{
    CollectingUnit unit = unit_;
    unit.name = name_edit_->text();
    return unit;
}

void CollectingUnitDialog::save()
{
    MessageBoxService& messages = *context_.services.messages;
    // Taken once, so the values checked are the same ones that are written and kept.
    const CollectingUnit values = unit();
    if (const QString refusal = collecting_unit_check_message(values); !refusal.isEmpty()) {
        messages.show(this, refusal);
        return;
    }
    if (!write_collecting_unit(*database_, values, has_authority_column_)) {
        messages.show(this, QStringLiteral("单位信息设置失败！"), MessageButtons::Ok, MessageIcon::None,
                      QStringLiteral("提示信息"));
        return;
    }
    // Set only after the write succeeded, so unit_ keeps matching what was last read or stored.
    unit_ = values;
    // Still incomplete (a name shorter than 4 bytes): load_unit_info says so and, as this dialog is the
    // one it asks for, the dialog stays open.
    if (load_unit_info(context_, this, launcher_))
        accept();
}
