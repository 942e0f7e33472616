/*
 * Lets the operator choose the target file, columns and options, then runs the export
 * synchronously on the GUI thread. prepare() fills the controls; export_list_to_excel() copies the
 * choices and rows into a job and passes it to the workbook writer together with hooks. One hook
 * lets pending events run, so clicks, a close or even the destruction of this window can happen
 * while export_list_to_excel() is still on the stack. The cancel button, closeEvent() and the
 * event filter therefore only set a flag in the shared application state during an export, and
 * that hook reads it.
 */
#include "listkit/list_export_window.h"

#include "core/app_context.h"
#include "listkit/list_export_target.h"
#include "listkit/list_export_workbook.h"
#include "listkit/report_list.h"
#include "platform/message_box.h"
#include "platform/shell.h"
#include "widgets/controls.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>

namespace {

constexpr int window_width = 370;
constexpr int window_height = 292;
constexpr int progress_height = 80;
constexpr int event_interval_ms = 40; // pending events run at least this often during an export

QCheckBox* option_box(const QString& name, const QString& caption, bool ticked, QWidget* parent, int y)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    box->setAccessibleName(name);
    box->setChecked(ticked);
    box->setGeometry(12, y, 140, 24);
    return box;
}

} // namespace

ListExportWindow::ListExportWindow(AppContext& context, QAbstractItemView* list, QWidget* list_window)
    : QWidget(list_window, Qt::Window), context_(context), list_(list), list_window_(list_window)
{
    setObjectName("ListExportWindow");
    setWindowTitle(QString());
    // The window must be created with new, and a pointer kept elsewhere dangles once the window
    // has closed unless it is a QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(window_width, window_height);

    path_edit_ = named_edit("保存路径编辑框", this);
    path_edit_->setGeometry(8, 8, 286, 26);
    choose_button_ = named_button("保存按钮", "<<<", this);
    choose_button_->setGeometry(300, 8, 62, 26);

    column_list_ = new QListWidget(this);
    column_list_->setObjectName("选择列表框1");
    column_list_->setAccessibleName("选择列表框1");
    column_list_->setGeometry(8, 42, 180, 190);

    options_group_ = new QGroupBox(this);
    options_group_->setObjectName("选项分组框");
    options_group_->setGeometry(196, 36, 166, 196);
    wrap_box_ = option_box("自动换行选择框", "自动换行", true, options_group_, 12);
    // The object name and the caption differ in meaning here; the export follows the caption, so
    // ticked means only the selected rows.
    selected_only_box_ = option_box("导出所有选择框", "只导选中", false, options_group_, 42);
    shrink_box_ = option_box("自动调整选择框", "自动调整", false, options_group_, 72);
    centre_box_ = option_box("居中对齐选择框", "居中对齐", false, options_group_, 102);
    tick_all_box_ = option_box("全部选择选择框", "全部选择", false, options_group_, 132);
    open_when_done_box_ = option_box("完成打开选择框", "完成显示", false, options_group_, 162);

    button_group_ = new QGroupBox(this);
    button_group_->setObjectName("按钮分组框");
    button_group_->setGeometry(8, 238, 354, 44);
    export_button_ = named_button("导出按钮", "导出", button_group_);
    export_button_->setGeometry(60, 10, 90, 26);
    cancel_button_ = named_button("取消按钮", "取消", button_group_);
    cancel_button_->setGeometry(204, 10, 90, 26);

    // Below the visible part of the window until an export starts.
    progress_group_ = new QGroupBox("导出进度", this);
    progress_group_->setObjectName("进度分组框");
    progress_group_->setGeometry(8, window_height + 10, 354, 40);
    progress_bar_ = new QProgressBar(progress_group_);
    progress_bar_->setObjectName("进度条1");
    progress_bar_->setAccessibleName("进度条1");
    progress_bar_->setRange(0, 100);
    progress_bar_->setValue(0);
    progress_bar_->setGeometry(8, 16, 338, 18);

    connect(choose_button_, &QPushButton::clicked, this, &ListExportWindow::choose_target);
    // Follows the box's state however it changed (a click, the Space key, an accessibility client).
    connect(tick_all_box_, &QCheckBox::toggled, this, &ListExportWindow::tick_all_toggled);
    // A click on an item clears the box even when its tick did not change. Clearing leaves the
    // column ticks alone, because tick_all_toggled() ignores false.
    connect(column_list_, &QListWidget::itemClicked, this, [this] { tick_all_box_->setChecked(false); });
    connect(column_list_, &QListWidget::itemChanged, this, [this] {
        if (column_list_->signalsBlocked())
            return;
        tick_all_box_->setChecked(false);
    });
    connect(export_button_, &QPushButton::clicked, this, &ListExportWindow::export_list_to_excel);
    connect(cancel_button_, &QPushButton::clicked, this, &ListExportWindow::cancel_clicked);

    if (list_window_)
        list_window_->installEventFilter(this);
}

ListExportWindow::~ListExportWindow()
{
    // list_window_ is a QPointer and reads null if the list's window went first.
    if (list_window_)
        list_window_->removeEventFilter(this);
}

void ListExportWindow::prepare(const QString& target)
{
    path_edit_->setText(target);
    // Filling the list changes items, and itemChanged would clear the 全部选择 box; the blocker keeps
    // the signal from being emitted.
    const QSignalBlocker blocker(column_list_);
    column_list_->clear();
    for (const QString& title : ReportList(list_).column_titles()) {
        auto* item = new QListWidgetItem(title, column_list_);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
}

bool ListExportWindow::is_exporting() const
{
    return running_;
}

void ListExportWindow::choose_target()
{
    const QString chosen = ask_workbook_target(context_, this, list_export_dialog_caption, list_export_dialog_filter);
    if (!chosen.isEmpty())
        path_edit_->setText(chosen);
}

void ListExportWindow::tick_all_toggled(bool ticked)
{
    if (!ticked)
        return;
    // Without the blocker, the first item that changes from unticked to ticked would emit
    // itemChanged and clear the box that was just ticked.
    const QSignalBlocker blocker(column_list_);
    for (int i = 0; i < column_list_->count(); ++i)
        column_list_->item(i)->setCheckState(Qt::Checked);
    column_list_->viewport()->update();
}

void ListExportWindow::cancel_clicked()
{
    if (running_)
        context_.state.export_cancel_requested = true;
    else
        close();
}

void ListExportWindow::show_progress_layout()
{
    options_group_->hide();
    column_list_->hide();
    choose_button_->hide();
    path_edit_->hide();
    setFixedSize(window_width, progress_height);
    // The progress group is 40 high and takes the top; the buttons follow at y 40 and end at 40 +
    // 10 + 26 = 76, inside the reduced height of 80.
    progress_group_->move(progress_group_->x(), 0);
    button_group_->move(button_group_->x(), 40);
}

void ListExportWindow::closeEvent(QCloseEvent* event)
{
    if (running_) {
        // Closing the window during an export cancels it; the window closes when the export has ended.
        context_.state.export_cancel_requested = true;
        // An ignored close also holds back the deletion set by WA_DeleteOnClose, so the window
        // outlives the export loop that is using it.
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

bool ListExportWindow::eventFilter(QObject* watched, QEvent* event)
{
    // A hide of the window system's own (the list's window minimized) is no close: the export goes on.
    const bool closed = event->type() == QEvent::Close || (event->type() == QEvent::Hide && !event->spontaneous());
    if (watched == list_window_ && closed) {
        if (running_)
            context_.state.export_cancel_requested = true;
        else
            close();
    }
    return QWidget::eventFilter(watched, event);
}

void ListExportWindow::export_list_to_excel()
{
    // A local reference, because the member context_ can no longer be read if the window is
    // destroyed during the export.
    AppContext& context = context_;
    // running_ covers this window, export_running the whole application: a second export window
    // does nothing while one is writing.
    if (running_ || context.state.export_running)
        return;
    // The emptiness test follows the extension helper, so it relies on an empty path coming back
    // empty.
    const QString target = with_workbook_extension(path_edit_->text().trimmed());
    if (target.isEmpty()) {
        context.services.messages->show(this, QStringLiteral("请输入导出文件的保存路径！"), MessageButtons::Ok,
                                        MessageIcon::Information, QStringLiteral("提示"));
        return;
    }
    // The refusals up to here return before any run flag is set, which leaves the window ready for
    // another try.
    if (!confirm_workbook_target(context, this, target))
        return;

    ListExportJob job;
    job.target = target;
    job.wrap = wrap_box_->isChecked();
    job.shrink = shrink_box_->isChecked();
    job.centre = centre_box_->isChecked();
    const ReportList source(list_);
    // The item's index doubles as the list's column index, so the items must stay in the order in
    // which prepare() added them.
    for (int i = 0; i < column_list_->count(); ++i)
        if (column_list_->item(i)->checkState() == Qt::Checked)
            job.columns.append({i, source.column_title(i), source.column_width(i)});
    const bool open_when_done = open_when_done_box_->isChecked();
    const bool selected_only = selected_only_box_->isChecked();

    export_button_->setEnabled(false);
    // Both flags must be set before events can run, or a handler could start another export.
    // Clearing the cancel flag drops a request left from earlier, which would otherwise end this
    // export at its first check.
    running_ = true;
    context.state.export_running = true;
    context.state.export_cancel_requested = false;

    QPointer<ListExportWindow> self(this);
    QElapsedTimer since_events;
    since_events.start();
    auto run_pending_events = [&] {
        // Called after every cell, but events run only when 40 ms have passed: with calls at 10,
        // 35 and 41 ms, only the third processes them. The clock restarts afterwards, so time
        // spent in handlers is not counted.
        if (since_events.elapsed() >= event_interval_ms) {
            QCoreApplication::processEvents();
            since_events.restart();
        }
    };

    // The rows are copied as they are taken: the list may be refilled or emptied meanwhile.
    if (selected_only) {
        for (int row : source.selected_rows())
            job.rows.append(source.row_texts(row));
    } else {
        job.rows = source.all_rows();
    }

    ListExportHooks hooks;
    hooks.started = [&] { show_progress_layout(); };
    hooks.keep_going = [&] {
        // Events run first, so a cancel click handled here takes effect in this same call. self is
        // tested afterwards because those events may have destroyed the window.
        run_pending_events();
        return self && !context.state.export_cancel_requested;
    };
    hooks.progress = [&](int percent) {
        if (self)
            progress_bar_->setValue(percent);
    };
    const ListExportOutcome outcome = write_list_workbook(job, hooks);

    // From here on members may be touched only when self is set; the messages are shown without a
    // parent if the window is gone.
    QWidget* parent = self ? static_cast<QWidget*>(self.data()) : nullptr;
    switch (outcome) {
    case ListExportOutcome::Saved:
        if (open_when_done)
            context.services.shell->open_document(target);
        else
            context.services.messages->show(parent, QStringLiteral("项目导出操作完成"), MessageButtons::Ok,
                                            MessageIcon::Information, QStringLiteral("完成"));
        break;
    case ListExportOutcome::CannotStart:
        show_cannot_start(context, parent);
        break;
    case ListExportOutcome::WriteFailed:
        show_write_failed(context, parent, target);
        break;
    case ListExportOutcome::Cancelled:
        break;
    }
    // Cleared even when the window is gone: export_running left true would block later exports for
    // as long as the shared state lives.
    context.state.export_cancel_requested = false;
    context.state.export_running = false;
    if (self) {
        // Must come before close(), since closeEvent() refuses to close while running_ is true.
        running_ = false;
        close();
    }
}
