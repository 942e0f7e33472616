// Emptying the certificates and the receipt stock: both tables or neither, and only after Yes.

#include "fixture.h"
#include "maintenance/system_initialisation.h"

#include <QtTest>

namespace {

// Leaves two certificate rows and one receipt form, which `counts` reports as "2/1"; the expected
// values below depend on these numbers.
void fill(TestProgram& program)
{
    auto db = program.open_database();
    QVERIFY(db->execute("INSERT INTO 通用完税证_二手车 (凭证号, 行号, 票据号, 实缴金额) VALUES (1, 3, '000001', '10.00')"));
    QVERIFY(db->execute("INSERT INTO 通用完税证_二手车 (凭证号, 行号, 票据号, 实缴金额) VALUES (2, 3, '000002', '20.00')"));
    QVERIFY(db->execute("INSERT INTO 票证管理表 (发票号码, 发票状态) VALUES ('000001', '已使用')"));
}

// One text for both tables lets a single comparison show that both were emptied or neither. It
// also works without the shared connection.
QString counts(const TestProgram& program)
{
    return program.scalar("SELECT (SELECT count(*) FROM 通用完税证_二手车) || '/' || (SELECT count(*) FROM 票证管理表)");
}

} // namespace

class SystemInitialisationTest : public QObject {
    Q_OBJECT

private slots:
    void outcomes_data();
    void outcomes();
    void without_connection_reports_failure_and_changes_nothing();
};

// `failing_statement` is a piece of SQL whose statements are made to fail, and an empty one means
// no failure. An empty `message` means that no second box appears.
void SystemInitialisationTest::outcomes_data()
{
    QTest::addColumn<bool>("filled");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("failing_statement");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("counts_after");
    QTest::newRow("yes") << true << int(MessageAnswer::Yes) << "" << "初绐化完成!" << "0/0";
    QTest::newRow("no") << true << int(MessageAnswer::No) << "" << "" << "2/1";
    QTest::newRow("empty tables") << false << int(MessageAnswer::Yes) << "" << "初绐化完成!" << "0/0";
    QTest::newRow("first delete fails") << true << int(MessageAnswer::Yes) << "通用完税证_二手车" << "清除完税证打印内容失败!" << "2/1";
    // The first delete has already run when this one fails, so "2/1" shows that it was rolled
    // back.
    QTest::newRow("second delete fails") << true << int(MessageAnswer::Yes) << "票证管理表" << "清除税票领用失败!" << "2/1";
    // A failed commit is reported with the same text as a failed first delete.
    QTest::newRow("commit fails") << true << int(MessageAnswer::Yes) << "COMMIT" << "清除完税证打印内容失败!" << "2/1";
}

void SystemInitialisationTest::outcomes()
{
    QFETCH(bool, filled);
    QFETCH(int, answer);
    QFETCH(QString, failing_statement);
    QFETCH(QString, message);
    QFETCH(QString, counts_after);
    TestProgram program;
    if (filled)
        fill(program);
    QVERIFY(program.open_shared_connection());
    Database& db = program.context->shared_connection;
    // Without this condition an empty text would make every statement fail, since `contains` is
    // true for an empty string.
    if (!failing_statement.isEmpty())
        db.set_failure_injector([failing_statement](const QString& sql) { return sql.contains(failing_statement); });
    // Has to be set beforehand, because the question is asked and answered inside
    // `initialise_system`.
    program.platform.messages.answer_next(MessageAnswer(answer));

    QCOMPARE(initialise_system(*program.context, nullptr), message == "初绐化完成!");
    // Removed before the checks, or the commit at the end would fail again in the "commit fails"
    // row.
    db.set_failure_injector(nullptr);

    FakeMessageBox& boxes = program.platform.messages;
    QCOMPARE(boxes.messages.first().text, QString("系统初始化将删除所有税票打印及税票管理内容，是否继续？"));
    QCOMPARE(boxes.messages.first().buttons, MessageButtons::YesNo);
    QCOMPARE(boxes.messages.first().icon, MessageIcon::None);
    QCOMPARE(boxes.messages.first().title, QString());
    // After No there is only the question; otherwise the question is followed by one box with the
    // outcome.
    QCOMPARE(boxes.messages.size(), message.isEmpty() ? 1 : 2);
    if (!message.isEmpty())
        QCOMPARE(boxes.last().text, message);
    QCOMPARE(counts(program), counts_after);
    // No transaction is left open: a later change on the connection starts its own.
    QVERIFY(!db.in_transaction());
    QVERIFY(db.begin());
    QVERIFY(db.commit());
}

// The tables are filled but the shared connection stays closed, so the failure must be reported
// like a failed first delete, not pass for success.
void SystemInitialisationTest::without_connection_reports_failure_and_changes_nothing()
{
    TestProgram program;
    fill(program);
    QVERIFY(!initialise_system(*program.context, nullptr));
    QCOMPARE(program.platform.messages.last().text, QString("清除完税证打印内容失败!"));
    QCOMPARE(counts(program), QString("2/1"));
}

// No application object is needed, as the message boxes are fakes.
QTEST_APPLESS_MAIN(SystemInitialisationTest)
#include "test_system_initialisation.moc"
