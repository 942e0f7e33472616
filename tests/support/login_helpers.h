#pragma once

#include "fixture.h"

#include <QString>

#include <functional>
#include <memory>

class LoginDialog;
class MainWindow;
class QTimer;
class QWidget;

// Types a text into a widget character by character as key events, Chinese characters included (the
// way an input method delivers them).
void type_text(QWidget* widget, const QString& text);

// Acts on the next LoginDialog that runs modally, as soon as it is open, while the driver lives. A dialog
// still open after the action is closed without ending the program, so that no test waits forever; the
// test's own checks then show that the login did not go as planned.
class LoginDriver {
public:
    explicit LoginDriver(std::function<void(LoginDialog&)> act);
    ~LoginDriver();
    LoginDriver(const LoginDriver&) = delete;
    LoginDriver& operator=(const LoginDriver&) = delete;

    // Whether a login dialog opened and the action ran.
    bool acted() const { return *acted_; }

private:
    QTimer* timer_;
    std::shared_ptr<bool> acted_;
};

// Types a name and password into an open login dialog and presses 确认.
void type_login(LoginDialog& dialog, const QString& name, const QString& password);

// A driver that types the name and password into the next login dialog and presses 确认.
std::unique_ptr<LoginDriver> log_in_when_dialog_opens(const QString& name, const QString& password);

// Creates the main window of the test program and logs in (as 系统管理员 with the initial password
// unless told otherwise).
std::unique_ptr<MainWindow> start_logged_in(TestProgram& program, const QString& name = QStringLiteral("系统管理员"),
                                            const QString& password = QString::fromLatin1(TestProgram::operator_password));
