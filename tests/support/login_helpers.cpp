/*
 * Drives the login dialog from inside its own modal loop. A driver starts a 10 ms timer before the
 * blocking call; once a visible dialog is found, the timer stops, the action runs, usually typing
 * the name and password and clicking the button, and a dialog still open is rejected so the call
 * can return. The driver has to outlive the wait, because destroying it ends the polling.
 */
#include "login_helpers.h"

#include "app/main_window.h"
#include "operators/login_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

LoginDialog* open_login_dialog()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<LoginDialog*>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

} // namespace

LoginDriver::LoginDriver(std::function<void(LoginDialog&)> act)
    : timer_(new QTimer), acted_(std::make_shared<bool>(false))
{
    timer_->setInterval(10);
    QTimer* timer = timer_;
    QObject::connect(timer_, &QTimer::timeout, timer_, [timer, acted = acted_, act = std::move(act)] {
        LoginDialog* dialog = open_login_dialog();
        if (!dialog)
            return;
        // Stopped before the action, which may run an event loop of its own and would otherwise be
        // entered a second time.
        timer->stop();
        *acted = true;
        act(*dialog);
        if (dialog->isVisible()) {
            qWarning("the login dialog is still open after the test's action; closing it");
            dialog->done(QDialog::Rejected);
        }
    });
    timer_->start();
}

LoginDriver::~LoginDriver()
{
    delete timer_;
}

void type_text(QWidget* widget, const QString& text)
{
    for (const QChar character : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(character), Qt::NoModifier);
}

void type_login(LoginDialog& dialog, const QString& name, const QString& password)
{
    dialog.name_box()->setEditText(name);
    dialog.password_box()->setText(password);
    dialog.findChild<QToolButton*>(QStringLiteral("确认"))->click();
}

std::unique_ptr<LoginDriver> log_in_when_dialog_opens(const QString& name, const QString& password)
{
    return std::make_unique<LoginDriver>(
        [name, password](LoginDialog& dialog) { type_login(dialog, name, password); });
}

std::unique_ptr<MainWindow> start_logged_in(TestProgram& program, const QString& name, const QString& password)
{
    // Created first so that its timer is already running when the MainWindow constructor blocks in
    // the login.
    const auto driver = log_in_when_dialog_opens(name, password);
    return std::make_unique<MainWindow>(*program.context);
}
