#pragma once

#include "store/database.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QToolButton;
struct AppContext;

// 用户登录: the first login at start-up and the re-login. On success current_operator holds the operator
// and the dialog is accepted. 取消 ends the program at the first login and only closes the dialog at a
// re-login (relogin_mode set); the close box ends the program in both cases.
class LoginDialog : public QDialog {
    Q_OBJECT
public:
    explicit LoginDialog(AppContext& context, QWidget* parent = nullptr);

    QComboBox* name_box() const { return name_box_; }
    QLineEdit* password_box() const { return password_box_; }

public slots:
    void confirm();          // 确认
    void cancel();           // 取消
    void reject() override;  // Escape does what 取消 does

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void fill_names();

    AppContext& context_;
    Database database_;
    QComboBox* name_box_ = nullptr;
    QLineEdit* password_box_ = nullptr;
    QToolButton* confirm_button_ = nullptr;
    QToolButton* cancel_button_ = nullptr;
};
