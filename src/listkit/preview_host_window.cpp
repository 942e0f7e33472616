/*
 * Shows a small waiting window and keeps it alive for as long as a preview window can be found.
 * The search result is the state that drives the watch: a tick either searches again or, when the
 * last search found nothing, stops the timer and queues the deletion. A search therefore has to
 * run before the watch starts, or the first tick already closes the host.
 */
#include "listkit/preview_host_window.h"

#include "core/app_context.h"
#include "platform/report_preview.h"
#include "platform/window_list.h"

#include <QLabel>
#include <QTimer>

namespace {
constexpr int watch_interval = 200;
}

PreviewHostWindow* PreviewHostWindow::find(QWidget* list_window)
{
    if (!list_window)
        return nullptr;
    const QList<PreviewHostWindow*> hosts =
        list_window->findChildren<PreviewHostWindow*>(QString(), Qt::FindDirectChildrenOnly);
    for (PreviewHostWindow* host : hosts) {
        // Deletion is deferred, so a closing host is still a child of the list window here and
        // must not be handed out again.
        if (!host->is_closing())
            return host;
    }
    return nullptr;
}

PreviewHostWindow* PreviewHostWindow::find_or_create(AppContext& context, QWidget* list_window)
{
    if (PreviewHostWindow* host = find(list_window))
        return host;
    return new PreviewHostWindow(context, list_window);
}

PreviewHostWindow::PreviewHostWindow(AppContext& context, QWidget* list_window)
    : QWidget(list_window, Qt::Window | Qt::FramelessWindowHint), context_(context)
{
    setObjectName(QStringLiteral("PreviewHostWindow"));
    setGeometry(50, 50, 260, 40);
    label_ = new QLabel(QStringLiteral("正在生成预览，请稍候..."), this);
    label_->setObjectName(QStringLiteral("标签1"));
    label_->setGeometry(0, 0, 260, 40);
    label_->setAlignment(Qt::AlignCenter);
    timer_ = new QTimer(this);
    timer_->setObjectName(QStringLiteral("时钟1"));
    timer_->setInterval(0);
    connect(timer_, &QTimer::timeout, this, &PreviewHostWindow::on_preview_watch_tick);
}

void PreviewHostWindow::show_waiting()
{
    show();
    raise();
    // Paints immediately; update() would only queue a paint event for the event loop.
    label_->repaint();
}

void PreviewHostWindow::find_preview_window()
{
    const WindowList* windows = context_.services.window_list;
    // Without a window list the answer is false, so the next tick closes the host.
    preview_found_ = windows && windows->has_window_titled(report_preview_title);
}

void PreviewHostWindow::start_watch()
{
    timer_->start(watch_interval);
}

void PreviewHostWindow::stop_watch()
{
    timer_->stop();
    timer_->setInterval(0);
}

bool PreviewHostWindow::is_watching() const
{
    return timer_->isActive();
}

void PreviewHostWindow::on_preview_watch_tick()
{
    if (closing_)
        return;
    // This acts on the previous search, so deletion comes one tick, about 200 ms, after the search
    // that missed the preview.
    if (preview_found_) {
        find_preview_window();
        return;
    }
    stop_watch();
    closing_ = true;
    deleteLater();
}
