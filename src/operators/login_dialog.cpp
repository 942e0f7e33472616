/*
 * Asks for an operator name and password and checks them on a database connection of its own. The
 * constructor opens that connection and lists the names; confirm() leaves the dialog only after a
 * successful check, while cancel() and the close box leave it without one. Each way out closes the
 * connection before done() ends the dialog. The shared state carries the outcome: current_operator
 * is set at success, and relogin_mode decides whether cancelling ends the program or just closes
 * the dialog.
 */
#include "operators/login_dialog.h"

#include "core/app_context.h"
#include "operators/operator_store.h"
#include "platform/fonts.h"
#include "platform/message_box.h"
#include "platform/program_exit.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QToolButton* picture_button(const QString& caption, QStyle::StandardPixmap picture, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(caption);
    button->setText(caption);
    button->setIcon(parent->style()->standardIcon(picture));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setMinimumWidth(90);
    return button;
}

} // namespace

LoginDialog::LoginDialog(AppContext& context, QWidget* parent) : QDialog(parent), context_(context)
{
    setWindowTitle(QStringLiteral("用户登录"));
    setModal(true);

    auto* product = new QLabel(QStringLiteral("Velmora"), this);
    product->setFont(mapped_font(QStringLiteral("华文彩云"), 22, true));
    product->setAlignment(Qt::AlignCenter);

    name_box_ = new QComboBox(this);
    name_box_->setObjectName(QStringLiteral("组合框1"));
    name_box_->setAccessibleName(QStringLiteral("组合框1"));
    // The operator may type a name that is not listed; NoInsert keeps such a name from being added
    // to the list.
    name_box_->setEditable(true);
    name_box_->setInsertPolicy(QComboBox::NoInsert);
    name_box_->setMinimumWidth(180);

    password_box_ = new QLineEdit(this);
    password_box_->setObjectName(QStringLiteral("编辑框1"));
    password_box_->setAccessibleName(QStringLiteral("编辑框1"));
    password_box_->setEchoMode(QLineEdit::Password);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("用户名："), name_box_);
    form->addRow(QStringLiteral("密码：："), password_box_);

    // Tool buttons rather than push buttons: the dialog has no default button, so Enter in the password
    // box confirms once, through its own signal.
    confirm_button_ = picture_button(QStringLiteral("确认"), QStyle::SP_DialogOkButton, this);
    cancel_button_ = picture_button(QStringLiteral("取消"), QStyle::SP_DialogCancelButton, this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(confirm_button_);
    buttons->addWidget(cancel_button_);
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(product);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(confirm_button_, &QToolButton::clicked, this, &LoginDialog::confirm);
    connect(cancel_button_, &QToolButton::clicked, this, &LoginDialog::cancel);
    connect(password_box_, &QLineEdit::returnPressed, this, &LoginDialog::confirm);
    // Picking a name moves on to the password box, so the next key strokes land there.
    connect(name_box_, &QComboBox::activated, password_box_, [this] { password_box_->setFocus(); });

    password_box_->setFocus();
    // The result of the open is not checked here: a failing handle leaves the name list empty, so no
    // login can succeed and only 取消 or the close box remain.
    context_.open_window_database(database_);
    fill_names();
}

void LoginDialog::fill_names()
{
    name_box_->clear();
    // A failed query gives no list, and the box then stays empty.
    if (const auto names = list_operator_names(database_))
        name_box_->addItems(*names);
    if (name_box_->count() > 0)
        name_box_->setCurrentIndex(0);
}

void LoginDialog::confirm()
{
    const QString name = name_box_->currentText();
    const QString typed = password_box_->text();
    MessageBoxService& messages = *context_.services.messages;
    // A missing name gets the same message as a missing password, and the database is not asked.
    if (name.isEmpty() || typed.isEmpty()) {
        messages.show(this, QStringLiteral("对不起，密码不能为空！"), MessageButtons::Ok, MessageIcon::Information,
                      QStringLiteral("提示信息"));
        password_box_->setFocus();
        return;
    }
    if (check_operator_login(database_, name, typed)) {
        database_.close();
        // The state is complete before done() ends the dialog, so the opener finds it ready.
        context_.state.current_operator = name;
        context_.state.relogin_mode = false;
        done(QDialog::Accepted);
        return;
    }
    messages.show(this, QStringLiteral("对不起，口令错误，请重新输入！"), MessageButtons::Ok, MessageIcon::Information,
                  QStringLiteral("提示信息"));
    // Only the password is cleared; the chosen name stays for the next try.
    password_box_->clear();
    password_box_->setFocus();
}

void LoginDialog::cancel()
{
    database_.close();
    // Outside a re-login, cancelling ends the program. At a re-login only the flag is reset and
    // the dialog closes.
    if (!context_.state.relogin_mode) {
        context_.services.exit->end_program();
        done(QDialog::Rejected);
        return;
    }
    context_.state.relogin_mode = false;
    done(QDialog::Rejected);
}

// Esc arrives here. cancel() finishes through done() and not through reject(), so the two do not
// call each other in a circle.
void LoginDialog::reject()
{
    cancel();
}

void LoginDialog::closeEvent(QCloseEvent* event)
{
    // The close box ends the program at the first login and at a re-login alike.
    database_.close();
    // The event is accepted here and not passed to QDialog, whose own handler would call reject()
    // and so cancel(), which lets the program go on at a re-login.
    event->accept();
    context_.services.exit->end_program();
    done(QDialog::Rejected);
}
