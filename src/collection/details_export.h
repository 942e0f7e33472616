#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

class XlsxTemplate;

// The export of the collection details into a copy of the details workbook. Each export starts from the
// workbook on disk; the file itself is never written by an export.

// Writes the program's own layout to `template_path` when no file is there. A folder that cannot be
// written is no failure: the export then works on the program's own layout.
void prepare_details_template(const QString& template_path);

enum class DetailsTemplateLoad { Loaded, Unreadable };

// Loads the workbook at `template_path` into `workbook`; when the file is missing, the program's own
// layout is loaded instead. Unreadable when a file exists but is no readable workbook.
DetailsTemplateLoad load_details_template(const QString& template_path, XlsxTemplate& workbook);

// The file an export writes: the chosen name + ".xlsx", whatever the name ends with.
QString details_target_path(const QString& chosen_name);

// Writes `rows` (the list rows, the totals row included) under the three heading rows of `workbook` into
// `target`, the sheet holding exactly rows + 3 rows, and reads the saved file back as a workbook. False
// when the file could not be written or read back; no half-written file is left.
bool save_details_workbook(const XlsxTemplate& workbook, const QString& target, const QVector<QStringList>& rows);
