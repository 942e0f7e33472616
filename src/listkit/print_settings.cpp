#include "listkit/print_settings.h"

#include "core/app_context.h"
#include "listkit/list_report.h"
#include "listkit/print_settings_window.h"

void open_print_settings(AppContext& context, QWidget* window, QAbstractItemView* list, int storage_mode,
                         const QString& ini_path, const QString& registry_subkey)
{
    AppState& state = context.state;
    // One settings window at a time: an open one closes (it deletes itself later) before the new one opens.
    if (QWidget* open = state.print_settings_window) {
        open->close();
        state.print_settings_window = nullptr;
    }

    state.print_source_window = window;
    state.print_source_list = list;
    state.settings_storage_mode = storage_mode;
    state.settings_ini_path = ini_path;
    QString subkey = registry_subkey;
    subkey.remove(u' ');
    state.settings_registry_subkey = subkey;

    auto* settings_window = new PrintSettingsWindow(context, window, list);
    // The report builder is handed every job that 打印预览 assembles.
    settings_window->set_report_builder([&context, settings_window](const PrintJob& job) { build_list_report(context, settings_window, job); });
    state.print_settings_window = settings_window;
    settings_window->show();
    settings_window->focus_title();
}
