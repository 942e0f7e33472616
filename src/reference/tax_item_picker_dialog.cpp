/*
 * Lists tax items and hands the one double-clicked back to the window that opened the picker. The
 * menu listings and the field search both replace the whole list through fill_list(). The shared
 * flag tax_item_pick_mode must be set for a double-click to count; the pick clears it, keeps the
 * chosen texts in picked_ and accepts the dialog, after which the caller reads picked().
 */
#include "reference/tax_item_picker_dialog.h"

#include "core/app_context.h"
#include "reference/reference_controls.h"
#include "reference/tax_item_table_window.h"
#include "widgets/controls.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString caption = QStringLiteral("税种品目税率表");

// Positions of the texts a pick takes from a row. They follow the header labels and the order in
// which fill_list() builds its rows.
constexpr int tax_name_column = 1;
constexpr int item_name_column = 3;
constexpr int rate_column = 4;

} // namespace

TaxItemPickerDialog::TaxItemPickerDialog(AppContext& context, QWidget* parent) : QDialog(parent), context_(context)
{
    setObjectName(QStringLiteral("TaxItemPickerDialog"));
    setWindowTitle(caption);
    setModal(true);
    setFixedSize(539, 627);

    QLabel* title = reference_title_label(caption, this);

    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("超级列表框"));
    list_->setAccessibleName(QStringLiteral("超级列表框"));
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Without this policy the list would not emit customContextMenuRequested, and the edit menu
    // would never open.
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    list_->setHeaderLabels({QStringLiteral("税种代码"), QStringLiteral("税种名称"), QStringLiteral("品目代码"),
                            QStringLiteral("品目名称"), QStringLiteral("税率"), QStringLiteral("使用否")});
    // Every column keeps its own width; the last one does not stretch to the list's edge.
    list_->header()->setStretchLastSection(false);
    // One width for each header label, in the same order; a new column needs an entry here and a
    // higher loop limit.
    const int widths[] = {60, 100, 70, 140, 70, 50};
    for (int column = 0; column < 6; ++column)
        list_->header()->resizeSection(column, widths[column]);

    auto* group = new QGroupBox(this);
    field_combo_ = tax_item_find_combo(group);
    keyword_edit_ = named_edit(QStringLiteral("查找内容框"), group);
    QPushButton* find_button = named_button(QStringLiteral("查找按钮1"), QStringLiteral("查询"), group);
    auto* find_row = new QHBoxLayout(group);
    find_row->addWidget(new QLabel(QStringLiteral("查询项目："), group));
    find_row->addWidget(field_combo_);
    find_row->addWidget(new QLabel(QStringLiteral("关键字："), group));
    find_row->addWidget(keyword_edit_, 1);
    find_row->addWidget(find_button);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(list_, 1);
    layout->addWidget(group);

    edit_menu_ = new QMenu(QStringLiteral("编 辑"), this);
    connect(edit_menu_->addAction(QStringLiteral("显示所有")), &QAction::triggered, this,
            [this] { show_listing(TaxItemListing::All); });
    connect(edit_menu_->addAction(QStringLiteral("显示使用")), &QAction::triggered, this,
            [this] { show_listing(TaxItemListing::InUse); });
    connect(edit_menu_->addAction(QStringLiteral("显示未用")), &QAction::triggered, this,
            [this] { show_listing(TaxItemListing::NotInUse); });
    connect(edit_menu_->addAction(QStringLiteral("设置税种或品目名称")), &QAction::triggered, this,
            &TaxItemPickerDialog::edit_table);

    connect(find_button, &QPushButton::clicked, this, &TaxItemPickerDialog::find);
    connect(list_, &QTreeWidget::itemDoubleClicked, this, &TaxItemPickerDialog::pick_current_item);
    connect(list_, &QWidget::customContextMenuRequested, this, &TaxItemPickerDialog::show_edit_menu);

    database_.close();
    context_.open_window_database(database_);
    show_listing(TaxItemListing::InUse);
}

// Replaces the list's content. No value leaves the list empty, just as an empty result does. The
// rows are built first and added in one call, which spares the view an update for each row.
void TaxItemPickerDialog::fill_list(const std::optional<QVector<TaxItemRecord>>& items)
{
    list_->clear();
    if (!items)
        return;
    QList<QTreeWidgetItem*> rows;
    rows.reserve(items->size());
    for (const TaxItemRecord& item : *items) {
        rows << new QTreeWidgetItem(QStringList{item.tax_code, item.tax_name, item.item_code, item.item_name,
                                                item.rate,
                                                item.state == QStringLiteral("1") ? QStringLiteral("使用")
                                                                                  : QStringLiteral("否")});
    }
    list_->addTopLevelItems(rows);
}

void TaxItemPickerDialog::show_listing(TaxItemListing listing)
{
    fill_list(read_tax_item_listing(database_, listing));
}

// The drop-down is editable, so the field name may be any typed text and not just one of its
// entries; it is passed on as it stands.
void TaxItemPickerDialog::find()
{
    fill_list(find_tax_items(database_, field_combo_->currentText(), keyword_edit_->text()));
}

void TaxItemPickerDialog::pick_current_item()
{
    // A pick ended elsewhere (the tax item table's 退出) leaves nothing to write into.
    if (!context_.state.tax_item_pick_mode)
        return;
    const QTreeWidgetItem* item = list_->currentItem();
    if (!item)
        return;
    // The texts are copied out of the row, so the pick does not depend on the list once the dialog
    // has closed. The flag is cleared before accept(), so the pick is no longer pending when the
    // caller continues.
    picked_ = TaxItemPick{item->text(tax_name_column), item->text(item_name_column), item->text(rate_column)};
    context_.state.tax_item_pick_mode = false;
    accept();
}

// exec() returns when the table window closes. Both windows share the context, so if the pick was
// ended there, a later double-click here does nothing.
void TaxItemPickerDialog::edit_table()
{
    TaxItemTableWindow window(context_, this);
    window.exec();
}

void TaxItemPickerDialog::show_edit_menu(const QPoint& position)
{
    // For a scrolling view the requested position is relative to the viewport, so it is mapped
    // from there; mapped from the list itself, the menu would be off by the height of the header.
    edit_menu_->popup(list_->viewport()->mapToGlobal(position));
}
