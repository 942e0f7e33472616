#pragma once

// The program's context on a copied program folder, set up as the timing programs that open windows
// need it: its paths and database password, the shared connection, the operator signed in.

#include "core/app_context.h"
#include "store/ini_file.h"

#include <QString>

#include <cstdio>

namespace bench {

// The context pointed at `folder`: its paths and the database password of its ini file.
inline void point_at_program_folder(AppContext& context, const QString& folder)
{
    context.paths.program_folder = folder;
    context.database_password = read_database_password(context.paths.program_ini_file());
}

// Opens the shared connection on the folder's database; false, with a line on stderr, when it does not open.
inline bool open_shared_connection(AppContext& context)
{
    if (context.shared_connection.open(context.paths.database_file(), context.database_password))
        return true;
    std::fprintf(stderr, "cannot open %s\n", qPrintable(context.paths.database_file()));
    return false;
}

// The installed operator signed in and the unit's name read, as after the login.
inline void sign_in_administrator(AppContext& context)
{
    context.state.current_operator = QStringLiteral("系统管理员");
    context.state.unit_name = QStringLiteral("示范二手车交易市场");
}

} // namespace bench
