/*
 * Fills the shared archive frame with the restore's wording, passes the chosen archive to
 * run_restore and remembers a success.
 */
#include "maintenance/restore_dialog.h"

#include "core/app_context.h"
#include "maintenance/backup_restore.h"
#include "platform/file_dialogs.h"

RestoreDialog::RestoreDialog(AppContext& context, QWidget* parent)
    : ArchiveDialog(context,
                    {QStringLiteral("恢复数据"), QStyle::SP_BrowserReload,
                     QStringLiteral("    请单击“浏览”按钮，选择一个以前备份的数据文件，然后单击“恢复”按钮开始进行恢复。"),
                     QStringLiteral("恢复到"), QStringLiteral("恢  复"),
                     QStringLiteral("对不起，您还没有选择从哪个目录恢复！"),
                     QStringLiteral("恭喜您！数据已从指定文件中成功恢复。"), QStringLiteral("数据恢复失败！")},
                    parent)
{
}

QString RestoreDialog::ask_path()
{
    // Any file may be chosen: the dialog has no filter.
    return context_.services.dialogs->open_file(this, QString());
}

bool RestoreDialog::run(const QString& archive_file)
{
    if (!run_restore(context_, archive_file))
        return false;
    // Set once and never cleared, so a later failed attempt in the same dialog does not hide an
    // earlier success. The dialog itself closes through reject() either way, so its result code
    // cannot tell.
    restored_ = true;
    return true;
}
