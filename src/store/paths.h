#pragma once

#include <QString>

// Where the program's files lie. The program folder is the folder of the executable; tests use a
// temporary one.
struct ProgramPaths {
    QString program_folder;

    QString data_folder() const { return program_folder + QStringLiteral("/pz"); }
    QString database_file() const { return data_folder() + QStringLiteral("/date.mdb"); }
    QString program_ini_file() const { return program_folder + QStringLiteral("/orvsoft.ini"); }
    QString help_file() const { return program_folder + QStringLiteral("/help.chm"); }
};
