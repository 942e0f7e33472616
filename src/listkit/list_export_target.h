#pragma once

// The target file of the toolkit's workbook exports (list and grid): the save dialog, the extension, the
// question before an existing file is replaced, and the messages of a failed export.

#include <QString>

struct AppContext;
class QWidget;

inline const QString workbook_extension = QStringLiteral(".xlsx");
inline const QString export_cannot_start_text = QStringLiteral("不能创建Excel程序，可能系统没有安装");
inline const QString export_write_failed_text = QStringLiteral("导出失败，不能写入文件：");
inline const QString export_replace_question = QStringLiteral(" 已经存在，要覆盖它吗？");

// `path` with ".xlsx" appended unless its file name already ends in ".xlsx" (in any case): "汇总2026.12"
// and "报表.xls" get it too, since a dot in a name is no extension of a workbook. A path that names no file
// (empty, or ending in "/") stays as it is.
QString with_workbook_extension(const QString& path);

// Shows the save dialog (which does not ask about an existing file itself); the chosen file with its
// extension, or "" when the operator cancelled.
QString ask_workbook_target(AppContext& context, QWidget* parent, const QString& caption, const QString& filter);

// Whether the export may write `target`: true when it does not exist yet, or is a file and the operator
// answers Yes to target + " 已经存在，要覆盖它吗？" (Yes/No, question icon). A folder (or a path that names no
// file) is never written: "导出失败，不能写入文件：" + target is shown without a question, and false returned.
bool confirm_workbook_target(AppContext& context, QWidget* parent, const QString& target);

// "不能创建Excel程序，可能系统没有安装" (error icon, title "错误").
void show_cannot_start(AppContext& context, QWidget* parent);
// "导出失败，不能写入文件：" + target (error icon, title "错误").
void show_write_failed(AppContext& context, QWidget* parent, const QString& target);
