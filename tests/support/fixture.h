#pragma once

#include "core/app_context.h"
#include "fakes.h"

#include <QTemporaryDir>

#include <memory>

// A temporary program folder holding a fresh initial database (pz/date.mdb) and an orvsoft.ini with the
// database password, with a context wired to the fakes. The shared connection is not opened.
class TestProgram {
public:
    TestProgram();

    bool valid() const { return folder.isValid() && built; }
    ProgramPaths paths() const { return context->paths; }
    // Opens the shared connection as the main window does.
    bool open_shared_connection();
    // A new handle on the database file, for checks from outside the windows.
    std::unique_ptr<Database> open_database() const;
    // Runs one query on a fresh handle and returns its first row's first column as text.
    QString scalar(const QString& sql, const QVariantList& parameters = {}) const;

    QTemporaryDir folder;
    FakePlatform platform;
    std::unique_ptr<AppContext> context;
    bool built = false;

    static constexpr const char* password = "mqaz718";
    static constexpr const char* operator_password = "123456";
};
