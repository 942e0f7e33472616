// Checked writes: under a fault at any write, sync, rename or open the target keeps its old bytes or holds
// the new ones whole, no temporary file stays, and the caller hears of every failure.

#include "store/checked_file.h"

#include "fault_injection.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {

// A file that cannot be opened reads as "<missing>", so an absent target is told apart from an
// empty one and matches no content the tests expect.
QByteArray read_all(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Writes in place with plain QFile, so preparing a file does not depend on the functions under
// test. A failed QVERIFY here leaves only this helper: the failure is recorded and the calling
// test runs on.
void write_plain(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The mask drops the file type bits and keeps the permissions with setuid, setgid and sticky. A
// failed stat gives 0, which equals no mode expected below.
mode_t mode_of(const QString& path)
{
    struct stat info;
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// Hidden files are listed too, so a leftover whose name starts with a dot would show. Sorting by
// name lets the result be compared with a fixed list.
QStringList folder_names(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Bytes bigger than one chunk of the copy, so a copy makes several writes.
QByteArray big_bytes()
{
    QByteArray bytes;
    // Counting numbers make the content differ from place to place, so a lost, repeated or swapped
    // chunk changes the bytes.
    for (int i = 0; bytes.size() < 600 * 1024; ++i)
        bytes += QByteArray::number(i) + ' ';
    return bytes;
}

} // namespace

class CheckedFileTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls the slot with the _data suffix first and runs the test of the same name once
    // for each row.
    void a_fault_at_any_call_keeps_the_old_file_or_writes_the_new_whole_data();
    void a_fault_at_any_call_keeps_the_old_file_or_writes_the_new_whole();
    void new_files_get_the_usual_mode_and_replaced_files_keep_theirs();
    void library_written_temporaries_are_committed_or_removed();
    void temporary_names_are_recognised();
};

void CheckedFileTest::a_fault_at_any_call_keeps_the_old_file_or_writes_the_new_whole_data()
{
    QTest::addColumn<bool>("copy");
    QTest::newRow("write") << false;
    QTest::newRow("copy") << true;
}

void CheckedFileTest::a_fault_at_any_call_keeps_the_old_file_or_writes_the_new_whole()
{
    QFETCH(bool, copy);
    QTemporaryDir dir;
    const QString target = dir.filePath("target.dat");
    const QString source = dir.filePath("source.dat");
    const QByteArray old_bytes = "the former content\n";
    const QByteArray new_bytes = big_bytes();
    write_plain(source, new_bytes);

    bool reported = false;
    QString error;
    const int positions = fault_injection::sweep(
        {dir.path()},
        [&] {
            // A fault in the folder's sync can leave the new bytes in place, so the old ones are
            // put back before the next trial. Clearing the error keeps an earlier message from
            // passing for a new one.
            write_plain(target, old_bytes);
            error.clear();
        },
        [&] {
            reported = copy ? copy_file_checked(source, target, &error)
                            : write_file_replacing(target, new_bytes, &error);
        },
        [&](const fault_injection::Trial& trial) {
            // Comparing whole contents catches a torn write: a target cut short or mixed equals
            // neither version.
            const QByteArray now = read_all(target);
            QVERIFY2(now == old_bytes || now == new_bytes, qPrintable(trial.label()));
            // Every fault is a failure the caller hears of; only the folder's sync can fail after the new
            // bytes are in place.
            QVERIFY2(fault_injection::injected_faults() > 0, qPrintable(trial.label()));
            QVERIFY2(!reported && !error.isEmpty(), qPrintable(trial.label()));
            QVERIFY2(now == old_bytes || error.contains("folder"), qPrintable(trial.label() + ": " + error));
            QCOMPARE(folder_names(dir.path()), QStringList({"source.dat", "target.dat"}));
        });
    // Create, several writes, sync, rename, folder sync.
    QVERIFY2(positions >= 7, qPrintable(QString::number(positions)));
}

void CheckedFileTest::new_files_get_the_usual_mode_and_replaced_files_keep_theirs()
{
    QTemporaryDir dir;
    // With this mask a usual new file gets 0666 & ~027 = 0640, while a private one stays at 0600.
    // The mask belongs to the whole process, hence the restore below.
    const mode_t mask = ::umask(027);
    const QString shared = dir.filePath("shared.txt");
    const QString secret = dir.filePath("secret.ini");
    QVERIFY(write_file_replacing(shared, "a"));
    QVERIFY(write_file_replacing(secret, "a", nullptr, NewFileMode::Private));
    QCOMPARE(mode_of(shared), mode_t(0640));
    QCOMPARE(mode_of(secret), mode_t(0600));
    // 0604 grants reading to others, which the mask would take away, so finding it after the
    // rewrite shows that the mode came from the replaced file.
    QVERIFY(::chmod(QFile::encodeName(shared).constData(), 0604) == 0);
    QVERIFY(::chmod(QFile::encodeName(secret).constData(), 0640) == 0);
    QVERIFY(write_file_replacing(shared, "b"));
    // The source has 0604 and the target 0640, so the check below tells whether a copy brings only
    // the bytes and leaves the target's mode alone.
    QVERIFY(copy_file_checked(shared, secret));
    ::umask(mask);
    QCOMPARE(mode_of(shared), mode_t(0604));
    QCOMPARE(mode_of(secret), mode_t(0640));
    QCOMPARE(read_all(secret), QByteArray("b"));
}

void CheckedFileTest::library_written_temporaries_are_committed_or_removed()
{
    QTemporaryDir dir;
    const QString target = dir.filePath("book.xlsx");
    write_plain(target, "old");
    const QString temporary = create_temporary_beside(target);
    QVERIFY(!temporary.isEmpty());
    QVERIFY(is_temporary_name_of(QFileInfo(temporary).fileName(), "book.xlsx"));
    // Stands in for a library that writes its output itself and is given only a path.
    write_plain(temporary, "new");
    QVERIFY(commit_temporary_file(temporary, target));
    QCOMPARE(read_all(target), QByteArray("new"));
    QCOMPARE(folder_names(dir.path()), QStringList({"book.xlsx"}));

    // A commit into a folder that is gone fails, says so and leaves no temporary file.
    const QString other = create_temporary_beside(target);
    QString error;
    // The folder "gone" is never created, while the temporary lies beside the existing target, so
    // the listing below shows whether the failed commit removed it.
    QVERIFY(!commit_temporary_file(other, dir.filePath("gone/book.xlsx"), &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(folder_names(dir.path()), QStringList({"book.xlsx"}));
}

void CheckedFileTest::temporary_names_are_recognised()
{
    // The accepted suffix is a dot and six letters or digits; five, seven or a hyphen among them
    // are refused, as is another base name.
    QVERIFY(is_temporary_name_of("orvsoft.ini.a1B2c3", "orvsoft.ini"));
    QVERIFY(!is_temporary_name_of("orvsoft.ini.a1B2c", "orvsoft.ini"));
    QVERIFY(!is_temporary_name_of("orvsoft.ini.a1B2c3d", "orvsoft.ini"));
    QVERIFY(!is_temporary_name_of("orvsoft.ini.a1B-c3", "orvsoft.ini"));
    QVERIFY(!is_temporary_name_of("other.ini.a1B2c3", "orvsoft.ini"));
}

QTEST_GUILESS_MAIN(CheckedFileTest)
#include "test_checked_file.moc"
