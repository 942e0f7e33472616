#include "maintenance/restore_dialog.h"

#include "app/app_context.h"
#include "maintenance/backup_restore.h"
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

RestoreDialog::RestoreDialog(AppContext& context, QWidget* parent) : QDialog(parent), context_(context)
{
    setWindowTitle(QStringLiteral("恢复数据"));
    setModal(true);

    auto* picture = new QLabel(this);
    picture->setPixmap(style()->standardIcon(QStyle::SP_BrowserReload).pixmap(64, 64));
    picture->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    auto* instruction = new QLabel(
        QStringLiteral("    请单击“浏览”按钮，选择一个以前备份的数据文件，然后单击“恢复”按钮开始进行恢复。"), this);
    instruction->setWordWrap(true);

    auto* group = new QGroupBox(this);
    archive_box_ = new QLineEdit(group);
    archive_box_->setObjectName(QStringLiteral("恢复到"));
    archive_box_->setAccessibleName(QStringLiteral("恢复到"));
    archive_box_->setMinimumWidth(260);
    auto* browse_button = caption_button(QStringLiteral("浏览"), group);
    auto* group_layout = new QHBoxLayout(group);
    group_layout->addWidget(new QLabel(QStringLiteral("恢复到："), group));
    group_layout->addWidget(archive_box_, 1);
    group_layout->addWidget(browse_button);

    auto* restore_button = caption_button(QStringLiteral("恢  复"), this);
    auto* close_button = caption_button(QStringLiteral("关 闭"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(restore_button);
    buttons->addWidget(close_button);

    auto* right = new QVBoxLayout;
    right->addWidget(instruction);
    right->addWidget(group);
    right->addStretch();
    right->addLayout(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(picture);
    layout->addLayout(right, 1);

    connect(browse_button, &QPushButton::clicked, this, &RestoreDialog::browse);
    connect(restore_button, &QPushButton::clicked, this, &RestoreDialog::start_restore);
    connect(close_button, &QPushButton::clicked, this, &RestoreDialog::leave);
}

void RestoreDialog::browse()
{
    if (busy_)
        return;
    // Any file may be chosen (no filter); a cancelled dialog leaves the box as it was.
    const QString file = context_.services.dialogs->open_file(this, QString());
    if (!file.isEmpty())
        archive_box_->setText(file);
}

void RestoreDialog::start_restore()
{
    if (busy_)
        return;
    MessageBoxService& messages = *context_.services.messages;
    const QString archive = archive_box_->text().trimmed();
    if (archive.isEmpty()) {
        messages.show(this, QStringLiteral("对不起，您还没有选择从哪个目录恢复！"), MessageButtons::Ok,
                      MessageIcon::Error, QStringLiteral("错误"));
        return;
    }
    busy_ = true;
    const bool ok = run_restore(context_, archive);
    busy_ = false;
    if (ok)
        restored_ = true;
    messages.show(this, ok ? QStringLiteral("恭喜您！数据已从指定文件中成功恢复。") : QStringLiteral("数据恢复失败！"));
}

void RestoreDialog::leave()
{
    if (!busy_)
        QDialog::reject();
}

void RestoreDialog::reject()
{
    // Esc and the close box end up here; they wait for a running restore like 关 闭 does.
    leave();
}
