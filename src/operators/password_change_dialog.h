#pragma once

#include "store/database.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
struct AppContext;

// 修改密码: the operator logged in changes his own password after typing the old one; the new one is
// stored as a hash.
class PasswordChangeDialog : public QDialog {
    Q_OBJECT
public:
    explicit PasswordChangeDialog(AppContext& context, QWidget* parent = nullptr);

    QLabel* operator_label() const { return operator_label_; }
    QLineEdit* old_password_box() const { return old_password_box_; }
    QLineEdit* new_password_box() const { return new_password_box_; }
    QLineEdit* confirmation_box() const { return confirmation_box_; }

    static constexpr int max_bytes = 20;

public slots:
    void change();  // 修改
    void leave();   // 退出

private:
    AppContext& context_;
    Database database_;
    QString operator_name_;
    QLabel* operator_label_ = nullptr;
    QLineEdit* old_password_box_ = nullptr;
    QLineEdit* new_password_box_ = nullptr;
    QLineEdit* confirmation_box_ = nullptr;
};
