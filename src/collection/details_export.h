#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

struct AppContext;
class QWidget;
class XlsxTemplate;

// The export of the collection details into a copy of the details workbook. Each export starts from the
// workbook on disk; the file itself is never written by an export.

// Writes the program's own layout to `template_path` when no file is there. A folder that cannot be
// written is no failure: the export then works on the program's own layout.
void prepare_details_template(const QString& template_path);

enum class DetailsTemplateLoad { Loaded, Unreadable };

// Loads the workbook at `template_path` into `workbook`; when the file is missing, the program's own
// layout is loaded instead. Unreadable when a file exists but is no readable workbook or is too large.
DetailsTemplateLoad load_details_template(const QString& template_path, XlsxTemplate& workbook);

// The file an export writes: the chosen name with ".xlsx" appended, unless it already ends in ".xlsx"
// (in any case), as with_workbook_extension gives it.
QString details_target_path(const QString& chosen_name);

// Writes `rows` (the list rows, the totals row included) under the three heading rows of `workbook` into
// `target`, the sheet holding exactly rows + 3 rows. False when the file could not be written whole; an
// existing target then stays as it was and no temporary file is left.
bool save_details_workbook(const XlsxTemplate& workbook, const QString& target, const QVector<QStringList>& rows);

inline const QString details_open_failed_text = QStringLiteral("不能打开文件：");

// The questions and the save of one export, once the rows are taken: the save dialog (which asks nothing
// itself); a folder of the target's name is refused ("导出失败，不能写入文件：" + target) without a
// question; an existing file is replaced only after Yes to target + " 已经存在，要覆盖它吗？"; a failed save
// says so; then "导出到完成到" + target + "，是否打开？", and Yes opens the file, or says
// "不能打开文件：" + target when it cannot be opened. A cancelled dialog ends the export silently.
void export_details_workbook(AppContext& context, QWidget* parent, const XlsxTemplate& workbook,
                             const QVector<QStringList>& rows);
