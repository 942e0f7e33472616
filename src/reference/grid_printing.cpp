/*
 * Turns a reference grid into a print job, puts the caller's title and its font on it, and hands
 * it to the application's grid printer for preview or printing.
 */
#include "reference/grid_printing.h"

#include "core/app_context.h"
#include "platform/grid_printer.h"
#include "platform/message_box.h"
#include "widgets/reference_grid.h"

void print_reference_grid(AppContext& context, QWidget* parent, const ReferenceGrid& grid,
                          const QString& caption, const GridPrintTitle& title, bool preview)
{
    GridPrinter* printer = context.services.grid_printer;
    // Without a printer service the call ends here and shows no message.
    if (!printer)
        return;
    GridPrintJob job = grid.print_job(caption);
    job.title = title.text;
    job.title_font_name = title.font_name;
    job.title_font_size = title.font_size;
    job.title_bold = title.bold;
    const GridPrintResult result = preview ? printer->preview(parent, job) : printer->print(parent, job);
    if (result == GridPrintResult::Failed)
        context.services.messages->show(parent, QStringLiteral("打印失败！"));
}
