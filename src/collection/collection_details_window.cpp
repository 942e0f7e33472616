/*
 * Shows the collection details in a modal window and leads from them to the filter, the print
 * settings, the export and a line's certificate. Show-all and the filter both end in fill, which
 * empties the list, reads the lines with their totals row and hands them to the list. The filter
 * dialog calls back into apply_filter, whose answer decides whether it closes. A double-click
 * turns the row's receipt number into a voucher number and passes it on through the shared state.
 * The export takes its rows from the list, not from a new query.
 */
#include "collection/collection_details_window.h"

#include "core/app_context.h"
#include "listkit/print_settings.h"
#include "platform/file_dialogs.h"
#include "platform/message_box.h"
#include "platform/shell.h"
#include "platform/xlsx_template.h"
#include "collection/collection_filter_dialog.h"
#include "collection/details_export.h"
#include "collection/details_template.h"
#include "widgets/controls.h"
#include "widgets/report_list_view.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>

namespace {

const QString details_query_failed = QStringLiteral("查询征收明细失败！");
const QString certificate_query_failed = QStringLiteral("查询完税证失败！");
const QString form_already_open = QStringLiteral("通用完税证窗口已经打开，请关闭本窗口后在其中查看！");
const QString error_title = QStringLiteral("错误");

} // namespace

CollectionDetailsWindow::CollectionDetailsWindow(AppContext& context, QWidget* parent)
    : QDialog(parent), context_(context)
{
    // Set here and cleared in the destructor, so the flag follows the object's lifetime: a window
    // that is closed but not yet destroyed still counts as open.
    context_.state.collection_details_open = true;
    setObjectName(QStringLiteral("CollectionDetailsWindow"));
    setWindowTitle(QStringLiteral("征收明细"));
    setModal(true);

    QPushButton* all_button = caption_button(QStringLiteral("显示所有"), this);
    QPushButton* filter_button = caption_button(QStringLiteral("查  询"), this);
    QPushButton* print_button = caption_button(QStringLiteral("打  印"), this);
    QPushButton* export_button = caption_button(QStringLiteral("导  出"), this);
    QPushButton* exit_button = caption_button(QStringLiteral("退  出"), this);

    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("进度条1"));
    progress_->hide();

    group_ = new QGroupBox(this);
    group_->setObjectName(QStringLiteral("分组框1"));
    list_ = new ReportListView(QStringLiteral("超级列表框"), group_);
    QVector<ReportColumn> columns;
    // The table's order is also the order of the cells in a row, and constants such as
    // collection_receipt_column index into it.
    for (const CollectionColumn& column : collection_columns)
        columns.append({QString::fromUtf16(column.title), column.width, column.alignment});
    list_->set_columns(columns);

    // The buttons and the progress bar in a row at the top.
    button_bar_ = new QWidget(this);
    auto* buttons = new QHBoxLayout(button_bar_);
    buttons->setContentsMargins(0, 0, 0, 0);
    for (QPushButton* button : {all_button, filter_button, print_button, export_button, exit_button})
        buttons->addWidget(button);
    buttons->addWidget(progress_, 1);
    buttons->addStretch();

    // The window takes the screen's width and its height less 30 at the top left corner.
    QRect area(0, 0, 1024, 768);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->geometry();
    move(0, 0);
    resize(area.width(), area.height() - 30);
    // A hidden widget gets its resize event only once it is shown, so the first placement is made
    // here, after the bar, the group box and the list exist.
    place_list();

    connect(all_button, &QPushButton::clicked, this, &CollectionDetailsWindow::show_all);
    connect(filter_button, &QPushButton::clicked, this, &CollectionDetailsWindow::open_filter);
    connect(print_button, &QPushButton::clicked, this, [this] { open_print_settings(context_, this, list_); });
    connect(export_button, &QPushButton::clicked, this, &CollectionDetailsWindow::export_list);
    connect(exit_button, &QPushButton::clicked, this, &QDialog::close);
    connect(list_, &ReportListView::row_double_clicked, this, &CollectionDetailsWindow::open_certificate_of_row);

    // The details workbook is written where it is missing; the list starts empty.
    prepare_details_template(details_template_path(context_.paths));
}

// At 1024 by 738 the group box becomes 1014 by 638 and the list 1009 by 633; the group box starts
// at 45, below the button bar, which ends at 39.
void CollectionDetailsWindow::place_list()
{
    // The group box takes the window's width less 10 and its height less 100, the list the group box's
    // size less 5 each way.
    button_bar_->setGeometry(5, 5, width() - 10, 34);
    group_->setGeometry(5, 45, width() - 10, height() - 100);
    list_->setGeometry(2, 2, group_->width() - 5, group_->height() - 5);
}

void CollectionDetailsWindow::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    place_list();
}

// Closing a visible QDialog goes through reject to here, so the exit button and the title bar both
// free the rows.
void CollectionDetailsWindow::done(int result)
{
    list_->clear_rows();
    QDialog::done(result);
}

CollectionDetailsWindow::~CollectionDetailsWindow()
{
    context_.state.collection_details_open = false;
}

bool CollectionDetailsWindow::fill(const CollectionFilter* filter)
{
    // The old rows go first, so that the old and the new list are never held together.
    list_->clear_rows();
    ReportRows rows;
    if (!read_collection_list(context_.shared_connection, filter, rows)) {
        context_.services.messages->show(this, details_query_failed);
        return false;
    }
    list_->set_rows(std::move(rows));
    return true;
}

void CollectionDetailsWindow::show_all()
{
    fill(nullptr);
}

void CollectionDetailsWindow::open_filter()
{
    // The dialog deletes itself on closing and the QPointer then turns null, so a non-null pointer
    // means a dialog that still holds its criteria.
    if (filter_dialog_) {
        filter_dialog_->show();
        filter_dialog_->raise();
        filter_dialog_->activateWindow();
        return;
    }
    // The callback keeps a pointer to this window, which is also the dialog's parent and therefore
    // outlives it.
    filter_dialog_ = new CollectionFilterDialog(
        context_, [this](const CollectionFilter& filter) { return apply_filter(filter); }, this);
    filter_dialog_->setAttribute(Qt::WA_DeleteOnClose);
    filter_dialog_->show();
}

bool CollectionDetailsWindow::apply_filter(const CollectionFilter& filter)
{
    return fill(&filter);
}

void CollectionDetailsWindow::open_certificate_of_row(int row)
{
    const QString receipt_number = list_->cell_text(row, collection_receipt_column);
    // The totals row has an empty receipt cell, so a double-click on it ends here without a
    // message.
    if (row < 0 || receipt_number.isEmpty())
        return;
    // Tested before the look-up, so the shared look-up fields stay untouched while a certificate
    // form is open.
    if (context_.state.certificate_form_open) {
        context_.services.messages->show(this, form_already_open);
        return;
    }
    const std::optional<QString> voucher = voucher_of_collection_receipt(context_.shared_connection, receipt_number);
    // No value means the query failed and is reported; an empty text means no voucher number was
    // found and is passed over silently below.
    if (!voucher) {
        context_.services.messages->show(this, certificate_query_failed);
        return;
    }
    if (voucher->isEmpty() || !context_.openers.certificate_form)
        return;
    // Both fields are set before the opener runs, because it is given only the parent window.
    context_.state.lookup_voucher_number = *voucher;
    context_.state.lookup_mode = true;
    context_.openers.certificate_form(this);
}

void CollectionDetailsWindow::export_list()
{
    const QString template_path = details_template_path(context_.paths);
    XlsxTemplate workbook;
    // Loaded first, so an unreadable template ends the export before the progress bar or the save
    // dialog appears.
    if (load_details_template(template_path, workbook) != DetailsTemplateLoad::Loaded) {
        context_.services.messages->show(this, QStringLiteral("明细模板不能读取：") + template_path, MessageButtons::Ok,
                                         MessageIcon::Error, error_title);
        return;
    }

    // The sheet's rows are taken from the list before the save dialog, with the progress per list row.
    // Only the bar is repainted: no other event runs while the rows are taken.
    const int count = list_->row_count();
    progress_->setRange(0, count);
    progress_->setValue(0);
    progress_->show();
    progress_->repaint();
    QVector<QStringList> rows;
    rows.reserve(count);
    int shown_percent = 0;
    for (int row = 0; row < count; ++row) {
        rows.append(list_->row_texts(row));
        progress_->setValue(row + 1);
        // The bar is repainted when what it shows changes, not for every row of a long list.
        const int percent = (row + 1) * 100 / count;
        // The percentage is a whole number: of 250 rows the first two give 0 and the third gives
        // 300 / 250 = 1, so this repaints at most 100 times. An empty list skips the loop and with
        // it the division by count.
        if (percent != shown_percent) {
            shown_percent = percent;
            progress_->repaint();
        }
    }
    progress_->hide();

    export_details_workbook(context_, this, workbook, rows);
}
