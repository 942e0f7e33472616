// Password change: the order of the checks, the old password by the login's rule (a legacy plain one
// too), the new password stored as a hash, failures that leave the table unchanged.

#include "fixture.h"
#include "login_helpers.h"

#include "store/password.h"
#include "operators/password_change_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// The tests log an operator in by setting current_operator directly, open a PasswordChangeDialog,
// fill its three boxes and click 修改 or 退出. What follows is judged by the recorded messages, the
// state of the dialog and the password column read again from the database. The operator has to be
// set before the dialog is constructed, and a value to compare with has to be read before the
// click. Apart from the test of a deleted operator, the changes concern 系统管理员, the one row that
// stored() reads.
class PasswordChangeTest : public QObject {
    Q_OBJECT

private:
    QString stored(TestProgram& program)
    {
        // The name is fixed, so this does not follow current_operator; a test with another
        // operator needs its own query.
        return program.scalar(QStringLiteral("SELECT 密码 FROM 操作员 WHERE 用户名 = ?"), {QStringLiteral("系统管理员")});
    }
    void run_sql(TestProgram& program, const QString& sql, const QVariantList& parameters = {})
    {
        const auto db = program.open_database();
        // The check leaves only this helper when it fails; the test continues with the failure
        // recorded.
        QVERIFY(db);
        QVERIFY(db->execute(sql, parameters));
    }
    void fill(PasswordChangeDialog& dialog, const QString& old_password, const QString& new_password,
              const QString& confirmation)
    {
        dialog.old_password_box()->setText(old_password);
        dialog.new_password_box()->setText(new_password);
        dialog.confirmation_box()->setText(confirmation);
    }
    void click(PasswordChangeDialog& dialog, const QString& caption)
    {
        QPushButton* button = dialog.findChild<QPushButton*>(caption);
        // The button is found by its objectName. If none has that name, the check fails here
        // instead of a null pointer being used in the next line.
        QVERIFY(button);
        button->click();
    }

private slots:
    void opens_on_the_operator_logged_in()
    {
        TestProgram program;
        QVERIFY(program.valid());
        program.context->state.current_operator = QStringLiteral("系统管理员");
        PasswordChangeDialog dialog(*program.context);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("修改密码"));
        QCOMPARE(dialog.operator_label()->text(), QStringLiteral("系统管理员"));
        // All three boxes must hide their text, the old password's included.
        for (QLineEdit* box : {dialog.old_password_box(), dialog.new_password_box(), dialog.confirmation_box()})
            QCOMPARE(box->echoMode(), QLineEdit::Password);
    }

    void refused_changes_data()
    {
        QTest::addColumn<QString>("old_password");
        QTest::addColumn<QString>("new_password");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("title");
        // True only where the old password itself was judged wrong; the other refusals leave it in
        // its box.
        QTest::addColumn<bool>("old_cleared");

        const QString empty = QStringLiteral("对不起，密码不能为空！");
        const QString wrong = QStringLiteral("原始密码不正确,不能修改!");
        const QString differ = QStringLiteral("两次输入新密码不一致,请重新输入!");
        const QString hint = QStringLiteral("提示信息");
        QTest::newRow("old empty") << "" << "new1" << "new1" << empty << hint << false;
        QTest::newRow("new empty") << "123456" << "" << "new1" << empty << hint << false;
        // One empty box out of three is enough for the refusal, whichever it is; the three rows
        // each leave out a different one.
        QTest::newRow("confirmation empty") << "123456" << "new1" << "" << empty << hint << false;
        // The empty check comes before the old password's.
        QTest::newRow("wrong old and empty new") << "000000" << "" << "" << empty << hint << false;
        QTest::newRow("wrong old") << "654321" << "new1" << "new1" << wrong << hint << true;
        // Both faults are present, and the message has to be the one about the old password: it is
        // checked before the new one is compared with its confirmation.
        QTest::newRow("wrong old before a mismatch") << "654321" << "new1" << "new2" << wrong << hint << true;
        // This message has an empty title, unlike the other refusals, and the old password stays
        // in its box.
        QTest::newRow("new and confirmation differ") << "123456" << "new1" << "new2" << differ << "" << false;
        // The new password and its confirmation are compared as typed. "new 1" and "new1" would be
        // the same password at a login, yet the change is refused.
        QTest::newRow("differ only by a space") << "123456" << "new 1" << "new1" << differ << "" << false;
    }

    void refused_changes()
    {
        QFETCH(QString, old_password);
        QFETCH(QString, new_password);
        QFETCH(QString, confirmation);
        QFETCH(QString, message);
        QFETCH(QString, title);
        QFETCH(bool, old_cleared);
        TestProgram program;
        QVERIFY(program.valid());
        program.context->state.current_operator = QStringLiteral("系统管理员");
        // Read before the click, so that the later comparison shows whether the column was touched
        // at all.
        const QString before = stored(program);
        PasswordChangeDialog dialog(*program.context);
        dialog.show();
        fill(dialog, old_password, new_password, confirmation);
        click(dialog, QStringLiteral("修改"));

        FakeMessageBox& messages = program.platform.messages;
        QCOMPARE(messages.texts(), QStringList{message});
        QCOMPARE(messages.last().title, title);
        QCOMPARE(messages.last().icon, MessageIcon::None);
        QCOMPARE(stored(program), before);
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.old_password_box()->text(), old_cleared ? QString() : old_password);
        // The focus goes back to the old password after an empty box or a wrong old password. For
        // a mismatch the test makes no statement about the focus.
        if (message != QStringLiteral("两次输入新密码不一致,请重新输入!"))
            QCOMPARE(dialog.focusWidget(), dialog.old_password_box());
    }

    void change_stores_the_hash_data()
    {
        QTest::addColumn<QString>("stored_before");  // "hash:" + password, or a plain password
        QTest::addColumn<QString>("old_password");
        QTest::addColumn<QString>("new_password");
        QTest::newRow("hashed old password") << "hash:123456" << "123456" << "abc";
        QTest::newRow("hashed old password typed with spaces") << "hash:123456" << " 123 456" << "abc";
        // The stored text is plain and has a space that is not typed: "12 34" against "1234" must
        // pass as it does at the login.
        QTest::newRow("legacy plain old password") << "12 34" << "1234" << "abc";
        QTest::newRow("new password with spaces") << "hash:123456" << "123456" << " a b c ";
    }

    void change_stores_the_hash()
    {
        QFETCH(QString, stored_before);
        QFETCH(QString, old_password);
        QFETCH(QString, new_password);
        TestProgram program;
        QVERIFY(program.valid());
        const QString value = stored_before.startsWith(QStringLiteral("hash:")) ? password_hash(stored_before.mid(5))
                                                                               : stored_before;
        // The operator's row already exists in a new TestProgram, so its password is replaced
        // instead of a second row being added.
        run_sql(program, QStringLiteral("UPDATE 操作员 SET 密码 = ? WHERE 用户名 = '系统管理员'"), {value});
        program.context->state.current_operator = QStringLiteral("系统管理员");
        PasswordChangeDialog dialog(*program.context);
        dialog.show();
        // The same text goes into both new boxes, so only the old password decides whether the
        // change is made.
        fill(dialog, old_password, new_password, new_password);
        click(dialog, QStringLiteral("修改"));

        QCOMPARE(program.platform.messages.texts(), QStringList{QStringLiteral("密码修改成功,请牢记你的新密码!")});
        QVERIFY(program.platform.messages.last().title.isEmpty());
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        const QString now = stored(program);
        QVERIFY(is_password_hash(now));
        QVERIFY(password_matches(new_password, now));
        // For " a b c " the normalised form is "abc"; the one stored hash has to accept both
        // spellings.
        QVERIFY(password_matches(normalised_password(new_password), now));
        // This needs rows whose old and new passwords still differ once their spaces are removed,
        // such as "123456" and "abc".
        QVERIFY(!password_matches(old_password, now));
    }

    void deleted_operator_cannot_change()
    {
        TestProgram program;
        QVERIFY(program.valid());
        run_sql(program, QStringLiteral("INSERT INTO 操作员 (用户名, 密码) VALUES ('张三', ?)"), {password_hash("1")});
        program.context->state.current_operator = QStringLiteral("张三");
        PasswordChangeDialog dialog(*program.context);
        dialog.show();
        // The row is removed while the dialog is open, so the old password must be checked against
        // the table at the click, not against a value kept from the opening.
        run_sql(program, QStringLiteral("DELETE FROM 操作员 WHERE 用户名 = '张三'"));
        fill(dialog, QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("2"));
        click(dialog, QStringLiteral("修改"));
        // A missing row is reported as a wrong old password, though "1" was right until the
        // deletion.
        QCOMPARE(program.platform.messages.texts(), QStringList{QStringLiteral("原始密码不正确,不能修改!")});
        QVERIFY(dialog.isVisible());
        // The refused change must not bring the operator back as a new row.
        QCOMPARE(program.scalar(QStringLiteral("SELECT COUNT(*) FROM 操作员 WHERE 用户名 = '张三'")), QStringLiteral("0"));
    }

    void failed_update_is_reported()
    {
        TestProgram program;
        QVERIFY(program.valid());
        // The trigger aborts every UPDATE of the table but leaves reading alone. The old password
        // is therefore still accepted, and the failure comes only at the writing step. Any
        // preparation that updates this table would have to be done before it.
        run_sql(program, QStringLiteral(
            "CREATE TRIGGER refuse_update BEFORE UPDATE ON 操作员 BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        program.context->state.current_operator = QStringLiteral("系统管理员");
        const QString before = stored(program);
        PasswordChangeDialog dialog(*program.context);
        dialog.show();
        fill(dialog, QStringLiteral("123456"), QStringLiteral("abc"), QStringLiteral("abc"));
        click(dialog, QStringLiteral("修改"));
        QCOMPARE(program.platform.messages.texts(), QStringList{QStringLiteral("密码修改失败,请重试!")});
        // The dialog stays open after the failure, so the operator can try again.
        QVERIFY(dialog.isVisible());
        QCOMPARE(stored(program), before);
    }

    void leave_changes_nothing()
    {
        TestProgram program;
        QVERIFY(program.valid());
        program.context->state.current_operator = QStringLiteral("系统管理员");
        const QString before = stored(program);
        PasswordChangeDialog dialog(*program.context);
        dialog.show();
        // These entries would make a valid change, so it is only the choice of 退出 that keeps the
        // table as it was.
        fill(dialog, QStringLiteral("123456"), QStringLiteral("abc"), QStringLiteral("abc"));
        click(dialog, QStringLiteral("退出"));
        QVERIFY(!dialog.isVisible());
        QVERIFY(program.platform.messages.messages.isEmpty());
        QCOMPARE(stored(program), before);
    }

    void boxes_take_at_most_20_gbk_bytes_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        const QString ten = QStringLiteral("一二三四五六七八九十");
        // These are the object names of the boxes, with the inner spaces of "新 密 码：" and the
        // full-width colon; findChild needs them exactly.
        for (const char* box : {"原始密码：", "新 密 码：", "确认密码："}) {
            const QString name = QString::fromUtf8(box);
            // A Chinese character takes two bytes in GBK, so ten of them fill the 20 bytes
            // exactly.
            QTest::addRow("%s 10 Chinese characters fit", box) << name << ten << ten;
            // The eleventh character would make 22 bytes; it is refused and the ten before it
            // stay.
            QTest::addRow("%s the 11th is refused", box) << name << ten + QStringLiteral("多") << ten;
            // An ASCII digit takes one byte, so the same limit lets 20 digits in and refuses the
            // 21st.
            QTest::addRow("%s the 21st byte is refused", box) << name << QString(21, u'7') << QString(20, u'7');
        }
    }

    void boxes_take_at_most_20_gbk_bytes()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        TestProgram program;
        QVERIFY(program.valid());
        PasswordChangeDialog dialog(*program.context);
        dialog.show();
        QLineEdit* edit = dialog.findChild<QLineEdit*>(box);
        QVERIFY(edit);
        type_text(edit, typed);
        QCOMPARE(edit->text(), kept);
    }
};

// QTEST_MAIN defines main(), so each of these test files has to be built as a program of its own.
// The .moc include below is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(PasswordChangeTest)
#include "test_password_change.moc"
