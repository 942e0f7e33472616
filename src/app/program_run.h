#pragma once

// The program's run on a program folder: the platform services, the run-wide context, the tidy-up of what
// an earlier run left, the main window (which opens the database and runs the login) and the message
// loop, then the exit clean-up. The answer is the exit code, always 0.

#include <QString>

class QApplication;

int run_program(QApplication& app, const QString& program_folder);
