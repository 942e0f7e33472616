#pragma once

#include "listkit/report_grid.h"

#include <QWidget>

struct AppContext;
class QLabel;
class QTimer;

// The small waiting window of the report build: 260 x 40 at (50, 50), without caption, saying
// "正在生成预览，请稍候..." while a report is built. It holds the report grid and lives exactly as long as
// a report preview is open: after the build it is hidden, and its watch (时钟1, every 200 ms) looks for a
// window of the program titled "打印预览"; once none is left the next tick deletes the host (deferred).
// It is a top-level window parented to the list's window, so it closes with that window.
class PreviewHostWindow : public QWidget {
    Q_OBJECT

public:
    // The host of `list_window` while it lives (and is not being deleted), else a new one.
    static PreviewHostWindow* find_or_create(AppContext& context, QWidget* list_window);
    static PreviewHostWindow* find(QWidget* list_window);

    PreviewHostWindow(AppContext& context, QWidget* list_window);

    ReportGrid& grid() { return grid_; }
    QLabel* label() const { return label_; }
    QTimer* watch_timer() const { return timer_; }

    // Shows the host and paints its label at once: the build that follows does not yield.
    void show_waiting();
    // The search for the preview: whether one of the program's visible windows is titled "打印预览".
    void find_preview_window();
    bool preview_found() const { return preview_found_; }
    void start_watch();
    void stop_watch();
    bool is_watching() const;
    bool is_closing() const { return closing_; }

    // One tick of the watch: search again while a preview was found; once none was, stop and delete.
    void on_preview_watch_tick();

private:
    AppContext& context_;
    ReportGrid grid_;
    QLabel* label_ = nullptr;
    QTimer* timer_ = nullptr;
    bool preview_found_ = false;
    bool closing_ = false;
};
