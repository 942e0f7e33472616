/*
 * Builds a dialog that lists the forms of the receipt stock with their count and total amount, and
 * starts registering, editing, deleting and certificate look-ups from it. The opening period, the
 * whole stock and the quick search each hand a reader function to show_rows(), which replaces the
 * list rows and the two summary boxes together. Actions on a row begin with the list's selection
 * and work on a copy of that row's texts, whose ID column names the database row to delete. The
 * edit dialog gets reload() as its callback, while a successful deletion ends in show_all().
 */
#include "receipts/receipt_stock_summary_window.h"

#include "core/app_context.h"
#include "listkit/list_export.h"
#include "listkit/list_sort.h"
#include "listkit/print_settings.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "widgets/receipt_controls.h"
#include "receipts/receipt_lookup.h"
#include "receipts/receipt_stock_dialog.h"
#include "receipts/receipt_stock_store.h"
#include "store/database.h"
#include "widgets/controls.h"
#include "widgets/report_list_view.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDateEdit>
#include <QFont>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>

namespace {

namespace texts {
const QString caption = QStringLiteral("通用完税证税票领用、作废情况汇总");
const QString read_failed = QStringLiteral("查询票证失败！");
const QString choose_title = QStringLiteral("请返回列表选择");
const QString edit_without_row = QStringLiteral("请选择列表内要修改的记录");
const QString delete_without_row = QStringLiteral("您还没有选中要删除的行，请选择！");
const QString delete_question = QStringLiteral("删除后将不能恢复该税票号码，你真的要删除吗？");
const QString deleted = QStringLiteral("该税票号码删除成功！");
const QString delete_failed = QStringLiteral("删除失败！");
} // namespace texts

// The items of the sort menu and the column each sorts.
struct SortItem {
    const char16_t* caption;
    int column;
};
// The order here is the order in the menu. The item for the category sorts by the category's name,
// not by the category column itself.
const SortItem sort_items[] = {
    {u"按税票号码排序", receipt_columns::number},
    {u"按领购日期排序", receipt_columns::bought_date},
    {u"按纳税人名称排序", receipt_columns::taxpayer_name},
    {u"按税票类别排序", receipt_columns::category_name},
    {u"按税票状态", receipt_columns::state},
};

// An index into receipt_search_fields(), which fills the field box. If the order of those items
// changes, this number has to change with it.
const int search_field_states = 3; // 发票状态 in the field box


// The caption doubles as the object name, so the action can be found by the text it shows, inner
// spaces included.
QAction* add_named_action(QMenu* menu, const QString& caption)
{
    QAction* action = menu->addAction(caption);
    action->setObjectName(caption);
    return action;
}

QDateEdit* add_date(QWidget* parent, const QString& name, int x, int y)
{
    QDateEdit* date = receipt_date_box(name, parent);
    date->setGeometry(x, y, 110, 21);
    return date;
}

} // namespace

// The order matters: reload() fills controls that build() creates and queries the handle opened
// just before it. A failed first read therefore shows its message while the window is still being
// constructed.
ReceiptStockSummaryWindow::ReceiptStockSummaryWindow(AppContext& context, QWidget* parent)
    : QDialog(parent), context_(context), database_(std::make_unique<Database>())
{
    setWindowTitle(texts::caption);
    build();
    // Whether the handle opened is not tested here: a closed handle fails the first query, which says so.
    context_.open_window_database(*database_);
    reload();
}

// Defined in this file because Database is a complete type here, which the unique_ptr needs to
// destroy the handle.
ReceiptStockSummaryWindow::~ReceiptStockSummaryWindow() = default;

// Creates the controls and connects them. Whatever depends on the screen's size (the list, its
// frames and the place of the search group) gets its position later, in place_controls().
void ReceiptStockSummaryWindow::build()
{
    // The buttons along the top, from left to right, with their hints.
    struct TopButton {
        const char16_t* caption;
        const char16_t* hint;
    };
    const TopButton buttons[] = {
        {u"税票领用", nullptr}, {u"修改删除", nullptr},
        {u"显示所有", u"显示所有项目"}, {u"打印结果", u"进入表格生成设置并打印查询结果"},
        {u"导出Excel", u"导出Excel格式再编辑"}, {u"排序显示", nullptr},
        {u"退  出", u"退出汇总查询"},
    };
    QList<QPushButton*> top;
    // Each button is 78 wide and the step is 82, which leaves a gap of 4: the first starts at 10,
    // the second at 92, and the seventh at 502, ending at 580.
    int x = 10;
    for (const TopButton& top_button : buttons) {
        QPushButton* button = caption_button(QString::fromUtf16(top_button.caption), this);
        if (top_button.hint)
            button->setToolTip(QString::fromUtf16(top_button.hint));
        button->setGeometry(x, 8, 78, 28);
        x += 82;
        top << button;
    }
    // The indexes into top follow the order of the buttons array, here and in the connections
    // below. A button inserted in the middle shifts all those after it.
    print_button_ = top[3];
    export_button_ = top[4];

    auto* title = new QLabel(QStringLiteral("完税证领用、作废情况汇总"), this);
    title->setObjectName(QStringLiteral("标题标签"));
    QFont title_font = title->font();
    title_font.setPointSize(18);
    title_font.setBold(true);
    title->setFont(title_font);
    title->setGeometry(10, 46, 420, 36);

    receipt_label(this, QStringLiteral("份数："), 10, 96, 44);
    count_box_ = new QLabel(this);
    count_box_->setObjectName(QStringLiteral("份数框"));
    count_box_->setFrameShape(QFrame::Panel);
    count_box_->setFrameShadow(QFrame::Sunken);
    count_box_->setGeometry(56, 96, 100, 21);
    receipt_label(this, QStringLiteral("总金额："), 172, 96, 56);
    amount_box_ = new QLabel(this);
    amount_box_->setObjectName(QStringLiteral("金额框"));
    amount_box_->setFrameShape(QFrame::Panel);
    amount_box_->setFrameShadow(QFrame::Sunken);
    amount_box_->setGeometry(230, 96, 170, 21);

    search_group_ = new QGroupBox(QStringLiteral("票据快速查询"), this);
    search_group_->setObjectName(QStringLiteral("票据快速查询"));
    search_group_->resize(470, 92);
    receipt_label(search_group_, QStringLiteral("项目："), 10, 24, 44);
    field_box_ = new QComboBox(search_group_);
    field_box_->setObjectName(QStringLiteral("组合框1"));
    field_box_->setAccessibleName(QStringLiteral("组合框1"));
    field_box_->addItems(receipt_search_fields());
    field_box_->setGeometry(54, 24, 110, 21);
    receipt_label(search_group_, QStringLiteral("关键字："), 176, 24, 56);
    key_box_ = new QComboBox(search_group_);
    key_box_->setObjectName(QStringLiteral("查找内容框"));
    key_box_->setAccessibleName(QStringLiteral("查找内容框"));
    key_box_->setEditable(true);
    // Pressing Enter on a typed key must not add it to the drop-down list, which holds just the
    // states that offer_state_keys() puts there.
    key_box_->setInsertPolicy(QComboBox::NoInsert);
    key_box_->setGeometry(232, 24, 130, 21);
    fuzzy_box_ = new QCheckBox(QStringLiteral("模糊查询"), search_group_);
    fuzzy_box_->setObjectName(QStringLiteral("选择框1"));
    fuzzy_box_->setAccessibleName(QStringLiteral("选择框1"));
    fuzzy_box_->setGeometry(374, 24, 88, 21);
    receipt_label(search_group_, QStringLiteral("期间："), 10, 58, 44);
    from_date_ = add_date(search_group_, QStringLiteral("起始日期框"), 54, 58);
    receipt_label(search_group_, QStringLiteral("至"), 170, 58, 20);
    to_date_ = add_date(search_group_, QStringLiteral("截止日期框"), 190, 58);
    QPushButton* search_button = caption_button(QStringLiteral("查询"), search_group_);
    search_button->setGeometry(374, 54, 80, 28);

    // The list in its frame: four frame shapes, each 2 pixels further down and right.
    for (int i = 0; i < 4; ++i) {
        auto* frame = new QFrame(this);
        frame->setObjectName(QStringLiteral("列表框架%1").arg(i + 1));
        frame->setFrameShape(QFrame::Box);
        frame->lower();
    }
    list_ = new ReportListView(QStringLiteral("超级列表框"), this);
    QVector<ReportColumn> columns;
    for (const ReceiptColumnLayout& column : receipt_list_columns()) {
        columns << ReportColumn{column.title, column.width, column.alignment};
    }
    list_->set_columns(columns);
    // With at most one row selected, the methods below can take the first selected row as the one
    // meant.
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setContextMenuPolicy(Qt::CustomContextMenu);

    edit_menu_ = new QMenu(QStringLiteral("编 辑"), this);
    edit_menu_->setObjectName(QStringLiteral("编 辑"));
    QAction* look_up = add_named_action(edit_menu_, QStringLiteral("联 查"));
    QAction* edit = add_named_action(edit_menu_, QStringLiteral("修 改"));
    QAction* remove = add_named_action(edit_menu_, QStringLiteral("删 除"));
    sort_menu_ = new QMenu(QStringLiteral("排序"), this);
    sort_menu_->setObjectName(QStringLiteral("排序"));
    for (const SortItem& item : sort_items) {
        QAction* action = add_named_action(sort_menu_, QString::fromUtf16(item.caption));
        const int column = item.column;
        connect(action, &QAction::triggered, this, [this, column] { sort_by(column); });
        sort_actions_ << action;
    }


    connect(top[0], &QPushButton::clicked, this, &ReceiptStockSummaryWindow::register_forms);
    connect(top[1], &QPushButton::clicked, this, [this] { edit_menu_->popup(QCursor::pos()); });
    connect(top[2], &QPushButton::clicked, this, &ReceiptStockSummaryWindow::show_all);
    // The print settings and the export take the list as it stands, totals row included; their results
    // are not used here.
    connect(print_button_, &QPushButton::clicked, this, [this] { open_print_settings(context_, this, list_); });
    connect(export_button_, &QPushButton::clicked, this, [this] { open_list_export(context_, this, list_); });
    connect(top[5], &QPushButton::clicked, this, [this] { sort_menu_->popup(QCursor::pos()); });
    connect(top[6], &QPushButton::clicked, this, &QDialog::reject);
    connect(search_button, &QPushButton::clicked, this, &ReceiptStockSummaryWindow::search);
    connect(look_up, &QAction::triggered, this, &ReceiptStockSummaryWindow::look_up_certificate);
    connect(edit, &QAction::triggered, this, &ReceiptStockSummaryWindow::edit_selected);
    connect(remove, &QAction::triggered, this, &ReceiptStockSummaryWindow::delete_selected);
    // A scrolling view reports this position in the coordinates of its viewport, so the viewport,
    // not the list itself, has to map it to the screen.
    connect(list_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { edit_menu_->popup(list_->viewport()->mapToGlobal(at)); });
    // The row is selected first because look_up_certificate() takes its row from the selection,
    // not from an argument.
    connect(list_, &ReportListView::row_double_clicked, this, [this](int row) {
        list_->select_row(row);
        look_up_certificate();
    });
    // Choosing the state field adds the states to the key list; choosing another field afterwards
    // leaves them there. The signal comes only when the index changes, so reload() also calls
    // offer_state_keys() directly.
    connect(field_box_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index == search_field_states)
            offer_state_keys();
    });
}

void ReceiptStockSummaryWindow::place_controls()
{
    // The window takes the screen's width and its height less 30 at the top left corner; the list and
    // its frame follow the screen's size, the quick search sits at the right.
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen a size of 1024 by 768 is assumed. The window is then 1024 by 738 and the
    // list 984 by 578, starting at (15, 131) and ending 29 above the window's lower edge.
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    move(0, 0);
    resize(area.width(), area.height() - 30);
    // These names have to stay equal to the ones build() gives the frames, since the results are
    // used as found.
    const QList<QFrame*> frames{findChild<QFrame*>(QStringLiteral("列表框架1")), findChild<QFrame*>(QStringLiteral("列表框架2")),
                                findChild<QFrame*>(QStringLiteral("列表框架3")), findChild<QFrame*>(QStringLiteral("列表框架4"))};
    for (int i = 0; i < frames.size(); ++i)
        frames[i]->setGeometry(10 + 2 * i, 126 + 2 * i, area.width() - 30, area.height() - 180);
    list_->setGeometry(15, 131, area.width() - 40, area.height() - 190);
    search_group_->move(area.width() - search_group_->width() - 20, 4);
}

// Puts the window back into its opening state: layout, period, rows and search options. As it also
// serves as the edit dialog's callback, a list from show_all() or search() gives way to the
// opening period then. The text in the key box is kept.
void ReceiptStockSummaryWindow::reload()
{
    place_controls();
    const QDate today = context_.services.clock->today();
    const DatePeriod period = last_month_period(today);
    from_date_->setDate(period.from);
    to_date_->setDate(period.to);
    // This query depends on the period alone, so the search options may be set after it.
    show_rows([&](ReceiptList& list) { return read_receipt_list_bought(*database_, period, list); });
    fuzzy_box_->setChecked(true);
    field_box_->setCurrentIndex(search_field_states);
    offer_state_keys();
}

// Can be called repeatedly: a state already in the list is not added again, so the four states
// appear once each.
void ReceiptStockSummaryWindow::offer_state_keys()
{
    // Adding the first item to an empty combo box makes that item current and overwrites the edit
    // text. The typed key is therefore saved here and put back at the end.
    const QString typed = key_box_->currentText();
    for (const QString& state : receipt_state_texts()) {
        if (key_box_->findText(state) < 0)
            key_box_->addItem(state);
    }
    key_box_->setEditText(typed);
}

// Runs the reader at once, before returning, so callers may capture their local variables by
// reference. When it fails the list stays empty and both boxes are blank, so no count or amount of
// an earlier query remains beside it.
void ReceiptStockSummaryWindow::show_rows(const std::function<bool(ReceiptList&)>& read)
{
    // The old rows go first, so that the old and the new list are never held together.
    list_->clear_rows();
    ReceiptList list;
    if (!read(list)) {
        count_box_->clear();
        amount_box_->clear();
        context_.services.messages->show(this, texts::read_failed);
        return;
    }
    // Only the rows are moved out; the totals are a separate member and remain readable for the
    // two boxes.
    list_->set_rows(std::move(list.rows));
    count_box_->setText(receipt_count_text(list.totals));
    amount_box_->setText(receipt_amount_text(list.totals));
}

// Ignores the period and the quick search, and leaves their controls as they are.
void ReceiptStockSummaryWindow::show_all()
{
    show_rows([this](ReceiptList& list) { return read_receipt_list_all(*database_, list); });
}

// Takes the controls as they stand at the click. The key is the text in the edit field, whether
// typed or picked, and is not trimmed here.
void ReceiptStockSummaryWindow::search()
{
    ReceiptSearch quick;
    quick.field = field_box_->currentIndex();
    quick.key = key_box_->currentText();
    quick.fuzzy = fuzzy_box_->isChecked();
    quick.period = {from_date_->date(), to_date_->date()};
    show_rows([&](ReceiptList& list) { return read_receipt_list_found(*database_, quick, list); });
}

// accept() and reject() both end here, so the rows are released whichever way the dialog is
// closed, before the base class finishes it.
void ReceiptStockSummaryWindow::done(int result)
{
    list_->clear_rows();
    QDialog::done(result);
}

void ReceiptStockSummaryWindow::sort_by(int column)
{
    // Ascending, ASCII case ignored, as text; the totals row sorts like any other row.
    sort_report_list(list_, column);
}

// No selection and a selected totals row give the same empty result, so callers show one message
// for both. The returned row is a copy and stays valid when the list is cleared or refilled.
std::optional<ReceiptListRow> ReceiptStockSummaryWindow::selected_form() const
{
    const QList<int> selected = list_->selected_rows();
    if (selected.isEmpty())
        return std::nullopt;
    const ReceiptListRow row = list_->row_texts(selected.first());
    if (is_totals_row(row))
        return std::nullopt;
    return row;
}

// The mode is set in the shared state before the dialog is constructed; edit_selected() sets the
// opposite value. No callback is passed, and the list is not read again here.
void ReceiptStockSummaryWindow::register_forms()
{
    context_.state.dialog_add_mode = true;
    ReceiptStockDialog dialog(context_, this);
    dialog.exec();
}

// Works from the plain selection instead of selected_form(), so a selected totals row also reaches
// look_up_receipt_row(), whose result decides between doing nothing, showing a message and opening
// the certificate.
void ReceiptStockSummaryWindow::look_up_certificate()
{
    const QList<int> selected = list_->selected_rows();
    if (selected.isEmpty())
        return;
    // The look-up runs on the application's shared connection, not on this window's own handle.
    const ReceiptLookup lookup = look_up_receipt_row(context_.shared_connection, list_->row_texts(selected.first()));
    switch (lookup.step) {
    case ReceiptLookup::Step::Nothing:
        return;
    case ReceiptLookup::Step::Refused:
        context_.services.messages->show(this, lookup.message);
        return;
    case ReceiptLookup::Step::OpenCertificate:
        break;
    }
    // Tested before the shared state is touched, so that look-up mode is not switched on when
    // there is no form to open.
    if (!context_.openers.certificate_form)
        return;
    // The opener receives just the parent window, so the voucher number and the mode have to be in
    // the shared state before it is called.
    context_.state.lookup_voucher_number = lookup.voucher_number;
    context_.state.lookup_mode = true;
    context_.openers.certificate_form(this);
}

void ReceiptStockSummaryWindow::edit_selected()
{
    const std::optional<ReceiptListRow> row = selected_form();
    if (!row) {
        context_.services.messages->show(this, texts::edit_without_row, MessageButtons::Ok, MessageIcon::Question,
                                         texts::choose_title);
        return;
    }
    context_.state.dialog_add_mode = false;
    // The dialog gets a copy of the row and may trigger reload() while it is still open; the copy
    // does not depend on the rows that reload() clears.
    ReceiptStockDialog dialog(context_, this, *row, [this] { reload(); });
    dialog.exec();
}

// Asks for a row first, then for confirmation, and deletes by the ID text of the row that was
// selected before the question.
void ReceiptStockSummaryWindow::delete_selected()
{
    const std::optional<ReceiptListRow> row = selected_form();
    if (!row) {
        context_.services.messages->show(this, texts::delete_without_row, MessageButtons::Ok, MessageIcon::Question,
                                         texts::choose_title);
        return;
    }
    // Any answer other than Yes, including a dismissed question that yields another value, leaves
    // the form in place.
    if (context_.services.messages->show(this, texts::delete_question, MessageButtons::YesNo) != MessageAnswer::Yes)
        return;
    // Also false when the statement runs but removes no row, for example because the form was
    // already deleted elsewhere after the list was read. The list then stays as it was.
    if (!delete_receipt_form(*database_, row->value(receipt_columns::id))) {
        context_.services.messages->show(this, texts::delete_failed);
        return;
    }
    context_.services.messages->show(this, texts::deleted);
    // Reads the whole stock, so after a deletion the list is no longer limited to the period or
    // search shown before.
    show_all();
}
