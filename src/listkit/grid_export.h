#pragma once

struct AppContext;
class QTableWidget;

// Writes every cell of an editable grid (row 0 holds its titles) into the first worksheet of a new
// workbook that the operator names in a save dialog (filter "EXCEL文件 (*.xlsx)", ".xlsx" appended unless
// the name ends in it): grid row r, column c goes to worksheet row r + 1, column c + 1, hidden columns too;
// a check-box cell is written "真" when ticked and "假" when not. An existing file is replaced only after
// the operator agrees. Success shows nothing; a folder as the target, or a workbook that cannot be written,
// shows "导出失败，不能写入文件：" + the file and leaves no file. A cancelled dialog does nothing.
void export_grid_to_excel(AppContext& context, QTableWidget* grid);
