#pragma once

// The workbook of a list export, without any window: the header row with the titles of the ticked
// columns, then the rows, written through the workbook writer.

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

// One ticked column of the list, in export order.
struct ListExportColumn {
    int list_column = 0;  // index of the column in the list
    QString title;
    int width_pixels = 0; // the list column's width (0 when hidden)
};

struct ListExportJob {
    QString target;
    QVector<ListExportColumn> columns; // the ticked columns; none gives an empty sheet, still saved
    QVector<QStringList> rows;         // copies of the rows to export, every list column's text
    bool wrap = true;                  // 自动换行: wrap the text of data cells
    bool shrink = false;               // 自动调整: shrink data cells to fit (Excel ignores it when wrapped)
    bool centre = false;               // 居中对齐: centre data cells, else left-align them
};

struct ListExportHooks {
    // Called once the workbook exists, before the first cell.
    std::function<void()> started;
    // Called after every cell and after every row; false cancels the export.
    std::function<bool()> keep_going;
    // Called after each data row j (1-based) with j * 100 / rows, an integer.
    std::function<void(int)> progress;
};

enum class ListExportOutcome { Saved, Cancelled, CannotStart, WriteFailed };

// Header row 1: for the n-th ticked column, width = list pixels / 7 (truncated), the title centred. Data
// rows from row 2: the row's text in each ticked column, centred or left-aligned, wrapped and shrunk as
// asked. Every column is written, however many. A cancelled export writes no file; a failure leaves none.
ListExportOutcome write_list_workbook(const ListExportJob& job, const ListExportHooks& hooks);

// The progress after `done` of `total` rows: done * 100 / total in integers (0 when there is no row).
int export_progress(int done, int total);
// Excel's column width for a list column `pixels` wide: pixels / 7, truncated.
int export_column_width(int pixels);
