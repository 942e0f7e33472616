#pragma once

// The raw read that a list's timing is compared with: a handle of its own on the database file through
// SQLCipher's C interface, opened and keyed once, with the page cache of the program's handles (64 MiB),
// and a statement stepped with every column of every row read as text. The key is derived at the first
// read, so a timing starts after one untimed read.
//
// Also the two things a list's timing needs around it: the end of the list's last paint after a click,
// and the process's memory (its peak, and what it holds now).

#include <QAbstractItemView>
#include <QByteArray>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QString>

#include <sys/resource.h>
#include <unistd.h>

#include <sqlcipher/sqlite3.h>

#include <cstdio>
#include <cstring>

namespace bench {

class RawReader {
public:
    RawReader(const QString& database_file, const QByteArray& password)
    {
        sqlite3_open_v2(QFile::encodeName(database_file).constData(), &handle_, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_key(handle_, password.constData(), int(password.size()));
        // The page cache of the program's own handles.
        sqlite3_exec(handle_, "PRAGMA cache_size = -65536", nullptr, nullptr, nullptr);
    }
    ~RawReader() { sqlite3_close(handle_); }
    RawReader(const RawReader&) = delete;
    RawReader& operator=(const RawReader&) = delete;

    // Steps every row of `sql`, reading every column as text; the number of rows (0 when it fails).
    int read_all(const QByteArray& sql)
    {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(handle_, sql.constData(), int(sql.size()), &statement, nullptr) != SQLITE_OK) {
            sqlite3_finalize(statement);
            return 0;
        }
        int rows = 0;
        const int columns = sqlite3_column_count(statement);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            for (int column = 0; column < columns; ++column) {
                if (const unsigned char* text = sqlite3_column_text(statement, column))
                    bytes_read += std::strlen(reinterpret_cast<const char*>(text));
            }
            ++rows;
        }
        sqlite3_finalize(statement);
        return rows;
    }

    std::size_t bytes_read = 0; // of every read so far, so no read can be optimised away

private:
    sqlite3* handle_ = nullptr;
};

// Counts the paint events of a list's viewport, so that a timing can run the events until the list has
// painted (the end of its last paint).
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QAbstractItemView* list) : list_(list) { list->viewport()->installEventFilter(this); }
    // Runs the pending events (the list's repaint among them); false when the list did not paint.
    bool run_until_painted()
    {
        const int before = paints_;
        list_->viewport()->update();
        QCoreApplication::processEvents();
        return paints_ > before;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched == list_->viewport())
            ++paints_; // the paint itself follows, before the events run have returned
        return false;
    }

private:
    QAbstractItemView* list_;
    int paints_ = 0;
};

// The peak resident memory of the process so far, and what it holds now, in MiB.
inline double peak_memory_mib()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

inline double current_memory_mib()
{
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return resident * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

} // namespace bench
