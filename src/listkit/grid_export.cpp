/*
 * Copies an editable grid cell by cell into a new workbook, with check boxes turned into words.
 * The target is settled first, then the writer is opened, filled and saved, and each failure ends
 * the export with its own message.
 */
#include "listkit/grid_export.h"

#include "core/app_context.h"
#include "listkit/list_export_target.h"
#include "platform/workbook_writer.h"

#include <QTableWidget>

namespace {

// The text written for one grid cell: a check-box cell as its state, any other as its text.
QString grid_cell_text(const QTableWidget& grid, int row, int column)
{
    const QTableWidgetItem* item = grid.item(row, column);
    // A grid cell that was never given an item is written as empty text.
    if (!item)
        return QString();
    const QVariant state = item->data(Qt::CheckStateRole);
    // A partially checked cell also counts as "假".
    if (state.isValid())
        return Qt::CheckState(state.toInt()) == Qt::Checked ? QStringLiteral("真") : QStringLiteral("假");
    return item->text();
}

} // namespace

void export_grid_to_excel(AppContext& context, QTableWidget* grid)
{
    if (!grid)
        return;
    QWidget* parent = grid->window();
    const QString target = ask_workbook_target(context, parent, QStringLiteral("另存为"),
                                               QStringLiteral("EXCEL文件 (*.xlsx)"));
    if (target.isEmpty() || !confirm_workbook_target(context, parent, target))
        return;

    WorkbookWriter writer(target);
    if (!writer.open()) {
        show_cannot_start(context, parent);
        return;
    }
    bool written = true;
    const int rows = grid->rowCount();
    const int columns = grid->columnCount();
    for (int r = 0; r < rows && written; ++r)
        for (int c = 0; c < columns && written; ++c)
            written = writer.write_string(r, c, grid_cell_text(*grid, r, c));
    // After a failed cell the save is skipped, and both failures share one message.
    if (!written || !writer.save())
        show_write_failed(context, parent, target);
}
