/*
 * Starts the export of a report list by asking for the target file and then showing the export
 * window.
 */
#include "listkit/list_export.h"

#include "listkit/list_export_target.h"
#include "listkit/list_export_window.h"
#include "listkit/report_list.h"

#include <QAbstractItemView>

bool open_list_export(AppContext& context, QWidget* window, QAbstractItemView* list)
{
    if (!list || !ReportList(list).is_report_view())
        return false;
    QWidget* holder = window ? window : list->window();
    auto* export_window = new ListExportWindow(context, list, holder);
    const QString target = ask_workbook_target(context, holder, list_export_dialog_caption, list_export_dialog_filter);
    if (target.isEmpty()) {
        // The window is created before the question, so a cancelled dialog has to delete it here,
        // or it would linger unseen under its parent.
        delete export_window;
        return false;
    }
    export_window->prepare(target);
    export_window->show();
    return true;
}
