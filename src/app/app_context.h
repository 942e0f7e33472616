#pragma once

#include "app/app_state.h"
#include "platform/platform_services.h"
#include "store/database.h"
#include "store/paths.h"

#include <QByteArray>

// The one context object handed to every window: the run-wide values, the program's paths, the platform
// services and the shared connection that the main window opens and keeps for the whole run.
struct AppContext {
    AppState state;
    ProgramPaths paths;
    PlatformServices services;
    QByteArray database_password;
    Database shared_connection;

    // Opens a database handle of a window's own on the database file.
    bool open_window_database(Database& database) const
    {
        return database.open(paths.database_file(), database_password);
    }
};
