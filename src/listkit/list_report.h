#pragma once

#include "listkit/print_job.h"
#include "listkit/table_template.h"

#include <QByteArray>

struct AppContext;
class QWidget;

// Turns the report list of `job` into a paged report and opens its preview "打印预览" (the 打印预览 button
// of the print settings window, after its checks). In order: the settings window is hidden; a list that
// is not in report view is refused ("非报表型列表框，不能预览", and the settings window shows again on its
// first page); the preview host shows its waiting text under a wait cursor (restored on every exit); the
// table is built from `table` ("找不到打印表格模板！" when it cannot be read: the settings window closes,
// the host hides); a table wider than the paper asks whether to scale (Cancel shows the settings window
// again on its first page); then the settings window closes (deferred: this runs inside its click
// handler), the host hides, the preview opens on a copy of the report and the host's watch starts.
//
// `settings_window` may be null (nothing to hide, show or close); its page control is the QTabWidget
// named "选择夹1". `table` is the template's bytes; tests hand in others.
void build_list_report(AppContext& context, QWidget* settings_window, const PrintJob& job,
                       const QByteArray& table = table_template());
