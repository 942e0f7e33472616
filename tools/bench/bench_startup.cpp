// Times the start of the program to its login window on view, on both program folders, beside a bare Qt
// dialog shown in a fresh process (the floor that Qt itself sets):
//   bench_startup --small DIR --big DIR
// Every run is a process of its own, as the key derivation, the fonts and the style are set up once per
// process: the program starts itself again as a child,
//   bench_startup --child startup|bare --folder DIR
// which runs the start-up as the program's main() does (run_program: translations, services, context, the
// key derived beside the main window's building, the shared connection and the login dialog) and, at the
// end of the paints that follow the login dialog's first paint, prints its times and ends through the
// program's exit path without logging in. Two figures per run: from the child's process launch (the
// parent's clock before the start; loading and linking included) and from the top of the child's main().
// The folders are copied first: the start-up tidies the ini file. Runs offscreen.

#include "bench_common.h"

#include "app/program_run.h"
#include "store/database_key.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

qint64 steady_now_ns()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// In the child: waits for the first paint of the dialog of class `class_name` (or of a widget inside it),
// then lets the paints that follow it settle, prints the times and ends the process through `end`. Another
// dialog painted first (a message box of a failed start) ends the child with a failure.
class FirstPaintWatch : public QObject {
public:
    FirstPaintWatch(const char* class_name, const QElapsedTimer& since_main, std::function<void()> end)
        : class_name_(class_name), since_main_(since_main), end_(std::move(end))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (seen_ || event->type() != QEvent::Paint)
            return false;
        const QWidget* dialog = dialog_of(watched);
        if (!dialog)
            return false;
        seen_ = true;
        if (!dialog->inherits(class_name_)) {
            std::fprintf(stderr, "a %s (\"%s\") was shown before the %s\n", dialog->metaObject()->className(),
                         qPrintable(dialog->windowTitle()), class_name_);
            std::_Exit(1);
        }
        // The paint in hand and whatever it sets off are processed first, then the time is taken.
        QTimer::singleShot(0, this, [this] {
            bench::settle_paints();
            const double main_ms = since_main_.nsecsElapsed() / 1e6;
            std::printf("painted main_ms=%.3f end_ns=%lld\n", main_ms, static_cast<long long>(steady_now_ns()));
            std::fflush(stdout);
            end_();
        });
        return false;
    }

private:
    // The dialog that a painted widget belongs to; nullptr for a widget of no dialog (the main window).
    static const QWidget* dialog_of(const QObject* object)
    {
        for (; object; object = object->parent()) {
            if (const auto* dialog = qobject_cast<const QDialog*>(object))
                return dialog;
        }
        return nullptr;
    }

    const char* class_name_;
    const QElapsedTimer& since_main_;
    std::function<void()> end_;
    bool seen_ = false;
};

// The program's start-up on `folder`, run as main() runs it, ended at the login window.
int run_startup_child(int& argc, char** argv, const QString& folder, const QElapsedTimer& since_main)
{
    QApplication app(argc, argv);
    FirstPaintWatch watch("LoginDialog", since_main, [] {
        std::printf("derivations=%d\n", database_key_derivations());
        std::fflush(stdout);
        std::_Exit(0);
    });
    run_program(app, folder);
    // The login ended without a paint of the login window: a failed start, which the parent reports.
    std::fprintf(stderr, "the start-up ended without showing the login window\n");
    return 1;
}

// The floor: a dialog with a caption, a label, a box and two buttons, shown in a process of its own.
int run_bare_child(int& argc, char** argv, const QElapsedTimer& since_main)
{
    QApplication app(argc, argv);
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("用户登录"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("用户名："), &dialog));
    layout->addWidget(new QLineEdit(&dialog));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(new QPushButton(QStringLiteral("确认"), &dialog));
    buttons->addWidget(new QPushButton(QStringLiteral("取消"), &dialog));
    layout->addLayout(buttons);
    FirstPaintWatch watch("QDialog", since_main, [] { std::_Exit(0); });
    dialog.show();
    app.exec();
    return 1;
}

struct ChildTimes {
    QVector<double> from_launch_ms;
    QVector<double> from_main_ms;
    int derivations = 0; // the most key derivations a start-up child made before its login window
};

// Starts the child `kind` on `folder` once; its two times, or the end of the program when it failed.
void run_child_once(const QString& kind, const QString& folder, ChildTimes& times)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const qint64 launched_ns = steady_now_ns();
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--child"), kind, QStringLiteral("--folder"), folder});
    if (!child.waitForFinished(120000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        std::fprintf(stderr, "the %s child on %s failed\n", qPrintable(kind), qPrintable(folder));
        std::exit(1);
    }
    double main_ms = 0;
    long long end_ns = 0;
    const QByteArray output = child.readAllStandardOutput();
    if (std::sscanf(output.constData(), "painted main_ms=%lf end_ns=%lld", &main_ms, &end_ns) != 2) {
        std::fprintf(stderr, "the %s child printed no times: %s\n", qPrintable(kind), output.constData());
        std::exit(1);
    }
    times.from_launch_ms << (end_ns - launched_ns) / 1e6;
    times.from_main_ms << main_ms;
    if (const char* derivations = std::strstr(output.constData(), "derivations="))
        times.derivations = qMax(times.derivations, std::atoi(derivations + std::strlen("derivations=")));
}

// The first run apart, then the median and p95 of the later ones, as time_runs gives them.
bench::Timing timing_of(QVector<double> times)
{
    bench::Timing timing;
    timing.cold_ms = times.takeFirst();
    timing.runs = int(times.size());
    std::sort(times.begin(), times.end());
    const int n = int(times.size());
    timing.median_ms = n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
    timing.p95_ms = times[qBound(0, int(std::ceil(0.95 * n)) - 1, n - 1)];
    return timing;
}

struct Figures {
    bench::Timing startup_launch, startup_main, bare_launch, bare_main;
    int derivations = 0;
};

Figures time_folder(const QString& source)
{
    QTemporaryDir scratch;
    bench::copy_program_folder_or_exit(source, scratch.path());
    const int runs = 5;
    ChildTimes startup, bare;
    // Alternating, so that neither kind meets a machine quieter than the other.
    for (int i = 0; i <= runs; ++i) {
        run_child_once(QStringLiteral("startup"), scratch.path(), startup);
        run_child_once(QStringLiteral("bare"), scratch.path(), bare);
    }
    return {timing_of(startup.from_launch_ms), timing_of(startup.from_main_ms), timing_of(bare.from_launch_ms),
            timing_of(bare.from_main_ms), startup.derivations};
}

const char* option(int argc, char** argv, const char* name)
{
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], name) == 0)
            return argv[i + 1];
    }
    return nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    QElapsedTimer since_main;
    since_main.start();
    if (const char* kind = option(argc, argv, "--child")) {
        bench::use_offscreen_by_default();
        if (std::strcmp(kind, "bare") == 0)
            return run_bare_child(argc, argv, since_main);
        const char* folder = option(argc, argv, "--folder");
        if (std::strcmp(kind, "startup") != 0 || !folder) {
            std::fprintf(stderr, "usage: bench_startup --child startup|bare --folder DIR\n");
            return 2;
        }
        return run_startup_child(argc, argv, QString::fromLocal8Bit(folder), since_main);
    }

    QCoreApplication app(argc, argv);
    const bench::Folders folders = bench::start_folder_bench("bench_startup", app.arguments());
    const Figures small = time_folder(folders.small);
    const Figures big = time_folder(folders.big);

    bench::BenchTable table(QStringLiteral("Start of the program to the login window painted, a fresh process per run"));
    table.add(QStringLiteral("start-up to 用户登录 painted, from process launch"), small.startup_launch,
              big.startup_launch);
    table.add(QStringLiteral("start-up to 用户登录 painted, from main()"), small.startup_main, big.startup_main);
    table.add(QStringLiteral("floor: bare QDialog painted, from process launch"), small.bare_launch, big.bare_launch);
    table.add(QStringLiteral("floor: bare QDialog painted, from main()"), small.bare_main, big.bare_main);
    table.print();
    std::printf("key derivations up to the login window: %d (25k), %d (250k)\n", small.derivations, big.derivations);
    return 0;
}
