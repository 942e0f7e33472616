#pragma once

#include "reference/tax_items.h"
#include "store/database.h"

#include <QDialog>

#include <functional>

struct AppContext;
class QAction;
class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;
class ReferenceGrid;

// 税种品目税率表: every tax item in an editable grid; finds rows by one field, writes all rows back,
// deletes the current row, empties the table and previews the grid. Items are added one at a time in
// TaxItemAddDialog.
class TaxItemTableWindow : public QDialog {
    Q_OBJECT
public:
    explicit TaxItemTableWindow(AppContext& context, QWidget* parent = nullptr);

    ReferenceGrid* grid() const { return grid_; }
    // The pop-up menu 编 辑 of the grid.
    QMenu* edit_menu() const { return edit_menu_; }

public slots:
    void load_all();
    // 查询: the rows whose field of 组合框1 equals 查找内容框.
    void find();
    // 保存设置 and its menu item: every grid row onto its ID; one "失败" when any row could not be stored.
    void save_all();
    // 添加税种 and its menu item: opens the add dialog; 保存设置 stays hidden from here on.
    void add_item();
    void delete_current_row();
    void clear_all();
    void preview();
    // 退出: ends a pending tax item pick and closes the window.
    void exit_window();

private:
    void fill_grid(const QVector<TaxItemRecord>& items);
    void show_edit_menu(const QPoint& position);

    AppContext& context_;
    Database database_;
    ReferenceGrid* grid_ = nullptr;
    QComboBox* field_combo_ = nullptr;
    QLineEdit* keyword_edit_ = nullptr;
    QPushButton* save_button_ = nullptr;
    QMenu* edit_menu_ = nullptr;
};

// The add dialog of the tax item table (caption 税种品目税率表): 保存 checks and inserts one item, then
// has the table window reload its grid through `item_added`; the dialog stays open for the next item.
// Enter moves the focus to the next box.
class TaxItemAddDialog : public QDialog {
    Q_OBJECT
public:
    TaxItemAddDialog(AppContext& context, std::function<void()> item_added, QWidget* parent = nullptr);

public slots:
    void save();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    AppContext& context_;
    std::function<void()> item_added_;
    Database database_;
    QLineEdit* tax_code_box_ = nullptr;
    QLineEdit* tax_name_box_ = nullptr;
    QLineEdit* item_code_box_ = nullptr;
    QLineEdit* item_name_box_ = nullptr;
    QLineEdit* rate_box_ = nullptr;
    QComboBox* state_box_ = nullptr;
};
