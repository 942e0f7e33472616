// Makes a big program folder for the timing programs:
//   make_big_folder --sql DIR --program-folder DIR [--certificates N] [--database-password P]
//                   [--operator-password P]
// The folder must not hold a database yet.

#include "big_folder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Returns the argument after the first occurrence of name. A missing option, one at the very
    // end and one with an empty value all give the fallback, which is empty for the two required
    // folders and so leads to the usage text.
    auto option = [&args](const QString& name, const QString& fallback = QString()) {
        const qsizetype at = args.indexOf(name);
        const QString value = at >= 0 && at + 1 < args.size() ? args.at(at + 1) : QString();
        return value.isEmpty() ? fallback : value;
    };
    const QString sql = option(QStringLiteral("--sql"));
    const QString folder = option(QStringLiteral("--program-folder"));
    if (sql.isEmpty() || folder.isEmpty()) {
        std::fprintf(stderr, "usage: make_big_folder --sql DIR --program-folder DIR [--certificates N] "
                             "[--database-password P] [--operator-password P]\n");
        return 2;
    }
    BigFolderSize size;
    // toInt gives 0 for text that is not a number, so the test below refuses "abc" as well as 0
    // and negative counts. The other sizes keep their defaults.
    size.certificates = option(QStringLiteral("--certificates"), QString::number(size.certificates)).toInt();
    if (size.certificates < 1) {
        std::fprintf(stderr, "--certificates takes a positive number\n");
        return 2;
    }
    QElapsedTimer timer;
    timer.start();
    QString error;
    // Wrong arguments end with 2 before anything is written; a failure in here ends with 1 and may
    // leave files in the folder.
    if (!make_big_folder(sql, folder, option(QStringLiteral("--database-password"), QStringLiteral("mqaz718")),
                         option(QStringLiteral("--operator-password"), QStringLiteral("123456")), size, &error)) {
        std::fprintf(stderr, "cannot make the big folder %s: %s\n", qPrintable(folder), qPrintable(error));
        return 1;
    }
    std::printf("made %s in %.1f s\n", qPrintable(folder), timer.elapsed() / 1000.0);
    return 0;
}
