/*
 * Runs the window in which the registration types are maintained. Selecting a grid row copies its
 * number, name and ID into the edit boxes, and the hidden ID box then tells a single save or a
 * delete which record is meant. The handlers hold no SQL: they pass texts and grid rows to the
 * registration_types functions and turn the results into messages, cleared boxes and reloads. The
 * highest number lives in the shared application state and is read again before each proposal and
 * each single save.
 */
#include "reference/registration_type_window.h"

#include "core/app_context.h"
#include "listkit/grid_export.h"
#include "platform/message_box.h"
#include "reference/grid_printing.h"
#include "reference/registration_types.h"
#include "widgets/controls.h"
#include "widgets/reference_grid.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// These indexes must match the column order given to set_columns in the constructor and the order
// of the texts that load appends. Changing one place alone would, for example, put names into the
// number box.
constexpr int number_column = 1;
constexpr int name_column = 2;
constexpr int in_use_column = 3;
constexpr int id_column = 4;

const QString caption = QStringLiteral("经济类型库设置");

} // namespace

const QString RegistrationTypeWindow::print_title = QStringLiteral(" 注册类型一览表");

RegistrationTypeWindow::RegistrationTypeWindow(AppContext& context, QWidget* parent)
    : QDialog(parent), context_(context)
{
    setObjectName(QStringLiteral("RegistrationTypeWindow"));
    setWindowTitle(caption);
    setModal(true);
    setFixedSize(379, 524);

    count_label_ = new QLabel(QStringLiteral("共查询到："), this);
    count_label_->setObjectName(QStringLiteral("记录标签"));
    grid_ = new ReferenceGrid(this);

    auto* group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("分组框1"));
    number_box_ = named_edit(QStringLiteral("摘要号框"), group);
    name_box_ = named_edit(QStringLiteral("摘要项目框"), group);
    // An ID in this box ties the other two to a stored record. A blank one lets
    // save_registration_type insert a free number that is not above the highest.
    record_id_box_ = named_edit(QStringLiteral("记录号框"), group);
    record_id_box_->hide();
    auto* boxes = new QGridLayout(group);
    boxes->addWidget(new QLabel(QStringLiteral("编 号："), group), 0, 0);
    boxes->addWidget(number_box_, 0, 1);
    boxes->addWidget(new QLabel(QStringLiteral("注册类型："), group), 1, 0);
    boxes->addWidget(name_box_, 1, 1);

    // The first text of a button can differ from the second: 新增 goes with 预览, and 删除 with 退出. The
    // connections below follow the second text, so the button with 删除 as its first text closes the
    // window and deletes nothing.
    QPushButton* export_button = named_button(QStringLiteral("导出"), QStringLiteral("导出"), this);
    QPushButton* preview_button = named_button(QStringLiteral("新增"), QStringLiteral("预览"), this);
    QPushButton* print_button = named_button(QStringLiteral("打印"), QStringLiteral("打印"), this);
    QPushButton* exit_button = named_button(QStringLiteral("删除"), QStringLiteral("退出"), this);
    QPushButton* new_button = named_button(QStringLiteral("添加按钮"), QStringLiteral("新增"), this);
    QPushButton* delete_button = named_button(QStringLiteral("删除按钮"), QStringLiteral("删除"), this);
    QPushButton* save_button = named_button(QStringLiteral("保存按钮"), QStringLiteral("保存修改注册类型"), this);
    QPushButton* save_all_button = named_button(QStringLiteral("保存按钮1"), QStringLiteral("保存是否使用状态"), this);

    auto* top_buttons = new QHBoxLayout;
    for (QPushButton* button : {export_button, preview_button, print_button, exit_button})
        top_buttons->addWidget(button);
    auto* edit_buttons = new QGridLayout;
    edit_buttons->addWidget(new_button, 0, 0);
    edit_buttons->addWidget(delete_button, 0, 1);
    edit_buttons->addWidget(save_button, 1, 0);
    edit_buttons->addWidget(save_all_button, 1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top_buttons);
    layout->addWidget(count_label_);
    layout->addWidget(grid_, 1);
    layout->addWidget(group);
    layout->addLayout(edit_buttons);

    connect(grid_, &ReferenceGrid::row_selected, this, &RegistrationTypeWindow::select_row);
    connect(export_button, &QPushButton::clicked, this, &RegistrationTypeWindow::export_grid);
    connect(preview_button, &QPushButton::clicked, this, &RegistrationTypeWindow::preview_grid);
    connect(print_button, &QPushButton::clicked, this, &RegistrationTypeWindow::print_grid);
    connect(exit_button, &QPushButton::clicked, this, &QDialog::close);
    connect(new_button, &QPushButton::clicked, this, &RegistrationTypeWindow::propose_new_type);
    connect(delete_button, &QPushButton::clicked, this, &RegistrationTypeWindow::delete_type);
    connect(save_button, &QPushButton::clicked, this, &RegistrationTypeWindow::save_edit_boxes);
    connect(save_all_button, &QPushButton::clicked, this, &RegistrationTypeWindow::save_all_rows);

    // load, at the end of the constructor, queries through this handle and fills the columns set
    // next, so both steps have to come before it.
    context_.open_window_database(database_);
    using Kind = ReferenceGridColumn::Kind;
    // Column 0 is an empty, hidden column; 记录ID is hidden too and never typed into.
    grid_->set_columns({{QString(), 0, Kind::Text, true},
                        {QStringLiteral("编号"), 60, Kind::Text, false},
                        {QStringLiteral("注册类型"), 200, Kind::Text, false},
                        {QStringLiteral("使用否"), 60, Kind::Check, false},
                        {QStringLiteral("记录ID"), 0, Kind::Text, true}});
    load();
}

// Rebuilds the grid from the table, dropping grid edits that were not saved. A failed read arrives
// as an empty list, so it looks the same as an empty table and the label counts 0 records.
void RegistrationTypeWindow::load()
{
    grid_->clear_to_title_row();
    QVector<QStringList> rows;
    for (const RegistrationTypeRow& row : read_registration_types(database_))
        rows.append({QString(), row.number, row.name, ReferenceGrid::check_text(row.in_use), row.id});
    grid_->append_rows(rows);
    // Row 0 is the title row, so the data starts at 1. item() gives null for a cell without an
    // item, hence the checks.
    for (int row = 1; row < grid_->rowCount(); ++row) {
        if (QTableWidgetItem* cell = grid_->item(row, name_column))
            cell->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        if (QTableWidgetItem* cell = grid_->item(row, number_column))
            cell->setTextAlignment(Qt::AlignCenter);
    }
    count_label_->setText(QStringLiteral("共查询到 %1 条记录").arg(grid_->data_row_count()));
}

// Replaces whatever was typed in the boxes. The three texts must come from the same row, or a
// later save would write one type's number and name over another's record.
void RegistrationTypeWindow::select_row(int row)
{
    number_box_->setText(grid_->cell_text(row, number_column));
    name_box_->setText(grid_->cell_text(row, name_column));
    record_id_box_->setText(grid_->cell_text(row, id_column));
}

// Only fills the boxes; nothing is stored until save_edit_boxes runs.
void RegistrationTypeWindow::propose_new_type()
{
    number_box_->clear();
    name_box_->clear();
    // If the ID of an earlier selection stayed here, saving a proposed number that fills a gap
    // below the highest would update that record instead of adding a type.
    record_id_box_->clear();
    context_.state.max_registration_number = read_max_registration_number(database_);
    // Gives no value when no number is free up to the limit or the search for one fails; the
    // number box then stays empty.
    const std::optional<QString> proposed = new_registration_number(database_, context_.state.max_registration_number);
    if (proposed)
        number_box_->setText(*proposed);
    else
        context_.services.messages->show(this, no_registration_number_left);
    number_box_->setFocus();
}

void RegistrationTypeWindow::save_edit_boxes()
{
    // The highest number decides between insert and update, so it is read just before the save and
    // not taken from the last proposal. With a highest of 12, a typed 13 is inserted.
    context_.state.max_registration_number = read_max_registration_number(database_);
    const RegistrationSaveOutcome outcome =
        save_registration_type(database_, {number_box_->text(), name_box_->text(), record_id_box_->text()},
                               context_.state.max_registration_number);
    context_.services.messages->show(this, outcome.message.text, MessageButtons::Ok, outcome.message.icon,
                                     outcome.message.title);
    // Set only after a successful insert, so a refused or failed save leaves the typed texts in
    // place for another try.
    if (outcome.clear_boxes) {
        number_box_->clear();
        name_box_->clear();
        record_id_box_->clear();
    }
    if (outcome.reload)
        load();
    if (outcome.focus_number)
        number_box_->setFocus();
}

void RegistrationTypeWindow::save_all_rows()
{
    // The rows are taken from the grid's cells, so closing and reopening the handle loses none of
    // the operator's edits. It must be open again before save_registration_rows uses it.
    database_.close();
    context_.open_window_database(database_);
    QVector<RegistrationTypeRow> rows;
    rows.reserve(grid_->data_row_count());
    for (int row = 1; row < grid_->rowCount(); ++row) {
        // The values follow the field order of RegistrationTypeRow: number, name, flag, ID. Every
        // data row is collected, changed or not, and the hidden ID column links it to its record.
        rows.append({grid_->cell_text(row, number_column), grid_->cell_text(row, name_column),
                     grid_->is_checked(row, in_use_column), grid_->cell_text(row, id_column)});
    }
    // One "失败" for each row that could not be stored; the grid is not reloaded.
    const int failed = save_registration_rows(database_, rows);
    for (int i = 0; i < failed; ++i)
        context_.services.messages->show(this, QStringLiteral("失败"));
}

void RegistrationTypeWindow::delete_type()
{
    if (context_.services.messages->show(this, QStringLiteral("删除后将不能恢复，你真的要删除吗？"),
                                         MessageButtons::YesNo)
        != MessageAnswer::Yes)
        return;
    // Deletes the record named by the hidden box, not by the grid's current row. After
    // propose_new_type that box is blank, no record matches, and the answer is 删除失败.
    if (!delete_registration_type(database_, record_id_box_->text())) {
        context_.services.messages->show(this, QStringLiteral("删除失败"), MessageButtons::Ok, MessageIcon::Information);
        return;
    }
    context_.services.messages->show(this, QStringLiteral("删除成功"), MessageButtons::Ok, MessageIcon::Information);
    load();
}

void RegistrationTypeWindow::print_grid()
{
    // Differs from preview_grid only in the last argument. A new title or font has to go into
    // both, or the preview no longer matches the paper.
    print_reference_grid(context_, this, *grid_, caption, {print_title, QStringLiteral("宋体"), 16, true}, false);
}

void RegistrationTypeWindow::preview_grid()
{
    print_reference_grid(context_, this, *grid_, caption, {print_title, QStringLiteral("宋体"), 16, true}, true);
}

void RegistrationTypeWindow::export_grid()
{
    export_grid_to_excel(context_, grid_);
}
