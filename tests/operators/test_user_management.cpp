// Operator management: adding with its checks (duplicates anywhere in the list, exact names, passwords
// stored as hashes), deleting (系统管理员 protected, the logged-in operator allowed) and the 20-byte limit
// of the boxes counted in GBK bytes.

#include "fixture.h"
#include "login_helpers.h"

#include "widgets/gbk_length_validator.h"
#include "store/password.h"
#include "operators/user_management_dialog.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

// Each test puts its rows into the operator table first and then opens a UserManagementDialog,
// which shows them in its list. An addition runs 添加, the three boxes, 保存; a deletion runs
// selection, a prepared answer, 删除. The outcome is checked on both sides, in the list widget and
// in the table, because the two could drift apart. The last tests leave the table alone and deal
// with the length limit, first in the boxes of the dialog and then in GbkLengthValidator by
// itself.
class UserManagementTest : public QObject {
    Q_OBJECT

private:
    void add_rows(TestProgram& program, const QStringList& names)
    {
        const auto db = program.open_database();
        QVERIFY(db);
        // The password is the same plain '1' for every row, as these tests only need the names to
        // exist.
        for (const QString& name : names)
            QVERIFY(db->execute(QStringLiteral("INSERT INTO 操作员 (用户名, 密码) VALUES (?, '1')"), {name}));
    }
    QStringList listed(const UserManagementDialog& dialog)
    {
        // This reads the widget and not the table, so it shows whether the dialog refreshed its
        // list.
        QStringList names;
        for (int i = 0; i < dialog.operator_list()->count(); ++i)
            names << dialog.operator_list()->item(i)->text();
        return names;
    }
    QString count_of(TestProgram& program, const QString& name)
    {
        // The count comes back as text, which is why the tests compare it with "0" and "1" as
        // strings.
        return program.scalar(QStringLiteral("SELECT COUNT(*) FROM 操作员 WHERE 用户名 = ?"), {name});
    }
    void click(UserManagementDialog& dialog, const QString& caption)
    {
        QPushButton* button = dialog.findChild<QPushButton*>(caption);
        QVERIFY(button);
        button->click();
    }
    void fill(UserManagementDialog& dialog, const QString& name, const QString& password, const QString& confirmation)
    {
        // 添加 comes first because it enables the boxes and empties them; clicked after the texts
        // were set, it would wipe them out.
        click(dialog, QStringLiteral("添加"));
        dialog.name_box()->setText(name);
        dialog.password_box()->setText(password);
        dialog.confirmation_box()->setText(confirmation);
    }

private slots:
    void opens_with_the_list_and_the_boxes_disabled()
    {
        TestProgram program;
        QVERIFY(program.valid());
        // The rows have to be there before the dialog is constructed, since the list is checked
        // without any further action.
        add_rows(program, {QStringLiteral("张三"), QStringLiteral("李四")});
        UserManagementDialog dialog(*program.context);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("用户管理"));
        // The names appear in the order of insertion, after the operator that the fixture already
        // contains.
        QCOMPARE(listed(dialog), (QStringList{QStringLiteral("系统管理员"), QStringLiteral("张三"), QStringLiteral("李四")}));
        for (QLineEdit* box : {dialog.name_box(), dialog.password_box(), dialog.confirmation_box()}) {
            QVERIFY(!box->isEnabled());
            QVERIFY(box->text().isEmpty());
        }
        QVERIFY(!dialog.save_button()->isEnabled());
        QCOMPARE(dialog.password_box()->echoMode(), QLineEdit::Password);
        QCOMPARE(dialog.confirmation_box()->echoMode(), QLineEdit::Password);
        QCOMPARE(dialog.name_box()->echoMode(), QLineEdit::Normal);

        dialog.show();
        // setText works on a disabled box, so an old text can be planted here to prove that 添加
        // clears the boxes and does not just enable them.
        dialog.name_box()->setText(QStringLiteral("旧"));
        click(dialog, QStringLiteral("添加"));
        for (QLineEdit* box : {dialog.name_box(), dialog.password_box(), dialog.confirmation_box()}) {
            QVERIFY(box->isEnabled());
            QVERIFY(box->text().isEmpty());
        }
        QVERIFY(dialog.save_button()->isEnabled());
        // A disabled widget cannot take the focus, so the name box has to be enabled before the
        // focus is given to it.
        QCOMPARE(dialog.focusWidget(), dialog.name_box());
    }

    void refused_additions_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("boxes_cleared");  // password and confirmation emptied

        const QString incomplete = QStringLiteral("请正确填写内容！");
        const QString taken = QStringLiteral("该用户名已经存在");
        QTest::newRow("empty name") << "" << "12" << "12" << incomplete << false;
        // Password and confirmation are both empty and therefore equal, so only a check for
        // emptiness can refuse this row.
        QTest::newRow("empty password") << "王五" << "" << "" << incomplete << false;
        QTest::newRow("confirmation differs") << "王五" << "12" << "13" << incomplete << false;
        // The two are compared as typed: "1 2" and "12" differ here, although a login would treat
        // them as the same password.
        QTest::newRow("confirmation differs by a space") << "王五" << "1 2" << "12" << incomplete << false;
        // The three names taken are the first, the third and the last of the list 系统管理员, 张三, 李四,
        // Zhao. A search that looked at one end only, or stopped early, would let one of them
        // through.
        QTest::newRow("first operator of the list") << "系统管理员" << "12" << "12" << taken << true;
        QTest::newRow("an operator further down") << "李四" << "12" << "12" << taken << true;
        QTest::newRow("the last operator") << "Zhao" << "12" << "12" << taken << true;
    }

    void refused_additions()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, confirmation);
        QFETCH(QString, message);
        QFETCH(bool, boxes_cleared);
        TestProgram program;
        QVERIFY(program.valid());
        add_rows(program, {QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("Zhao")});
        // Counting all rows catches any insertion, even one under a name other than the one typed.
        const QString rows_before = program.scalar(QStringLiteral("SELECT COUNT(*) FROM 操作员"));
        UserManagementDialog dialog(*program.context);
        dialog.show();
        fill(dialog, name, password, confirmation);
        click(dialog, QStringLiteral("保存"));

        FakeMessageBox& messages = program.platform.messages;
        QCOMPARE(messages.texts(), QStringList{message});
        QCOMPARE(messages.last().title, QStringLiteral("提示信息"));
        // The icon depends on the reason: a name already taken is a warning, incomplete entries
        // are only information.
        QCOMPARE(messages.last().icon, message == QStringLiteral("该用户名已经存在") ? MessageIcon::Warning
                                                                                     : MessageIcon::Information);
        QCOMPARE(program.scalar(QStringLiteral("SELECT COUNT(*) FROM 操作员")), rows_before);
        // The name stays after every refusal, so it can be corrected instead of typed again.
        QCOMPARE(dialog.name_box()->text(), name);
        // Only a name already taken empties the two password boxes; after incomplete entries they
        // keep what was typed.
        QCOMPARE(dialog.password_box()->text(), boxes_cleared ? QString() : password);
        QCOMPARE(dialog.confirmation_box()->text(), boxes_cleared ? QString() : confirmation);
        // The dialog is still in the middle of an addition, so saving again must be possible
        // without another 添加.
        QVERIFY(dialog.save_button()->isEnabled());
    }

    void addition_stores_the_hash_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::newRow("new name") << "王五" << "abc123";
        // 张三 exists already, but names are compared exactly, so the same name with a space after
        // it is a different operator.
        QTest::newRow("existing name with a trailing space") << "张三 " << "abc123";
        // Zhao exists already and zhao is accepted beside it, so the check for duplicates
        // distinguishes case.
        QTest::newRow("existing name in another case") << "zhao" << "abc123";
        QTest::newRow("password with spaces") << "王五" << " ab c 123 ";
    }

    void addition_stores_the_hash()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        TestProgram program;
        QVERIFY(program.valid());
        add_rows(program, {QStringLiteral("张三"), QStringLiteral("Zhao")});
        UserManagementDialog dialog(*program.context);
        dialog.show();
        fill(dialog, name, password, password);
        click(dialog, QStringLiteral("保存"));

        FakeMessageBox& messages = program.platform.messages;
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("添加成功")});
        QCOMPARE(messages.last().title, QStringLiteral("成功"));
        QCOMPARE(messages.last().icon, MessageIcon::Information);
        // The query uses the exact name: for "zhao" it must find the new row alone and not count
        // Zhao as well.
        QCOMPARE(count_of(program, name), QStringLiteral("1"));
        const QString stored = program.scalar(QStringLiteral("SELECT 密码 FROM 操作员 WHERE 用户名 = ?"), {name});
        QVERIFY(is_password_hash(stored));
        // The hash is of the password without its spaces: it logs in with or without them.
        QVERIFY(password_matches(normalised_password(password), stored));
        QVERIFY(password_matches(password, stored));
        // The counter-check: without it, a comparison that accepted everything would pass the two
        // lines above.
        QVERIFY(!password_matches(password + QStringLiteral("x"), stored));

        QVERIFY(listed(dialog).contains(name));
        // After a successful addition the dialog is back in its opening state, and the next one
        // has to start with 添加 again.
        for (QLineEdit* box : {dialog.name_box(), dialog.password_box(), dialog.confirmation_box()}) {
            QVERIFY(!box->isEnabled());
            QVERIFY(box->text().isEmpty());
        }
        QVERIFY(!dialog.save_button()->isEnabled());
    }

    void failed_insert_is_reported()
    {
        TestProgram program;
        QVERIFY(program.valid());
        {
            const auto db = program.open_database();
            QVERIFY(db);
            // The trigger makes every INSERT into the table fail while reading still works, so the
            // dialog opens normally and the name passes the check for duplicates. Rows that a test
            // needs would have to be added before it.
            QVERIFY(db->execute(QStringLiteral(
                "CREATE TRIGGER refuse_insert BEFORE INSERT ON 操作员 BEGIN SELECT RAISE(ABORT, 'refused'); END")));
        }
        UserManagementDialog dialog(*program.context);
        dialog.show();
        fill(dialog, QStringLiteral("王五"), QStringLiteral("1"), QStringLiteral("1"));
        click(dialog, QStringLiteral("保存"));
        QCOMPARE(program.platform.messages.texts(), QStringList{QStringLiteral("添加失败")});
        QCOMPARE(program.platform.messages.last().title, QStringLiteral("失败"));
        QCOMPARE(count_of(program, QStringLiteral("王五")), QStringLiteral("0"));
        // Saving stays possible after the failure, unlike after a success, where the button is
        // disabled.
        QVERIFY(dialog.save_button()->isEnabled());
    }

    void deletion_data()
    {
        QTest::addColumn<QString>("selected");  // empty: nothing selected
        // The answer travels as an int, which needs no metatype of its own, and is cast back to
        // MessageAnswer before use.
        QTest::addColumn<int>("answer");        // MessageAnswer to the question
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("deleted");

        // The leading space belongs to the text. The test also uses it to tell the question from
        // the plain messages.
        const QString question = QStringLiteral(" 确认要删除该用户吗？");
        QTest::newRow("nothing selected") << "" << int(MessageAnswer::Ok)
                                          << QStringList{QStringLiteral("请选择要删除的用户！")} << false;
        // The prepared answer is Ok, so the refusal cannot come from a cancelled question; no
        // question is asked at all.
        QTest::newRow("系统管理员") << "系统管理员" << int(MessageAnswer::Ok)
                                    << QStringList{QStringLiteral("系统管理员不能被删除!")} << false;
        QTest::newRow("cancelled") << "张三" << int(MessageAnswer::Cancel) << QStringList{question} << false;
        QTest::newRow("confirmed") << "张三" << int(MessageAnswer::Ok) << QStringList{question} << true;
        QTest::newRow("the operator logged in") << "李四" << int(MessageAnswer::Ok) << QStringList{question} << true;
    }

    void deletion()
    {
        QFETCH(QString, selected);
        QFETCH(int, answer);
        QFETCH(QStringList, messages);
        QFETCH(bool, deleted);
        TestProgram program;
        QVERIFY(program.valid());
        add_rows(program, {QStringLiteral("张三"), QStringLiteral("李四")});
        program.context->state.current_operator = QStringLiteral("李四");
        UserManagementDialog dialog(*program.context);
        dialog.show();
        // With no name in the row nothing is made current, which relies on the dialog opening
        // without a selected operator.
        if (!selected.isEmpty()) {
            const auto items = dialog.operator_list()->findItems(selected, Qt::MatchExactly);
            // The name must be found exactly once before first() is taken from the result.
            QCOMPARE(items.size(), 1);
            dialog.operator_list()->setCurrentItem(items.first());
        }
        // The answer is set before the click because the dialog asks its question while click() is
        // still running.
        program.platform.messages.answer_next(MessageAnswer(answer));
        click(dialog, QStringLiteral("删除"));

        FakeMessageBox& box = program.platform.messages;
        QCOMPARE(box.texts(), messages);
        // The refusal for 系统管理员 has neither title nor icon; the other messages of this test have
        // both.
        if (selected == QStringLiteral("系统管理员")) {
            QCOMPARE(box.last().icon, MessageIcon::None);
            QVERIFY(box.last().title.isEmpty());
        } else {
            QCOMPARE(box.last().title, QStringLiteral("提示信息"));
            QCOMPARE(box.last().icon, MessageIcon::Information);
        }
        // Only the question offers a choice, so only there are two buttons expected.
        if (messages.first().startsWith(u' '))
            QCOMPARE(box.last().buttons, MessageButtons::OkCancel);
        if (!selected.isEmpty()) {
            // The table and the list are checked separately: a deletion must reach both, and a
            // cancelled one neither.
            QCOMPARE(count_of(program, selected), deleted ? QStringLiteral("0") : QStringLiteral("1"));
            QCOMPARE(listed(dialog).contains(selected), !deleted);
        }
        // There are three rows at the start, the fixture's operator and the two added, so one
        // deletion leaves two. This also catches a deletion that removed more than the selected
        // name.
        QCOMPARE(program.scalar(QStringLiteral("SELECT COUNT(*) FROM 操作员")), deleted ? QStringLiteral("2")
                                                                                         : QStringLiteral("3"));
        // Deleting the operator logged in does not log him out.
        QCOMPARE(program.context->state.current_operator, QStringLiteral("李四"));
    }

    void boxes_take_at_most_20_gbk_bytes_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        const QString ten = QStringLiteral("一二三四五六七八九十");
        for (const char* box : {"编辑框1", "编辑框2", "编辑框3"}) {
            const QString name = QString::fromUtf8(box);
            QTest::addRow("%s: 10 Chinese characters fit", box) << name << ten << ten;
            QTest::addRow("%s: the 11th is refused", box) << name << ten + QStringLiteral("多") << ten;
            QTest::addRow("%s: 20 ASCII characters fit", box) << name << QString(20, u'a') << QString(20, u'a');
            QTest::addRow("%s: the 21st is refused", box) << name << QString(21, u'a') << QString(20, u'a');
            // The text has only 20 characters, but 19 bytes and 2 more make 21. A limit that
            // counted characters would accept it.
            QTest::addRow("%s: a Chinese character after 19 bytes is refused", box)
                << name << QString(19, u'a') + QStringLiteral("中") << QString(19, u'a');
        }
    }

    void boxes_take_at_most_20_gbk_bytes()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        TestProgram program;
        QVERIFY(program.valid());
        UserManagementDialog dialog(*program.context);
        dialog.show();
        // The boxes are disabled until 添加 is clicked, and a disabled box takes no typing.
        click(dialog, QStringLiteral("添加"));
        QLineEdit* edit = dialog.findChild<QLineEdit*>(box);
        QVERIFY(edit);
        // The box carries the same text as object name and as accessible name; the first is used
        // to find it, the second is checked here.
        QCOMPARE(edit->accessibleName(), box);
        type_text(edit, typed);
        QCOMPARE(edit->text(), kept);
    }

    void pasting_beyond_the_limit_is_refused()
    {
        GbkLengthValidator validator(20);
        QString fits = QStringLiteral("一二三四五六七八九十");
        // Ten Chinese characters are 20 bytes, and the added letter brings the text to 21, one
        // over the limit.
        QString too_long = fits + QStringLiteral("a");
        int position = 0;
        QCOMPARE(validator.validate(fits, position), QValidator::Acceptable);
        // The result has to be Invalid and not Intermediate, because QLineEdit lets intermediate
        // text stay in the box.
        QCOMPARE(validator.validate(too_long, position), QValidator::Invalid);

        QLineEdit edit;
        // setValidator does not take ownership. The validator is declared before the box, so it is
        // destroyed after it.
        edit.setValidator(&validator);
        edit.insert(too_long);
        // The insertion is refused as a whole: nothing is cut to the 20 bytes that would have
        // fitted, so the box stays empty.
        QVERIFY(edit.text().isEmpty());
        edit.insert(fits);
        QCOMPARE(edit.text(), fits);
    }
};

QTEST_MAIN(UserManagementTest)
#include "test_user_management.moc"
