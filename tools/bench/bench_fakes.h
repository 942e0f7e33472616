#pragma once

// The stand-ins of the timing programs for what would wait on an operator: message boxes answered at
// once, a save dialog that names a file chosen beforehand, and a shell that opens nothing.

#include "platform/file_dialogs.h"
#include "platform/message_box.h"
#include "platform/shell.h"

#include <QString>

#include <cstdio>
#include <optional>

namespace bench {

// Answers every box at once with `answer` (a question asking Yes or No with `question_answer` where it
// is set), counts the boxes and keeps the last text. By default each text also goes to stderr: a timing
// that showed a box measured a refusal or a failure, not the road it names.
class QuietMessages : public MessageBoxService {
public:
    enum class Echo { to_stderr, silent };

    explicit QuietMessages(MessageAnswer answer, Echo echo = Echo::to_stderr) : answer_(answer), echo_(echo) {}

    MessageAnswer show(QWidget*, const QString& text, MessageButtons buttons, MessageIcon, const QString&) override
    {
        ++shown;
        last = text;
        if (echo_ == Echo::to_stderr)
            std::fprintf(stderr, "  (a message box: %s)\n", qPrintable(text));
        if (question_answer && buttons == MessageButtons::YesNo)
            return *question_answer;
        return answer_;
    }

    std::optional<MessageAnswer> question_answer;
    int shown = 0;
    QString last;

private:
    MessageAnswer answer_;
    Echo echo_;
};

// A save dialog that gives `answer` (empty: cancelled); the open and folder dialogs are cancelled.
class ScriptedSaveDialog : public FileDialogService {
public:
    QString open_file(QWidget*, const QString&, const QString&) override { return {}; }
    QString save_file(QWidget*, const QString&, const QString&, const QString&) override { return answer; }
    QString choose_folder(QWidget*, const QString&) override { return {}; }
    QString answer;
};

// Opens nothing and reports success.
class NoShell : public ShellService {
public:
    bool open_document(const QString&) override { return true; }
};

} // namespace bench
