#include "fakes.h"

MessageAnswer FakeMessageBox::show(QWidget*, const QString& text, MessageButtons buttons, MessageIcon icon,
                                   const QString& title)
{
    MessageAnswer answer = buttons == MessageButtons::YesNo ? MessageAnswer::Yes : MessageAnswer::Ok;
    if (!answers.isEmpty())
        answer = answers.dequeue();
    // Recorded before the hook runs, so the hook finds this box in the list. The answer is already
    // fixed: one queued by the hook serves a later box.
    messages.append({text, buttons, icon, title, answer});
    if (on_show)
        on_show(messages.last());
    return answer;
}

QStringList FakeMessageBox::texts() const
{
    QStringList result;
    for (const RecordedMessage& message : messages)
        result << message.text;
    return result;
}

QString FakeFileDialogs::open_file(QWidget*, const QString& caption, const QString&)
{
    captions << caption;
    // With nothing queued the path is a null string.
    return open_answers.isEmpty() ? QString() : open_answers.dequeue();
}

QString FakeFileDialogs::save_file(QWidget*, const QString& caption, const QString& filter, const QString&)
{
    captions << caption;
    save_filters << filter;
    return save_answers.isEmpty() ? QString() : save_answers.dequeue();
}

QString FakeFileDialogs::choose_folder(QWidget*, const QString& prompt)
{
    captions << prompt;
    return folder_answers.isEmpty() ? QString() : folder_answers.dequeue();
}
