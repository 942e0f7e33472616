// The taxpayer pick end to end: the certificate form's look-up button opens the register for a pick,
// and 确定 or a double-click hands the chosen row back; opened without a pick, or after a register closed
// by its close box, the register writes nowhere. The last test follows a new operator from the main
// window: a taxpayer added in 常用纳税人 is found by name and picked into a new certificate.

#include "certificate_form_driver.h"
#include "fixture.h"
#include "login_helpers.h"
#include "modal_driver.h"
#include "taxpayer_helpers.h"

#include "app/main_window.h"
#include "app/window_openers.h"
#include "reference/frequent_taxpayer_window.h"
#include "reference/taxpayer_register_window.h"
#include "widgets/report_list_widget.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// The order here (type, code, name, address) is the order of the expected lists compared with
// taxpayer_texts. It differs from the register's own columns, where the code comes first and the
// type third.
const QStringList taxpayer_boxes{"注册类型框", "纳税人代码框", "纳税人名称框", "地址框"};

QStringList taxpayer_texts(const Form& form)
{
    QStringList texts;
    for (const QString& name : taxpayer_boxes)
        texts << form.text(name);
    return texts;
}

// Finds a row by the exact text of its first column, because row numbers shift with the sort and
// with the list that is loaded. The match is case-sensitive, so "a100" has to be given in lower
// case. The answer is -1 when no row has the code, and click_row needs a row that exists.
int row_of(TaxpayerRegisterWindow& window, const QString& code)
{
    for (int row = 0; row < window.list()->row_count(); ++row) {
        if (window.list()->cell_text(row, 0) == code)
            return row;
    }
    return -1;
}

// Sends mouse events to the list's viewport instead of selecting through the list's methods, so
// the window reacts as it does to a user. A double-click is preceded by a plain click at the same
// point.
void click_row(TaxpayerRegisterWindow& window, int row, bool twice)
{
    ReportListWidget* list = window.list();
    // In the first column: the row is wider than the list.
    const QRect rect = list->visualItemRect(list->row_item(row));
    // The column widths add up to 1995 pixels while the window is 779 wide, so the middle of the
    // row, near 997, would lie outside the visible part. Twenty pixels from the left edge stays
    // within the first column, which is 90 wide.
    const QPoint at(rect.left() + 20, rect.center().y());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    if (twice)
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

QPushButton* button(QWidget& window, const QString& name)
{
    return window.findChild<QPushButton*>(name);
}

// A program with three taxpayers (one of a registration type the form's list does not hold), the shared
// connection open and the openers installed, and the certificate form open on it.
struct PickSetup {
    // The openers go in before the form is built, since a form built without them keeps its
    // look-up button disabled. When the program is not valid the constructor stops early, leaving
    // ready false and form null, so a test checks ready before it touches the form.
    PickSetup()
    {
        if (!program.valid())
            return;
        store_sample_taxpayers(program);
        store_taxpayer(program, {"Z900", "外地公司", "外地登记类型", "外地路9号"});
        ready = program.open_shared_connection();
        install_window_openers(*program.context);
        form = std::make_unique<Form>(program);
    }

    // Members are destroyed in reverse order, so the form goes before the program whose context it
    // was built on. Keep program declared ahead of form.
    TestProgram program;
    bool ready = false;
    std::unique_ptr<Form> form;
};

} // namespace

class TaxpayerPickTest : public QObject {
    Q_OBJECT

private slots:
    // Crosses the two ways of picking with the two states of the form. The rows with edit_state
    // false show that a pick writes its four texts even while the form is only viewing, and that
    // it does not switch the form to editing.
    void pick_writes_four_controls_and_closes_data()
    {
        QTest::addColumn<bool>("double_click");
        QTest::addColumn<bool>("edit_state");
        QTest::newRow("确定, new certificate") << false << true;
        QTest::newRow("double-click, new certificate") << true << true;
        QTest::newRow("确定, stored certificate on view") << false << false;
        QTest::newRow("double-click, stored certificate on view") << true << false;
    }

    // The driver has to exist before the click that opens the register: its callback works inside
    // the open window, and the checks after the click read what the callback left in the local
    // variables.
    void pick_writes_four_controls_and_closes()
    {
        QFETCH(bool, double_click);
        QFETCH(bool, edit_state);
        PickSetup setup;
        QVERIFY(setup.ready);
        Form& form = *setup.form;
        if (edit_state)
            form.click(QStringLiteral("添加通用完税证按钮"));
        QCOMPARE(form.form->is_editing(), edit_state);
        QPushButton* find = form.control<QPushButton>(QStringLiteral("查找按钮"));
        QVERIFY(find->isEnabled());

        // Both flags start at the opposite of what is expected, so a callback that never ran, or
        // left early, fails the checks below.
        bool mode_while_open = false;
        bool open_after_pick = true;
        ModalDriver<TaxpayerRegisterWindow> driver([&](TaxpayerRegisterWindow& window) {
            // The pick mode can only be seen while the register is open, as closing it clears the
            // flag. That is why it is copied here and checked to be false again after the click.
            mode_while_open = setup.program.context->state.taxpayer_pick_mode;
            window.findChild<QPushButton*>(QStringLiteral("全部钮"))->click();
            const int row = row_of(window, QStringLiteral("Z900"));
            // Inside a lambda QVERIFY returns from the lambda alone. The failure is recorded, but
            // the test function carries on after the click.
            QVERIFY(row >= 0);
            if (double_click) {
                click_row(window, row, true);
            } else {
                click_row(window, row, false);
                // 确认修改 is the object name of the button that shows 确定.
                button(window, QStringLiteral("确认修改"))->click();
            }
            open_after_pick = window.isVisible();
        });
        QTest::mouseClick(find, Qt::LeftButton);
        // Exactly one register must have been handled; otherwise the flags say nothing about the
        // pick.
        QCOMPARE(driver.acted(), 1);
        QVERIFY(mode_while_open);
        QVERIFY(!open_after_pick);
        QVERIFY(!setup.program.context->state.taxpayer_pick_mode);
        // The registration type is written although the form's drop-down does not list it.
        QCOMPARE(taxpayer_texts(form), (QStringList{"外地登记类型", "Z900", "外地公司", "外地路9号"}));
        QCOMPARE(form.form->is_editing(), edit_state);
        QVERIFY(setup.program.platform.messages.messages.isEmpty());
    }

    // Confirming a pick with no row selected gives a message and leaves the register open, with
    // the request still unanswered. Leaving through the exit button afterwards writes nothing and
    // ends the pick mode.
    void confirm_without_a_selection()
    {
        PickSetup setup;
        QVERIFY(setup.ready);
        Form& form = *setup.form;
        form.click(QStringLiteral("添加通用完税证按钮"));
        bool open_after_confirm = false;
        ModalDriver<TaxpayerRegisterWindow> driver([&](TaxpayerRegisterWindow& window) {
            button(window, QStringLiteral("确认修改"))->click();
            open_after_confirm = window.isVisible();
            // 超级按钮2 is the 退出 button. The callback has to close the window itself here, because
            // the refused confirm left it open and the look-up click waits for the register to
            // end.
            button(window, QStringLiteral("超级按钮2"))->click();
        });
        form.click(QStringLiteral("查找按钮"));
        QCOMPARE(driver.acted(), 1);
        QVERIFY(open_after_confirm);
        QCOMPARE(setup.program.platform.messages.texts(), QStringList{QStringLiteral("请先选择纳税人！")});
        QCOMPARE(setup.program.platform.messages.last().icon, MessageIcon::None);
        QVERIFY(setup.program.platform.messages.last().title.isEmpty());
        QCOMPARE(taxpayer_texts(form), (QStringList{"", "", "", ""}));
        QVERIFY(!setup.program.context->state.taxpayer_pick_mode);
    }

    // Opened from the menu, the register runs without the pick mode. A double-click and 确定 on a
    // selected row must then neither close the window, nor write to the form, nor show a message.
    // Both can be tried in one window because neither closes it.
    void opened_without_a_pick_writes_nowhere()
    {
        PickSetup setup;
        QVERIFY(setup.ready);
        Form& form = *setup.form;
        form.click(QStringLiteral("添加通用完税证按钮"));
        QAction* menu_item = form.menu_action(QStringLiteral("常用纳税人"));
        QVERIFY(menu_item && menu_item->isEnabled());
        bool still_open = false;
        bool mode_while_open = true;
        ModalDriver<TaxpayerRegisterWindow> driver([&](TaxpayerRegisterWindow& window) {
            mode_while_open = setup.program.context->state.taxpayer_pick_mode;
            const int row = row_of(window, QStringLiteral("B200"));
            click_row(window, row, true);
            button(window, QStringLiteral("确认修改"))->click();
            still_open = window.isVisible();
            button(window, QStringLiteral("超级按钮2"))->click();
        });
        menu_item->trigger();
        QCOMPARE(driver.acted(), 1);
        QVERIFY(!mode_while_open);
        QVERIFY(still_open);
        QCOMPARE(taxpayer_texts(form), (QStringList{"", "", "", ""}));
        QVERIFY(setup.program.platform.messages.messages.isEmpty());
    }

    void a_register_closed_by_its_close_box_never_writes()
    {
        PickSetup setup;
        QVERIFY(setup.ready);
        Form& form = *setup.form;
        form.click(QStringLiteral("添加通用完税证按钮"));
        {
            // The inner block ends this driver before the second one is set up, so each register
            // is handled by its own callback.
            ModalDriver<TaxpayerRegisterWindow> close_box([&](TaxpayerRegisterWindow& window) {
                // A row is selected before the window closes, which shows that a selection alone
                // is not a pick.
                click_row(window, row_of(window, QStringLiteral("a100")), false);
                window.close();
            });
            form.click(QStringLiteral("查找按钮"));
            QCOMPARE(close_box.acted(), 1);
        }
        QVERIFY(!setup.program.context->state.taxpayer_pick_mode);
        QCOMPARE(taxpayer_texts(form), (QStringList{"", "", "", ""}));

        // Opened next from the main menu, its 确定 and double-click write nothing anywhere.
        bool still_open = false;
        ModalDriver<TaxpayerRegisterWindow> from_menu([&](TaxpayerRegisterWindow& window) {
            click_row(window, row_of(window, QStringLiteral("a100")), true);
            button(window, QStringLiteral("确认修改"))->click();
            still_open = window.isVisible();
            QVERIFY(!window.pick());
            button(window, QStringLiteral("超级按钮2"))->click();
        });
        // The certificate form is still open with its four boxes empty, so a request left over
        // from the first register would show up there.
        setup.program.context->openers.taxpayer_register(form.form.get());
        QCOMPARE(from_menu.acted(), 1);
        QVERIFY(still_open);
        QCOMPARE(taxpayer_texts(form), (QStringList{"", "", "", ""}));
    }

    void frequent_flags_window_opens_from_the_register()
    {
        PickSetup setup;
        QVERIFY(setup.ready);
        bool flags_window_seen = false;
        QStringList codes_after;
        ModalDriver<TaxpayerRegisterWindow> reg([&](TaxpayerRegisterWindow& window) {
            QPushButton* flags = button(window, QStringLiteral("客户保存"));
            QVERIFY(flags->isEnabled());
            // The second driver is created inside the first one's callback, because the flags
            // window opens on top of a register that is still open. The click below returns after
            // that window is closed, so its count can be checked at once.
            ModalDriver<FrequentTaxpayerWindow> frequent([&](FrequentTaxpayerWindow& flags_window) {
                flags_window_seen = flags_window.parentWidget() == &window;
                // The office marks C300 as frequent meanwhile.
                QVERIFY(setup.program.open_database()->execute(
                    QStringLiteral("UPDATE 客户 SET 状态 = '1' WHERE 纳税人代码 = 'C300'")));
                flags_window.reject();
            });
            flags->click();
            QCOMPARE(frequent.acted(), 1);
            // Not reloaded on return: the new flag shows after the next load.
            for (int row = 0; row < window.list()->row_count(); ++row)
                codes_after << window.list()->cell_text(row, 0);
            // 编辑 is the button that shows 常用; it loads the frequent list again. The codes
            // collected before it are the old three, and the count after it is 4 because C300 now
            // belongs to the list. The "|" keeps the two parts apart in one comparison.
            button(window, QStringLiteral("编辑"))->click();
            codes_after << QStringLiteral("|") << QString::number(window.list()->row_count());
            button(window, QStringLiteral("超级按钮2"))->click();
        });
        setup.program.context->openers.taxpayer_register(setup.form->form.get());
        QCOMPARE(reg.acted(), 1);
        QVERIFY(flags_window_seen);
        QCOMPARE(codes_after, (QStringList{"a100", "B200", "Z900", "|", "4"}));
    }

    void look_up_button_without_the_register()
    {
        // A context whose openers were never installed: the look-up and the menu item stay disabled.
        TestProgram program;
        QVERIFY(program.valid());
        // With the program valid and the connection open, the missing openers are what is left to
        // disable the two controls.
        QVERIFY(program.open_shared_connection());
        Form form(program);
        QVERIFY(!form.control<QPushButton>(QStringLiteral("查找按钮"))->isEnabled());
        QVERIFY(!form.menu_action(QStringLiteral("常用纳税人"))->isEnabled());
    }

    void new_taxpayer_found_and_picked_into_a_new_certificate()
    {
        TestProgram program;
        QVERIFY(program.valid());
        // This test installs no openers by hand: after the log-in, the register must be reachable
        // both from the main window's page button and from the form's look-up.
        const auto window = start_logged_in(program);
        QVERIFY(window->is_function_enabled(MainWindow::Function::Taxpayers));

        QStringList found;
        {
            ModalDriver<TaxpayerRegisterWindow> add([&](TaxpayerRegisterWindow& reg) {
                button(reg, QStringLiteral("添加按钮1"))->click();
                reg.findChild<QLineEdit*>(QStringLiteral("纳税人代码框"))->setText(QStringLiteral("91330100MA"));
                reg.findChild<QLineEdit*>(QStringLiteral("纳税人名称框"))->setText(QStringLiteral("新来的车行"));
                reg.findChild<QLineEdit*>(QStringLiteral("地址框"))->setText(QStringLiteral("新路8号"));
                auto* type = reg.findChild<QComboBox*>(QStringLiteral("注册类型框"));
                // The drop-down is empty until it is opened, so findText would return -1 without
                // this pair of calls.
                type->showPopup();
                type->hidePopup();
                type->setCurrentIndex(type->findText(QStringLiteral("私营企业")));
                button(reg, QStringLiteral("保存按钮"))->click();
                reg.findChild<QComboBox*>(QStringLiteral("组合框1"))->setCurrentText(QStringLiteral("纳税人名称"));
                auto* keyword = reg.findChild<QLineEdit*>(QStringLiteral("查找内容框"));
                keyword->setText(QStringLiteral("车行"));
                // Enter selects the first match and copies it into the boxes, so the name box read
                // next shows which taxpayer was found. The keyword 车行 is only a part of the name
                // 新来的车行.
                QTest::keyClick(keyword, Qt::Key_Return);
                found = reg.findChild<QLineEdit*>(QStringLiteral("纳税人名称框"))->text().split(u',');
                button(reg, QStringLiteral("超级按钮2"))->click();
            });
            window->page_button(MainWindow::Function::Taxpayers)->click();
            QCOMPARE(add.acted(), 1);
        }
        QCOMPARE(program.platform.messages.texts(), QStringList{QStringLiteral("添加常用纳税人库成功")});
        QCOMPARE(found, QStringList{QStringLiteral("新来的车行")});
        QCOMPARE(window->status_pane_text(3), QStringLiteral("纳税单位设置！"));

        Form form(program);
        form.click(QStringLiteral("添加通用完税证按钮"));
        ModalDriver<TaxpayerRegisterWindow> pick([&](TaxpayerRegisterWindow& reg) {
            // No switch to the full list is needed: a taxpayer saved in the register is stored as
            // frequent, and the frequent list is the one shown on opening.
            click_row(reg, row_of(reg, QStringLiteral("91330100MA")), false);
            button(reg, QStringLiteral("确认修改"))->click();
        });
        form.click(QStringLiteral("查找按钮"));
        QCOMPARE(pick.acted(), 1);
        QCOMPARE(taxpayer_texts(form), (QStringList{"私营企业", "91330100MA", "新来的车行", "新路8号"}));
    }
};

// Runs the private slots as tests; a slot ending in _data supplies the rows for the slot of the
// same name. The class is declared in a source file, so its moc output has to be included after
// it.
QTEST_MAIN(TaxpayerPickTest)
#include "test_taxpayer_pick.moc"
