#pragma once

#include "core/window_openers.h"
#include "reference/tax_items.h"
#include "store/database.h"

#include <QDialog>

#include <optional>

struct AppContext;
class QComboBox;
class QLineEdit;
class QMenu;
class QTreeWidget;

// 税种品目税率表 as a picker for one item row of a certificate: lists the items in use, all items or
// those not in use, finds items by one field, and opens the tax item table. A double-click on an item
// while the pick is pending (tax_item_pick_mode) picks it and closes the picker; the window that asked
// writes it into its own row. It has no exit button: a pick or its close box ends it.
class TaxItemPickerDialog : public QDialog {
    Q_OBJECT
public:
    explicit TaxItemPickerDialog(AppContext& context, QWidget* parent = nullptr);

    // The item picked, or nothing when the picker was closed without a pick.
    std::optional<TaxItemPick> picked() const { return picked_; }

    QTreeWidget* list() const { return list_; }
    QMenu* edit_menu() const { return edit_menu_; }

public slots:
    void show_listing(TaxItemListing listing);
    // 查询: the items whose field of 组合框1 equals 查找内容框; no field chosen lists nothing.
    void find();
    // The double-click on the list.
    void pick_current_item();
    // 设置税种或品目名称: the tax item table over the picker; the list is not refilled afterwards.
    void edit_table();

private:
    void fill_list(const std::optional<QVector<TaxItemRecord>>& items);
    void show_edit_menu(const QPoint& position);

    AppContext& context_;
    Database database_;
    QTreeWidget* list_ = nullptr;
    QComboBox* field_combo_ = nullptr;
    QLineEdit* keyword_edit_ = nullptr;
    QMenu* edit_menu_ = nullptr;
    std::optional<TaxItemPick> picked_;
};
