/*
 * Fits the shared archive window to backups: the constructor supplies its texts, one override
 * picks a folder, the other packs into it.
 */
#include "maintenance/backup_dialog.h"

#include "core/app_context.h"
#include "maintenance/backup_restore.h"
#include "platform/file_dialogs.h"

// The texts fill Texts by position; swapped strings would still compile.
BackupDialog::BackupDialog(AppContext& context, QWidget* parent)
    : ArchiveDialog(context,
                    {QStringLiteral("备份数据"), QStyle::SP_DriveHDIcon,
                     QStringLiteral("    请单击“浏览”按钮，选择一个要将资料备份到的文件夹，然后单击“备份”按钮开始进行备份。"),
                     QStringLiteral("备份到"), QStringLiteral("备 份"),
                     QStringLiteral("对不起，您还没有选择要备份的目录！"),
                     QStringLiteral("数据已成功备份到您指定的文件夹！"), QStringLiteral("数据备份失败！")},
                    parent)
{
}

QString BackupDialog::ask_path()
{
    return context_.services.dialogs->choose_folder(this, QStringLiteral("请选择您要备份的目录"));
}

bool BackupDialog::run(const QString& target_folder)
{
    // No error pointer is passed, so a failure's reason is dropped and only false comes back.
    return run_backup(context_, target_folder);
}
