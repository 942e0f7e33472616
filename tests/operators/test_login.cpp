// The login dialog: the rules of 确认, the list of names, 取消 and the close box at the first login and
// at a re-login, and the replacement of a stored plain password by its hash.

#include "fixture.h"

#include "operators/login_dialog.h"
#include "store/password.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

// Each test builds its own TestProgram, changes its table or AppState, and only then constructs a
// LoginDialog on program.context, because the dialog takes its name list and login state from
// there. Input goes through the real widgets; the results are read back from the recorded
// messages, the recorded program end, AppState and the stored column. The slots ending in _data
// supply rows to the slot of the same name, matched by column name. The helpers stand outside the
// private slots section, since Qt Test would run a slot there as a test.
class LoginTest : public QObject {
    Q_OBJECT

private:
    // An operator 测试员 with the stored value given; "hash:" followed by a password stores its hash.
    void add_tester(TestProgram& program, const QString& stored)
    {
        // The prefix is five characters long, so mid(5) turns "hash:1234" into "1234" before
        // hashing; a value without the prefix is stored exactly as given, spaces included.
        const QString value = stored.startsWith(QStringLiteral("hash:")) ? password_hash(stored.mid(5)) : stored;
        // A failing QVERIFY returns from this helper only. The calling test runs on, although the
        // failure is already recorded.
        QVERIFY(!value.isNull());
        const auto db = program.open_database();
        QVERIFY(db);
        QVERIFY(db->execute(QStringLiteral("INSERT INTO 操作员 (用户名, 密码) VALUES (?, ?)"),
                            {QStringLiteral("测试员"), value}));
    }
    QString stored_password(TestProgram& program, const QString& name)
    {
        return program.scalar(QStringLiteral("SELECT 密码 FROM 操作员 WHERE 用户名 = ?"), {name});
    }
    QToolButton* button(LoginDialog& dialog, const QString& caption)
    {
        // findChild looks at object names, so the caption passed here has to be the button's
        // objectName as well.
        return dialog.findChild<QToolButton*>(caption);
    }

private slots:
    void confirm_rules_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");  // empty: the login succeeds

        const QString empty = QStringLiteral("对不起，密码不能为空！");
        const QString wrong = QStringLiteral("对不起，口令错误，请重新输入！");
        const QString tester = QStringLiteral("测试员");
        QTest::newRow("empty password") << "hash:1234" << tester << "" << empty;
        // An empty name gives the same message as an empty password, so the text alone does not
        // tell which box was empty.
        QTest::newRow("empty name") << "hash:1234" << "" << "1234" << empty;
        QTest::newRow("hash, right password") << "hash:1234" << tester << "1234" << "";
        QTest::newRow("hash, wrong password") << "hash:1234" << tester << "4321" << wrong;
        QTest::newRow("hash, password with spaces") << "hash:1234" << tester << " 12 34 " << "";
        // For this row to pass, password_hash has to drop the spaces itself: "12 34" is hashed
        // directly by add_tester, and a finished hash cannot be compared with its spaces removed.
        QTest::newRow("hash of a spaced password, typed without") << "hash:12 34" << tester << "1234" << "";
        QTest::newRow("unknown name") << "hash:1234" << "无此人" << "1234" << wrong;
        // Spaces are ignored in passwords but count in names, so "测试员 " is an unknown operator.
        QTest::newRow("name differs by a trailing space") << "hash:1234" << "测试员 " << "1234" << wrong;
        QTest::newRow("plain, same text") << "12 34" << tester << "12 34" << "";
        QTest::newRow("plain with a space, typed without") << "12 34" << tester << "1234" << "";
        QTest::newRow("plain, extra spaces") << "12 34" << tester << "1 2 3 4" << "";
        QTest::newRow("plain, leading and trailing spaces") << "12 34" << tester << "  1234  " << "";
        QTest::newRow("plain, wrong password") << "12 34" << tester << "12 35" << wrong;
        QTest::newRow("plain, case differs") << "abc" << tester << "ABC" << wrong;
        // The empty check looks at the text as typed. Three spaces pass it, are then reduced to
        // nothing and fail against the hash of "1234".
        QTest::newRow("spaces only, stored non-empty") << "hash:1234" << tester << "   " << wrong;
        // Both sides reduce to the empty string here, two stored spaces against three typed, so
        // the comparison succeeds.
        QTest::newRow("spaces only, stored plain spaces") << "  " << tester << "   " << "";
        QTest::newRow("spaces only, stored plain empty") << "" << tester << " " << "";
    }

    void confirm_rules()
    {
        QFETCH(QString, stored);
        QFETCH(QString, name);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        TestProgram program;
        QVERIFY(program.valid());
        add_tester(program, stored);
        // The old operator and relogin_mode are set to values that a successful login must change
        // and a refused one must keep, so both outcomes can be seen.
        program.context->state.current_operator = QStringLiteral("前任");
        program.context->state.relogin_mode = true;

        LoginDialog dialog(*program.context);
        dialog.show();
        // setEditText is used instead of choosing an index so that names missing from the list,
        // such as 无此人, can be entered.
        dialog.name_box()->setEditText(name);
        dialog.password_box()->setText(typed);
        button(dialog, QStringLiteral("确认"))->click();

        FakeMessageBox& messages = program.platform.messages;
        if (message.isEmpty()) {
            QVERIFY(messages.messages.isEmpty());
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            QVERIFY(!dialog.isVisible());
            QCOMPARE(program.context->state.current_operator, name);
            QVERIFY(!program.context->state.relogin_mode);
            // No password stays in the clear once its operator has logged in.
            const QString now = stored_password(program, name);
            QVERIFY(is_password_hash(now));
            // For the row "plain, extra spaces" the column held "12 34" and "1 2 3 4" was typed;
            // the new hash must accept the typed form too.
            QVERIFY(password_matches(typed, now));
        } else {
            // Comparing the whole list also proves that exactly one message appeared.
            QCOMPARE(messages.texts(), QStringList{message});
            QCOMPARE(messages.last().icon, MessageIcon::Information);
            QCOMPARE(messages.last().title, QStringLiteral("提示信息"));
            QCOMPARE(messages.last().buttons, MessageButtons::Ok);
            QVERIFY(dialog.isVisible());
            QCOMPARE(program.context->state.current_operator, QStringLiteral("前任"));
            QVERIFY(program.context->state.relogin_mode);
            QCOMPARE(dialog.focusWidget(), dialog.password_box());
            // A wrong password is cleared; an empty field leaves the boxes as they were.
            QCOMPARE(dialog.password_box()->text(), message == QStringLiteral("对不起，口令错误，请重新输入！") ? QString() : typed);
            // A refused login must not convert a plain value: "12 34" is still "12 34" after "12
            // 35" was tried. Rows with a hash are left out because "hash:1234" is only the
            // notation of the table, not the stored text.
            if (!stored.startsWith(QStringLiteral("hash:")))
                QCOMPARE(stored_password(program, QStringLiteral("测试员")), stored);
        }
    }

    void names_listed_in_table_order_with_the_first_selected()
    {
        TestProgram program;
        QVERIFY(program.valid());
        {
            // The inner block ends the life of this handle before the dialog reads the table.
            const auto db = program.open_database();
            QVERIFY(db);
            // The order is deliberately unsorted: sorting by character code would put abc first,
            // so a sorted list would fail the comparison below.
            for (const QString name : {QStringLiteral("乙"), QStringLiteral("甲"), QStringLiteral("abc")})
                QVERIFY(db->execute(QStringLiteral("INSERT INTO 操作员 (用户名, 密码) VALUES (?, '1')"), {name}));
        }
        LoginDialog dialog(*program.context);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("用户登录"));
        QStringList names;
        for (int i = 0; i < dialog.name_box()->count(); ++i)
            names << dialog.name_box()->itemText(i);
        QCOMPARE(names, (QStringList{QStringLiteral("系统管理员"), QStringLiteral("乙"), QStringLiteral("甲"),
                                     QStringLiteral("abc")}));
        QCOMPARE(dialog.name_box()->currentIndex(), 0);
        QCOMPARE(dialog.name_box()->currentText(), QStringLiteral("系统管理员"));
        QCOMPARE(dialog.password_box()->echoMode(), QLineEdit::Password);
        QCOMPARE(dialog.focusWidget(), dialog.password_box());
        QCOMPARE(dialog.name_box()->objectName(), QStringLiteral("组合框1"));
        QCOMPARE(dialog.password_box()->accessibleName(), QStringLiteral("编辑框1"));
    }

    void choosing_a_name_moves_to_the_password_box()
    {
        TestProgram program;
        QVERIFY(program.valid());
        LoginDialog dialog(*program.context);
        dialog.show();
        // The dialog starts with the focus in the password box, so the focus is moved away first;
        // otherwise the final check would pass without any reaction to the signal.
        dialog.name_box()->setFocus();
        // QComboBox emits activated only for a choice made by the user, not for setCurrentIndex,
        // so the test emits it directly.
        emit dialog.name_box()->activated(0);
        QCOMPARE(dialog.focusWidget(), dialog.password_box());
    }

    void enter_in_the_password_box_confirms_once()
    {
        TestProgram program;
        QVERIFY(program.valid());
        LoginDialog dialog(*program.context);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.password_box()->setText(QStringLiteral("wrong"));
        QTest::keyClick(dialog.password_box(), Qt::Key_Return);
        // If Return reached both the box's own handling and a default button, the list would hold
        // this text twice.
        QCOMPARE(program.platform.messages.texts(), QStringList{QStringLiteral("对不起，口令错误，请重新输入！")});

        dialog.password_box()->setText(QString::fromLatin1(TestProgram::operator_password));
        QTest::keyClick(dialog.password_box(), Qt::Key_Return);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // No name was chosen in this test; the login applies to the first entry, which is selected
        // from the start.
        QCOMPARE(program.context->state.current_operator, QStringLiteral("系统管理员"));
    }

    void cancel_and_close_box_data()
    {
        QTest::addColumn<bool>("relogin");
        QTest::addColumn<bool>("close_box");
        QTest::addColumn<bool>("program_ends");
        QTest::newRow("取消 at the first login") << false << false << true;
        // This is the only one of the four cases in which the program goes on: the operator
        // already logged in keeps working.
        QTest::newRow("取消 at a re-login") << true << false << false;
        QTest::newRow("close box at the first login") << false << true << true;
        // The close box ends the program even at a re-login, which is where it differs from 取消.
        QTest::newRow("close box at a re-login") << true << true << true;
    }

    void cancel_and_close_box()
    {
        QFETCH(bool, relogin);
        QFETCH(bool, close_box);
        QFETCH(bool, program_ends);
        TestProgram program;
        QVERIFY(program.valid());
        AppState& state = program.context->state;
        state.relogin_mode = relogin;
        state.current_operator = relogin ? QStringLiteral("系统管理员") : QString();

        LoginDialog dialog(*program.context);
        dialog.show();
        // A wrong password first: it must not change who is logged in.
        type_wrong_password(dialog);
        if (close_box)
            dialog.close();
        else
            button(dialog, QStringLiteral("取消"))->click();

        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        // The count is compared, not just a flag, so ending the program twice for one click would
        // fail.
        QCOMPARE(program.platform.exit.end_calls, program_ends ? 1 : 0);
        QCOMPARE(program.platform.exit.cleanup_done(), program_ends);
        // Giving up a re-login restores normal running: the earlier operator stays and the mode is
        // switched off, even after the wrong password above.
        if (!program_ends) {
            QCOMPARE(state.current_operator, QStringLiteral("系统管理员"));
            QVERIFY(!state.relogin_mode);
        }
    }

    void escape_does_what_cancel_does()
    {
        TestProgram program;
        QVERIFY(program.valid());
        program.context->state.relogin_mode = true;
        LoginDialog dialog(*program.context);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // QDialog sends both Escape and the close event to reject() by default. The dialog has to
        // keep them apart, because at a re-login only the close box may end the program.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(program.platform.exit.end_calls, 0);
        QVERIFY(!program.context->state.relogin_mode);
    }

    void failing_database_leaves_no_way_in()
    {
        TestProgram program;
        QVERIFY(program.valid());
        // The password is spoiled after valid() has passed and before the dialog exists, so the
        // dialog's own reading of the names already fails.
        program.context->database_password = "not the key";
        LoginDialog dialog(*program.context);
        dialog.show();
        QCOMPARE(dialog.name_box()->count(), 0);
        type_login_as_admin(dialog);
        // A database that cannot be read is answered like a wrong password, although the name and
        // password typed are the right ones.
        QCOMPARE(program.platform.messages.texts(), QStringList{QStringLiteral("对不起，口令错误，请重新输入！")});
        QVERIFY(dialog.isVisible());
        QVERIFY(program.context->state.current_operator.isEmpty());
    }

private:
    void type_wrong_password(LoginDialog& dialog)
    {
        // The text is not empty, so it passes the empty check and reaches the comparison; the name
        // stays as selected.
        dialog.password_box()->setText(QStringLiteral("wrong"));
        button(dialog, QStringLiteral("确认"))->click();
    }
    void type_login_as_admin(LoginDialog& dialog)
    {
        // The name is typed because the list can be empty, as it is when the database fails.
        dialog.name_box()->setEditText(QStringLiteral("系统管理员"));
        dialog.password_box()->setText(QString::fromLatin1(TestProgram::operator_password));
        button(dialog, QStringLiteral("确认"))->click();
    }
};

QTEST_MAIN(LoginTest)
#include "test_login.moc"
