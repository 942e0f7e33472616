// Builds pz/date.mdb beside the program from the SQL of pz/ in the source tree. The database password is
// read from orvsoft.ini in the program folder; when the file has no password item, the install default is
// written into it first. An existing database is left as it is.

#include "store/ini_file.h"
#include "store/initial_database.h"
#include "store/paths.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    auto option = [&args](const QString& name) {
        const qsizetype at = args.indexOf(name);
        return at >= 0 && at + 1 < args.size() ? args.at(at + 1) : QString();
    };
    const QString sql_folder = option(QStringLiteral("--sql"));
    const ProgramPaths paths{option(QStringLiteral("--program-folder"))};
    const QString default_password = option(QStringLiteral("--default-database-password"));
    const QString operator_password = option(QStringLiteral("--operator-password"));
    if (sql_folder.isEmpty() || paths.program_folder.isEmpty() || operator_password.isEmpty()) {
        std::fprintf(stderr, "usage: make_initial_database --sql DIR --program-folder DIR "
                             "[--default-database-password P] --operator-password P\n");
        return 2;
    }
    const QString ini = paths.program_ini_file();
    if (read_ini_item(ini, database_password_section, database_password_key).isEmpty()
        && !write_ini_item(ini, database_password_section, database_password_key,
                           default_password.isEmpty() ? default_database_password : default_password)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(ini));
        return 1;
    }
    if (QFileInfo::exists(paths.database_file()))
        return 0;
    QString error;
    if (!build_initial_database(sql_folder, paths.database_file(), read_database_password(ini), operator_password,
                                &error)) {
        std::fprintf(stderr, "cannot build %s: %s\n", qPrintable(paths.database_file()), qPrintable(error));
        return 1;
    }
    std::printf("built %s\n", qPrintable(paths.database_file()));
    return 0;
}
