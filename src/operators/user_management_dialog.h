#pragma once

#include "store/database.h"

#include <QDialog>

class QLineEdit;
class QListWidget;
class QPushButton;
struct AppContext;

// 用户管理: lists the operators, adds one (its password stored as a hash) and deletes one; 系统管理员
// can never be deleted.
class UserManagementDialog : public QDialog {
    Q_OBJECT
public:
    explicit UserManagementDialog(AppContext& context, QWidget* parent = nullptr);

    QListWidget* operator_list() const { return operator_list_; }
    QLineEdit* name_box() const { return name_box_; }
    QLineEdit* password_box() const { return password_box_; }
    QLineEdit* confirmation_box() const { return confirmation_box_; }
    QPushButton* save_button() const { return save_button_; }

    // Longest name or password the boxes take, in GBK bytes.
    static constexpr int max_bytes = 20;

public slots:
    void start_adding();     // 添加
    void save();             // 保存
    void delete_selected();  // 删除

private:
    void fill_operator_list();
    void set_inputs_enabled(bool enabled);

    AppContext& context_;
    Database database_;
    QListWidget* operator_list_ = nullptr;
    QLineEdit* name_box_ = nullptr;
    QLineEdit* password_box_ = nullptr;
    QLineEdit* confirmation_box_ = nullptr;
    QPushButton* add_button_ = nullptr;
    QPushButton* delete_button_ = nullptr;
    QPushButton* save_button_ = nullptr;
};
