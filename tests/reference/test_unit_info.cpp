// The collecting unit's details loaded into the run-wide state, their completeness rule, and the
// request for the collecting-unit dialog that never opens a second one.

#include "fixture.h"

#include "reference/unit_info.h"

#include <QTest>

// Drives load_unit_info, read_unit_info and unit_info_complete against a real database built by
// TestProgram. The tests change or drop the stored row through a handle of their own, then call
// the loader and look at four results: the returned flag, the three unit fields in AppState, the
// recorded message texts, and how often the launcher's callback ran. Loading fills the state first
// and judges it afterwards, so incomplete values still arrive there. The launcher guards against
// re-entry: while its callback runs, a second open is refused.
class UnitInfoTest : public QObject {
    Q_OBJECT

private:
    // QVERIFY returns only from the function it stands in, so a failure here is recorded but the
    // calling test goes on with the row unchanged.
    void set_unit(TestProgram& program, const QString& name, const QString& head_phone, const QString& office_phone)
    {
        const auto db = program.open_database();
        QVERIFY(db);
        // Values bind by position: name, head phone, office phone. An UPDATE that matches no row
        // is no error in SQL, so this relies on the row with ID 1 being there.
        QVERIFY(db->execute(QStringLiteral("UPDATE 单位信息 SET 单位名称 = ?, 负责人电话 = ?, 办公电话 = ? WHERE ID = 1"),
                            {name, head_phone, office_phone}));
    }

    const QString incomplete = QStringLiteral("单位基本信息未设置完整，请设置！");

private slots:
    // Qt Test runs completeness_rule once for each row added here.
    void completeness_rule_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("head_phone");
        QTest::addColumn<QString>("office_phone");
        QTest::addColumn<bool>("complete");
        const QString phone = QStringLiteral("0571-8888666");
        // The name needs at least 4 bytes, with a Chinese character counting 2 and an ASCII
        // character 1. Counting characters would be wrong: two Chinese characters pass while three
        // ASCII letters fail.
        QTest::newRow("one Chinese character (2 bytes)") << "甲" << phone << phone << false;
        QTest::newRow("two Chinese characters (4 bytes)") << "甲乙" << phone << phone << true;
        QTest::newRow("three ASCII characters") << "abc" << phone << phone << false;
        QTest::newRow("four ASCII characters") << "abcd" << phone << phone << true;
        // 2 + 1 = 3 bytes, one short. In UTF-8 the same text has 4 bytes, so this row fails if the
        // length is ever measured in that encoding.
        QTest::newRow("one Chinese and one ASCII character (3 bytes)") << "甲a" << phone << phone << false;
        QTest::newRow("one Chinese and two ASCII characters") << "甲ab" << phone << phone << true;
        QTest::newRow("empty name") << "" << phone << phone << false;
        // The name has 8 bytes here, so only the phones can make these last rows incomplete.
        QTest::newRow("empty head phone") << "示范市场" << "" << phone << false;
        QTest::newRow("empty office phone") << "示范市场" << phone << "" << false;
        QTest::newRow("both phones empty") << "示范市场" << "" << "" << false;
    }

    void completeness_rule()
    {
        QFETCH(QString, name);
        QFETCH(QString, head_phone);
        QFETCH(QString, office_phone);
        QFETCH(bool, complete);
        // The rule is checked alone first, so a failure here points at the rule and not at loading
        // or storing.
        QCOMPARE(unit_info_complete({name, head_phone, office_phone}), complete);

        // load_unit_info applies the same rule to the stored row and asks only when it fails.
        TestProgram program;
        QVERIFY(program.valid());
        set_unit(program, name, head_phone, office_phone);
        int dialogs = 0;
        // The launcher calls this function in place of showing a window. It holds a reference to
        // the counter, which is therefore declared first and outlives it.
        CollectingUnitLauncher launcher([&dialogs](QWidget*) { ++dialogs; });
        QCOMPARE(load_unit_info(*program.context, nullptr, &launcher), complete);
        const AppState& state = program.context->state;
        // The state takes the stored values even when they fail the rule.
        QCOMPARE(state.unit_name, name);
        QCOMPARE(state.unit_head_phone, head_phone);
        QCOMPARE(state.unit_office_phone, office_phone);
        // Comparing the whole list also catches an extra message, and any message at all for a
        // complete unit.
        QCOMPARE(program.platform.messages.texts(), complete ? QStringList() : QStringList{incomplete});
        QCOMPARE(dialogs, complete ? 0 : 1);
    }

    void null_values_read_as_empty()
    {
        TestProgram program;
        QVERIFY(program.valid());
        {
            const auto db = program.open_database();
            QVERIFY(db);
            QVERIFY(db->execute(QStringLiteral("UPDATE 单位信息 SET 办公电话 = NULL WHERE ID = 1")));
        }
        // An empty office phone breaks the rule, so the result is false although the other two
        // values are in order.
        QVERIFY(!load_unit_info(*program.context, nullptr));
        QVERIFY(program.context->state.unit_office_phone.isEmpty());
        // A NULL in one column must not cost the values of the others.
        QCOMPARE(program.context->state.unit_name, QStringLiteral("示范二手车交易市场"));
    }

    void failed_query_goes_on_with_empty_values()
    {
        TestProgram program;
        QVERIFY(program.valid());
        AppState& state = program.context->state;
        // Old values are planted so the test can tell a cleared state from one left untouched by
        // the failed query.
        state.unit_name = QStringLiteral("旧名称");
        state.unit_head_phone = QStringLiteral("0571-1");
        {
            const auto db = program.open_database();
            QVERIFY(db);
            // Without the table the SELECT itself fails, which is a different case from a table
            // with no row.
            QVERIFY(db->execute(QStringLiteral("DROP TABLE 单位信息")));
        }
        int dialogs = 0;
        CollectingUnitLauncher launcher([&dialogs](QWidget*) { ++dialogs; });
        QVERIFY(!load_unit_info(*program.context, nullptr, &launcher));
        // The query failure is reported first, then the empty values fail the rule and bring the
        // usual request. The inner parentheses keep the comma in the braces from splitting the
        // macro's arguments.
        QCOMPARE(program.platform.messages.texts(),
                 (QStringList{QStringLiteral("查询单位信息数据库失败！"), incomplete}));
        for (const RecordedMessage& message : program.platform.messages.messages) {
            QCOMPARE(message.buttons, MessageButtons::Ok);
            QCOMPARE(message.icon, MessageIcon::None);
            QVERIFY(message.title.isEmpty());
        }
        QVERIFY(state.unit_name.isEmpty());
        QVERIFY(state.unit_head_phone.isEmpty());
        QVERIFY(state.unit_office_phone.isEmpty());
        QCOMPARE(dialogs, 1);
    }

    // No value means the query failed; a value with three empty texts means it ran and found no
    // row. Callers need that difference to report only real failures.
    void read_unit_info_reports_a_failed_query()
    {
        TestProgram program;
        QVERIFY(program.valid());
        const auto db = program.open_database();
        QVERIFY(db);
        const std::optional<UnitInfo> info = read_unit_info(*db);
        QVERIFY(info);
        QCOMPARE(info->name, QStringLiteral("示范二手车交易市场"));
        db->set_failure_injector([](const QString& sql) { return sql.contains(QStringLiteral("单位信息")); });
        QVERIFY(!read_unit_info(*db));
        // The injector must go before the DELETE, whose text also holds the table name and would
        // be made to fail.
        db->set_failure_injector({});
        QVERIFY(db->execute(QStringLiteral("DELETE FROM 单位信息")));
        const std::optional<UnitInfo> none = read_unit_info(*db);
        QVERIFY(none);
        QVERIFY(none->name.isEmpty() && none->head_phone.isEmpty() && none->office_phone.isEmpty());
    }

    void no_second_dialog_while_one_is_open()
    {
        TestProgram program;
        QVERIFY(program.valid());
        set_unit(program, QStringLiteral("甲"), QStringLiteral("0571-8888666"), QStringLiteral("0571-8888666"));
        int dialogs = 0;
        // Set after the launcher is built and before its first open, so the callback never meets
        // the null pointer.
        CollectingUnitLauncher* self = nullptr;
        // The dialog's save runs load_unit_info again while the dialog is still open; the name is still
        // too short, so it asks once more but must not open a second dialog.
        CollectingUnitLauncher launcher([&](QWidget*) {
            ++dialogs;
            QVERIFY(self->is_open());
            QVERIFY(!load_unit_info(*program.context, nullptr, self));
            QVERIFY(!self->open(nullptr));
        });
        self = &launcher;
        // The outer load shows message one and opens the dialog; the callback loads again, shows
        // message two, and its open is refused. That gives two messages but one dialog.
        QVERIFY(!load_unit_info(*program.context, nullptr, &launcher));
        QCOMPARE(dialogs, 1);
        QCOMPARE(program.platform.messages.texts(), (QStringList{incomplete, incomplete}));
        // The open mark is cleared once the callback returns.
        QVERIFY(!launcher.is_open());

        // Once it has closed it can open again.
        QVERIFY(launcher.open(nullptr));
        // The callback ran a second time and its own nested open was refused again, so the count
        // is 2 and not 3.
        QCOMPARE(dialogs, 2);
    }

    void without_the_dialog_only_the_message_shows()
    {
        TestProgram program;
        QVERIFY(program.valid());
        set_unit(program, QStringLiteral("abc"), QStringLiteral("0571-8888666"), QStringLiteral("0571-8888666"));
        // Built without a function, the launcher has nothing to show: available is false and open
        // returns false instead of calling an empty function.
        CollectingUnitLauncher missing;
        QVERIFY(!missing.available());
        QVERIFY(!load_unit_info(*program.context, nullptr, &missing));
        QCOMPARE(program.platform.messages.texts(), QStringList{incomplete});
        QVERIFY(!missing.open(nullptr));
    }
};

QTEST_MAIN(UnitInfoTest)
#include "test_unit_info.moc"
