/*
 * Holds the run together through declaration order: the service objects are locals declared before
 * the context that points to them, so they outlive it, and the main window lives in an inner block
 * that ends before the exit clean-up. Constructing that window already opens the database and runs
 * the login, so the services, paths and password must be in place by then.
 */
#include "app/program_run.h"

#include "app/main_window.h"
#include "core/app_context.h"
#include "maintenance/backup_restore.h"
#include "platform/certificate_printer.h"
#include "platform/clock.h"
#include "platform/colour_dialog.h"
#include "platform/file_dialogs.h"
#include "platform/font_dialog.h"
#include "platform/grid_printer.h"
#include "platform/message_box.h"
#include "platform/program_exit.h"
#include "platform/report_preview.h"
#include "platform/shell.h"
#include "platform/translations.h"
#include "platform/window_list.h"
#include "store/database.h"
#include "store/ini_file.h"

#include <QApplication>

#include <future>

int run_program(QApplication& app, const QString& program_folder)
{
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    load_chinese_translations(app);

    QtMessageBoxService messages;
    QtFileDialogService dialogs;
    QtShellService shell;
    SystemClock clock;
    ProcessExit program_exit;
    // Takes the path from a temporary ProgramPaths because the context does not exist yet when the
    // printer is constructed.
    QtCertificatePrinter certificate_printer(
        read_certificate_pdf_file(ProgramPaths{program_folder}.program_ini_file()));
    QtWindowList window_list;
    QtReportPreviewService report_preview;
    QtFontDialogService font_dialog;
    QtColourDialogService colour_dialog;
    QtGridPrinter grid_printer;

    auto context = std::make_unique<AppContext>();
    context->services.messages = &messages;
    context->services.dialogs = &dialogs;
    context->services.shell = &shell;
    context->services.clock = &clock;
    context->services.exit = &program_exit;
    context->services.certificate_printer = &certificate_printer;
    context->services.window_list = &window_list;
    context->services.report_preview = &report_preview;
    context->services.font_dialog = &font_dialog;
    context->services.colour_dialog = &colour_dialog;
    context->services.grid_printer = &grid_printer;
    context->paths.program_folder = program_folder;
    remove_ini_leftovers(context->paths.program_ini_file());
    remove_data_folder_leftovers(context->paths);
    context->database_password = read_database_password(context->paths.program_ini_file());
    // The database key is slow to derive by design: it is derived while the main window is built,
    // and the first open finds it ready.
    auto key_ready = std::async(std::launch::async, prepare_database_key, context->paths.database_file(),
                                context->database_password);

    // Registered before the window exists, since the login inside its constructor can already end
    // the program. The closure refers to context, which must live until the clean-up has run.
    program_exit.register_cleanup([&context] { context->state.release(); });
    {
        MainWindow window(*context);
        window.show();
        app.exec();
    }
    // The window is destroyed by now, so the state is not released while a live window still uses
    // it.
    program_exit.run_cleanup_once();
    return 0;
}
