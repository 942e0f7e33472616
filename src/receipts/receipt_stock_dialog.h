#pragma once

#include "platform/message_box.h"
#include "receipts/receipt_stock_list.h"

#include <QDialog>

#include <functional>

struct AppContext;
class Database;
class QComboBox;
class QDateEdit;
class QFrame;
class QLineEdit;
class QPushButton;

// 通用完税证票据领用登记: registers a range of receipt forms as "未使用", returns a range ("退回"), or
// edits one form chosen in the receipt stock summary. The opener sets dialog_add_mode in the run-wide
// state (add mode, or edit mode on `edited_row`, the summary's selected row) and runs the dialog modally.
//
// The dialog opens a database handle of its own at each save and each return, and closes it again. In
// add mode it stays open after each range so that several can be entered in a row; a successful edit
// calls `reload_summary` and closes the dialog.
class ReceiptStockDialog : public QDialog {
    Q_OBJECT
public:
    explicit ReceiptStockDialog(AppContext& context, QWidget* parent = nullptr,
                                const ReceiptListRow& edited_row = {}, std::function<void()> reload_summary = {});

    bool add_mode() const { return add_mode_; }

public slots:
    // 保 存: asks, then returns the range when the state reads "退回", else registers it (add mode) or
    // saves the edited form (edit mode).
    void save();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void fill_from_row(const ReceiptListRow& row);
    void update_return_frame();
    void register_range(Database& database);
    void save_edit(Database& database);
    void return_range();
    void show_message(const QString& text, MessageIcon icon = MessageIcon::None, const QString& title = QString());
    bool confirm(const QString& question);

    AppContext& context_;
    const bool add_mode_;
    const ReceiptListRow edited_row_;
    std::function<void()> reload_summary_;

    QDateEdit* bought_date_ = nullptr;   // 记账日期框
    QLineEdit* category_ = nullptr;      // 发票类别框
    QLineEdit* category_name_ = nullptr; // 类别名称框
    QLineEdit* start_ = nullptr;         // 发票起始号框
    QLineEdit* end_ = nullptr;           // 发票终止号框
    QComboBox* state_ = nullptr;         // 组合框1
    QFrame* return_frame_ = nullptr;     // holds 退回日期框 and its label
    QDateEdit* return_date_ = nullptr;   // 退回日期框
    QLineEdit* remark_ = nullptr;        // 说明框
    QLineEdit* record_id_ = nullptr;     // 记录号框
    QPushButton* save_button_ = nullptr;
    QPushButton* cancel_button_ = nullptr;
};
