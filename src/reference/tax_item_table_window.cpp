#include "reference/tax_item_table_window.h"

#include "core/app_context.h"
#include "platform/message_box.h"
#include "reference/grid_printing.h"
#include "reference/reference_controls.h"
#include "reference/tax_items.h"
#include "widgets/controls.h"
#include "widgets/reference_grid.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Positions of the grid columns. The order has to match both the column list and the row texts in
// fill_grid, because save_all and the delete read cells by these numbers; a column moved in one
// place only would write values into the wrong field.
enum Column {
    tax_code_column,
    tax_name_column,
    item_code_column,
    item_name_column,
    rate_column,
    in_use_column,
    category_column,
    id_column,
    scheme_column,
};

const QString caption = QStringLiteral("税种品目税率表");

} // namespace

// Builds the controls first, then connects them, and loads last, because load_all fills grid_ and
// so needs it to exist.
TaxItemTableWindow::TaxItemTableWindow(AppContext& context, QWidget* parent) : QDialog(parent), context_(context)
{
    setObjectName(QStringLiteral("TaxItemTableWindow"));
    setWindowTitle(caption);
    setModal(true);
    setFixedSize(640, 638);

    QLabel* title = reference_title_label(caption, this);
    save_button_ = named_button(QStringLiteral("按钮1"), QStringLiteral("保存设置"), this);
    QPushButton* preview_button = named_button(QStringLiteral("打印按钮"), QStringLiteral("打印预览"), this);
    QPushButton* add_button = named_button(QStringLiteral("编辑1"), QStringLiteral("添加税种"), this);
    QPushButton* exit_button = named_button(QStringLiteral("关闭按钮"), QStringLiteral("退出"), this);
    field_combo_ = tax_item_find_combo(this);
    keyword_edit_ = named_edit(QStringLiteral("查找内容框"), this);
    QPushButton* find_button = named_button(QStringLiteral("查找按钮1"), QStringLiteral("查询"), this);
    grid_ = new ReferenceGrid(this);
    // With this policy the grid emits customContextMenuRequested on a right click, which
    // show_edit_menu answers; under the default policy that signal is not sent.
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);

    edit_menu_ = new QMenu(QStringLiteral("编 辑"), this);
    QAction* delete_action = edit_menu_->addAction(QStringLiteral("删除当前行税种或品目名称"));
    QAction* add_action = edit_menu_->addAction(QStringLiteral("添加税种或品目名称"));
    QAction* save_action = edit_menu_->addAction(QStringLiteral("保存税种或品目名称设置"));
    edit_menu_->addSeparator();
    QAction* clear_action = edit_menu_->addAction(QStringLiteral("清空所有税种"));

    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {save_button_, preview_button, add_button, exit_button})
        buttons->addWidget(button);
    buttons->addStretch();
    auto* find_row = new QHBoxLayout;
    find_row->addWidget(new QLabel(QStringLiteral("查询项目："), this));
    find_row->addWidget(field_combo_);
    find_row->addWidget(new QLabel(QStringLiteral("关键字："), this));
    find_row->addWidget(keyword_edit_, 1);
    find_row->addWidget(find_button);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addLayout(buttons);
    layout->addLayout(find_row);
    layout->addWidget(grid_, 1);

    connect(save_button_, &QPushButton::clicked, this, &TaxItemTableWindow::save_all);
    connect(preview_button, &QPushButton::clicked, this, &TaxItemTableWindow::preview);
    connect(add_button, &QPushButton::clicked, this, &TaxItemTableWindow::add_item);
    connect(exit_button, &QPushButton::clicked, this, &TaxItemTableWindow::exit_window);
    connect(find_button, &QPushButton::clicked, this, &TaxItemTableWindow::find);
    connect(delete_action, &QAction::triggered, this, &TaxItemTableWindow::delete_current_row);
    connect(add_action, &QAction::triggered, this, &TaxItemTableWindow::add_item);
    connect(save_action, &QAction::triggered, this, &TaxItemTableWindow::save_all);
    connect(clear_action, &QAction::triggered, this, &TaxItemTableWindow::clear_all);
    connect(grid_, &QWidget::customContextMenuRequested, this, &TaxItemTableWindow::show_edit_menu);

    load_all();
    // The position in tax_item_find_fields() serves directly as the combo index, here 1, so the
    // combo has to list the fields in that same order.
    field_combo_->setCurrentIndex(int(tax_item_find_fields().indexOf(QStringLiteral("税种名称"))));
}

void TaxItemTableWindow::fill_grid(const QVector<TaxItemRecord>& items)
{
    using Kind = ReferenceGridColumn::Kind;
    // 类别 is hidden: its values travel from the table to the save unchanged, whatever they are. ID is
    // hidden and never typed into.
    grid_->set_columns({{QStringLiteral("税种代码"), 60},
                        {QStringLiteral("税种名称"), 120},
                        {QStringLiteral("品目代码"), 80},
                        {QStringLiteral("品目名称"), 150},
                        {QStringLiteral("税率"), 70},
                        {QStringLiteral("使用否"), 50, Kind::Check},
                        {QStringLiteral("类别"), 0, Kind::DropDown, false,
                         {QStringLiteral("个人出租住宅"), QStringLiteral("个人出租非住宅"), QStringLiteral("单位出租房屋")}},
                        {QStringLiteral("ID"), 0, Kind::Text, true},
                        {QStringLiteral("模板"), 50}});
    // Each list follows the order of Column. A state of "1" becomes a checked box; every other
    // text, an empty one included, becomes an unchecked box.
    QVector<QStringList> rows;
    rows.reserve(items.size());
    for (const TaxItemRecord& item : items) {
        rows.append({item.tax_code, item.tax_name, item.item_code, item.item_name, item.rate,
                     ReferenceGrid::check_text(item.state == QStringLiteral("1")), item.category, item.id,
                     item.tf_01});
    }
    grid_->append_rows(rows);
}

// Reads the whole table again over a fresh connection and replaces what the grid showed. A failed
// query is treated like an empty table, so no message appears. The add dialog's callback also ends
// up here.
void TaxItemTableWindow::load_all()
{
    database_.close();
    context_.open_window_database(database_);
    fill_grid(read_all_tax_items(database_).value_or(QVector<TaxItemRecord>()));
}

void TaxItemTableWindow::find()
{
    // A field outside the list of 组合框1, or a failed query, leaves the title row only.
    fill_grid(find_tax_items(database_, field_combo_->currentText(), keyword_edit_->text())
                  .value_or(QVector<TaxItemRecord>()));
}

void TaxItemTableWindow::save_all()
{
    // The same database_ member is reused, so the old connection is closed before the new one is
    // opened.
    database_.close();
    context_.open_window_database(database_);
    QVector<TaxItemRecord> rows;
    rows.reserve(grid_->data_row_count());
    // Row 0 is the title row, so data starts at 1: with a rowCount() of 4, rows 1 to 3 are
    // collected.
    for (int row = 1; row < grid_->rowCount(); ++row) {
        TaxItemRecord item;
        item.tax_code = grid_->cell_text(row, tax_code_column);
        item.tax_name = grid_->cell_text(row, tax_name_column);
        item.item_code = grid_->cell_text(row, item_code_column);
        item.item_name = grid_->cell_text(row, item_name_column);
        item.rate = grid_->cell_text(row, rate_column);
        // The check box knows two states only. A stored state that was neither "1" nor "0" was
        // loaded unchecked and is therefore written back as "0".
        item.state = grid_->is_checked(row, in_use_column) ? QStringLiteral("1") : QStringLiteral("0");
        item.category = grid_->cell_text(row, category_column);
        // The hidden ID is the key of the update, so the row finds its record even when the
        // operator has changed both codes.
        item.id = grid_->cell_text(row, id_column);
        item.tf_01 = grid_->cell_text(row, scheme_column);
        rows.append(item);
    }
    // The rows that could be stored are; the grid keeps what the operator typed.
    if (save_tax_items(database_, rows) > 0)
        context_.services.messages->show(this, QStringLiteral("失败"));
}

void TaxItemTableWindow::add_item()
{
    // This flag lives in the state shared through the context, so it is set before the dialog is
    // built.
    context_.state.dialog_add_mode = true;
    save_button_->hide();
    // The callback holds a plain pointer to this window. That holds up because exec() blocks until
    // the dialog closes, and the dialog is destroyed when this method returns.
    TaxItemAddDialog dialog(context_, [this] { load_all(); }, this);
    dialog.exec();
}

void TaxItemTableWindow::delete_current_row()
{
    // The button is hidden before the question is asked, so it stays hidden even when the operator
    // answers no.
    save_button_->hide();
    if (context_.services.messages->show(this, QStringLiteral("删除选中行税种及税率后将不能恢复，你真的要删除吗？"),
                                         MessageButtons::YesNo)
        != MessageAnswer::Yes)
        return;
    // The row is looked up only after the confirmation. A value below 1 means the title row or no
    // row, and then nothing is deleted and no further message appears.
    const int row = grid_->current_data_row();
    if (row < 1)
        return;
    // This also fails when the ID no longer matches a record, for example because the item was
    // deleted elsewhere after the grid was loaded.
    if (!delete_tax_item(database_, grid_->cell_text(row, id_column))) {
        context_.services.messages->show(this, QStringLiteral("删除失败！"));
        return;
    }
    context_.services.messages->show(this, QStringLiteral("该税种税率已成功删除！"));
    // Only this row leaves the grid, and only after the store has deleted it. There is no reload,
    // so unsaved edits in the other rows remain.
    grid_->remove_data_row(row);
}

void TaxItemTableWindow::clear_all()
{
    if (context_.services.messages->show(this, QStringLiteral("清空后将不能恢复，你真的要删除吗？"),
                                         MessageButtons::YesNo)
        != MessageAnswer::Yes)
        return;
    // On failure the method returns before the grid is touched, so the rows stay visible.
    if (!clear_tax_items(database_)) {
        context_.services.messages->show(this, QStringLiteral("删除失败！"));
        return;
    }
    context_.services.messages->show(this, QStringLiteral("税种已删除！"));
    // The grid never shows rows that are gone.
    grid_->clear_to_title_row();
}

void TaxItemTableWindow::preview()
{
    print_reference_grid(context_, this, *grid_, caption, {}, true);
}

void TaxItemTableWindow::exit_window()
{
    // The pick flag is shared application state that outlives this window, so it is reset before
    // closing.
    context_.state.tax_item_pick_mode = false;
    close();
}

void TaxItemTableWindow::show_edit_menu(const QPoint& position)
{
    // The grid reports the position in viewport coordinates, while popup() wants screen
    // coordinates. popup() returns at once; the chosen action arrives through its triggered
    // signal.
    edit_menu_->popup(grid_->viewport()->mapToGlobal(position));
}

TaxItemAddDialog::TaxItemAddDialog(AppContext& context, std::function<void()> item_added, QWidget* parent)
    : QDialog(parent), context_(context), item_added_(std::move(item_added))
{
    setObjectName(QStringLiteral("TaxItemAddDialog"));
    setWindowTitle(caption);
    setModal(true);
    setFixedSize(397, 258);

    tax_code_box_ = named_edit(QStringLiteral("税种代码框"), this);
    tax_name_box_ = named_edit(QStringLiteral("税种名称框"), this);
    item_code_box_ = named_edit(QStringLiteral("品目代码框"), this);
    item_name_box_ = named_edit(QStringLiteral("品目名称框"), this);
    rate_box_ = named_edit(QStringLiteral("税率框"), this);
    state_box_ = new QComboBox(this);
    state_box_->setObjectName(QStringLiteral("状态框"));
    state_box_->setAccessibleName(QStringLiteral("状态框"));
    state_box_->setEditable(true);
    state_box_->setInsertPolicy(QComboBox::NoInsert);
    state_box_->addItems({QStringLiteral("使用"), QStringLiteral("停用")});
    state_box_->setCurrentIndex(-1);
    QPushButton* save_button = named_button(QStringLiteral("客户保存"), QStringLiteral("保存"), this);
    QPushButton* exit_button = named_button(QStringLiteral("删除按钮"), QStringLiteral("退出"), this);
    // Enter walks the boxes to 保存, the default button, and presses it there; on 退出 it presses 退出.
    save_button->setDefault(true);
    exit_button->setAutoDefault(true);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("税种代码:"), tax_code_box_);
    form->addRow(QStringLiteral("税种名称:"), tax_name_box_);
    form->addRow(QStringLiteral("品目代码:"), item_code_box_);
    form->addRow(QStringLiteral("品目名称:"), item_name_box_);
    form->addRow(QStringLiteral("税率:"), rate_box_);
    form->addRow(QStringLiteral("状态:"), state_box_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save_button);
    buttons->addWidget(exit_button);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    for (QWidget* input : std::initializer_list<QWidget*>{tax_code_box_, tax_name_box_, item_code_box_,
                                                          item_name_box_, rate_box_, state_box_,
                                                          state_box_->lineEdit()})
        input->installEventFilter(this);
    connect(save_button, &QPushButton::clicked, this, &TaxItemAddDialog::save);
    connect(exit_button, &QPushButton::clicked, this, &QDialog::close);

    context_.open_window_database(database_);
    if (!database_.query(QStringLiteral("select * from 税种品目税率表 ")))
        context_.services.messages->show(this, QStringLiteral("查询税种品目税率库失败！"));
    tax_code_box_->setFocus();
}

bool TaxItemAddDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Enter moves the focus to the next box, as in a paper form.
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Key_Return is the main Enter key and Key_Enter the one on the keypad.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            focusNextChild();
            // Returning true stops the event here. Passed on, Enter could reach the dialog and
            // press its default button, saving a half-filled item.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TaxItemAddDialog::save()
{
    const NewTaxItem item{tax_code_box_->text(), tax_name_box_->text(), item_code_box_->text(),
                          item_name_box_->text(), rate_box_->text(), state_box_->currentText()};
    // A refusal leaves before the insert and before the callback, so the table window's grid and
    // its unsaved edits are untouched.
    if (const std::optional<QString> refusal = check_new_tax_item(item)) {
        context_.services.messages->show(this, *refusal);
        return;
    }
    if (insert_tax_item(database_, item))
        context_.services.messages->show(this, QStringLiteral("添加成功！"), MessageButtons::Ok,
                                         MessageIcon::Information, QStringLiteral("恭喜"));
    else
        context_.services.messages->show(this, QStringLiteral("添加失败！"), MessageButtons::Ok,
                                         MessageIcon::Information, QStringLiteral("失败"));
    // The boxes keep their texts after a save, so a similar item needs only its differences typed.
    // This line and the callback run after a failed insert too.
    tax_code_box_->setFocus();
    // Unsaved edits in the table window's grid are lost with this reload.
    if (item_added_)
        item_added_();
}
