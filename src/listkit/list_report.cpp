#include "listkit/list_report.h"

#include "core/app_context.h"
#include "listkit/preview_host_window.h"
#include "listkit/print_settings_window.h"
#include "listkit/report_layout.h"
#include "listkit/report_list.h"
#include "listkit/report_pages.h"
#include "listkit/report_table.h"
#include "platform/message_box.h"
#include "platform/report_preview.h"

#include <QApplication>
#include <QCursor>
#include <QTabWidget>

#include <memory>

namespace {

const QString notice_title = QStringLiteral("提示");

// The busy state of a build: a wait cursor from when the host shows until the preview has started,
// restored on every way out.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

void show_settings_first_page(QWidget* settings_window)
{
    if (!settings_window)
        return;
    if (auto* window = qobject_cast<PrintSettingsWindow*>(settings_window)) {
        window->show_again_on_first_page();
        return;
    }
    if (auto* pages = settings_window->findChild<QTabWidget*>(QStringLiteral("选择夹1")))
        pages->setCurrentIndex(0);
    settings_window->show();
}

// The build runs inside the settings window's click handler: the window goes once the handler is over.
void close_settings(QWidget* settings_window)
{
    if (!settings_window)
        return;
    settings_window->close();
    settings_window->deleteLater();
}

void inform(AppContext& context, QWidget* parent, const QString& text)
{
    if (context.services.messages)
        context.services.messages->show(parent, text, MessageButtons::Ok, MessageIcon::Information, notice_title);
}

} // namespace

void build_list_report(AppContext& context, QWidget* settings_window, const PrintJob& job, const QByteArray& table)
{
    // The settings window is out of the way while the report is built.
    if (settings_window)
        settings_window->hide();
    QWidget* list_window = job.source_list.window.data();

    // Only a list in report view prints.
    const ReportList list(job.source_list.list.data());
    if (!list.is_valid() || !list.is_report_view()) {
        inform(context, list_window, QStringLiteral("非报表型列表框，不能预览"));
        show_settings_first_page(settings_window);
        return;
    }
    if (!list_window)
        list_window = list.window();

    // The host, its watch stopped for the build, and the wait cursor.
    PreviewHostWindow* host = PreviewHostWindow::find_or_create(context, list_window);
    host->stop_watch();
    host->show_waiting();
    WaitCursor busy;

    // The columns and the rows to print, read at once.
    const ReportSource source = read_report_source(list);

    // Every report starts from the empty table.
    ReportGrid& grid = host->grid();
    grid.set_provider(QStringLiteral("通用提供者1"));
    if (!grid.load_table(table)) {
        inform(context, list_window, QStringLiteral("找不到打印表格模板！"));
        close_settings(settings_window);
        host->hide();
        return;
    }
    grid.bind_view(QStringLiteral("数据源1"));

    // The table.
    const int table_width = build_report_table(grid, source, job,
                                               [&](const QString& text) { inform(context, list_window, text); });

    // Page settings; a table wider than the paper asks whether to scale.
    const int page_width = apply_paper(grid, job.paper, job.orientation);
    if (table_width > page_width) {
        host->hide();
        const MessageAnswer answer = context.services.messages
            ? context.services.messages->show(
                  list_window, QStringLiteral("列宽超过了设定纸张的宽度，确定将进行缩放打印，取消重新设置合适的纸张！"),
                  MessageButtons::OkCancel, MessageIcon::Question, QStringLiteral("询问"))
            : MessageAnswer::Cancel;
        if (answer != MessageAnswer::Ok) {
            show_settings_first_page(settings_window);
            return;
        }
    }
    apply_job_page(grid, job, page_width, table_width);

    // The preview opens on its own copy of the report, and the watch starts.
    close_settings(settings_window);
    host->hide();
    auto document = std::make_shared<const ReportDocument>(grid);
    if (context.services.report_preview)
        context.services.report_preview->open_preview(list_window, document);
    host->find_preview_window();
    host->start_watch();
}
