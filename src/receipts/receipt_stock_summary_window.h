#pragma once

#include "receipts/receipt_stock_list.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>

struct AppContext;
class Database;
class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class ReportListView;

// 通用完税证税票领用、作废情况汇总: the receipt-form stock with each form's state, user and amount and a
// totals row. From here the operator registers and edits forms (ReceiptStockDialog), deletes one,
// searches by period and one field, sorts, prints and exports the list, and opens the certificate that
// used a form. The list reads the stock through the window's own database handle, open while the window
// lives; the certificates are read through the shared connection.
class ReceiptStockSummaryWindow : public QDialog {
    Q_OBJECT
public:
    explicit ReceiptStockSummaryWindow(AppContext& context, QWidget* parent = nullptr);
    ~ReceiptStockSummaryWindow() override;

    ReportListView* list() const { return list_; }
    QMenu* edit_menu() const { return edit_menu_; }
    QMenu* sort_menu() const { return sort_menu_; }

public slots:
    // The last month again, with the search controls at their opening values (after an edit).
    void reload();
    // 显示所有: every form of the stock.
    void show_all();
    // 查询: the quick search.
    void search();
    // 税票领用: the dialog in add mode.
    void register_forms();
    // 联 查 and the double-click: the certificate that used the selected form.
    void look_up_certificate();
    // 修 改: the dialog in edit mode on the selected form.
    void edit_selected();
    // 删 除: deletes the selected form after asking.
    void delete_selected();

protected:
    // Closing the window frees the list's rows at once.
    void done(int result) override;

private:
    void build();
    void place_controls();
    // Empties the list, then fills it by `read` (one of the read_receipt_list_* calls) with the totals,
    // or shows the failure.
    void show_rows(const std::function<bool(ReceiptList&)>& read);
    void offer_state_keys();
    void sort_by(int column);
    // The selected row's texts; none when no row or the totals row is selected.
    std::optional<ReceiptListRow> selected_form() const;

    AppContext& context_;
    std::unique_ptr<Database> database_;

    ReportListView* list_ = nullptr;    // 超级列表框
    QLabel* count_box_ = nullptr;       // 份数框
    QLabel* amount_box_ = nullptr;      // 金额框
    QGroupBox* search_group_ = nullptr; // 票据快速查询
    QComboBox* field_box_ = nullptr;    // 组合框1
    QComboBox* key_box_ = nullptr;      // 查找内容框
    QCheckBox* fuzzy_box_ = nullptr;    // 选择框1, 模糊查询
    QDateEdit* from_date_ = nullptr;    // 起始日期框
    QDateEdit* to_date_ = nullptr;      // 截止日期框
    QPushButton* print_button_ = nullptr;
    QPushButton* export_button_ = nullptr;
    QMenu* edit_menu_ = nullptr;
    QMenu* sort_menu_ = nullptr;
    QList<QAction*> sort_actions_;
};
