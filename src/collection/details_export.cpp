#include "collection/details_export.h"

#include "platform/xlsx_template.h"
#include "collection/details_template.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

void prepare_details_template(const QString& template_path)
{
    if (!QFileInfo::exists(template_path))
        write_details_template(template_path);
}

DetailsTemplateLoad load_details_template(const QString& template_path, XlsxTemplate& workbook)
{
    if (QFileInfo::exists(template_path))
        return workbook.load(template_path) ? DetailsTemplateLoad::Loaded : DetailsTemplateLoad::Unreadable;
    // No file (the program folder could not be written): the program's own layout, from a scratch copy.
    QTemporaryDir scratch;
    const QString copy = scratch.filePath(QStringLiteral("details.xlsx"));
    if (scratch.isValid() && write_details_template(copy) && workbook.load(copy))
        return DetailsTemplateLoad::Loaded;
    return DetailsTemplateLoad::Unreadable;
}

QString details_target_path(const QString& chosen_name)
{
    return chosen_name + QStringLiteral(".xlsx");
}

bool save_details_workbook(const XlsxTemplate& workbook, const QString& target, const QVector<QStringList>& rows)
{
    const int row_count = int(rows.size()) + details_heading_rows;
    if (!workbook.save_filled(target, details_heading_rows, rows, row_count))
        return false;
    if (xlsx_archive_readable(target))
        return true;
    QFile::remove(target);
    return false;
}
