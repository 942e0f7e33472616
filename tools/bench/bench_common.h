#pragma once

// Shared by the timing programs under tools/bench (run by scripts/bench, never by CTest):
//   - bench_folders(): the program folders handed over as  --small DIR --big DIR (histories of 25,000 and
//     250,000 certificates);
//   - start_folder_bench(): those folders read and the build heading printed, as every timing program on
//     the program folders starts;
//   - copy_program_folder(): a scratch copy, so a program that writes never changes the cached folder;
//   - time_runs(): the first (cold) run apart, then median and p95 of a number of runs (5 by default), each
//     with an untimed preparation and, in a program with windows, ending at the last paint;
//   - settle_paints(): processes events until the windows have painted what an action changed, so a timing
//     ends at the last paint and not when the handler returns;
//   - BenchTable: operations timed on both folders, printed side by side with the growth ratio, under a
//     heading that names the build type, Qt and SQLCipher.

#include "store/database.h"
#include "store/ini_file.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVector>
#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>

#ifndef VELMORA_BUILD_TYPE
#define VELMORA_BUILD_TYPE "unknown"
#endif

namespace bench {

struct Folders {
    QString small;
    QString big;
};

// The folders of the command line; exits with a usage line when one is missing.
inline Folders bench_folders(const QStringList& args)
{
    auto option = [&args](const QString& name) {
        const qsizetype at = args.indexOf(name);
        return at >= 0 && at + 1 < args.size() ? args.at(at + 1) : QString();
    };
    Folders folders{option(QStringLiteral("--small")), option(QStringLiteral("--big"))};
    if (folders.small.isEmpty() || folders.big.isEmpty()) {
        std::fprintf(stderr, "usage: %s --small PROGRAM_FOLDER --big PROGRAM_FOLDER\n",
                     args.isEmpty() ? "bench" : qPrintable(QFileInfo(args.first()).fileName()));
        std::exit(2);
    }
    return folders;
}

// Copies orvsoft.ini and pz/ of a program folder into `target` (an empty folder); false on a failure.
inline bool copy_program_folder(const QString& source, const QString& target)
{
    const QString ini = QStringLiteral("/orvsoft.ini");
    if (!QDir().mkpath(target + QStringLiteral("/pz")))
        return false;
    if (QFileInfo::exists(source + ini) && !QFile::copy(source + ini, target + ini))
        return false;
    const QDir data(source + QStringLiteral("/pz"));
    for (const QString& name : data.entryList(QDir::Files)) {
        if (!QFile::copy(data.filePath(name), target + QStringLiteral("/pz/") + name))
            return false;
    }
    return true;
}

// copy_program_folder, or the end of the program with a line on stderr when the copy fails.
inline void copy_program_folder_or_exit(const QString& source, const QString& target)
{
    if (!copy_program_folder(source, target)) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(source));
        std::exit(1);
    }
}

// Counts the paint events of every widget of the program, so a timing can run until the last paint.
class PaintCounter : public QObject {
public:
    PaintCounter() { qApp->installEventFilter(this); }
    ~PaintCounter() override { qApp->removeEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Processes the posted events (layouts, update requests, paints) until a whole pass paints nothing more:
// the end of what the operator sees change after a click.
inline void settle_paints()
{
    static PaintCounter* counter = new PaintCounter;
    for (int quiet = 0; quiet < 2;) {
        const int before = counter->paints;
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        quiet = counter->paints == before ? quiet + 1 : 0;
    }
}

struct Timing {
    double cold_ms = NAN;   // the first run, with caches still cold
    double median_ms = NAN; // of the runs after the first
    double p95_ms = NAN;
    int runs = 0;
};

// Runs `prepare` (untimed) and `run` (timed) once cold and then `runs` times; the cold run apart, and the
// median and the 95th percentile (nearest rank) of the later timed parts in milliseconds.
inline Timing time_runs(const std::function<void()>& run, int runs = 5, const std::function<void()>& prepare = {})
{
    QVector<double> times;
    Timing timing;
    for (int i = 0; i <= runs; ++i) {
        if (prepare)
            prepare();
        QElapsedTimer timer;
        timer.start();
        run();
        // In a program with windows the timing ends at the last paint of what the run changed.
        if (qobject_cast<QApplication*>(QCoreApplication::instance()))
            settle_paints();
        const double ms = timer.nsecsElapsed() / 1e6;
        if (i == 0)
            timing.cold_ms = ms;
        else
            times << ms;
    }
    std::sort(times.begin(), times.end());
    timing.runs = runs;
    if (times.isEmpty())
        return timing;
    const int n = int(times.size());
    timing.median_ms = n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
    const int rank = int(std::ceil(0.95 * n));
    timing.p95_ms = times[qBound(0, rank - 1, n - 1)];
    return timing;
}

// The SQLCipher version that the database of a program folder is opened with; "" when it cannot be read.
inline QString cipher_version(const QString& program_folder, const QByteArray& password)
{
    Database db;
    if (!db.open(program_folder + QStringLiteral("/pz/date.mdb"), password))
        return QString();
    const auto result = db.query(QStringLiteral("PRAGMA cipher_version"));
    return result ? result->text(0, 0) : QString();
}

class BenchTable {
public:
    explicit BenchTable(QString title) : title_(std::move(title)) {}

    // `small` and `big` are the figures on the two folders; `goal` a note printed after them.
    void add(const QString& operation, const Timing& small, const Timing& big, const QString& goal = QString())
    {
        rows_.append({operation, small, big, goal});
    }

    void print(const QString& small_label = QStringLiteral("25k"), const QString& big_label = QStringLiteral("250k")) const
    {
        std::printf("\n%s  (build type %s, Qt %s, ms: cold run, then median and p95 of %d runs)\n",
                    qPrintable(title_), VELMORA_BUILD_TYPE, qVersion(), rows_.isEmpty() ? 0 : rows_.first().big.runs);
        int width = 10;
        for (const Row& row : rows_)
            width = qMax(width, display_width(row.operation));
        const QString head = pad(QStringLiteral("operation"), width);
        const QByteArray small = (small_label + QStringLiteral(" cold")).toUtf8();
        const QByteArray big = (big_label + QStringLiteral(" cold")).toUtf8();
        std::printf("%s | %10s %9s %9s | %10s %9s %9s | %6s | %s\n", qPrintable(head), small.constData(), "median",
                    "p95", big.constData(), "median", "p95", "growth", "goal");
        std::printf("%s\n", QByteArray(width + 82, '-').constData());
        for (const Row& row : rows_) {
            std::printf("%s | %10.2f %9.2f %9.2f | %10.2f %9.2f %9.2f | %5.2fx | %s\n",
                        qPrintable(pad(row.operation, width)), row.small.cold_ms, row.small.median_ms,
                        row.small.p95_ms, row.big.cold_ms, row.big.median_ms, row.big.p95_ms,
                        row.big.median_ms / row.small.median_ms, qPrintable(row.goal));
        }
        std::fflush(stdout);
    }

private:
    struct Row {
        QString operation;
        Timing small;
        Timing big;
        QString goal;
    };

    // Columns line up on a terminal: a CJK character takes two cells.
    static int display_width(const QString& text)
    {
        int width = 0;
        for (const QChar c : text)
            width += c.unicode() >= 0x1100 ? 2 : 1;
        return width;
    }

    static QString pad(const QString& text, int width)
    {
        return text + QString(qMax(0, width - display_width(text)), u' ');
    }

    QString title_;
    QVector<Row> rows_;
};

// The heading every timing program prints first.
inline void print_build_heading(const char* program, const QString& program_folder, const QByteArray& password)
{
    std::printf("%s: build type %s, Qt %s, SQLCipher %s\n", program, VELMORA_BUILD_TYPE, qVersion(),
                qPrintable(cipher_version(program_folder, password)));
}

// Windows are built on the offscreen platform unless the caller chose one; call before QApplication.
inline void use_offscreen_by_default()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// The folders of the command line, after the heading of `program` for the big folder's database.
inline Folders start_folder_bench(const char* program, const QStringList& args)
{
    const Folders folders = bench_folders(args);
    print_build_heading(program, folders.big, read_database_password(folders.big + QStringLiteral("/orvsoft.ini")));
    return folders;
}

} // namespace bench
