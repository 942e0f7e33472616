#pragma once

#include "certificates/certificate_draft.h"
#include "certificates/certificate_save.h"

#include <QDialog>

#include <functional>
#include <optional>

struct AppContext;
class ItemGridWidget;
class QAction;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QTableView;
class VoucherListModel;

// The window in which an operator views, looks up and enters tax payment certificates, laid out as an
// image of the pre-printed paper form. It shows a stored certificate read-only (view state: inputs
// disabled on grey) or a new one being entered after 添加 (edit state: inputs enabled on white).
//
// Its queries run on the shared connection; without it the window still opens (after "连接失败1") and
// finds nothing. The rules of saving and voiding live in their own modules; the window only reads its
// controls into a draft, calls them and shows their answers.
class CertificateForm : public QDialog {
    Q_OBJECT
public:
    explicit CertificateForm(AppContext& context, QWidget* parent = nullptr);
    ~CertificateForm() override;

    // The texts of the controls as the save, the void and the print read them.
    CertificateDraft draft() const;
    bool is_editing() const;

    QPushButton* save_button() const { return save_button_; }
    QPushButton* void_button() const { return void_button_; }
    QPushButton* print_button() const { return print_button_; }
    QPushButton* summary_button() const { return summary_button_; }

public slots:
    // Empties the voucher list (表格2) down to its heading; it is read again on demand.
    void load_voucher_list();
    // Shows the newest stored certificate (the last entry of the voucher list) in the view state.
    void show_last_certificate();
    // Loads the certificate current_voucher_number of the run-wide state in the view state.
    void load_certificate();

    // Navigation over the stored vouchers in ascending order, from the one the navigation last showed
    // (voucher_list_position of the run-wide state). Each step is one look-up in the index on the
    // voucher number, so neither the steps nor the opening read the whole list.
    void show_first_certificate();
    void show_previous_certificate();
    void show_next_certificate();
    // The find by the receipt number in 票据号框.
    void find_by_receipt_number();
    // 查找按钮: asks the taxpayer register for a pick and writes what it hands back into the taxpayer boxes.
    void pick_taxpayer();
    // 添加: starts a new certificate with its defaults, in the edit state.
    void start_new_certificate();
    // 汇总: opens the collection details, unless they are open already (this form came from them).
    void open_collection_details();
    // 退出: closes at once in the view state, asks first in the edit state.
    void ask_exit();

    // 保存: checks the certificate, stores it and shows the newest stored certificate read-only.
    void save();
    // 作废: after the operator confirmed, voids the certificate on the form if its issuer is logged in.
    void void_shown_certificate();
    // 打印: checks the certificate, prints it onto the paper form and stores it; a stored print leaves
    // the newest certificate on view with every input locked and 保存 disabled.
    void print();
    // 设 置 / 打印边距定位: the print positions, modally.
    void open_print_margins();

    // 作废标签: "作废" when `voided`, else empty.
    void set_void_mark(bool voided);
    // The save check found no invoice number: 发票号框 gets the focus and a yellow background.
    void mark_invoice_number_missing();
    // Gives the input focus to the control with this objectName; false when there is none.
    bool focus_control(const QString& object_name);
    // Locks the inputs as after a print: the view state with 保存 disabled.
    void lock_inputs();

    // The scheme of 组合框2 (index 0 "1.03", 1 "1.16") was chosen: sets the rate and rebuilds the rows.
    void apply_conversion_scheme(int index);
    // Recomputes 合计标签 and 大写标簦 from column 7 of the grid.
    void update_totals();

    // A double-click on an item row asked for a tax item: the picker runs, and its pick is written into
    // the row of tax_item_pick_row; the grid gets the focus afterwards.
    void pick_tax_item();

    // Menu 增删行.
    void append_grid_row();
    void insert_grid_row();
    void delete_grid_row();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void show_message(const CertificateMessage& message);
    void build_toolbar(QWidget* area);
    QMenuBar* build_menus();
    // A menu item that opens another feature's window through its opener; disabled without one.
    void add_opener_item(QMenu* menu, const QString& caption, const std::function<void(QWidget*)>& opener);
    void build_form(QWidget* area);
    void fill_registration_types();
    void set_conversion_rate(const QString& rate);
    void set_view_state();
    void set_edit_state();
    void set_inputs_enabled(bool enabled);
    // The navigation shows `voucher` (none: no certificate) and keeps it as its position.
    void show_voucher(std::optional<int> voucher);
    void clear_header();

    AppContext& context_;
    bool attached_ = false;         // the record sets are attached to the shared connection
    bool enter_moves_focus_ = false;
    int loaded_voucher_number_ = 0; // the stored voucher on view; 0 for a new certificate or none

    // Toolbar.
    QPushButton* save_button_ = nullptr;
    QPushButton* add_button_ = nullptr;
    QPushButton* void_button_ = nullptr;
    QPushButton* print_button_ = nullptr;
    QPushButton* summary_button_ = nullptr;
    QPushButton* first_button_ = nullptr;
    QPushButton* previous_button_ = nullptr;
    QPushButton* next_button_ = nullptr;
    QPushButton* last_button_ = nullptr;
    QPushButton* exit_button_ = nullptr;

    // Form.
    QLabel* void_label_ = nullptr;
    QLineEdit* voucher_edit_ = nullptr;
    QComboBox* registration_combo_ = nullptr;
    QDateEdit* issue_date_edit_ = nullptr;
    QLineEdit* receipt_edit_ = nullptr;
    QPushButton* find_receipt_button_ = nullptr;
    QLineEdit* authority_edit_ = nullptr;
    QComboBox* scheme_combo_ = nullptr;
    QLineEdit* rate_edit_ = nullptr;
    QComboBox* tf01_combo_ = nullptr;
    QLineEdit* taxpayer_code_edit_ = nullptr;
    QPushButton* find_taxpayer_button_ = nullptr;
    QLineEdit* taxpayer_name_edit_ = nullptr;
    QLineEdit* address_edit_ = nullptr;
    QDateEdit* period_start_edit_ = nullptr;
    QDateEdit* period_end_edit_ = nullptr;
    ItemGridWidget* grid_ = nullptr;
    QLabel* total_label_ = nullptr;
    QLabel* capital_label_ = nullptr;
    QLineEdit* unit_edit_ = nullptr;
    QLineEdit* issuer_edit_ = nullptr;
    QLineEdit* remark_edit_ = nullptr;
    QLineEdit* invoice_edit_ = nullptr;
    QTableView* voucher_list_ = nullptr;
    VoucherListModel* voucher_list_model_ = nullptr;
};
