#pragma once

#include "fake_certificate_printer.h"
#include "fake_colour_dialog.h"
#include "fake_font_dialog.h"
#include "fake_window_list.h"
#include "platform/clock.h"
#include "platform/file_dialogs.h"
#include "platform/message_box.h"
#include "platform/platform_services.h"
#include "platform/program_exit.h"
#include "platform/shell.h"

#include <QDate>
#include <QList>
#include <QQueue>
#include <QString>
#include <QStringList>

#include <functional>

// One message box as the program showed it.
struct RecordedMessage {
    QString text;
    MessageButtons buttons;
    MessageIcon icon;
    QString title;
    MessageAnswer answer;
};

// Records every box and answers from a queue of scripted answers; with the queue empty it answers the
// first button (OK or Yes). A hook may act while the box is "open" (for example look at the window).
class FakeMessageBox : public MessageBoxService {
public:
    MessageAnswer show(QWidget* parent, const QString& text, MessageButtons buttons, MessageIcon icon,
                       const QString& title) override;

    void answer_next(MessageAnswer answer) { answers.enqueue(answer); }
    QStringList texts() const;
    const RecordedMessage& last() const { return messages.last(); }
    void clear() { messages.clear(); answers.clear(); }

    QQueue<MessageAnswer> answers;
    QList<RecordedMessage> messages;
    std::function<void(const RecordedMessage&)> on_show;
};

// Answers the dialogs from scripted paths; records the captions it was asked with.
class FakeFileDialogs : public FileDialogService {
public:
    QString open_file(QWidget*, const QString& caption, const QString& filter) override;
    QString save_file(QWidget*, const QString& caption, const QString& filter, const QString& suggested) override;
    QString choose_folder(QWidget*, const QString& prompt) override;

    QQueue<QString> open_answers, save_answers, folder_answers;
    QStringList captions;
    QStringList save_filters; // the filter of every save dialog, in order
};

class FakeShell : public ShellService {
public:
    bool open_document(const QString& path) override
    {
        opened << path;
        return result;
    }
    QStringList opened;
    bool result = true;
};

class FakeClock : public Clock {
public:
    QDate today() const override { return date; }
    QDate date = QDate(2026, 12, 21);
};

// Records the end of the program instead of ending the process; the clean-up still runs once.
class FakeProgramExit : public ProgramExit {
public:
    void end_program() override
    {
        ++end_calls;
        run_cleanup_once();
    }
    int end_calls = 0;
};

// All fakes together, ready to be handed to a context.
struct FakePlatform {
    FakeMessageBox messages;
    FakeFileDialogs dialogs;
    FakeShell shell;
    FakeClock clock;
    FakeProgramExit exit;
    FakeCertificatePrinter certificate_printer;
    FakeWindowList window_list;
    FakeFontDialog font_dialog;
    FakeColourDialog colour_dialog;

    PlatformServices services()
    {
        PlatformServices services;
        services.messages = &messages;
        services.dialogs = &dialogs;
        services.shell = &shell;
        services.clock = &clock;
        services.exit = &exit;
        services.certificate_printer = &certificate_printer;
        services.window_list = &window_list;
        services.font_dialog = &font_dialog;
        services.colour_dialog = &colour_dialog;
        return services;
    }
};
