// The end of the program: the exit clean-up runs exactly once whichever way the program ends, and the
// process exits with code 0.

#include "core/app_state.h"
#include "fakes.h"

#include <QTemporaryDir>
#include <QtTest>

#include <sys/wait.h>
#include <unistd.h>

// Tests the clean-up in two ways. FakeProgramExit returns from end_program, so a test can combine
// several ways out in one process and count the runs. ProcessExit really ends the process, so it
// runs in a forked child that the parent watches through the exit status and a marker file.
class ProgramExitTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup_runs_once_on_every_way_out_data();
    void cleanup_runs_once_on_every_way_out();
    void process_exit_runs_cleanup_and_exits_with_zero();
};

void ProgramExitTest::cleanup_runs_once_on_every_way_out_data()
{
    QTest::addColumn<int>("explicit_ends");
    QTest::addColumn<bool>("loop_ended");
    QTest::newRow("main window closed") << 0 << true;
    QTest::newRow("ended from a dialog") << 1 << false;
    QTest::newRow("ended inside a modal dialog, then the loop ends") << 1 << true;
    // Three triggers in all, two explicit ends and the end of the loop, must still give one run.
    QTest::newRow("ended twice") << 2 << true;
}

void ProgramExitTest::cleanup_runs_once_on_every_way_out()
{
    QFETCH(int, explicit_ends);
    QFETCH(bool, loop_ended);
    AppState state;
    // Filled beforehand so that the fields found empty at the end prove that release ran.
    state.unit_name = "单位";
    state.custom_column_store << "合计" << "[1]+[2]";
    int runs = 0;
    FakeProgramExit exit;
    exit.register_cleanup([&] {
        ++runs;
        state.release();
    });
    for (int i = 0; i < explicit_ends; ++i)
        exit.end_program();
    if (loop_ended)
        exit.run_cleanup_once();
    QCOMPARE(runs, 1);
    QVERIFY(state.unit_name.isEmpty());
    QVERIFY(state.custom_column_store.isEmpty());
}

void ProgramExitTest::process_exit_runs_cleanup_and_exits_with_zero()
{
    QTemporaryDir dir;
    const QByteArray marker = dir.filePath("cleanup").toLocal8Bit();
    // The child has its own copy of memory, so a counter would not reach the parent; a file does.
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        ProcessExit exit;
        exit.register_cleanup([&marker] {
            // Opened for appending, so a second run would leave "xx" and fail the last comparison.
            FILE* out = std::fopen(marker.constData(), "a");
            std::fputs("x", out);
            std::fclose(out);
        });
        exit.end_program();
        ::_exit(3); // not reached
    }
    int status = 0;
    // Waiting for the child to end also ensures that the marker is complete before it is read.
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
    QFile written(QString::fromLocal8Bit(marker));
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), QByteArray("x"));
}

QTEST_APPLESS_MAIN(ProgramExitTest)
#include "test_program_exit.moc"
