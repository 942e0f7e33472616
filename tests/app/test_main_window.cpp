// The main window: the start-up with and without a connection, the places of every function and their
// enabled states, status-bar panes, the navigation panel, the ways out, and the re-login.

#include "backup_helpers.h"
#include "fault_injection.h"
#include "fixture.h"
#include "login_helpers.h"
#include "modal_driver.h"

#include "app/about_box.h"
#include "app/main_window.h"
#include "app/navigation_panel.h"
#include "maintenance/backup_restore.h"
#include "operators/login_dialog.h"
#include "reference/collecting_unit_dialog.h"
#include "store/database_key.h"
#include "store/initial_database.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QFile>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

using Function = MainWindow::Function;
// Makes Function known to the metatype system, through which addColumn<Function> and QFETCH store
// and read the values of the data tables below.
Q_DECLARE_METATYPE(Function)

namespace {

// The items of a menu as texts, "-" for a separator and "name>" followed by the sub-items for a sub-menu.
QStringList menu_items(const QMenu* menu)
{
    // Recursion turns a sub-menu into one entry: 图形导航 with the items 开启 and 关闭 becomes
    // "图形导航>开启|关闭". A test can so compare a whole menu, order and separators included, with one
    // list.
    QStringList items;
    for (const QAction* action : menu->actions()) {
        if (action->isSeparator())
            items << QStringLiteral("-");
        else if (action->menu())
            items << action->text() + QStringLiteral(">") + menu_items(action->menu()).join(u'|');
        else
            items << action->text();
    }
    return items;
}

// Closes whatever modal window is still open after a while, so that a test never waits forever; the
// guard ends with the test that set it.
class ModalGuard {
public:
    // The timer fires inside the event loop that a modal window runs, which is how it gets a turn
    // while the test's own code is blocked in the call that opened the window. Create the guard
    // before that call.
    explicit ModalGuard(int milliseconds)
    {
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, [] {
            // A loop, because closing one modal window can bring up another below it as the active
            // one.
            while (QWidget* modal = QApplication::activeModalWidget()) {
                // The warning names the window in the test's output. The guard records no failure
                // itself; that is left to the checks of the test.
                qWarning("closing a modal window left open: %s", modal->metaObject()->className());
                if (auto* dialog = qobject_cast<QDialog*>(modal))
                    dialog->done(QDialog::Rejected);
                else
                    modal->close();
            }
        });
        timer_.start(milliseconds);
    }

private:
    // As a member it stops when the guard leaves its scope, so a guard cannot close windows of a
    // later test.
    QTimer timer_;
};

// Closes the next modal window as soon as it is open and tells which window it was.
void close_next_modal(QString* opened)
{
    // Register this before the call that opens the window, since that call returns only after the
    // window has closed. `opened` may be null when the name does not matter; otherwise the string
    // has to outlive the dialog. It receives the class name, so a test can tell the windows apart
    // without reading their titles.
    on_next_modal<QDialog>([opened](QDialog& dialog) {
        if (opened)
            *opened = QString::fromLatin1(dialog.metaObject()->className());
        dialog.done(QDialog::Rejected);
    });
}

// The functions enabled once an operator is logged in. The tests compare this list with
// all_functions() in both directions: a function that becomes enabled but is not listed fails them
// just as a listed one that is disabled. Every entry of functions_without_connection is in here
// too.
const QList<Function> wired_functions{Function::RegistrationTypes, Function::TaxItems, Function::CollectingUnit, Function::Taxpayers, Function::Certificates, Function::CollectionDetails, Function::ReceiptStock, Function::Backup, Function::Restore, Function::Relogin,        Function::Operators,      Function::Password,
                                      Function::Initialisation, Function::ShowNavigation, Function::HideNavigation,
                                      Function::About,          Function::Help,           Function::Version,
                                      Function::BasicSettings,  Function::Exit,
                                      Function::PrintPositions};
// What a run whose database did not open may still use: the restore, which puts a working database back,
// and what reaches no data.
const QList<Function> functions_without_connection{Function::Restore,       Function::ShowNavigation,
                                                   Function::HideNavigation, Function::About,
                                                   Function::Help,           Function::Version,
                                                   Function::BasicSettings,  Function::Exit};

// Spoils the database file of a test program: "missing", "key" (a wrong database password), "empty"
// (zero length) or "damaged" (4 KiB of random bytes in the middle of the file).
bool spoil_database(TestProgram& program, const QString& fault)
{
    // Call this before the main window is created, because the window opens the database in its
    // constructor. The result tells whether the spoiling worked, so that a test does not go on
    // with an intact database.
    const QString file = program.context->paths.database_file();
    if (fault == QStringLiteral("missing"))
        return QFile::remove(file);
    if (fault == QStringLiteral("key")) {
        // The file stays as it is; the context now merely carries a password that does not fit it.
        program.context->database_password = "wrong key";
        return true;
    }
    QFile out(file);
    // Opening for writing alone would truncate the file, and the size used below would then be 0.
    if (!out.open(QIODevice::ReadWrite))
        return false;
    if (fault == QStringLiteral("empty"))
        return out.resize(0);
    QByteArray noise(4096, '\0');
    // A fixed seed gives the same bytes in every run, so a failure can be repeated.
    QRandomGenerator generator(2026);
    for (char& byte : noise)
        byte = char(generator.bounded(256));
    // Overwrites from the middle on: in a file of 40,960 bytes these are the bytes 20,480 to
    // 24,575. The size does not change as long as the file has at least 8,192 bytes. Any word
    // other than the three tested above ends up here.
    return out.seek(out.size() / 2) && out.write(noise) == noise.size();
}

// Drives the backup or restore dialog that opens next as an operator would: browse, start, close.
void drive_archive_dialog(const QString& start_caption)
{
    // The zero timer waits for the next event loop, which is the one of the dialog opened right
    // after this call. Callers therefore queue the folder or file answer first, call this, and
    // then trigger the function. The start button's caption tells backup from restore.
    QTimer::singleShot(0, qApp, [start_caption] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // Without an open dialog nothing is clicked, and the caller notices it by the message that
        // is missing.
        if (!dialog)
            return;
        dialog->findChild<QPushButton*>(QStringLiteral("浏览"))->click();
        dialog->findChild<QPushButton*>(start_caption)->click();
        // Ends the dialog's event loop, so that the click or trigger in the test can return.
        dialog->reject();
    });
}

} // namespace

// Qt Test runs the private slots one by one, and a slot with a twin ending in _data once per row
// of that twin's table. Each test builds its own TestProgram, so changes to operators, unit or
// state do not reach the next one. Whatever answers a modal window has to be set up before the
// call that opens it, as that call blocks until the window is closed.
class MainWindowTest : public QObject {
    Q_OBJECT

private:
    void check_places_agree(const MainWindow& window)
    {
        // A function need not have all three places; a null pointer means it has no such place and
        // is skipped. The window's own answer is the reference for those that exist. As QCOMPARE
        // returns from this helper only, a mismatch marks the test as failed but the caller goes
        // on.
        for (const Function function : MainWindow::all_functions()) {
            const bool enabled = window.is_function_enabled(function);
            if (QAction* action = window.menu_action(function))
                QCOMPARE(action->isEnabled(), enabled);
            if (QAction* action = window.toolbar_action(function))
                QCOMPARE(action->isEnabled(), enabled);
            if (QAbstractButton* button = window.page_button(function))
                QCOMPARE(button->isEnabled(), enabled);
        }
    }

private slots:
    void start_up_logs_in_and_fills_the_status_bar()
    {
        // The plain case: a good database and a correct login. It fixes the whole state that other
        // tests start from, so when many of them fail at once, this is the one to look at first.
        TestProgram program;
        QVERIFY(program.valid());
        const auto window = start_logged_in(program);
        QVERIFY(window->connected());
        QVERIFY(window->isVisible());
        QCOMPARE(window->windowTitle(), QStringLiteral("Velmora"));
        QCOMPARE(program.context->state.current_operator, QStringLiteral("系统管理员"));
        QCOMPARE(program.context->state.unit_name, QStringLiteral("示范二手车交易市场"));
        // No message at all was recorded, so start-up asked and reported nothing on the way.
        QVERIFY(program.platform.messages.messages.isEmpty());
        // Once the unit is read, pane 0 changes its label as well as its text: before the login it
        // shows 征收机关： without a name.
        QCOMPARE(window->status_pane_text(0), QStringLiteral("征收单位：示范二手车交易市场"));
        QCOMPARE(window->status_pane_text(1), QStringLiteral("操作员：系统管理员"));
        QCOMPARE(window->status_pane_text(2), QStringLiteral("状态"));
        QVERIFY(window->status_pane_text(3).isEmpty());
        QVERIFY(window->status_pane_text(4).isEmpty());
        QCOMPARE(program.platform.exit.end_calls, 0);

        // On a screen of 1920 x 1080 the window has to be 1920 x 1050 at the top left corner.
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QCOMPARE(window->pos(), QPoint(0, 0));
        QCOMPARE(window->width(), screen.width());
        QCOMPARE(window->height(), screen.height() - 30);
        QLabel* site = window->site_label();
        // The label hangs on the window's right and lower edges: in a window of 1920 x 1050 a
        // label 200 wide stands at x = 1620 and y = 900.
        QCOMPARE(site->pos(), QPoint(window->width() - site->width() - 100, window->height() - 150));

        NavigationPanel* panel = window->navigation_panel();
        QVERIFY(panel->isVisible());
        QCOMPARE(panel->size(), QSize(700, 520));
        QCOMPARE(panel->highlighted_label(), int(NavigationPanel::BusinessLabel));
        QCOMPARE(panel->pages()->currentIndex(), int(NavigationPanel::AccountsPage));
        QCOMPARE(panel->version_label()->text(), QStringLiteral(VELMORA_VERSION));

        // Panes 0 to 3 have their fixed widths; pane 4 takes the rest of the bar.
        QCoreApplication::processEvents();
        // Bar and panes are looked up by object name, so these names are part of what the test
        // fixes. The events processed just before let the layout settle; widths read earlier could
        // be out of date.
        QStatusBar* bar = window->findChild<QStatusBar*>(QStringLiteral("状态条1"));
        QVERIFY(bar);
        // One width for each of the panes 0 to 3; the check on `pane` below keeps pane 4 from
        // reading past the array.
        const int widths[] = {300, 120, 50, 400};
        QLabel* previous = nullptr;
        for (int pane = 0; pane < MainWindow::status_pane_count; ++pane) {
            QLabel* label = bar->findChild<QLabel*>(QStringLiteral("状态条1_%1").arg(pane));
            QVERIFY(label);
            if (pane < 4)
                QCOMPARE(label->width(), widths[pane]);
            // Strictly growing positions show that the panes stand in the order of their numbers.
            if (previous)
                QVERIFY(label->x() > previous->x());
            previous = label;
        }
        QVERIFY(previous->width() > 0);
        // The last pane has to end within 40 pixels of the bar's right edge, so in a bar 1920 wide
        // its right side lies beyond 1880. Together with the fixed widths this shows that it is
        // the one that stretches.
        QVERIFY(previous->geometry().right() > bar->width() - 40);
    }

    void start_up_derives_the_database_key_once()
    {
        // A database of its own, so that no earlier test has derived its key yet.
        TestProgram program;
        QVERIFY(program.valid());
        const QString file = program.context->paths.database_file();
        // The file that came with the test program is replaced by a newly built one; the key has
        // to be new for the count below to mean anything.
        QVERIFY(QFile::remove(file));
        QString error;
        QVERIFY2(build_initial_database(QStringLiteral(VELMORA_SQL_FOLDER), file, TestProgram::password,
                                        QString::fromLatin1(TestProgram::operator_password), &error),
                 qPrintable(error));
        // Taken after the build, so that derivations made while building the file do not count.
        // The later checks compare with this number and not with a fixed one, because the counter
        // may already have run in earlier tests.
        const int before = database_key_derivations();
        // The shared connection, the login's handle and load_unit_info's handle share one key; so does the
        // handle of every window opened later.
        const auto window = start_logged_in(program);
        QVERIFY(window->connected());
        QCOMPARE(program.context->state.unit_name, QStringLiteral("示范二手车交易市场"));
        QCOMPARE(database_key_derivations(), before + 1);
        QString opened;
        // Set before the trigger below, which does not return while the dialog is open. The guard
        // ends the wait should that dialog not be the one closed.
        close_next_modal(&opened);
        const ModalGuard guard(3000);
        window->menu_action(Function::Operators)->trigger();
        QCOMPARE(opened, QStringLiteral("UserManagementDialog"));
        // Still one more than before: opening the operators' window must not derive the key a
        // second time.
        QCOMPARE(database_key_derivations(), before + 1);
    }

    void what_is_done_before_the_login()
    {
        TestProgram program;
        QVERIFY(program.valid());
        QStringList seen;
        bool focus_on_password = false;
        // The login runs inside the MainWindow constructor, so the variable `window` below does
        // not exist yet when this function is called. The window is reached as the dialog's parent
        // instead.
        LoginDriver login([&](LoginDialog& dialog) {
            auto* window = qobject_cast<MainWindow*>(dialog.parentWidget());
            if (!window)
                return;
            // Sized, placed, navigation shown with 业务办理 highlighted, connected, and visible behind the
            // dialog; the unit is not read yet and the status bar keeps its first texts.
            const QRect screen = QGuiApplication::primaryScreen()->geometry();
            // The values are gathered as texts and compared after the constructor has returned. A
            // QCOMPARE in here would leave just this function, with the dialog still unanswered
            // and the constructor waiting. The comparisons of width and height yield "1" when they
            // hold, which keeps the expected list independent of the screen.
            seen << QString::number(window->isVisible()) << QString::number(window->x()) << QString::number(window->y())
                 << QString::number(window->width() == screen.width())
                 << QString::number(window->height() == screen.height() - 30)
                 << QString::number(window->navigation_panel()->isVisible())
                 << QString::number(window->navigation_panel()->highlighted_label())
                 << QString::number(window->navigation_panel()->pages()->currentIndex())
                 << QString::number(program.context->shared_connection.is_open())
                 << program.context->state.unit_name << window->status_pane_text(0) << window->status_pane_text(1);
            // Read before type_login fills in the dialog, since this is about where the focus
            // stands when the dialog appears.
            focus_on_password = dialog.focusWidget() == dialog.password_box();
            type_login(dialog, QStringLiteral("系统管理员"), QString::fromLatin1(TestProgram::operator_password));
        });
        // Declared after `program` and thus destroyed before it, so the context outlives the
        // window that refers to it.
        MainWindow window(*program.context);
        QVERIFY(login.acted());
        // Twelve entries in the order in which they were gathered. The \"1\" near the end is the
        // open connection and the empty text after it the unit's name, so the database is open
        // before the login and the unit is read after it.
        QCOMPARE(seen, (QStringList{"1", "0", "0", "1", "1", "1", QString::number(NavigationPanel::BusinessLabel),
                                    QString::number(NavigationPanel::AccountsPage), "1", "",
                                    QStringLiteral("征收机关："), QStringLiteral("操作员：")}));
        QVERIFY(focus_on_password);
        QCOMPARE(program.context->state.current_operator, QStringLiteral("系统管理员"));
    }

    void start_up_without_a_connection_data()
    {
        // Three of the four rows share this reason: a wrong password, an empty file and a damaged
        // one are reported alike, and just the missing file has a text of its own.
        const QString unreadable = QStringLiteral("数据库文件无法用设定的密码读取（密码错误或文件已损坏）：");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing database") << "missing" << QStringLiteral("数据库文件不存在：");
        QTest::newRow("wrong key") << "key" << unreadable;
        QTest::newRow("empty file") << "empty" << unreadable;
        QTest::newRow("damaged file") << "damaged" << unreadable;
    }

    void start_up_without_a_connection()
    {
        QFETCH(QString, fault);
        QFETCH(QString, reason);
        TestProgram program;
        QVERIFY(program.valid());
        QVERIFY(spoil_database(program, fault));
        // No login is expected. The driver is there to notice one that opens all the same, and to
        // close it so that the constructor does not wait.
        LoginDriver login([](LoginDialog& dialog) { dialog.done(QDialog::Rejected); });
        MainWindow window(*program.context);
        // Gives a login that was merely queued the chance to open before the next check says there
        // was none.
        QCoreApplication::processEvents();
        QVERIFY(!login.acted());

        QVERIFY(!window.connected());
        // 连接失败 first, then what happened to which file, and the way out.
        QCOMPARE(program.platform.messages.texts(),
                 QStringList{QStringLiteral("连接失败\n\n") + reason + u'\n' + program.context->paths.database_file()
                             + QStringLiteral("\n\n可用“系统恢复”从最近的备份恢复数据。")});
        QCOMPARE(program.platform.messages.last().icon, MessageIcon::None);
        QVERIFY(program.platform.messages.last().title.isEmpty());
        // Both panes keep their first texts, as neither a unit nor an operator was read.
        QCOMPARE(window.status_pane_text(0), QStringLiteral("征收机关："));
        QCOMPARE(window.status_pane_text(1), QStringLiteral("操作员："));
        QVERIFY(program.context->state.current_operator.isEmpty());
        QVERIFY(program.context->state.unit_name.isEmpty());
        QCOMPARE(program.platform.exit.end_calls, 0);

        // Nothing that reaches data or operators is open to a run without a login, but the restore.
        for (const Function function : MainWindow::all_functions())
            QCOMPARE(window.is_function_enabled(function), functions_without_connection.contains(function));
        check_places_agree(window);
    }

    void restore_after_a_failed_start_up_data()
    {
        // Two ways of losing the database that the restore has to cope with: no file at the
        // target, and a file that is there but cannot be read.
        QTest::addColumn<QString>("fault");
        QTest::newRow("missing database") << "missing";
        QTest::newRow("damaged file") << "damaged";
    }

    void restore_after_a_failed_start_up()
    {
        QFETCH(QString, fault);
        TestProgram program;
        QVERIFY(program.valid());
        QTemporaryDir target;
        QString archive;
        // No window has run yet to read the unit, so the test sets the name itself, and a fixed
        // date with it, before it makes the backup.
        program.context->state.unit_name = QStringLiteral("示范");
        program.platform.clock.date = QDate(2026, 1, 5);
        // The order matters: the backup has to be made while the database is still intact, and the
        // database spoiled before the window tries to open it.
        QVERIFY(run_backup(*program.context, target.path(), &archive));
        const QString not_a_backup = target.filePath(QStringLiteral("other.zip"));
        QVERIFY(write_test_zip(not_a_backup, {{"readme.txt", "no database here"}}));
        QVERIFY(spoil_database(program, fault));
        // Needs no login driver, as a failed connection opens no login that would hold up the
        // constructor.
        MainWindow window(*program.context);
        QVERIFY(!window.connected());
        QVERIFY(program.platform.messages.last().text.startsWith(QStringLiteral("连接失败\n")));
        const ModalGuard guard(10000);

        // An archive that holds no database is refused as at any restore; the window stays locked.
        {
            // This driver lives just inside the block. Were it still there later, it could turn
            // away the login that follows the successful restore.
            LoginDriver login([](LoginDialog& dialog) { dialog.done(QDialog::Rejected); });
            program.platform.dialogs.open_answers.enqueue(not_a_backup);
            drive_archive_dialog(QStringLiteral("恢  复"));
            // The failed attempt goes through the page button and the successful one below through
            // the menu, so both places are shown to work in a window without a connection.
            window.page_button(Function::Restore)->click();
            QCOMPARE(program.platform.messages.last().text, QStringLiteral("数据恢复失败！"));
            // A login may open with a delay, so pending events run before the test claims that
            // none came.
            QCoreApplication::processEvents();
            QVERIFY(!login.acted());
            QVERIFY(!window.connected());
            // A refused archive must unlock nothing: the enabled functions are the same as right
            // after the failed start-up.
            for (const Function function : MainWindow::all_functions())
                QCOMPARE(window.is_function_enabled(function), functions_without_connection.contains(function));
        }

        // The last backup put back from inside the program: the login follows, then the unit's details.
        program.platform.dialogs.open_answers.enqueue(archive);
        // Set before the trigger, because the login opens in the course of the restore and has to
        // be answered for the trigger to return.
        LoginDriver login([](LoginDialog& dialog) {
            type_login(dialog, QStringLiteral("系统管理员"), QString::fromLatin1(TestProgram::operator_password));
        });
        drive_archive_dialog(QStringLiteral("恢  复"));
        window.menu_action(Function::Restore)->trigger();
        QCOMPARE(program.platform.messages.last().text, QStringLiteral("恭喜您！数据已从指定文件中成功恢复。"));
        QVERIFY(login.acted());
        QVERIFY(window.connected());
        QCOMPARE(program.context->state.current_operator, QStringLiteral("系统管理员"));
        QCOMPARE(window.status_pane_text(0), QStringLiteral("征收单位：示范二手车交易市场"));
        QCOMPARE(window.status_pane_text(1), QStringLiteral("操作员：系统管理员"));
        QCOMPARE(program.platform.exit.end_calls, 0);
        // From here on the window has to behave as after a normal start-up, with the full set of
        // functions enabled and the three places agreeing.
        for (const Function function : MainWindow::all_functions())
            QCOMPARE(window.is_function_enabled(function), wired_functions.contains(function));
        check_places_agree(window);
        // Read from the database itself, to show that the file now in place holds the operator and
        // that the name in the state is no leftover.
        QCOMPARE(program.scalar(QStringLiteral("SELECT count(*) FROM 操作员 WHERE 用户名 = '系统管理员'")),
                 QStringLiteral("1"));
    }

    void enabled_functions_with_a_connection()
    {
        TestProgram program;
        QVERIFY(program.valid());
        const auto window = start_logged_in(program);
        // Loops over every function, so one that is added to the program and enabled has to be
        // entered in wired_functions before this passes.
        for (const Function function : MainWindow::all_functions())
            QCOMPARE(window->is_function_enabled(function), wired_functions.contains(function));
        check_places_agree(*window);
    }

    void menus_in_order()
    {
        TestProgram program;
        QVERIFY(program.valid());
        const auto window = start_logged_in(program);
        QList<QMenu*> menus;
        QStringList titles;
        // Taken from the menu bar's own actions, which stand in the order shown on the screen.
        for (QAction* action : window->menuBar()->actions()) {
            menus << action->menu();
            titles << action->text();
        }
        // Compared first on purpose: a wrong number of menus ends the test here, before the fixed
        // indexes 0 to 3 are used below.
        QCOMPARE(titles, (QStringList{QStringLiteral("【业务办理】"), QStringLiteral("【基础设置】"),
                                      QStringLiteral("【系统维护】"), QStringLiteral("【帮  助】")}));
        QCOMPARE(menu_items(menus[0]), (QStringList{QStringLiteral("打 印 [通用完税证]"), QStringLiteral("汇 总 [通用完税证]"),
                                                    QStringLiteral("税票管理 [通用完税证]"), QStringLiteral("-"),
                                                    QStringLiteral("退 出")}));
        QCOMPARE(menu_items(menus[1]), (QStringList{QStringLiteral("代征单位"), QStringLiteral("常用纳税人"),
                                                    QStringLiteral("经济类型"), QStringLiteral("税种品目"),
                                                    QStringLiteral("打印定位")}));
        QCOMPARE(menu_items(menus[2]),
                 (QStringList{QStringLiteral("重新登入"), QStringLiteral("用户管理"), QStringLiteral("密码修改"),
                              QStringLiteral("-"), QStringLiteral("系统备份"), QStringLiteral("系统恢复"),
                              QStringLiteral("-"), QStringLiteral("系统初始化"), QStringLiteral("-"),
                              QStringLiteral("图形导航>开启|关闭")}));
        QCOMPARE(menu_items(menus[3]), (QStringList{QStringLiteral("关于..."), QStringLiteral("操作说明")}));
        // The same object, not an equal copy: the menu the toolbar button pops up is the one in
        // the menu bar.
        QCOMPARE(window->basic_settings_menu(), menus[1]);
    }

    void toolbar_positions()
    {
        TestProgram program;
        QVERIFY(program.valid());
        const auto window = start_logged_in(program);
        QToolBar* toolbar = window->findChild<QToolBar*>(QStringLiteral("工具条1"));
        QVERIFY(toolbar);
        // Separators take a position of their own. The list has ten entries, 0 to 9, with
        // separators at 3, 5 and 8, and the numbers given to toolbar_clicked in other tests count
        // the same way.
        QStringList positions;
        for (const QAction* action : toolbar->actions())
            positions << (action->isSeparator() ? QStringLiteral("-") : action->text());
        QCOMPARE(positions, (QStringList{QStringLiteral("税票打印"), QStringLiteral("税票汇总"),
                                         QStringLiteral("税票领用管理"), QStringLiteral("-"), QStringLiteral("基础设置"),
                                         QStringLiteral("-"), QStringLiteral("导航开启"), QStringLiteral("导航关闭"),
                                         QStringLiteral("-"), QStringLiteral("退出系统")}));
        // Links positions to functions. The captions alone would not show that a button belongs to
        // the right function, so the action the window names for it is compared with the one at
        // that position.
        const QList<QPair<int, Function>> owners{{0, Function::Certificates}, {1, Function::CollectionDetails},
                                                 {2, Function::ReceiptStock}, {4, Function::BasicSettings},
                                                 {6, Function::ShowNavigation}, {7, Function::HideNavigation},
                                                 {9, Function::Exit}};
        for (const auto& [position, function] : owners)
            QCOMPARE(window->toolbar_action(function), toolbar->actions().at(position));
    }

    void page_buttons_data()
    {
        // `page` is the index in the stacked widget (0 设置, 1 账务, 2 维护, 3 帮助); `row` and `column`
        // are the place in that page's grid. Places without a button of a function, such as row 1,
        // column 0 on page 2, have no entry and are not checked.
        QTest::addColumn<QString>("caption");
        QTest::addColumn<Function>("function");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::newRow("代征单位信息") << "代征单位信息" << Function::CollectingUnit << 0 << 0 << 0;
        QTest::newRow("经济类型设置") << "经济类型设置" << Function::RegistrationTypes << 0 << 0 << 1;
        QTest::newRow("税种品目税率") << "税种品目税率" << Function::TaxItems << 0 << 0 << 2;
        QTest::newRow("常用纳税人") << "常用纳税人" << Function::Taxpayers << 0 << 1 << 0;
        QTest::newRow("票据打印边距") << "票据打印边距" << Function::PrintPositions << 0 << 1 << 1;
        QTest::newRow("缴款书打印") << "缴款书打印" << Function::Certificates << 1 << 0 << 0;
        QTest::newRow("缴款书汇总") << "缴款书汇总" << Function::CollectionDetails << 1 << 0 << 1;
        QTest::newRow("缴款书领用") << "缴款书领用" << Function::ReceiptStock << 1 << 0 << 2;
        QTest::newRow("系统备份") << "系统备份" << Function::Backup << 2 << 0 << 0;
        QTest::newRow("系统恢复") << "系统恢复" << Function::Restore << 2 << 0 << 1;
        QTest::newRow("重新登录") << "重新登录" << Function::Relogin << 2 << 0 << 2;
        QTest::newRow("系统初始化") << "系统初始化" << Function::Initialisation << 2 << 1 << 1;
        QTest::newRow("用户管理") << "用户管理" << Function::Operators << 2 << 1 << 2;
        QTest::newRow("使用帮助") << "使用帮助" << Function::Help << 3 << 0 << 0;
        QTest::newRow("关于软件") << "关于软件" << Function::About << 3 << 0 << 2;
        QTest::newRow("版本信息") << "版本信息" << Function::Version << 3 << 1 << 0;
    }

    void page_buttons()
    {
        QFETCH(QString, caption);
        QFETCH(Function, function);
        QFETCH(int, page);
        QFETCH(int, row);
        QFETCH(int, column);
        TestProgram program;
        QVERIFY(program.valid());
        const auto window = start_logged_in(program);
        QStackedWidget* pages = window->navigation_panel()->pages();
        QCOMPARE(pages->objectName(), QStringLiteral("高级选择夹"));
        // A stacked widget shows no captions, so the name of a page is read from its window title.
        // Checking the order here gives the page numbers of the table their meaning.
        QStringList titles;
        for (int i = 0; i < pages->count(); ++i)
            titles << pages->widget(i)->windowTitle();
        QCOMPARE(titles, (QStringList{QStringLiteral("设置"), QStringLiteral("账务"), QStringLiteral("维护"),
                                      QStringLiteral("帮助")}));

        QAbstractButton* button = window->page_button(function);
        QVERIFY(button);
        QCOMPARE(button->text(), caption);
        // The button has to be a direct child of the page: indexOf yields -1 for any other parent.
        QCOMPARE(pages->indexOf(button->parentWidget()), page);
        auto* grid = qobject_cast<QGridLayout*>(button->parentWidget()->layout());
        QVERIFY(grid);
        // The values -1 stay when the button is not in this grid, because getItemPosition writes
        // nothing for an index it does not know. The comparisons below then fail instead of
        // passing by chance.
        int at_row = -1, at_column = -1, row_span = 0, column_span = 0;
        grid->getItemPosition(grid->indexOf(button), &at_row, &at_column, &row_span, &column_span);
        QCOMPARE(at_row, row);
        QCOMPARE(at_column, column);
    }

    void tax_items_clear_the_pick_data()
    {
        // The three ways to open the tax items. Each has to clear the pick mode by itself, so each
        // gets a run with a new program.
        QTest::addColumn<QString>("from");
        QTest::newRow("handler") << "handler";
        QTest::newRow("menu 税种品目") << "menu";
        QTest::newRow("page button 税种品目税率") << "page";
    }

    void tax_items_clear_the_pick()
    {
        QFETCH(QString, from);
        TestProgram program;
        QVERIFY(program.valid());
        const auto window = start_logged_in(program);
        // Puts the state as it would be if the list had last been used to pick an item for row 3.
        // Opening the list for upkeep must not inherit that mode.
        program.context->state.tax_item_pick_mode = true;
        program.context->state.tax_item_pick_row = 3;
        QString opened;
        // All three ways open the window modally, so the closer and the guard have to be in place
        // before the branches.
        close_next_modal(&opened);
        const ModalGuard guard(5000);
        if (from == QStringLiteral("handler")) {
            window->run_function(Function::TaxItems);
        } else if (from == QStringLiteral("menu")) {
            QAction* action = window->menu_action(Function::TaxItems);
            QCOMPARE(action->text(), QStringLiteral("税种品目"));
            // Checked first because trigger() on a disabled action does nothing; the failure would
            // otherwise show up further down as a mode that was not cleared. The page button gets
            // the same check for click().
            QVERIFY(action->isEnabled());
            action->trigger();
        } else {
            QAbstractButton* button = window->page_button(Function::TaxItems);
            QVERIFY(button->isEnabled());
            button->click();
        }
        QVERIFY(!program.context->state.tax_item_pick_mode);
        // The text stays in the pane after the window has closed.
        QCOMPARE(window->status_pane_text(3), QStringLiteral("税种品目税率设置！"));
        QCOMPARE(opened, QStringLiteral("TaxItemTableWindow"));
    }

    void registration_types_open_their_window_data()
    {
        QTest::addColumn<QString>("from");
        QTest::newRow("menu 经济类型") << "menu";
        QTest::newRow("page button 经济类型设置") << "page";
    }

    void registration_types_open_their_window()
    {
        QFETCH(QString, from);
        TestProgram program;
        QVERIFY(program.valid());
        const auto window = start_logged_in(program);
        // Running another function first and reading the pane afterwards gives the text to compare
        // with: opening this window must leave pane 3 as it was.
        window->run_function(Function::Version);
        const QString pane = window->status_pane_text(3);
        QString opened;
        close_next_modal(&opened);
        const ModalGuard guard(5000);
        if (from == QStringLiteral("menu")) {
            QAction* action = window->menu_action(Function::RegistrationTypes);
            // Opening from the menu also checks the caption, which is shorter than that of the
            // page button for the same window.
            QCOMPARE(action->text(), QStringLiteral("经济类型"));
            action->trigger();
        } else {
            window->page_button(Function::RegistrationTypes)->click();
        }
        QCOMPARE(opened, QStringLiteral("RegistrationTypeWindow"));
        QCOMPARE(window->status_pane_text(3), pane);
    }

    void status_pane_3_data()
    {
        QTest::addColumn<Function>("function");
        QTest::addColumn<QString>("text");  // empty: pane 3 keeps its text
        // The rows with a text name functions that write pane 3 themselves. An empty text does not
        // mean that the pane becomes empty; status_pane_3 then expects what was there before.
        QTest::newRow("certificates") << Function::Certificates << "通用完税证录入、打印！";
        QTest::newRow("collection details") << Function::CollectionDetails << "通用完税证汇总查询！";
        QTest::newRow("receipt stock") << Function::ReceiptStock << "";
        QTest::newRow("taxpayers") << Function::Taxpayers << "纳税单位设置！";
        QTest::newRow("registration types") << Function::RegistrationTypes << "";
        QTest::newRow("print positions") << Function::PrintPositions << "通用完税证边距设置！";
        QTest::newRow("version") << Function::Version << "";
        QTest::newRow("help") << Function::Help << "";
        QTest::newRow("show navigation") << Function::ShowNavigation << "";
    }

    void status_pane_3()
    {
        QFETCH(Function, function);
        QFETCH(QString, text);
        TestProgram program;
        QVERIFY(program.valid());
        const auto window = start_logged_in(program);
        // For the tax items opened on the next line, whose text gives pane 3 a known content.
        // Without it the pane would be empty, and a function that clears the text would look the
        // same as one that leaves it alone.
        close_next_modal(nullptr);
        window->run_function(Function::TaxItems);
        const QString before = window->status_pane_text(3);
        // A function whose window exists opens it modally; the pane must show the text while it is open.
        QString while_open;
        // close_next_modal would not do here, as the pane has to be read while the window is still
        // open. This timer reads it first and closes the window afterwards.
        QTimer closer;
        closer.setSingleShot(true);
        connect(&closer, &QTimer::timeout, [&] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                while_open = window->status_pane_text(3);
                dialog->done(QDialog::Rejected);
            }
        });
        // Started before the function runs, so that it fires in the event loop of the window being
        // opened. For a function that opens none it finds no dialog, or ends unfired with the
        // test.
        closer.start(0);
        const ModalGuard guard(5000);
        window->run_function(function);
        // For the taxpayers this expects 纳税单位设置！, for the receipt stock still the text of the tax
        // items.
        QCOMPARE(window->status_pane_text(3), text.isEmpty() ? before : text);
        // Shows that the text is set before the window opens; set afterwards, it would pass the
        // comparison above but not this one.
        if (function == Function::Certificates)
            QCOMPARE(while_open, text);
    }

    void navigation_labels_data()
    {
        // `name` is the object name by which the test finds the label, and `label` the number the
        // panel reports. Having both in a row ties the widget on the screen to the number.
        QTest::addColumn<int>("label");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("page");
        QTest::newRow("基础设置") << int(NavigationPanel::BasicSettingsLabel) << "标签001" << "基础设置" << 0;
        QTest::newRow("业务办理") << int(NavigationPanel::BusinessLabel) << "标签004" << "业务办理" << 1;
        QTest::newRow("系统维护") << int(NavigationPanel::MaintenanceLabel) << "标签007" << "系统维护" << 2;
        QTest::newRow("软件帮助") << int(NavigationPanel::HelpLabel) << "标签008" << "软件帮助" << 3;
    }

    void navigation_labels()
    {
        QFETCH(int, label);
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(int, page);
        TestProgram program;
        QVERIFY(program.valid());
        const auto window = start_logged_in(program);
        NavigationPanel* panel = window->navigation_panel();
        // Start from another page so that the press visibly changes it.
        panel->press(label == NavigationPanel::HelpLabel ? NavigationPanel::BasicSettingsLabel
                                                         : NavigationPanel::HelpLabel);
        // Found by name and not through panel->label(), so that the click goes to the widget
        // carrying the expected caption.
        QLabel* pressed = panel->findChild<QLabel*>(name);
        QVERIFY(pressed);
        QCOMPARE(pressed->text(), caption);
        QCOMPARE(pressed->size(), QSize(160, 55));
        // A real mouse event at the label's centre, as a label has no click() of its own.
        QTest::mouseClick(pressed, Qt::LeftButton);
        QCOMPARE(panel->pages()->currentIndex(), page);
        QCOMPARE(panel->highlighted_label(), label);
        // Walks through the labels by number, which relies on consecutive values from
        // BasicSettingsLabel to ExitLabel. Just the pressed one may be bold and red; an earlier
        // label that keeps its highlight fails here.
        for (int i = NavigationPanel::BasicSettingsLabel; i <= NavigationPanel::ExitLabel; ++i) {
            QLabel* each = panel->label(NavigationPanel::Label(i));
            QCOMPARE(each->font().bold(), i == label);
            QCOMPARE(each->palette().color(QPalette::WindowText), i == label ? QColor(255, 0, 0) : QColor(0, 0, 0));
        }
        // The right button does nothing.
        QTest::mouseClick(panel->label(NavigationPanel::HelpLabel), Qt::RightButton);
        // The label right-clicked is the help label, so for the three other rows a reaction would
        // move the highlight away from `label`.
        QCOMPARE(panel->highlighted_label(), label);
        QVERIFY(program.platform.messages.messages.isEmpty());
    }

    void pages_change_only_through_the_labels()
    {
        TestProgram program;
        QVERIFY(program.valid());
        const auto window = start_logged_in(program);
        NavigationPanel* panel = window->navigation_panel();
        // No tabs to click: otherwise a page could show while another label stays highlighted.
        QVERIFY(panel->findChildren<QTabBar*>().isEmpty());
        // A button on the page shown at the start gets the focus, so the keys arrive where an
        // operator working on that page would press them.
        QAbstractButton* button = window->page_button(Function::Certificates);
        button->setFocus();
        // The keys with which a tab widget usually changes its page when pressed with Ctrl. Here
        // page and highlight both have to stay, as they would otherwise no longer match.
        for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_PageDown, Qt::Key_PageUp})
            QTest::keyClick(button, key, Qt::ControlModifier);
        QCOMPARE(panel->pages()->currentIndex(), int(NavigationPanel::AccountsPage));
        QCOMPARE(panel->highlighted_label(), int(NavigationPanel::BusinessLabel));
    }

    void exit_label_data()
    {
        // The answer travels as an int and is cast back in the test. `end_calls` is how often the
        // program is asked to end: once for yes, not at all for no.
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("end_calls");
        QTest::newRow("yes ends the program") << int(MessageAnswer::Yes) << 1;
        QTest::newRow("no changes nothing") << int(MessageAnswer::No) << 0;
    }

    void exit_label()
    {
        QFETCH(int, answer);
        QFETCH(int, end_calls);
        TestProgram program;
        QVERIFY(program.valid());
        const auto window = start_logged_in(program);
        NavigationPanel* panel = window->navigation_panel();
        // Queued before the click, since the question is asked and answered while the click is
        // being handled.
        program.platform.messages.answer_next(MessageAnswer(answer));
        QTest::mouseClick(panel->findChild<QLabel*>(QStringLiteral("标签009")), Qt::LeftButton);
        const RecordedMessage& asked = program.platform.messages.last();
        QCOMPARE(asked.text, QStringLiteral("您真的退出系统吗？"));
        QCOMPARE(asked.buttons, MessageButtons::YesNo);
        QCOMPARE(asked.icon, MessageIcon::None);
        QCOMPARE(asked.title, QStringLiteral("退出提示"));
        QCOMPARE(program.platform.exit.end_calls, end_calls);
        // The cleanup has to go with the end of the program: done after yes, and not done after
        // no.
        QCOMPARE(program.platform.exit.cleanup_done(), end_calls == 1);
        // The label is highlighted whatever the answer, while the page stays: the exit label has
        // no page of its own.
        QCOMPARE(panel->highlighted_label(), int(NavigationPanel::ExitLabel));
        QCOMPARE(panel->pages()->currentIndex(), int(NavigationPanel::AccountsPage));
        // Holds for yes as well. This way out ends the program directly and does not close the
        // window, unlike the exit button tested below.
        QVERIFY(window->isVisible());
    }

    void exit_button_data()
    {
        // The toolbar button and the menu item have to ask the same question and act alike, so
        // each is run with both answers.
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closed");
        QTest::newRow("toolbar, OK") << "toolbar" << int(MessageAnswer::Ok) << true;
        QTest::newRow("toolbar, cancel") << "toolbar" << int(MessageAnswer::Cancel) << false;
        QTest::newRow("menu 退 出, OK") << "menu" << int(MessageAnswer::Ok) << true;
        QTest::newRow("menu 退 出, cancel") << "menu" << int(MessageAnswer::Cancel) << false;
    }

    void exit_button()
    {
        QFETCH(QString, from);
        QFETCH(int, answer);
        QFETCH(bool, closed);
        TestProgram program;
        QVERIFY(program.valid());
        const auto window = start_logged_in(program);
        // This question has the buttons OK and Cancel, where the exit label offers Yes and No; the
        // answers of one do not fit the other.
        program.platform.messages.answer_next(MessageAnswer(answer));
        if (from == QStringLiteral("toolbar"))
            window->toolbar_action(Function::Exit)->trigger();
        else
            window->menu_action(Function::Exit)->trigger();
        const RecordedMessage& asked = program.platform.messages.last();
        QCOMPARE(asked.text, QStringLiteral("确认退出？"));
        QCOMPARE(asked.buttons, MessageButtons::OkCancel);
        QCOMPARE(asked.icon, MessageIcon::None);
        QVERIFY(asked.title.isEmpty());
        // OK closes the window and Cancel leaves it open.
        QCOMPARE(window->isVisible(), !closed);
        // Closing the window ends the program through the message loop, not at once.
        QCOMPARE(program.platform.exit.end_calls, 0);
    }

    void close_box_closes_without_asking()
    {
        TestProgram program;
        QVERIFY(program.valid());
        const auto window = start_logged_in(program);
        // close() returns true when the window accepted the event, so nothing held it back. The
        // empty message list below shows that no question was asked, in contrast to the two other
        // ways out.
        QVERIFY(window->close());
        QVERIFY(!window->isVisible());
        QVERIFY(program.platform.messages.messages.isEmpty());
    }

    void navigation_shown_and_hidden_data()
    {
        // Three ways to hide the panel. The banner's button can just hide it, so that row shows it
        // again through the menu.
        QTest::addColumn<QString>("from");
        QTest::newRow("toolbar") << "toolbar";
        QTest::newRow("menu") << "menu";
        QTest::newRow("banner close button") << "banner";
    }

    void navigation_shown_and_hidden()
    {
        QFETCH(QString, from);
        TestProgram program;
        QVERIFY(program.valid());
        const auto window = start_logged_in(program);
        NavigationPanel* panel = window->navigation_panel();
        if (from == QStringLiteral("toolbar"))
            window->toolbar_clicked(7);
        else if (from == QStringLiteral("menu"))
            window->menu_action(Function::HideNavigation)->trigger();
        else
            panel->close_button()->click();
        // Checked between the two steps; a way that does nothing would otherwise pass, as the
        // panel is visible at the start.
        QVERIFY(!panel->isVisible());
        if (from == QStringLiteral("toolbar"))
            window->toolbar_clicked(6);
        else
            window->menu_action(Function::ShowNavigation)->trigger();
        QVERIFY(panel->isVisible());
    }

    void basic_settings_button_pops_up_the_menu()
    {
        TestProgram program;
        QVERIFY(program.valid());
        const auto window = start_logged_in(program);
        // Position 4 is the button 基础设置. The menu has to pop up without blocking: the next line
        // runs while it is open.
        window->toolbar_clicked(4);
        QVERIFY(window->basic_settings_menu()->isVisible());
        // Closes the popup so that it is not left open when the window goes.
        window->basic_settings_menu()->hide();
    }

    void version_and_help()
    {
        TestProgram program;
        QVERIFY(program.valid());
        const auto window = start_logged_in(program);
        window->page_button(Function::Version)->click();
        // The version is reported by a plain message with one button, so the test needs no dialog
        // closer, and the recorded message is checked field by field.
        const RecordedMessage& version = program.platform.messages.last();
        QCOMPARE(version.text, QStringLiteral("您现在使用的Velmora ") + QStringLiteral(VELMORA_VERSION));
        QCOMPARE(version.title, QStringLiteral("当前版本信息"));
        QCOMPARE(version.buttons, MessageButtons::Ok);
        QCOMPARE(version.icon, MessageIcon::None);

        // A missing help file shows no message of the program.
        program.platform.shell.result = false;
        // Opened from the menu and from the page, with the shell set to report failure both times.
        // Each call has to reach the shell with the same path, hence the two equal entries
        // expected.
        window->menu_action(Function::Help)->trigger();
        window->page_button(Function::Help)->click();
        const QString help = program.context->paths.program_folder + QStringLiteral("/help.chm");
        QCOMPARE(program.platform.shell.opened, (QStringList{help, help}));
        // The single message is the version's from above, so the failed help calls added none.
        QCOMPARE(program.platform.messages.messages.size(), 1);
    }

    void about_box_opens_modally()
    {
        TestProgram program;
        QVERIFY(program.valid());
        const auto window = start_logged_in(program);
        QString title;
        // Fires in the event loop of the box. The cast lets just an AboutBox through: for any
        // other window the title stays empty, the comparison at the end fails, and the guard
        // closes what is left open.
        QTimer::singleShot(0, qApp, [&title] {
            if (auto* box = qobject_cast<AboutBox*>(QApplication::activeModalWidget())) {
                title = box->windowTitle();
                box->accept();
            }
        });
        const ModalGuard guard(3000);
        window->menu_action(Function::About)->trigger();
        QCOMPARE(title, QStringLiteral("关于..."));
    }

    void relogin_wrong_password_then_cancel_keeps_the_operator()
    {
        TestProgram program;
        QVERIFY(program.valid());
        const auto window = start_logged_in(program);
        // A marker that is not in the database. If the cancelled login read the unit again, the
        // name from the database would replace it and the last check would fail.
        program.context->state.unit_name = QStringLiteral("不重读");
        bool relogin_seen = false;
        LoginDriver login([&](LoginDialog& dialog) {
            // Read while the dialog is open, because the mode is switched off again by the time
            // run_function returns.
            relogin_seen = program.context->state.relogin_mode;
            // The wrong password has to leave the dialog open, since the cancel button is clicked
            // in the same dialog right after it.
            type_login(dialog, QStringLiteral("系统管理员"), QStringLiteral("wrong"));
            dialog.findChild<QToolButton*>(QStringLiteral("取消"))->click();
        });
        window->run_function(Function::Relogin);
        QVERIFY(login.acted());
        QVERIFY(relogin_seen);
        // One message and no more: the wrong password is reported, and the cancel that follows is
        // silent.
        QCOMPARE(program.platform.messages.texts(), QStringList{QStringLiteral("对不起，口令错误，请重新输入！")});
        QCOMPARE(program.context->state.current_operator, QStringLiteral("系统管理员"));
        QCOMPARE(window->status_pane_text(1), QStringLiteral("操作员：系统管理员"));
        QVERIFY(!program.context->state.relogin_mode);
        // Cancelling here keeps the program running with the operator from before. At a first
        // login the same button ends it, as first_login_left_without_an_operator checks.
        QCOMPARE(program.platform.exit.end_calls, 0);
        QCOMPARE(program.context->state.unit_name, QStringLiteral("不重读"));
    }

    void relogin_as_another_operator()
    {
        TestProgram program;
        QVERIFY(program.valid());
        const auto window = start_logged_in(program);
        {
            // The operator is added after the window has started, so the login has to work with
            // what the table holds when the dialog opens. The block ends this handle before that.
            const auto db = program.open_database();
            QVERIFY(db);
            QVERIFY(db->execute(QStringLiteral("INSERT INTO 操作员 (用户名, 密码) VALUES ('张三', 'zs')")));
        }
        const auto login = log_in_when_dialog_opens(QStringLiteral("张三"), QStringLiteral("zs"));
        window->page_button(Function::Relogin)->click();
        QVERIFY(login->acted());
        QCOMPARE(program.context->state.current_operator, QStringLiteral("张三"));
        // The pane has to follow the new operator, while pane 0 still shows the same unit.
        QCOMPARE(window->status_pane_text(1), QStringLiteral("操作员：张三"));
        QCOMPARE(window->status_pane_text(0), QStringLiteral("征收单位：示范二手车交易市场"));
        QVERIFY(!program.context->state.relogin_mode);
    }

    void close_box_at_a_relogin_ends_the_program()
    {
        TestProgram program;
        QVERIFY(program.valid());
        const auto window = start_logged_in(program);
        // Closes the dialog by its close box. That differs from the cancel button, which at a
        // relogin goes back to the operator from before: this ends the program, cleanup included.
        LoginDriver login([](LoginDialog& dialog) { dialog.close(); });
        window->menu_action(Function::Relogin)->trigger();
        QVERIFY(login.acted());
        QCOMPARE(program.platform.exit.end_calls, 1);
        QVERIFY(program.platform.exit.cleanup_done());
    }

    void first_login_left_without_an_operator_data()
    {
        // At a first login the cancel button and the close box have the same effect, so both rows
        // share the same expectations.
        QTest::addColumn<bool>("close_box");
        QTest::newRow("取消") << false;
        QTest::newRow("close box") << true;
    }

    void first_login_left_without_an_operator()
    {
        QFETCH(bool, close_box);
        TestProgram program;
        QVERIFY(program.valid());
        // Has to exist before the window is created below, because the constructor runs the login
        // and waits for it.
        LoginDriver login([close_box](LoginDialog& dialog) {
            if (close_box)
                dialog.close();
            else
                dialog.findChild<QToolButton*>(QStringLiteral("取消"))->click();
        });
        MainWindow window(*program.context);
        QVERIFY(login.acted());
        // Ended once and not twice, although both the dialog and the window are involved in
        // leaving.
        QCOMPARE(program.platform.exit.end_calls, 1);
        QVERIFY(program.platform.exit.cleanup_done());
        QVERIFY(program.context->state.current_operator.isEmpty());
        // The unit is not read for a run that nobody logged in to, and no message explains the
        // end.
        QVERIFY(program.context->state.unit_name.isEmpty());
        QVERIFY(program.platform.messages.messages.isEmpty());
    }

    void require_login_runs_a_first_login_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("success") << false;
        QTest::newRow("取消 ends the program") << true;
    }

    void require_login_runs_a_first_login()
    {
        QFETCH(bool, cancel);
        TestProgram program;
        QVERIFY(program.valid());
        const auto window = start_logged_in(program);
        {
            // A second operator lets the successful row show a change; logging in again under the
            // first name would look the same as no login.
            const auto db = program.open_database();
            QVERIFY(db);
            QVERIFY(db->execute(QStringLiteral("INSERT INTO 操作员 (用户名, 密码) VALUES ('李四', 'ls')")));
        }
        // Set on purpose to the mode of a relogin. require_login has to run a first login all the
        // same, which shows in the cancel row: there the program ends, as it would not at a
        // relogin.
        program.context->state.relogin_mode = true;
        LoginDriver login([cancel](LoginDialog& dialog) {
            if (cancel)
                dialog.findChild<QToolButton*>(QStringLiteral("取消"))->click();
            else
                type_login(dialog, QStringLiteral("李四"), QStringLiteral("ls"));
        });
        window->require_login();
        QVERIFY(login.acted());
        QCOMPARE(program.platform.exit.end_calls, cancel ? 1 : 0);
        // After a cancel the old name is still in state and pane, as the end of the program is
        // merely recorded here and the window lives on.
        const QString expected = cancel ? QStringLiteral("系统管理员") : QStringLiteral("李四");
        QCOMPARE(program.context->state.current_operator, expected);
        QCOMPARE(window->status_pane_text(1), QStringLiteral("操作员：") + expected);
    }

    void incomplete_unit_asks_after_the_login()
    {
        TestProgram program;
        QVERIFY(program.valid());
        {
            const auto db = program.open_database();
            QVERIFY(db);
            // Changes the unit before the window starts, so that the check made after the login
            // finds a name that it does not accept as complete.
            QVERIFY(db->execute(QStringLiteral("UPDATE 单位信息 SET 单位名称 = '甲' WHERE ID = 1")));
        }
        // The collecting-unit dialog opens after the message; the operator closes it without saving.
        ModalDriver<CollectingUnitDialog> unit_dialog([](CollectingUnitDialog& dialog) { dialog.reject(); });
        const auto window = start_logged_in(program);
        // acted() is compared with 1, so a dialog that opened a second time would fail the test
        // too.
        QCOMPARE(unit_dialog.acted(), 1);
        QCOMPARE(program.platform.messages.texts(), QStringList{QStringLiteral("单位基本信息未设置完整，请设置！")});
        // The name from the database is shown even though the unit's data counts as incomplete.
        QCOMPARE(window->status_pane_text(0), QStringLiteral("征收单位：甲"));
        QCOMPARE(window->status_pane_text(1), QStringLiteral("操作员：系统管理员"));
    }

    void initialisation_is_wired()
    {
        TestProgram program;
        QVERIFY(program.valid());
        const auto window = start_logged_in(program);
        {
            const auto db = program.open_database();
            QVERIFY(db);
            // A row that has to disappear; with an empty table the count of 0 below would prove
            // nothing.
            QVERIFY(db->execute(QStringLiteral("INSERT INTO 票证管理表 (发票号码, 发票状态) VALUES ('0001', '未使用')")));
        }
        // Initialisation asks before it deletes, and the answer has to be waiting when the button
        // is clicked.
        program.platform.messages.answer_next(MessageAnswer::Yes);
        window->page_button(Function::Initialisation)->click();
        QCOMPARE(program.scalar(QStringLiteral("SELECT COUNT(*) FROM 票证管理表")), QStringLiteral("0"));
        QCOMPARE(program.platform.messages.last().text, QStringLiteral("初绐化完成!"));
    }

    void backup_and_restore_are_wired()
    {
        TestProgram program;
        QVERIFY(program.valid());
        const auto window = start_logged_in(program);
        QTemporaryDir target;
        // The folder the dialog's browse button will be given. drive_archive_dialog clicks that
        // button, so the answer has to be queued before it runs.
        program.platform.dialogs.folder_answers.enqueue(target.path());
        const ModalGuard guard(10000);
        drive_archive_dialog(QStringLiteral("备 份"));
        window->page_button(Function::Backup)->click();
        QCOMPARE(program.platform.messages.last().text, QStringLiteral("数据已成功备份到您指定的文件夹！"));
        // The archive's name is not fixed here, so the folder is listed. Exactly one file shows
        // that the backup left no second archive, and makes first() below the right one.
        const QStringList archives = QDir(target.path()).entryList({QStringLiteral("*.zip")});
        QCOMPARE(archives.size(), 1);

        // After the backup the office renames itself and adds an operator; the restore brings both back,
        // so the operator added later must not be able to log in.
        {
            // A handle of its own, closed at the end of the block before the restore replaces the
            // file.
            const auto db = program.open_database();
            QVERIFY(db);
            QVERIFY(db->execute(QStringLiteral("UPDATE 单位信息 SET 单位名称 = '后来的名称' WHERE ID = 1")));
            QVERIFY(db->execute(QStringLiteral("INSERT INTO 操作员 (用户名, 密码) VALUES ('王五', 'ww')")));
        }
        program.platform.dialogs.open_answers.enqueue(target.filePath(archives.first()));
        QStringList offered;
        LoginDriver login([&offered](LoginDialog& dialog) {
            // The names are read before the login is filled in. They come from the dialog that
            // follows the restore, so they show which database it reads.
            auto* names = dialog.findChild<QComboBox*>(QStringLiteral("组合框1"));
            for (int i = 0; i < names->count(); ++i)
                offered << names->itemText(i);
            type_login(dialog, QStringLiteral("系统管理员"), QString::fromLatin1(TestProgram::operator_password));
        });
        drive_archive_dialog(QStringLiteral("恢  复"));
        window->menu_action(Function::Restore)->trigger();
        QCOMPARE(program.platform.messages.last().text, QStringLiteral("恭喜您！数据已从指定文件中成功恢复。"));
        QVERIFY(login.acted());
        // The operator added after the backup is not offered, which is visible to the user; the
        // query at the end confirms that the row is gone from the table as well.
        QCOMPARE(offered, QStringList{QStringLiteral("系统管理员")});
        // A restore from a running window goes on to a new login and does not end the program.
        QCOMPARE(program.platform.exit.end_calls, 0);
        QVERIFY(window->connected());
        QCOMPARE(window->status_pane_text(0), QStringLiteral("征收单位：示范二手车交易市场"));
        QCOMPARE(window->status_pane_text(1), QStringLiteral("操作员：系统管理员"));
        QCOMPARE(program.scalar(QStringLiteral("SELECT count(*) FROM 操作员 WHERE 用户名 = '王五'")), QStringLiteral("0"));
    }

    void restore_never_ends_on_a_database_that_opens_only_for_reading()
    {
        // A failing disk may refuse the reopen of the restored file for writing; SQLite then reads it
        // only, and every save after the "successful" restore failed. Whatever open for writing of the
        // database file fails, a restore that reports success works on a connection that takes changes,
        // and so does a connection that is open after a failed one.
        QTemporaryDir target;
        QString archive;
        {
            // The archive comes from a program of its own that ends with the block, so that the
            // trials below share nothing with it but the file.
            TestProgram source;
            QVERIFY(source.valid());
            source.context->state.unit_name = QStringLiteral("示范");
            source.platform.clock.date = QDate(2026, 1, 5);
            QVERIFY(run_backup(*source.context, target.path(), &archive));
        }
        // Declared outside the functions passed to the sweep, because they hand these values on:
        // the first builds the program, the second restores into it, and the third checks the
        // outcome.
        std::unique_ptr<TestProgram> program;
        bool restored = false;
        const int positions = fault_injection::sweep(
            {QStringLiteral("/pz/date.mdb"), 0, EIO, false, fault_injection::OpensForWriting},
            [&] {
                // A new program with an intact database takes the place of the last one, so that
                // damage done in one trial cannot change the result of another.
                program = std::make_unique<TestProgram>();
                QVERIFY(program->valid() && program->open_shared_connection());
            },
            [&] { restored = run_restore(*program->context, archive); },
            [&](const fault_injection::Trial& trial) {
                Database& shared = program->context->shared_connection;
                // A restore that reports success must leave the connection open. After a reported
                // failure a closed connection is accepted.
                if (restored)
                    QVERIFY2(shared.is_open(), qPrintable(trial.label()));
                // Applies to both outcomes. An open connection has to prove itself with a real
                // UPDATE, since one opened for reading would still answer queries and look
                // healthy.
                if (shared.is_open()) {
                    QVERIFY2(shared.execute(QStringLiteral("UPDATE 单位信息 SET 传真 = ? WHERE ID = 1"),
                                            {QStringLiteral("0571-7654321")}),
                             qPrintable(trial.label() + QStringLiteral(": ") + shared.last_error()));
                }
            });
        // Guards against an empty sweep: if the path matched no open for writing, the checks above
        // would have passed without testing anything.
        QVERIFY(positions > 0);
    }

    void operator_windows_open_modally_data()
    {
        // The two windows that work on operators. `title` identifies the window that opened, so a
        // function wired to the wrong one fails.
        QTest::addColumn<Function>("function");
        QTest::addColumn<QString>("title");
        QTest::newRow("operators") << Function::Operators << "用户管理";
        QTest::newRow("password") << Function::Password << "修改密码";
    }

    void operator_windows_open_modally()
    {
        QFETCH(Function, function);
        QFETCH(QString, title);
        TestProgram program;
        QVERIFY(program.valid());
        const auto window = start_logged_in(program);
        QString seen;
        // Takes the title and closes the window from within its event loop. If no modal window
        // opens, `seen` stays empty and the comparison at the end reports it.
        QTimer::singleShot(0, qApp, [&seen] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                seen = dialog->windowTitle();
                dialog->reject();
            }
        });
        const ModalGuard guard(3000);
        // Returns only after the window has been closed, which is why the result can be compared
        // on the next line.
        window->menu_action(function)->trigger();
        QCOMPARE(seen, title);
    }
};

// Supplies main() with an application object and runs the slots of the class. The class has its
// Q_OBJECT in a .cpp file, so the generated moc code has to be included after it.
QTEST_MAIN(MainWindowTest)
#include "test_main_window.moc"
