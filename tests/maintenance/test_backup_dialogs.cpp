/*
 * Drives the backup and restore dialogs as an operator would, by typing into their boxes and
 * clicking their buttons, and checks the messages shown, the files written and the state of the
 * shared database connection. Each test starts a program of its own with fake messages, file
 * dialogs and clock; answers for the file dialogs are queued before the click that uses them, and
 * the messages are read afterwards. Backups go into temporary folders, and a restore brings one of
 * them back into the program's data folder. The last test clicks from inside a running backup or
 * restore to show that the dialog ignores input until it has ended.
 */
#include "maintenance/backup_dialog.h"
#include "maintenance/backup_restore.h"
#include "maintenance/restore_dialog.h"

#include "backup_helpers.h"
#include "fixture.h"

#include <QtTest>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

namespace {

// The message texts are compared whole, so a change of wording or punctuation in the program has
// to be made here too.
const QString success_backup = QStringLiteral("数据已成功备份到您指定的文件夹！");
const QString failed_backup = QStringLiteral("数据备份失败！");
const QString success_restore = QStringLiteral("恭喜您！数据已从指定文件中成功恢复。");
const QString failed_restore = QStringLiteral("数据恢复失败！");

// Finds a button by its object name, which in these dialogs equals its caption, blanks included:
// one in "备 份", two in "恢  复". Gives null when there is no such button.
QPushButton* button(QWidget& dialog, const QString& caption)
{
    return dialog.findChild<QPushButton*>(caption);
}

QStringList label_texts(QWidget& dialog)
{
    QStringList texts;
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        texts << label->text();
    return texts;
}

// A program with its shared connection open and a backup of its data folder in `folder`.
QString make_backup(TestProgram& program, const QString& folder)
{
    // Gives the path of the archive, or an empty string if the backup failed; callers check for
    // that before they go on. The unit name is set first because it becomes part of the archive's
    // file name.
    QString archive;
    program.context->state.unit_name = QStringLiteral("单位");
    return run_backup(*program.context, folder, &archive) ? archive : QString();
}

} // namespace

// The dialogs are tested side by side: where both must behave alike, a "backup" column in the data
// picks the one to use.
class TestBackupDialogs : public QObject {
    Q_OBJECT

private slots:
    void captionsAndControls_data();
    void captionsAndControls();
    void emptyBoxMessages_data();
    void emptyBoxMessages();
    void browseFillsTheBox();
    void backupFromTheDialog();
    void backupFailureIsReported();
    void restoreFromTheDialog();
    void failedRestoreIsReported();
    void buttonsDoNothingWhileRunning_data();
    void buttonsDoNothingWhileRunning();
};

// The captions are listed with their exact blanks, because the other tests find the buttons by
// these names. "box" is the name of the input line.
void TestBackupDialogs::captionsAndControls_data()
{
    QTest::addColumn<bool>("backup");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<QString>("box");

    QTest::newRow("backup") << true << QStringLiteral("备份数据")
                            << QStringList{QStringLiteral("    请单击“浏览”按钮，选择一个要将资料备份到的文件夹，"
                                                          "然后单击“备份”按钮开始进行备份。"),
                                           QStringLiteral("备份到：")}
                            << QStringList{QStringLiteral("浏览"), QStringLiteral("备 份"), QStringLiteral("关 闭")}
                            << QStringLiteral("备份到");
    QTest::newRow("restore") << false << QStringLiteral("恢复数据")
                             << QStringList{QStringLiteral("    请单击“浏览”按钮，选择一个以前备份的数据文件，"
                                                           "然后单击“恢复”按钮开始进行恢复。"),
                                            QStringLiteral("恢复到：")}
                             << QStringList{QStringLiteral("浏览"), QStringLiteral("恢  复"), QStringLiteral("关 闭")}
                             << QStringLiteral("恢复到");
}

void TestBackupDialogs::captionsAndControls()
{
    QFETCH(bool, backup);
    QFETCH(QString, title);
    QFETCH(QStringList, labels);
    QFETCH(QStringList, buttons);
    QFETCH(QString, box);

    TestProgram program;
    std::unique_ptr<QDialog> dialog;
    if (backup)
        dialog = std::make_unique<BackupDialog>(*program.context);
    else
        dialog = std::make_unique<RestoreDialog>(*program.context);
    QCOMPARE(dialog->windowTitle(), title);
    const QStringList texts = label_texts(*dialog);
    for (const QString& label : labels)
        QVERIFY2(texts.contains(label), qPrintable(label));
    for (const QString& caption : buttons) {
        QPushButton* found = button(*dialog, caption);
        QVERIFY2(found, qPrintable(caption));
        QCOMPARE(found->text(), caption);
    }
    // The box is found by its object name and must carry the same text as its accessible name,
    // which is what a screen reader announces.
    const auto* edit = dialog->findChild<QLineEdit*>(box);
    QVERIFY(edit);
    QCOMPARE(edit->accessibleName(), box);
}

// Blanks and tabs alone count as no choice, with the same message as an empty box.
void TestBackupDialogs::emptyBoxMessages_data()
{
    QTest::addColumn<bool>("backup");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");

    const QString no_folder = QStringLiteral("对不起，您还没有选择要备份的目录！");
    const QString no_file = QStringLiteral("对不起，您还没有选择从哪个目录恢复！");
    QTest::newRow("backup, empty") << true << "" << no_folder;
    QTest::newRow("backup, blanks only") << true << "   " << no_folder;
    QTest::newRow("restore, empty") << false << "" << no_file;
    QTest::newRow("restore, blanks only") << false << "  \t" << no_file;
}

void TestBackupDialogs::emptyBoxMessages()
{
    QFETCH(bool, backup);
    QFETCH(QString, typed);
    QFETCH(QString, message);

    TestProgram program;
    QVERIFY(program.valid());
    QVERIFY(program.open_shared_connection());
    // Taken before the dialogs are created, so a change made by opening them would show up too.
    const QMap<QString, QByteArray> before = folder_snapshot(program.paths().data_folder());
    BackupDialog backup_dialog(*program.context);
    RestoreDialog restore_dialog(*program.context);
    // The two dialog classes have no common type that ?: could pick by itself. With one side cast
    // to QDialog&, the other converts to it and no copy is made.
    QDialog& dialog = backup ? static_cast<QDialog&>(backup_dialog) : restore_dialog;
    dialog.show();
    dialog.findChild<QLineEdit*>(backup ? QStringLiteral("备份到") : QStringLiteral("恢复到"))->setText(typed);
    button(dialog, backup ? QStringLiteral("备 份") : QStringLiteral("恢  复"))->click();

    QCOMPARE(program.platform.messages.texts(), QStringList{message});
    QCOMPARE(program.platform.messages.last().icon, MessageIcon::Error);
    QCOMPARE(program.platform.messages.last().title, QStringLiteral("错误"));
    QCOMPARE(program.platform.messages.last().buttons, MessageButtons::Ok);
    // Nothing else happened: the connection stays open, the data folder unchanged, the dialog open.
    QVERIFY(program.context->shared_connection.is_open());
    // An empty string means that the two snapshots are alike.
    QCOMPARE(snapshot_difference(before, folder_snapshot(program.paths().data_folder())), QString());
    QVERIFY(dialog.isVisible());
    QVERIFY(!restore_dialog.restored());
}

void TestBackupDialogs::browseFillsTheBox()
{
    TestProgram program;
    FakeFileDialogs& dialogs = program.platform.dialogs;

    BackupDialog backup(*program.context);
    // One answer is queued for two clicks. The second click finds the queue empty, which the fake
    // treats as a cancelled dialog.
    dialogs.folder_answers.enqueue(QStringLiteral("/srv/备份"));
    button(backup, QStringLiteral("浏览"))->click();
    QCOMPARE(dialogs.captions, QStringList{QStringLiteral("请选择您要备份的目录")});
    QCOMPARE(backup.folder_box()->text(), QStringLiteral("/srv/备份"));
    button(backup, QStringLiteral("浏览"))->click(); // cancelled: the box keeps its folder
    QCOMPARE(backup.folder_box()->text(), QStringLiteral("/srv/备份"));

    RestoreDialog restore(*program.context);
    dialogs.open_answers.enqueue(QStringLiteral("/srv/备份/单位_2026-12-21.zip"));
    button(restore, QStringLiteral("浏览"))->click();
    QCOMPARE(restore.archive_box()->text(), QStringLiteral("/srv/备份/单位_2026-12-21.zip"));
    button(restore, QStringLiteral("浏览"))->click();
    QCOMPARE(restore.archive_box()->text(), QStringLiteral("/srv/备份/单位_2026-12-21.zip"));
    // Two clicks in each of the two dialogs; the cancelled ones are recorded as well.
    QCOMPARE(dialogs.captions.size(), 4);
}

void TestBackupDialogs::backupFromTheDialog()
{
    TestProgram program;
    QVERIFY(program.valid());
    QVERIFY(program.open_shared_connection());
    // "/" and ":" cannot stand in a file name on every system. In the archive's name expected
    // below both have become "_".
    program.context->state.unit_name = QStringLiteral("城东/代征:点");
    // Fixes the date that goes into the archive's name, so the path can be written out in advance.
    program.platform.clock.date = QDate(2027, 3, 4);
    QTemporaryDir target;

    BackupDialog dialog(*program.context);
    dialog.show();
    program.platform.dialogs.folder_answers.enqueue(target.path());
    button(dialog, QStringLiteral("浏览"))->click();
    button(dialog, QStringLiteral("备 份"))->click();

    QCOMPARE(program.platform.messages.texts(), QStringList{success_backup});
    QCOMPARE(program.platform.messages.last().icon, MessageIcon::None);
    QCOMPARE(program.platform.messages.last().title, QString());
    const QString archive = target.filePath(QStringLiteral("城东_代征_点_2027-03-04.zip"));
    QVERIFY(QFileInfo(archive).isFile());
    // The connection has to be usable after the backup, as the rest of the program shares it.
    QVERIFY(program.context->shared_connection.is_open());
    // Blanks around a typed folder are ignored.
    program.platform.messages.clear();
    // With the first archive deleted, finding the file again proves that the second run wrote it.
    QVERIFY(QFile::remove(archive));
    dialog.folder_box()->setText(QStringLiteral("  ") + target.path() + QStringLiteral(" "));
    button(dialog, QStringLiteral("备 份"))->click();
    QCOMPARE(program.platform.messages.texts(), QStringList{success_backup});
    QVERIFY(QFileInfo(archive).isFile());
}

void TestBackupDialogs::backupFailureIsReported()
{
    TestProgram program;
    QVERIFY(program.valid());
    BackupDialog dialog(*program.context);
    dialog.show();
    // Two targets that must be refused: /proc, where Linux does not let ordinary files be created,
    // and the data folder itself, where the backup would be written into what it is copying.
    for (const QString& folder : {QStringLiteral("/proc"), program.paths().data_folder()}) {
        // Cleared in each round, so the comparison sees just the message of this folder.
        program.platform.messages.clear();
        dialog.folder_box()->setText(folder);
        button(dialog, QStringLiteral("备 份"))->click();
        QCOMPARE(program.platform.messages.texts(), QStringList{failed_backup});
        QCOMPARE(program.platform.messages.last().icon, MessageIcon::None);
    }
}

void TestBackupDialogs::restoreFromTheDialog()
{
    TestProgram program;
    QVERIFY(program.valid());
    QVERIFY(program.open_shared_connection());
    Database& db = program.context->shared_connection;
    QTemporaryDir target;
    const QString archive = make_backup(program, target.path());
    QVERIFY(!archive.isEmpty());
    // The data is changed in both directions after the backup: rows are deleted and an operator is
    // added. The restore has to bring back the first and remove the second, which shows that it
    // replaces the data and does not merge it.
    QVERIFY(db.execute(QStringLiteral("DELETE FROM 税种品目税率表")));
    QVERIFY(db.execute(QStringLiteral("INSERT INTO 操作员 (用户名, 密码) VALUES ('新人', 'x')")));

    RestoreDialog dialog(*program.context);
    dialog.show();
    program.platform.dialogs.open_answers.enqueue(archive);
    button(dialog, QStringLiteral("浏览"))->click();
    // Choosing a file does not restore anything yet; the flag changes only with a successful run.
    QVERIFY(!dialog.restored());
    button(dialog, QStringLiteral("恢  复"))->click();

    QCOMPARE(program.platform.messages.texts(), QStringList{success_restore});
    QCOMPARE(program.platform.messages.last().icon, MessageIcon::None);
    QVERIFY(dialog.restored());
    QVERIFY(dialog.isVisible());
    // db refers to the program's shared connection, so the same object has to be open again after
    // the files beneath it were replaced.
    QVERIFY(db.is_open());
    const auto items = db.query(QStringLiteral("SELECT count(*) FROM 税种品目税率表"));
    QVERIFY(items && items->integer(0, 0) > 0);
    QCOMPARE(program.scalar(QStringLiteral("SELECT count(*) FROM 操作员 WHERE 用户名 = '新人'")), QStringLiteral("0"));
    button(dialog, QStringLiteral("关 闭"))->click();
    QVERIFY(!dialog.isVisible());
}

void TestBackupDialogs::failedRestoreIsReported()
{
    TestProgram program;
    QVERIFY(program.valid());
    QVERIFY(program.open_shared_connection());
    QTemporaryDir work;
    // The name ends in .zip but the content is plain text, so the failure comes from reading the
    // file and not from its name.
    QVERIFY(write_test_file(work.filePath("notes.zip"), "not an archive"));

    RestoreDialog dialog(*program.context);
    dialog.show();
    dialog.archive_box()->setText(work.filePath("notes.zip"));
    button(dialog, QStringLiteral("恢  复"))->click();

    QCOMPARE(program.platform.messages.texts(), QStringList{failed_restore});
    QCOMPARE(program.platform.messages.last().icon, MessageIcon::None);
    QVERIFY(!dialog.restored());
    // A failed restore must also leave the program with an open connection.
    QVERIFY(program.context->shared_connection.is_open());
}

void TestBackupDialogs::buttonsDoNothingWhileRunning_data()
{
    QTest::addColumn<bool>("backup");
    QTest::newRow("backup") << true;
    QTest::newRow("restore") << false;
}

// The run handles events while it copies, so clicks can arrive in the middle of it. A second
// start, a file dialog or a close at that moment would interfere with the copy in progress.
void TestBackupDialogs::buttonsDoNothingWhileRunning()
{
    QFETCH(bool, backup);

    TestProgram program;
    QVERIFY(program.valid());
    QVERIFY(program.open_shared_connection());
    QTemporaryDir target;
    // Made for both rows: the restore needs an archive to read, and the backup row deletes it
    // again so that the run has to write it.
    const QString archive = make_backup(program, target.path());
    QVERIFY(!archive.isEmpty());
    if (backup)
        QVERIFY(QFile::remove(archive)); // the run writes it again

    BackupDialog backup_dialog(*program.context);
    RestoreDialog restore_dialog(*program.context);
    QDialog& dialog = backup ? static_cast<QDialog&>(backup_dialog) : restore_dialog;
    const QString start = backup ? QStringLiteral("备 份") : QStringLiteral("恢  复");
    if (backup)
        backup_dialog.folder_box()->setText(target.path());
    else
        restore_dialog.archive_box()->setText(archive);
    dialog.show();
    // Queued although they must not be used: if Browse worked during the run, the box would change
    // to one of these paths and a caption would be recorded.
    program.platform.dialogs.folder_answers.enqueue(QStringLiteral("/elsewhere"));
    program.platform.dialogs.open_answers.enqueue(QStringLiteral("/elsewhere.zip"));

    // Runs from the event processing inside the folder copy: the operator clicks every button, presses
    // the close box and Esc.
    bool clicked_during_run = false;
    // The zero timer fires the next time events are handled, and that happens inside the run
    // started by the click below.
    QTimer::singleShot(0, &dialog, [&] {
        // Busy with no message shown yet means that the run is still going on. If the timer did
        // not fire during the run, the flag stays false and the test fails.
        clicked_during_run = program.platform.messages.messages.isEmpty()
                             && (backup ? backup_dialog.busy() : restore_dialog.busy());
        button(dialog, QStringLiteral("浏览"))->click();
        button(dialog, start)->click();
        button(dialog, QStringLiteral("关 闭"))->click();
        dialog.close();
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    // Returns when the run has ended, so the checks below see the finished state.
    button(dialog, start)->click();

    QVERIFY(clicked_during_run);
    // Exactly one message: the second click on the start button did not begin another run.
    QCOMPARE(program.platform.messages.texts(), QStringList{backup ? success_backup : success_restore});
    QVERIFY(dialog.isVisible());
    QVERIFY(program.platform.dialogs.captions.isEmpty());
    const QString box = backup ? backup_dialog.folder_box()->text() : restore_dialog.archive_box()->text();
    QCOMPARE(box, backup ? target.path() : archive);
    QVERIFY(program.context->shared_connection.is_open());

    // Once the run has ended the buttons work again.
    button(dialog, QStringLiteral("浏览"))->click();
    // This click uses an answer queued above, and its caption is the first one recorded, which
    // confirms that the click during the run opened no dialog.
    QCOMPARE(program.platform.dialogs.captions.size(), 1);
    button(dialog, QStringLiteral("关 闭"))->click();
    QVERIFY(!dialog.isVisible());
}

QTEST_MAIN(TestBackupDialogs)
#include "test_backup_dialogs.moc"
