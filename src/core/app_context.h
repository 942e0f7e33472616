#pragma once

#include "core/app_state.h"
#include "core/window_openers.h"
#include "platform/platform_services.h"
#include "store/database.h"
#include "store/paths.h"

#include <QByteArray>

#include <functional>

// The one context object handed to every window: the run-wide values, the program's paths, the platform
// services and the shared connection that the main window opens and keeps for the whole run.
struct AppContext {
    AppState state;
    ProgramPaths paths;
    PlatformServices services;
    QByteArray database_password;
    Database shared_connection;
    WindowOpeners openers;

    // Tests only: runs on every window database just opened; answering false fails the open. A test uses it
    // to fail the open or to install a failure injector on the handle.
    std::function<bool(Database&)> window_database_hook;

    // Opens a database handle of a window's own on the database file.
    bool open_window_database(Database& database) const
    {
        if (!database.open(paths.database_file(), database_password))
            return false;
        if (window_database_hook && !window_database_hook(database)) {
            database.close();
            return false;
        }
        return true;
    }
};
