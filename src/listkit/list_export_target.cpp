/*
 * Settles which file a workbook export may write and shows the messages when it cannot.
 * ask_workbook_target yields a completed path, which confirm_workbook_target then accepts or
 * refuses. Callers test for an empty path in between, because the second step would report it as a
 * failed write.
 */
#include "listkit/list_export_target.h"

#include "core/app_context.h"
#include "platform/file_dialogs.h"
#include "platform/message_box.h"

#include <QFileInfo>

namespace {

// A path whose last part is no file name: empty, ending in "/", or "." and "..".
bool names_no_file(const QString& path)
{
    // fileName is the part after the last "/", so "dir/" gives an empty name.
    const QString name = QFileInfo(path).fileName();
    return name.isEmpty() || name == QStringLiteral(".") || name == QStringLiteral("..");
}

} // namespace

QString with_workbook_extension(const QString& path)
{
    // Leaving an empty path alone keeps a cancelled dialog recognisable; it would otherwise become
    // ".xlsx".
    if (names_no_file(path) || path.endsWith(workbook_extension, Qt::CaseInsensitive))
        return path;
    return path + workbook_extension;
}

QString ask_workbook_target(AppContext& context, QWidget* parent, const QString& caption, const QString& filter)
{
    if (!context.services.dialogs)
        return QString();
    return with_workbook_extension(context.services.dialogs->save_file_unconfirmed(parent, caption, filter));
}

bool confirm_workbook_target(AppContext& context, QWidget* parent, const QString& target)
{
    // Tested before the existence check, since a folder exists too and would otherwise lead to the
    // replace question.
    if (names_no_file(target) || QFileInfo(target).isDir()) {
        show_write_failed(context, parent, target);
        return false;
    }
    if (!QFileInfo::exists(target))
        return true;
    // Any answer other than Yes, however the box was closed, keeps the existing file.
    return context.services.messages->show(parent, target + export_replace_question, MessageButtons::YesNo,
                                           MessageIcon::Question, QStringLiteral("提示"))
           == MessageAnswer::Yes;
}

void show_cannot_start(AppContext& context, QWidget* parent)
{
    context.services.messages->show(parent, export_cannot_start_text, MessageButtons::Ok, MessageIcon::Error,
                                    QStringLiteral("错误"));
}

void show_write_failed(AppContext& context, QWidget* parent, const QString& target)
{
    context.services.messages->show(parent, export_write_failed_text + target, MessageButtons::Ok,
                                    MessageIcon::Error, QStringLiteral("错误"));
}
