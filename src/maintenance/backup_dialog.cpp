#include "maintenance/backup_dialog.h"

#include "app/app_context.h"
#include "maintenance/backup_restore.h"
#include "platform/clock.h"
#include "platform/file_dialogs.h"
#include "platform/message_box.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

QPushButton* caption_button(const QString& caption, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(caption);
    button->setAutoDefault(false);
    return button;
}

} // namespace

BackupDialog::BackupDialog(AppContext& context, QWidget* parent) : QDialog(parent), context_(context)
{
    setWindowTitle(QStringLiteral("备份数据"));
    setModal(true);

    auto* picture = new QLabel(this);
    picture->setPixmap(style()->standardIcon(QStyle::SP_DriveHDIcon).pixmap(64, 64));
    picture->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    auto* instruction = new QLabel(
        QStringLiteral("    请单击“浏览”按钮，选择一个要将资料备份到的文件夹，然后单击“备份”按钮开始进行备份。"), this);
    instruction->setWordWrap(true);

    auto* group = new QGroupBox(this);
    folder_box_ = new QLineEdit(group);
    folder_box_->setObjectName(QStringLiteral("备份到"));
    folder_box_->setAccessibleName(QStringLiteral("备份到"));
    folder_box_->setMinimumWidth(260);
    auto* browse_button = caption_button(QStringLiteral("浏览"), group);
    auto* group_layout = new QHBoxLayout(group);
    group_layout->addWidget(new QLabel(QStringLiteral("备份到："), group));
    group_layout->addWidget(folder_box_, 1);
    group_layout->addWidget(browse_button);

    auto* backup_button = caption_button(QStringLiteral("备 份"), this);
    auto* close_button = caption_button(QStringLiteral("关 闭"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(backup_button);
    buttons->addWidget(close_button);

    auto* right = new QVBoxLayout;
    right->addWidget(instruction);
    right->addWidget(group);
    right->addStretch();
    right->addLayout(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(picture);
    layout->addLayout(right, 1);

    connect(browse_button, &QPushButton::clicked, this, &BackupDialog::browse);
    connect(backup_button, &QPushButton::clicked, this, &BackupDialog::start_backup);
    connect(close_button, &QPushButton::clicked, this, &BackupDialog::leave);
}

void BackupDialog::browse()
{
    if (busy_)
        return;
    // A cancelled browser leaves the box as it was.
    const QString folder = context_.services.dialogs->choose_folder(this, QStringLiteral("请选择您要备份的目录"));
    if (!folder.isEmpty())
        folder_box_->setText(folder);
}

void BackupDialog::start_backup()
{
    if (busy_)
        return;
    MessageBoxService& messages = *context_.services.messages;
    const QString target = folder_box_->text().trimmed();
    if (target.isEmpty()) {
        messages.show(this, QStringLiteral("对不起，您还没有选择要备份的目录！"), MessageButtons::Ok, MessageIcon::Error,
                      QStringLiteral("错误"));
        return;
    }
    busy_ = true;
    const bool ok = run_backup(context_.paths.data_folder(), target, context_.state.unit_name,
                               context_.services.clock->today());
    busy_ = false;
    messages.show(this, ok ? QStringLiteral("数据已成功备份到您指定的文件夹！") : QStringLiteral("数据备份失败！"));
}

void BackupDialog::leave()
{
    if (!busy_)
        QDialog::reject();
}

void BackupDialog::reject()
{
    // Esc and the close box end up here; they wait for a running backup like 关 闭 does.
    leave();
}
