/*
 * Provides the details workbook template and writes the listed rows into a copy of it. The window
 * prepares the template when it opens and loads it at each export, then passes the loaded workbook
 * and the rows on for the choice of target, the saving and the offer to open the result.
 */
#include "collection/details_export.h"

#include "collection/details_template.h"
#include "core/app_context.h"
#include "listkit/list_export_target.h"
#include "platform/file_dialogs.h"
#include "platform/message_box.h"
#include "platform/shell.h"
#include "platform/xlsx_template.h"

#include <QFileInfo>
#include <QTemporaryDir>

void prepare_details_template(const QString& template_path)
{
    // An existing template is left alone, so changes made to it survive. A failed write is not
    // reported, since loading can fall back on a scratch copy.
    if (!QFileInfo::exists(template_path))
        write_details_template(template_path);
}

DetailsTemplateLoad load_details_template(const QString& template_path, XlsxTemplate& workbook)
{
    // A file that exists but cannot be read is an error; the built-in layout replaces only a
    // missing one.
    if (QFileInfo::exists(template_path))
        return workbook.load(template_path) ? DetailsTemplateLoad::Loaded : DetailsTemplateLoad::Unreadable;
    // No file (the program folder could not be written): the program's own layout, from a scratch copy.
    QTemporaryDir scratch;
    // The scratch folder and this copy are deleted on return, while the caller goes on using the
    // workbook.
    const QString copy = scratch.filePath(QStringLiteral("details.xlsx"));
    if (scratch.isValid() && write_details_template(copy) && workbook.load(copy))
        return DetailsTemplateLoad::Loaded;
    return DetailsTemplateLoad::Unreadable;
}

QString details_target_path(const QString& chosen_name)
{
    return with_workbook_extension(chosen_name);
}

bool save_details_workbook(const XlsxTemplate& workbook, const QString& target, const QVector<QStringList>& rows)
{
    const int row_count = int(rows.size()) + details_heading_rows;
    return workbook.save_filled(target, details_heading_rows, rows, row_count);
}

void export_details_workbook(AppContext& context, QWidget* parent, const XlsxTemplate& workbook,
                             const QVector<QStringList>& rows)
{
    MessageBoxService& messages = *context.services.messages;
    const QString chosen = context.services.dialogs->save_file_unconfirmed(parent, QString(), QString());
    if (chosen.isEmpty())
        return;
    // The extension is settled before the target is confirmed, so the question concerns the file
    // that will really be written.
    const QString target = details_target_path(chosen);
    // A folder is refused without a question; an existing file is replaced only after Yes.
    if (!confirm_workbook_target(context, parent, target))
        return;
    if (!save_details_workbook(workbook, target, rows))
        return show_write_failed(context, parent, target);
    if (messages.show(parent, QStringLiteral("导出到完成到") + target + QStringLiteral("，是否打开？"),
                      MessageButtons::YesNo, MessageIcon::Question)
            == MessageAnswer::Yes
        && !context.services.shell->open_document(target))
        messages.show(parent, details_open_failed_text + target, MessageButtons::Ok, MessageIcon::Error,
                      QStringLiteral("错误"));
}
