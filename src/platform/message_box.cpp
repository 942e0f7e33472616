/*
 * Translates the program's button, icon and answer enums to a modal QMessageBox and back; show()
 * blocks in exec() until the box is closed, so the caller can act on the answer at once.
 */
#include "platform/message_box.h"

#include <QApplication>
#include <QMessageBox>

MessageAnswer QtMessageBoxService::show(QWidget* parent, const QString& text, MessageButtons buttons,
                                        MessageIcon icon, const QString& title)
{
    QMessageBox box(parent);
    box.setText(text);
    // A box without a title of its own shows the program's name, as the window system does.
    box.setWindowTitle(title.isEmpty() ? QApplication::applicationName() : title);
    switch (icon) {
    case MessageIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case MessageIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MessageIcon::Question: box.setIcon(QMessageBox::Question); break;
    case MessageIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case MessageIcon::Error: box.setIcon(QMessageBox::Critical); break;
    }
    // The default button, pressed by Enter, is the accepting one where there is a choice: Ok or
    // Yes.
    switch (buttons) {
    case MessageButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case MessageButtons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Ok);
        break;
    case MessageButtons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        break;
    }
    switch (box.exec()) {
    case QMessageBox::Ok: return MessageAnswer::Ok;
    case QMessageBox::Yes: return MessageAnswer::Yes;
    case QMessageBox::No: return MessageAnswer::No;
    // Any other result counts as a refusal. A Yes/No box gives No here, so its callers need not
    // handle Cancel; the other button sets give Cancel.
    default: return buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Cancel;
    }
}
