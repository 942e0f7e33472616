// Start-up: from the start of the program to the login window on the screen, as the office waits for it.
// Each run is a fresh process (the database key is derived once per run, so a second start in the same
// process would measure nothing of it): the program starts itself with --child, which sets up its
// context and builds the main window as src/main.cpp does (with message boxes that answer at once),
// prints its timings and the number of key derivations the moment the login window shows, then ends.

#include "bench_common.h"
#include "bench_fakes.h"

#include "app/main_window.h"
#include "core/app_context.h"
#include "operators/login_dialog.h"
#include "platform/clock.h"
#include "platform/file_dialogs.h"
#include "platform/program_exit.h"
#include "platform/shell.h"
#include "platform/translations.h"
#include "store/database_key.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QProcess>

#include <cstdio>
#include <cstdlib>
#include <future>

namespace {

// Prints "main_ms window_ms derivations" when the first login window shows and ends the process.
class LoginWatch : public QObject {
public:
    LoginWatch(const QElapsedTimer& since_main, const QElapsedTimer& since_window)
        : since_main_(since_main), since_window_(since_window)
    {
    }

    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<LoginDialog*>(object)) {
            std::printf("%.3f %.3f %d\n", since_main_.nsecsElapsed() / 1e6, since_window_.nsecsElapsed() / 1e6,
                        database_key_derivations());
            std::fflush(stdout);
            std::_Exit(0);
        }
        return false;
    }

private:
    const QElapsedTimer& since_main_;
    const QElapsedTimer& since_window_;
};

int run_child(int argc, char** argv, const QString& folder)
{
    QElapsedTimer since_main;
    since_main.start();
    bench::use_offscreen_by_default();
    QApplication app(argc, argv);
    load_chinese_translations(app);

    bench::QuietMessages messages(MessageAnswer::Ok);
    QtFileDialogService dialogs;
    bench::NoShell shell;
    SystemClock clock;
    ProcessExit program_exit;
    AppContext context;
    context.services.messages = &messages;
    context.services.dialogs = &dialogs;
    context.services.shell = &shell;
    context.services.clock = &clock;
    context.services.exit = &program_exit;
    context.paths.program_folder = folder;
    context.database_password = read_database_password(context.paths.program_ini_file());
    // As the program does: the key is derived while the main window is built.
    auto key_ready = std::async(std::launch::async, prepare_database_key, context.paths.database_file(),
                                context.database_password);

    QElapsedTimer since_window;
    LoginWatch watch(since_main, since_window);
    app.installEventFilter(&watch);
    since_window.start();
    MainWindow window(context);
    // Only a start-up whose connection failed gets here.
    std::fprintf(stderr, "no login window (%s)\n", qPrintable(messages.last));
    return 1;
}

struct StartTimings {
    bench::Timing cold_wall, cold_main, cold_window;
    bench::Timing wall, main, window;
    int derivations = -1;
};

// Median and 95th percentile (nearest rank) of times already taken.
bench::Timing summary(QVector<double> times)
{
    std::sort(times.begin(), times.end());
    bench::Timing timing;
    timing.runs = int(times.size());
    const int n = timing.runs;
    if (n == 0)
        return timing;
    timing.median_ms = n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
    timing.p95_ms = times[qBound(0, int(std::ceil(0.95 * n)) - 1, n - 1)];
    return timing;
}

// Starts the program `runs` + 1 times on `folder`; the first start is shown apart as the cold one.
StartTimings time_starts(const QString& program, const QString& folder, int runs = 5)
{
    StartTimings timings;
    QVector<double> wall, main, window;
    for (int i = 0; i <= runs; ++i) {
        QProcess child;
        QElapsedTimer timer;
        timer.start();
        child.start(program, {QStringLiteral("--child"), folder});
        if (!child.waitForFinished(60000) || child.exitCode() != 0) {
            std::fprintf(stderr, "the start on %s failed: %s\n", qPrintable(folder),
                         child.readAllStandardError().constData());
            std::exit(1);
        }
        const double wall_ms = timer.nsecsElapsed() / 1e6;
        const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
        if (fields.size() != 3) {
            std::fprintf(stderr, "unexpected output of a start\n");
            std::exit(1);
        }
        timings.derivations = fields[2].toInt();
        if (i == 0) {
            timings.cold_wall = summary({wall_ms});
            timings.cold_main = summary({fields[0].toDouble()});
            timings.cold_window = summary({fields[1].toDouble()});
            continue;
        }
        wall << wall_ms;
        main << fields[0].toDouble();
        window << fields[1].toDouble();
    }
    timings.wall = summary(wall);
    timings.main = summary(main);
    timings.window = summary(window);
    return timings;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && QByteArray(argv[1]) == "--child")
        return run_child(argc, argv, QString::fromLocal8Bit(argv[2]));

    QCoreApplication app(argc, argv);
    const bench::Folders folders = bench::start_folder_bench("bench_startup", app.arguments());
    QTemporaryDir scratch;
    const QString initial = scratch.path() + QStringLiteral("/initial");
    const QString big = scratch.path() + QStringLiteral("/big");
    bench::copy_program_folder_or_exit(folders.small, initial);
    bench::copy_program_folder_or_exit(folders.big, big);

    const QString program = QCoreApplication::applicationFilePath();
    const StartTimings on_initial = time_starts(program, initial);
    const StartTimings on_big = time_starts(program, big);

    bench::BenchTable table(QStringLiteral("Start-up to the login window"));
    table.add(QStringLiteral("process start to login window"), on_initial.wall, on_big.wall, QStringLiteral("< 100"));
    table.add(QStringLiteral("main() to login window"), on_initial.main, on_big.main);
    table.add(QStringLiteral("main window created to login window"), on_initial.window, on_big.window);
    table.add(QStringLiteral("process start to login window, cold"), on_initial.cold_wall, on_big.cold_wall);
    table.add(QStringLiteral("main() to login window, cold"), on_initial.cold_main, on_big.cold_main);
    table.add(QStringLiteral("main window created to login window, cold"), on_initial.cold_window,
              on_big.cold_window);
    table.print();
    std::printf("key derivations up to the login window: %d (initial), %d (big)\n", on_initial.derivations,
                on_big.derivations);
    return 0;
}
