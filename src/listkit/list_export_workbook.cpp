/*
 * Writes a ListExportJob cell by cell through a WorkbookWriter, asking the hooks after each cell
 * whether to go on. save() is reached only after the last row, so every early return leaves
 * without saving.
 */
#include "listkit/list_export_workbook.h"

#include "platform/workbook_writer.h"

int export_progress(int done, int total)
{
    // The product is taken in 64 bits: 30,000,000 rows times 100 would overflow an int.
    return total > 0 ? int(qint64(done) * 100 / total) : 0;
}

int export_column_width(int pixels)
{
    return pixels > 0 ? pixels / 7 : 0;
}

ListExportOutcome write_list_workbook(const ListExportJob& job, const ListExportHooks& hooks)
{
    // A caller that sets no keep_going hook gets an export that cannot be cancelled.
    auto keep_going = [&] { return !hooks.keep_going || hooks.keep_going(); };

    WorkbookWriter writer(job.target);
    // Fails before started is called, so the caller's window has not yet changed its layout.
    if (!writer.open())
        return ListExportOutcome::CannotStart;
    if (hooks.started)
        hooks.started();

    CellStyle header_style;
    header_style.horizontal = CellStyle::Align::Centre;
    for (int n = 0; n < job.columns.size(); ++n) {
        const ListExportColumn& column = job.columns[n];
        if (!writer.set_column_width(n, export_column_width(column.width_pixels))
            || !writer.write_string(0, n, column.title, header_style))
            return ListExportOutcome::WriteFailed;
        if (!keep_going())
            return ListExportOutcome::Cancelled;
    }

    CellStyle data_style;
    data_style.horizontal = job.centre ? CellStyle::Align::Centre : CellStyle::Align::Left;
    data_style.wrap = job.wrap;
    data_style.shrink = job.shrink;
    // The style is registered once and its id shared by all data cells.
    const int data_style_id = writer.style_id(data_style);
    if (data_style_id < 0)
        return ListExportOutcome::WriteFailed;
    const int rows = int(job.rows.size());
    for (int j = 0; j < rows; ++j) {
        const QStringList& row = job.rows[j];
        for (int n = 0; n < job.columns.size(); ++n) {
            // Sheet row 0 holds the header, hence j + 1. value() gives an empty text when a row
            // has fewer entries than the list has columns.
            if (!writer.write_string(j + 1, n, row.value(job.columns[n].list_column), data_style_id))
                return ListExportOutcome::WriteFailed;
            if (!keep_going())
                return ListExportOutcome::Cancelled;
        }
        if (hooks.progress)
            hooks.progress(export_progress(j + 1, rows));
        if (!keep_going())
            return ListExportOutcome::Cancelled;
    }
    return writer.save() ? ListExportOutcome::Saved : ListExportOutcome::WriteFailed;
}
