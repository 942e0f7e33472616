#pragma once

// Shared by the timing programs under tools/bench (run by scripts/bench, never by CTest):
//   - bench_folders(): the program folders handed over as  --initial DIR --big DIR;
//   - start_folder_bench(): those folders read and the build heading printed, as every timing program on
//     the program folders starts;
//   - copy_program_folder(): a scratch copy, so a program that writes never changes the cached folder;
//   - time_runs(): median and p95 of a number of runs (5 by default), each with an untimed preparation;
//   - BenchTable: operations timed on the initial and on the big database, printed side by side, under
//     a heading that names the build type, Qt and SQLCipher.

#include "store/database.h"
#include "store/ini_file.h"

#include <QCoreApplication>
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
    QString initial;
    QString big;
};

// The folders of the command line; exits with a usage line when one is missing.
inline Folders bench_folders(const QStringList& args)
{
    auto option = [&args](const QString& name) {
        const qsizetype at = args.indexOf(name);
        return at >= 0 && at + 1 < args.size() ? args.at(at + 1) : QString();
    };
    Folders folders{option(QStringLiteral("--initial")), option(QStringLiteral("--big"))};
    if (folders.initial.isEmpty() || folders.big.isEmpty()) {
        std::fprintf(stderr, "usage: %s --initial PROGRAM_FOLDER --big PROGRAM_FOLDER\n",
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

struct Timing {
    double median_ms = NAN;
    double p95_ms = NAN;
    int runs = 0;
};

// Runs `prepare` (untimed) and `run` (timed) `runs` times; the median and the 95th percentile (nearest
// rank) of the timed parts in milliseconds.
inline Timing time_runs(const std::function<void()>& run, int runs = 5, const std::function<void()>& prepare = {})
{
    QVector<double> times;
    for (int i = 0; i < runs; ++i) {
        if (prepare)
            prepare();
        QElapsedTimer timer;
        timer.start();
        run();
        times << timer.nsecsElapsed() / 1e6;
    }
    std::sort(times.begin(), times.end());
    Timing timing;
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

    void add(const QString& operation, const Timing& initial, const Timing& big, const QString& goal = QString())
    {
        rows_.append({operation, initial, big, goal});
    }

    void print(const QString& initial_label = QStringLiteral("initial"),
               const QString& big_label = QStringLiteral("big")) const
    {
        std::printf("\n%s  (build type %s, Qt %s, median and p95 of %d runs, ms)\n", qPrintable(title_),
                    VELMORA_BUILD_TYPE, qVersion(), rows_.isEmpty() ? 0 : rows_.first().big.runs);
        int width = 10;
        for (const Row& row : rows_)
            width = qMax(width, display_width(row.operation));
        const QString head = pad(QStringLiteral("operation"), width);
        std::printf("%s | %9s %9s | %9s %9s | %s\n", qPrintable(head), qPrintable(initial_label + QStringLiteral(" med")),
                    "p95", qPrintable(big_label + QStringLiteral(" med")), "p95", "goal");
        std::printf("%s\n", QByteArray(width + 50, '-').constData());
        for (const Row& row : rows_) {
            std::printf("%s | %9.2f %9.2f | %9.2f %9.2f | %s\n", qPrintable(pad(row.operation, width)),
                        row.initial.median_ms, row.initial.p95_ms, row.big.median_ms, row.big.p95_ms,
                        qPrintable(row.goal));
        }
        std::fflush(stdout);
    }

private:
    struct Row {
        QString operation;
        Timing initial;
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
