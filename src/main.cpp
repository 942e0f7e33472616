// Program entry: the program runs on the folder of its executable.

#include "app/program_run.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return run_program(app, QCoreApplication::applicationDirPath());
}
