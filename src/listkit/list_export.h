#pragma once

struct AppContext;
class QAbstractItemView;
class QWidget;

// Opens the export of a report list to a workbook: first the save dialog ("导出列表资料文件到", filter
// "Excel文件 (*.xlsx)", ".xlsx" appended to a name without extension), then, unless it was cancelled, the
// export window (ListExportWindow) with every column of the list ticked. `window` is the window that holds
// the list; the export window is parented to it and closes with it. True when the window is open; a view
// that is not in report view is refused (false) before the dialog.
bool open_list_export(AppContext& context, QWidget* window, QAbstractItemView* list);
