#pragma once

#include <QString>

class QAbstractItemView;
class QWidget;
struct AppContext;

// Opens the print settings window "打印预览设置" for a report list: `window` is the window that holds the
// list, `list` the list's view as ReportList reads it. Remembers the list and where the settings are kept
// (mode 2: the ini file `ini_path`; any other mode: the user's settings under "software/" + `registry_subkey`
// without blanks + "打印设置"), then shows the window modelessly and returns at once. The window is a
// top-level window parented to `window`, so it stays usable while that window runs modally and closes with
// it. A window already open is closed first and a fresh one opens for the list given.
void open_print_settings(AppContext& context, QWidget* window, QAbstractItemView* list, int storage_mode = 0,
                         const QString& ini_path = QString(), const QString& registry_subkey = QString());
