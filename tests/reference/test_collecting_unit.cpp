// The collecting-unit dialog: the phone rule, the checks of a save in their order, the column upgrade,
// the values written back, the failures, and the dialog that load_unit_info asks for while it is open.

#include "fixture.h"
#include "login_helpers.h"
#include "modal_driver.h"

#include "app/main_window.h"

#include "reference/collecting_unit.h"
#include "reference/collecting_unit_dialog.h"
#include "reference/unit_info.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Shown when the stored details count as incomplete, for example with a one-character name. It is
// separate from the three messages below, which refuse a save before anything is written.
const QString incomplete = QStringLiteral("单位基本信息未设置完整，请设置！");
const QString not_complete_input = QStringLiteral("输入不完整(单位名称及电话必须真写)！");
const QString first_phone_wrong = QStringLiteral("您填写的第一个电话不正确！请认真填写，相关报表多处调用！");
const QString second_phone_wrong = QStringLiteral("您填写的另一个电话不正确！请认真填写，相关报表多处调用！");

// The values follow the field order of CollectingUnit, so a new field in the middle would shift
// them. Both phones start with 0 and have 13 and 12 bytes, within the phone rule, so a save of
// this unit gets past the checks.
const CollectingUnit sample_unit{QStringLiteral("示范二手车交易市场"), QStringLiteral("交易路1号"),
                                 QStringLiteral("示范银行"),          QStringLiteral("6222-01"),
                                 QStringLiteral("张三"),              QStringLiteral("0571-88886666"),
                                 QStringLiteral("李四"),              QStringLiteral("057188887777"),
                                 QStringLiteral("0571-1"),            QStringLiteral("示范市税务局 1301")};

// Overwrites the row ID = 1, which must exist already because an UPDATE adds none. A failing
// QVERIFY in here marks the test as failed but returns only from this helper, so the calling test
// runs on.
void store_unit(TestProgram& program, const CollectingUnit& unit)
{
    const auto db = program.open_database();
    QVERIFY(db);
    QVERIFY(db->execute(QStringLiteral("UPDATE 单位信息 SET 单位名称 = ?, 单位地址 = ?, 开户行 = ?, 账号 = ?, 单位负责人 = ?, "
                                       "负责人电话 = ?, 会计 = ?, 办公电话 = ?, 传真 = ?, 主管税务机关 = ? WHERE ID = 1"),
                        {unit.name, unit.address, unit.bank, unit.account, unit.head, unit.head_phone,
                         unit.accountant, unit.office_phone, unit.fax, unit.authority}));
}

// Falls back to a default CollectingUnit when the database does not open or the unit cannot be
// read, so a test expecting real values fails on the comparison instead of reading an empty
// optional.
CollectingUnit stored_unit(TestProgram& program)
{
    const auto db = program.open_database();
    return db ? read_collecting_unit(*db).value_or(CollectingUnit{}) : CollectingUnit{};
}

// Rebuilds 单位信息 as an older database had it: without 主管税务机关, keeping its rows.
void drop_authority_column(TestProgram& program)
{
    const auto db = program.open_database();
    QVERIFY(db);
    // The table is renamed, created anew with ten columns, filled and the renamed one dropped. The
    // SELECT lists its columns because the old table has one more than the new one, and ID is
    // copied so that the unit stays at ID = 1.
    QVERIFY(db->execute_script(QStringLiteral(
        "ALTER TABLE 单位信息 RENAME TO 单位信息_old;"
        "CREATE TABLE 单位信息 (ID INTEGER PRIMARY KEY, 单位名称 TEXT, 单位地址 TEXT, 开户行 TEXT, 账号 TEXT, "
        "单位负责人 TEXT, 负责人电话 TEXT, 会计 TEXT, 办公电话 TEXT, 传真 TEXT);"
        "INSERT INTO 单位信息 SELECT ID, 单位名称, 单位地址, 开户行, 账号, 单位负责人, 负责人电话, 会计, 办公电话, 传真 "
        "FROM 单位信息_old;"
        "DROP TABLE 单位信息_old;")));
    // Proves the starting point: if the column were still there, the upgrade tests would have
    // nothing to upgrade.
    QVERIFY(!db->table_columns(QStringLiteral("单位信息")).contains(QStringLiteral("主管税务机关")));
}

bool has_authority_column(TestProgram& program)
{
    const auto db = program.open_database();
    return db && db->table_columns(QStringLiteral("单位信息")).contains(QStringLiteral("主管税务机关"));
}

// Looks the button up by object name, not by its visible text, so the dialogs must give their
// buttons the caption as object name. The result is null if there is none, and most callers click
// it directly.
QPushButton* button(QWidget* dialog, const QString& caption)
{
    return dialog->findChild<QPushButton*>(caption);
}

} // namespace

// Tests that need a database build their own TestProgram, so they share no rows, messages or
// run-wide state. Dialogs are driven in two ways: shown with show() and clicked directly, or,
// where a modal loop blocks the test, by a timer or ModalDriver prepared beforehand. Messages are
// recorded by the test platform and compared as lists, so an extra message fails a test as well as
// a missing one.
class CollectingUnitTest : public QObject {
    Q_OBJECT

private slots:
    // The rule asks for a leading 0 and a length of 9 to 13 bytes, where a Chinese character takes
    // two bytes. The rows sit on both sides of each limit.
    void phone_rule_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<bool>("valid");
        QTest::newRow("9 bytes") << "057188886" << true;
        QTest::newRow("13 bytes") << "0571888866667" << true;
        QTest::newRow("8 bytes") << "05718888" << false;
        QTest::newRow("14 bytes") << "05718888666677" << false;
        QTest::newRow("a hyphen is one byte: 9") << "0571-8888" << true;
        QTest::newRow("a hyphen is one byte: 8") << "0571-888" << false;
        QTest::newRow("a hyphen is one byte: 13") << "0571-88886666" << true;
        QTest::newRow("a hyphen is one byte: 14") << "0571-888866667" << false;
        // 1 + 4 * 2 = 9 bytes, so this passes: after the leading 0 the characters need not be
        // digits.
        QTest::newRow("0 and four Chinese characters (9 bytes)") << "0电话号码" << true;
        QTest::newRow("0 and three Chinese characters (7 bytes)") << "0电话号" << false;
        QTest::newRow("0 and seven Chinese characters (15 bytes)") << "0一二三四五六七" << false;
        // 11 bytes are within the range, so the leading 1 alone makes this number invalid.
        QTest::newRow("leading 1, 11 bytes") << "13912345678" << false;
        // The blank brings the text to 13 bytes, still an allowed length. It fails because the
        // first character is not 0, which shows that the number is not trimmed.
        QTest::newRow("leading blank") << " 057188886666" << false;
        QTest::newRow("empty") << "" << false;
    }

    void phone_rule()
    {
        QFETCH(QString, phone);
        QFETCH(bool, valid);
        QCOMPARE(phone_number_valid(phone), valid);
    }

    // Each row breaks one or more rules and names the message that must win. All three fields are
    // tested for being empty before either phone is tested for its form, and the head phone comes
    // before the office phone.
    void checks_in_order_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("head_phone");
        QTest::addColumn<QString>("office_phone");
        QTest::addColumn<QString>("message");
        const QString good = QStringLiteral("0571-88886666");
        // Breaks the phone rule twice: it has five bytes and does not start with 0.
        const QString bad = QStringLiteral("12345");
        QTest::newRow("empty name before bad phones") << "" << bad << bad << not_complete_input;
        QTest::newRow("empty head phone before a bad office phone") << "市场" << "" << bad << not_complete_input;
        QTest::newRow("empty office phone before a bad head phone") << "市场" << bad << "" << not_complete_input;
        QTest::newRow("both phones bad: the first is named") << "市场" << bad << bad << first_phone_wrong;
        QTest::newRow("head phone bad") << "市场" << bad << good << first_phone_wrong;
        QTest::newRow("office phone bad") << "市场" << good << bad << second_phone_wrong;
        QTest::newRow("all valid") << "市场" << good << good << "";
        // The length of the name is no concern of this check. Such a name is caught later in the
        // save, as one_character_name_keeps_the_same_dialog_open shows.
        QTest::newRow("a one-character name passes this check") << "甲" << good << good << "";
    }

    void checks_in_order()
    {
        QFETCH(QString, name);
        QFETCH(QString, head_phone);
        QFETCH(QString, office_phone);
        QFETCH(QString, message);
        CollectingUnit unit = sample_unit;
        unit.name = name;
        unit.head_phone = head_phone;
        unit.office_phone = office_phone;
        // The check function is tested by itself first. The rows with a message then go through
        // the dialog too, and the valid rows end at the return below.
        QCOMPARE(collecting_unit_check_message(unit), message);
        if (message.isEmpty())
            return;

        // The dialog refuses with that message alone (no title, no icon) and writes nothing.
        TestProgram program;
        QVERIFY(program.valid());
        // The faulty values go into the database because the dialog has an input only for the
        // name; it takes the phones from the stored row.
        store_unit(program, unit);
        CollectingUnitDialog dialog(*program.context, nullptr);
        // show() is used instead of exec(), so the test keeps control and each click has run its
        // handler when it returns. The dialog must be shown for isVisible() to tell later whether
        // it was closed.
        dialog.show();
        button(&dialog, QStringLiteral("保存"))->click();
        QCOMPARE(program.platform.messages.texts(), QStringList{message});
        QCOMPARE(program.platform.messages.last().icon, MessageIcon::None);
        QVERIFY(program.platform.messages.last().title.isEmpty());
        QVERIFY(dialog.isVisible());
        QCOMPARE(stored_unit(program), unit);
    }

    // One line edit and one label are all the operator sees, but the dialog still carries the full
    // unit, as the comparison with dialog.unit() shows.
    void dialog_shows_only_the_name()
    {
        TestProgram program;
        QVERIFY(program.valid());
        store_unit(program, sample_unit);
        CollectingUnitDialog dialog(*program.context, nullptr);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("单位信息设置"));
        QCOMPARE(dialog.findChildren<QLineEdit*>().size(), 1);
        QCOMPARE(dialog.name_edit()->text(), sample_unit.name);
        QStringList labels;
        for (const QLabel* label : dialog.findChildren<QLabel*>())
            labels << label->text();
        QCOMPARE(labels, QStringList{QStringLiteral("代 征 单 位 :")});
        auto* group = dialog.findChild<QGroupBox*>(QStringLiteral("操作"));
        QVERIFY(group);
        QCOMPARE(group->title(), QStringLiteral("操作"));
        // Searching from the group instead of the dialog proves that both buttons sit inside the
        // group box.
        QVERIFY(button(group, QStringLiteral("保存")));
        QVERIFY(button(group, QStringLiteral("关闭")));
        QCOMPARE(dialog.unit(), sample_unit);
        QVERIFY(program.platform.messages.messages.isEmpty());
    }

    // Only the name is edited. The other nine values have no input, so they must travel from the
    // row through the dialog and back unchanged; a save that dropped one would blank it in the
    // database.
    void nine_values_round_trip()
    {
        TestProgram program;
        QVERIFY(program.valid());
        store_unit(program, sample_unit);
        // A save that succeeds reloads the unit details, so the tests that get that far pass a
        // launcher; those whose save is refused or never pressed pass null.
        CollectingUnitLauncher launcher;
        CollectingUnitDialog dialog(*program.context, &launcher);
        dialog.show();
        dialog.name_edit()->setText(QStringLiteral("新的交易市场"));
        button(&dialog, QStringLiteral("保存"))->click();
        QVERIFY(program.platform.messages.messages.isEmpty());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(!dialog.isVisible());
        CollectingUnit expected = sample_unit;
        expected.name = QStringLiteral("新的交易市场");
        QCOMPARE(stored_unit(program), expected);
        // The save reloaded the run-wide details.
        QCOMPARE(program.context->state.unit_name, expected.name);
        QCOMPARE(program.context->state.unit_head_phone, expected.head_phone);
        QCOMPARE(program.context->state.unit_office_phone, expected.office_phone);
    }

    // The edited name differs from the stored one, so a write on closing would show up in the
    // comparison with the row read before the edit.
    void close_saves_nothing()
    {
        TestProgram program;
        QVERIFY(program.valid());
        CollectingUnitDialog dialog(*program.context, nullptr);
        dialog.show();
        const CollectingUnit before = stored_unit(program);
        dialog.name_edit()->setText(QStringLiteral("不保存的名称"));
        button(&dialog, QStringLiteral("关闭"))->click();
        QVERIFY(!dialog.isVisible());
        QCOMPARE(stored_unit(program), before);
        QVERIFY(program.platform.messages.messages.isEmpty());
    }

    // Crosses a missing or present column with a filled or empty table. The message depends on the
    // column alone.
    void upgrade_data()
    {
        QTest::addColumn<bool>("column_missing");
        QTest::addColumn<bool>("table_empty");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing: added") << true << false << "单位信息表升级成功！";
        QTest::newRow("missing on an empty table: added") << true << true << "单位信息表升级成功！";
        QTest::newRow("present: silent") << false << false << "";
        QTest::newRow("present on an empty table: silent") << false << true << "";
    }

    void upgrade()
    {
        QFETCH(bool, column_missing);
        QFETCH(bool, table_empty);
        QFETCH(QString, message);
        TestProgram program;
        QVERIFY(program.valid());
        if (column_missing)
            drop_authority_column(program);
        if (table_empty)
            QVERIFY(program.open_database()->execute(QStringLiteral("DELETE FROM 单位信息")));
        // Building the dialog is enough to run the upgrade, so the messages are read without
        // showing it. The exact list also proves that an empty table brings no query failure
        // message.
        CollectingUnitDialog dialog(*program.context, nullptr);
        QCOMPARE(program.platform.messages.texts(), message.isEmpty() ? QStringList() : QStringList{message});
        for (const RecordedMessage& shown : program.platform.messages.messages) {
            QCOMPARE(shown.icon, MessageIcon::None);
            QVERIFY(shown.title.isEmpty());
        }
        QVERIFY(has_authority_column(program));
        // Opening again finds the column and says nothing.
        program.platform.messages.clear();
        CollectingUnitDialog again(*program.context, nullptr);
        QVERIFY(program.platform.messages.messages.isEmpty());
    }

    void failed_upgrade_saves_without_the_column()
    {
        TestProgram program;
        QVERIFY(program.valid());
        drop_authority_column(program);
        // The injector makes statements that start with ALTER fail on the database of the window.
        // It is set after drop_authority_column, whose script starts with an ALTER of its own, and
        // before the dialog is built, because the constructor runs the upgrade.
        program.context->window_database_hook = [](Database& db) {
            db.set_failure_injector([](const QString& sql) { return sql.startsWith(QStringLiteral("ALTER")); });
            return true;
        };
        CollectingUnitLauncher launcher;
        CollectingUnitDialog dialog(*program.context, &launcher);
        QCOMPARE(program.platform.messages.texts(), QStringList{QStringLiteral("单位信息表升级失败！")});
        QVERIFY(!has_authority_column(program));
        dialog.show();
        program.platform.messages.clear();
        // A failed upgrade must not block the dialog: the save has to work on the table without
        // 主管税务机关, and reading the name back shows that the unit can be read without it too.
        dialog.name_edit()->setText(QStringLiteral("升级失败的市场"));
        button(&dialog, QStringLiteral("保存"))->click();
        QVERIFY(program.platform.messages.messages.isEmpty());
        QVERIFY(!dialog.isVisible());
        QCOMPARE(stored_unit(program).name, QStringLiteral("升级失败的市场"));
    }

    // An update can fail in two ways: the statement returns an error, or it runs but matches no
    // row. Both must end in the same message.
    void failing_update_data()
    {
        QTest::addColumn<bool>("statement_fails");
        QTest::newRow("the statement fails") << true;
        QTest::newRow("no row ID = 1") << false;
    }

    void failing_update()
    {
        QFETCH(bool, statement_fails);
        TestProgram program;
        QVERIFY(program.valid());
        store_unit(program, sample_unit);
        if (statement_fails) {
            // Only statements starting with UPDATE fail, so the dialog can still read the unit
            // when it is built.
            program.context->window_database_hook = [](Database& db) {
                db.set_failure_injector([](const QString& sql) { return sql.startsWith(QStringLiteral("UPDATE")); });
                return true;
            };
        }
        CollectingUnitLauncher launcher;
        CollectingUnitDialog dialog(*program.context, &launcher);
        dialog.show();
        if (!statement_fails) {
            // The row moves away from ID = 1 after the dialog has read it.
            QVERIFY(program.open_database()->execute(QStringLiteral("UPDATE 单位信息 SET ID = 2")));
        }
        dialog.name_edit()->setText(QStringLiteral("改不了的名称"));
        button(&dialog, QStringLiteral("保存"))->click();
        QCOMPARE(program.platform.messages.texts(), QStringList{QStringLiteral("单位信息设置失败！")});
        QCOMPARE(program.platform.messages.last().title, QStringLiteral("提示信息"));
        QCOMPARE(program.platform.messages.last().icon, MessageIcon::None);
        QVERIFY(dialog.isVisible());
        // Read by a query without an ID condition, because in the second case the row now has ID =
        // 2.
        const auto db = program.open_database();
        QCOMPARE(db->query(QStringLiteral("SELECT 单位名称 FROM 单位信息"))->text(0, 0), sample_unit.name);
        // No login has loaded the details in this test, so a name here could only come from the
        // failed save.
        QVERIFY(program.context->state.unit_name.isEmpty());
    }

    void failed_row_query()
    {
        TestProgram program;
        QVERIFY(program.valid());
        program.context->window_database_hook = [](Database& db) {
            // The prefix matches the reading of the row alone, so the column check still works and
            // no upgrade message joins the expected one.
            db.set_failure_injector([](const QString& sql) { return sql.startsWith(QStringLiteral("SELECT * FROM 单位信息")); });
            return true;
        };
        CollectingUnitDialog dialog(*program.context, nullptr);
        QCOMPARE(program.platform.messages.texts(), QStringList{QStringLiteral("查询单位信息数据库失败！")});
        QVERIFY(dialog.name_edit()->text().isEmpty());
        dialog.show();
        // The name is filled in so that the refusal can only come from the empty phones. It also
        // keeps the unread, empty values from replacing the stored ones.
        dialog.name_edit()->setText(QStringLiteral("示范市场"));
        button(&dialog, QStringLiteral("保存"))->click();
        // The phones were not read: the first check stops the save.
        QCOMPARE(program.platform.messages.last().text, not_complete_input);
        QVERIFY(dialog.isVisible());
    }

    // While the dialog is open, its own save finds the details incomplete and asks the launcher
    // for the dialog. The launcher must leave the open one in place instead of stacking a second,
    // so the counter stays at 1.
    void one_character_name_keeps_the_same_dialog_open()
    {
        TestProgram program;
        QVERIFY(program.valid());
        store_unit(program, sample_unit);
        int dialogs = 0;
        bool still_open_after_save = false;
        QStringList messages_after_save;
        // The opener needs the launcher that is built around it. The lambda captures this pointer
        // by reference and reads it only when called, so it must be set before launcher.open().
        CollectingUnitLauncher* self = nullptr;
        CollectingUnitLauncher launcher([&](QWidget* parent) {
            ++dialogs;
            CollectingUnitDialog dialog(*program.context, self, parent);
            // Queued before exec(), this runs inside its modal loop. The results go into outer
            // variables and are checked after the loop, because a failing QVERIFY in here would
            // leave just the lambda, with the dialog still open.
            QTimer::singleShot(0, &dialog, [&] {
                dialog.name_edit()->setText(QStringLiteral("甲"));
                button(&dialog, QStringLiteral("保存"))->click();
                messages_after_save = program.platform.messages.texts();
                // Being visible is not enough: a second dialog on top would be the active modal
                // widget instead of this one.
                still_open_after_save = dialog.isVisible()
                                        && QApplication::activeModalWidget() == &dialog;
                dialog.name_edit()->setText(QStringLiteral("甲乙市场"));
                button(&dialog, QStringLiteral("保存"))->click();
            });
            // If the second save does not close the dialog, this rejects it after five seconds, so
            // exec() returns and the checks below fail instead of the test hanging. With the
            // dialog as context, the timer ends with it.
            QTimer::singleShot(5000, &dialog, [&dialog] { dialog.reject(); });
            dialog.exec();
        });
        self = &launcher;
        QVERIFY(launcher.open(nullptr));
        QCOMPARE(dialogs, 1);
        QCOMPARE(messages_after_save, QStringList{incomplete});
        QVERIFY(still_open_after_save);
        // The second save completed the details: nothing more was said and the dialog closed.
        QCOMPARE(program.platform.messages.texts(), QStringList{incomplete});
        QCOMPARE(stored_unit(program).name, QStringLiteral("甲乙市场"));
        QCOMPARE(program.context->state.unit_name, QStringLiteral("甲乙市场"));
    }

    void main_window_opens_the_dialog_data()
    {
        QTest::addColumn<bool>("from_menu");
        QTest::newRow("menu 代征单位") << true;
        QTest::newRow("page button 代征单位信息") << false;
    }

    void main_window_opens_the_dialog()
    {
        QFETCH(bool, from_menu);
        TestProgram program;
        QVERIFY(program.valid());
        const auto window = start_logged_in(program);
        QVERIFY(window->is_function_enabled(MainWindow::Function::CollectingUnit));
        QString title;
        QString name;
        // The driver must exist before the action is triggered, because that call returns only
        // after the modal dialog has closed. The callback therefore also has to close the dialog,
        // and it copies what it saw into the outer strings.
        ModalDriver<CollectingUnitDialog> driver([&](CollectingUnitDialog& dialog) {
            title = dialog.windowTitle();
            name = dialog.name_edit()->text();
            dialog.findChild<QPushButton*>(QStringLiteral("关闭"))->click();
        });
        if (from_menu)
            window->menu_action(MainWindow::Function::CollectingUnit)->trigger();
        else
            window->page_button(MainWindow::Function::CollectingUnit)->click();
        // Exactly one dialog was handled, so neither way in opens it twice or not at all.
        QCOMPARE(driver.acted(), 1);
        QCOMPARE(title, QStringLiteral("单位信息设置"));
        QCOMPARE(name, QStringLiteral("示范二手车交易市场"));
        QVERIFY(program.platform.messages.messages.isEmpty());
    }

    void status_bar_keeps_the_name_of_the_start_up()
    {
        TestProgram program;
        QVERIFY(program.valid());
        const auto window = start_logged_in(program);
        ModalDriver<CollectingUnitDialog> driver([](CollectingUnitDialog& dialog) {
            dialog.name_edit()->setText(QStringLiteral("改名后的市场"));
            dialog.findChild<QPushButton*>(QStringLiteral("保存"))->click();
        });
        window->menu_action(MainWindow::Function::CollectingUnit)->trigger();
        QCOMPARE(driver.acted(), 1);
        QVERIFY(!ModalDriver<CollectingUnitDialog>::visible_window());
        QCOMPARE(program.context->state.unit_name, QStringLiteral("改名后的市场"));
        // The save updates the run-wide name at once, but the first status pane keeps the text it
        // got at start-up. The two checks together pin that difference.
        QCOMPARE(window->status_pane_text(0), QStringLiteral("征收单位：示范二手车交易市场"));
        QVERIFY(program.platform.messages.messages.isEmpty());
    }

    void incomplete_name_is_asked_for_after_the_login()
    {
        TestProgram program;
        QVERIFY(program.valid());
        CollectingUnit unit = sample_unit;
        // One character is too short to count as complete, while both phones are valid, so the
        // name alone triggers the request.
        unit.name = QStringLiteral("新");
        store_unit(program, unit);
        bool shown_with_the_short_name = false;
        // Set up before start_logged_in, since the dialog opens during that call.
        ModalDriver<CollectingUnitDialog> driver([&](CollectingUnitDialog& dialog) {
            shown_with_the_short_name = dialog.name_edit()->text() == QStringLiteral("新");
            dialog.name_edit()->setText(QStringLiteral("新开的交易市场"));
            dialog.findChild<QPushButton*>(QStringLiteral("保存"))->click();
        });
        const auto window = start_logged_in(program);
        QCOMPARE(driver.acted(), 1);
        QVERIFY(shown_with_the_short_name);
        QVERIFY(!ModalDriver<CollectingUnitDialog>::visible_window());
        QCOMPARE(program.platform.messages.texts(), QStringList{incomplete});
        QCOMPARE(stored_unit(program).name, QStringLiteral("新开的交易市场"));
        QCOMPARE(program.context->state.unit_name, QStringLiteral("新开的交易市场"));
        // Here the pane shows the new name, unlike after a later change from the menu, because the
        // unit was completed during the start-up.
        QCOMPARE(window->status_pane_text(0), QStringLiteral("征收单位：新开的交易市场"));
    }

    // Backs up a unit with a short name, completes the unit, then restores the archive. The short
    // name returns with the data, and the program must ask for the details again as it does after
    // a login.
    void restored_incomplete_unit_is_asked_for()
    {
        TestProgram program;
        QVERIFY(program.valid());
        const auto window = start_logged_in(program);
        // The archive holds a unit whose name is too short; the office has completed it since.
        CollectingUnit unit = sample_unit;
        unit.name = QStringLiteral("旧");
        // Stored after the login, so that the start-up itself does not ask for the unit.
        store_unit(program, unit);
        QTemporaryDir target;
        // The answer must be queued before the dialog is driven, because the click on 浏览 takes it.
        program.platform.dialogs.folder_answers.enqueue(target.path());
        // The backup and restore dialogs are driven as an operator would: browse, start, close.
        auto drive = [](const QString& start_caption) {
            // The timer fires in the modal loop of the dialog that the next click opens, so
            // drive() has to be called before that click. The caption is captured by value because
            // drive() has returned by then.
            QTimer::singleShot(0, qApp, [start_caption] {
                auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                if (!dialog)
                    return;
                dialog->findChild<QPushButton*>(QStringLiteral("浏览"))->click();
                dialog->findChild<QPushButton*>(start_caption)->click();
                dialog->reject();
            });
        };
        drive(QStringLiteral("备 份"));
        window->page_button(MainWindow::Function::Backup)->click();
        // The name of the archive is not fixed by the test, so it is looked up; exactly one must
        // have been written.
        const QStringList archives = QDir(target.path()).entryList({QStringLiteral("*.zip")});
        QCOMPARE(archives.size(), 1);
        // The database now holds the complete unit, so the name 旧 seen later can only come from
        // the archive.
        store_unit(program, sample_unit);

        program.platform.messages.clear();
        program.platform.dialogs.open_answers.enqueue(target.filePath(archives.first()));
        // The restore asks for a new login. This helper, the unit driver and the queued drive()
        // must all be ready before the menu action is triggered.
        const auto login = log_in_when_dialog_opens(QStringLiteral("系统管理员"),
                                                    QString::fromLatin1(TestProgram::operator_password));
        QString shown_name;
        ModalDriver<CollectingUnitDialog> unit_dialog([&](CollectingUnitDialog& dialog) {
            shown_name = dialog.name_edit()->text();
            dialog.name_edit()->setText(QStringLiteral("恢复后的市场"));
            dialog.findChild<QPushButton*>(QStringLiteral("保存"))->click();
        });
        drive(QStringLiteral("恢  复"));
        window->menu_action(MainWindow::Function::Restore)->trigger();
        QVERIFY(login->acted());
        QCOMPARE(unit_dialog.acted(), 1);
        QCOMPARE(shown_name, QStringLiteral("旧"));
        // contains() is used instead of an exact list, as the restore may show messages of its
        // own.
        QVERIFY(program.platform.messages.texts().contains(incomplete));
        QCOMPARE(stored_unit(program).name, QStringLiteral("恢复后的市场"));
        QCOMPARE(program.context->state.unit_name, QStringLiteral("恢复后的市场"));
    }
};

// The dialogs are widgets, so the test needs the full QApplication that this macro creates.
QTEST_MAIN(CollectingUnitTest)
#include "test_collecting_unit.moc"
