#pragma once

#include <QString>

class QWidget;

// Buttons, icons and answers of the program's message boxes.
enum class MessageButtons { Ok, OkCancel, YesNo };
enum class MessageIcon { None, Information, Question, Warning, Error };
enum class MessageAnswer { Ok, Cancel, Yes, No };

// Every message box of the program is shown through this interface, so tests can script the answers.
class MessageBoxService {
public:
    virtual ~MessageBoxService() = default;
    virtual MessageAnswer show(QWidget* parent, const QString& text, MessageButtons buttons = MessageButtons::Ok,
                               MessageIcon icon = MessageIcon::None, const QString& title = QString()) = 0;
};

class QtMessageBoxService : public MessageBoxService {
public:
    MessageAnswer show(QWidget* parent, const QString& text, MessageButtons buttons, MessageIcon icon,
                       const QString& title) override;
};
