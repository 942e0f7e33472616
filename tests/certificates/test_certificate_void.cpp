/*
 * Tests what voiding a certificate does to a test database: the message returned, the 状态 of the
 * stored lines and the state of the receipt form in stock. Before each test one certificate goes
 * through save_certificate, so the void meets rows written by the save itself. A test then builds
 * a draft, hands it with the current operator to void_certificate and reads the database back
 * through helpers. The table-driven cases also check that no transaction stays open and that a
 * refused or failed attempt leaves lines and stock as they were.
 */
#include "certificates/certificate_save.h"
#include "certificates/certificate_void.h"
#include "fixture.h"
#include "certificate_helpers.h"
#include "save_helpers.h"
#include "store/database.h"

#include <QtTest>

#include <memory>

namespace {

const QString issuer = QStringLiteral("Zhang San");

} // namespace

class TestCertificateVoid : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs init and cleanup around each data row, not once per function, so a row may void
    // voucher 1 without affecting the next row.
    void init();
    void cleanup();

    void questionText_data();
    void questionText();

    void voidCases_data();
    void voidCases();
    void voidingAgain();
    void voidBeforeFirstSaveThenSave();
    void failedStatementRollsBack_data();
    void failedStatementRollsBack();

private:
    // Goes through program, so it may be called only after init has set it and before cleanup
    // resets it.
    Database& db() { return program->context->shared_connection; }

    std::unique_ptr<TestProgram> program;
};

// Stored by every test: voucher 1 with receipt 000101, issued by Zhang San (its form "已使用"); the
// receipt form 000102 is unused.
void TestCertificateVoid::init()
{
    program = std::make_unique<TestProgram>();
    QVERIFY(program->valid());
    QVERIFY(program->open_shared_connection());
    QVERIFY(insert_receipt_form(db(), QStringLiteral("000101"), QStringLiteral("未使用")));
    QVERIFY(insert_receipt_form(db(), QStringLiteral("000102"), QStringLiteral("未使用")));
    // The save moves form 000101 from 未使用 to 已使用, as checked below, so a 作废 found there later can
    // only come from the void under test.
    const SaveOutcome saved = save_certificate(
        new_certificate_draft(1, QStringLiteral("000101"), QStringLiteral("FP-1"), issuer), db(),
        program->paths().program_ini_file());
    QVERIFY(!saved.refusal);
    QVERIFY(saved.store.stored);
    QCOMPARE(receipt_form_state(db(), QStringLiteral("000101")), QStringLiteral("已使用"));
}

void TestCertificateVoid::cleanup()
{
    program.reset();
}

void TestCertificateVoid::questionText_data()
{
    QTest::addColumn<QString>("receipt");
    QTest::addColumn<QString>("question");

    QTest::newRow("receipt number") << "000124" << "作废将不能恢复，是否真的要作废 000124号税票？";
    // Blanks around the typed number do not reach the question, which is the same as for the bare
    // number.
    QTest::newRow("blanks around it") << " 000124  " << "作废将不能恢复，是否真的要作废 000124号税票？";
}

void TestCertificateVoid::questionText()
{
    QFETCH(QString, receipt);
    QFETCH(QString, question);
    QCOMPARE(void_question_text(receipt), question);
}

void TestCertificateVoid::voidCases_data()
{
    QTest::addColumn<QString>("current_operator");
    QTest::addColumn<bool>("editing");
    QTest::addColumn<QString>("receipt");
    QTest::addColumn<QString>("issuer_box");
    QTest::addColumn<bool>("expect_voided");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("lines_state");  // 状态 of the lines of voucher 1 afterwards
    QTest::addColumn<QString>("stock_000101");
    QTest::addColumn<QString>("stock_000102");

    const QString done = void_messages::voided;
    const QString info = void_messages::title;
    const QString refused_for_zhang = QStringLiteral("本税票非您开单，只能由 Zhang San 本人才能进行此操作！");

    // A successful void marks both places: the lines of voucher 1 and the form 000101. The form
    // 000102 must stay untouched.
    QTest::newRow("stored certificate voided by its issuer")
        << issuer << false << "000101" << issuer << true << done << info << "作废" << "作废" << "未使用";
    QTest::newRow("stored certificate, receipt number with blanks")
        << issuer << false << " 000101 " << issuer << true << done << info << "作废" << "作废" << "未使用";
    QTest::newRow("stored certificate, another operator")
        << "Li Si" << false << "000101" << issuer << false << refused_for_zhang << "" << "正常" << "已使用" << "未使用";
    // The issuer box names the operator, yet the refusal names the stored issuer. Once lines are
    // stored under the receipt number, the box has no say.
    QTest::newRow("stored certificate, issuer box overwritten with the operator")
        << "Li Si" << false << "000101" << "Li Si" << false << refused_for_zhang << "" << "正常" << "已使用"
        << "未使用";
    // The names differ only in case, and that is enough for a refusal.
    QTest::newRow("stored issuer compared exactly")
        << "zhang san" << false << "000101" << "zhang san" << false << refused_for_zhang << "" << "正常" << "已使用"
        << "未使用";
    // The draft is voucher 2, but the typed number 000101 belongs to the stored voucher 1. The
    // receipt number leads to the stored lines and their issuer, even in the edit state.
    QTest::newRow("edit state, another operator's stored receipt number typed")
        << "Li Si" << true << "000101" << "Li Si" << false << refused_for_zhang << "" << "正常" << "已使用" << "未使用";
    // Typing the number into a new draft voids the stored voucher 1, since the operator issued it.
    QTest::newRow("edit state, own stored receipt number typed")
        << issuer << true << "000101" << issuer << true << done << info << "作废" << "作废" << "未使用";
    // No lines are stored under 000102, so the issuer box is compared with the operator instead,
    // and only the stock form changes.
    QTest::newRow("new certificate voided before its first save")
        << "Li Si" << true << "000102" << "Li Si" << true << done << info << "正常" << "已使用" << "作废";
    QTest::newRow("new certificate, issuer box names another operator")
        << "Li Si" << true << "000102" << "Wang Wu"
        << false << QStringLiteral("本税票非您开单，只能由 Wang Wu 本人才能进行此操作！") << "" << "正常" << "已使用"
        << "未使用";
    // Voiding succeeds even though there is no form 999999 to mark: an update that matches no
    // stock row is not a failure.
    QTest::newRow("new certificate, receipt number the stock does not hold")
        << "Li Si" << true << "999999" << "Li Si" << true << done << info << "正常" << "已使用" << "未使用";
    // A number of blanks only counts as missing, although operator and issuer box agree.
    QTest::newRow("new certificate without a receipt number")
        << "Li Si" << true << "  " << "Li Si" << false << void_messages::receipt_number_missing << "" << "正常"
        << "已使用" << "未使用";
    // The empty issuer box does not match the operator either, but the missing number is what gets
    // reported.
    QTest::newRow("empty form in the view state")
        << "Li Si" << false << "" << "" << false << void_messages::receipt_number_missing << "" << "正常" << "已使用"
        << "未使用";
    // Unlike the edit state, the view state needs stored lines: 000102 is in stock, yet nothing is
    // voided. This message carries the title, while the other refusals have an empty one.
    QTest::newRow("view state, receipt number without stored lines")
        << issuer << false << "000102" << issuer << false << void_messages::nothing_stored << info << "正常"
        << "已使用" << "未使用";
}

void TestCertificateVoid::voidCases()
{
    QFETCH(QString, current_operator);
    QFETCH(bool, editing);
    QFETCH(QString, receipt);
    QFETCH(QString, issuer_box);
    QFETCH(bool, expect_voided);
    QFETCH(QString, text);
    QFETCH(QString, title);
    QFETCH(QString, lines_state);
    QFETCH(QString, stock_000101);
    QFETCH(QString, stock_000102);

    // Taken before the void, so that a refusal can be compared with every captured row and not
    // just with the states of voucher 1.
    const QStringList lines_before = certificate_lines_snapshot(db());
    const QStringList stock_before = receipt_stock_snapshot(db());

    // The edit state uses a new draft for voucher 2, which has no stored lines; the view state
    // uses one loaded from voucher 1.
    CertificateDraft draft = editing ? new_certificate_draft(2, receipt, QStringLiteral("FP-2"), issuer_box)
                                     : loaded_certificate_draft(1, receipt, QStringLiteral("FP-1"), issuer_box);
    const VoidResult result = void_certificate(draft, current_operator, db());

    QCOMPARE(result.voided, expect_voided);
    QCOMPARE(result.message.text, text);
    QCOMPARE(result.message.title, title);
    QCOMPARE(result.message.icon, MessageIcon::None);
    QVERIFY(!db().in_transaction());
    // Voucher 1 has two stored lines, and both must be in the same state.
    QCOMPARE(line_states_of_voucher(db(), 1), (QStringList{lines_state, lines_state}));
    QCOMPARE(receipt_form_state(db(), QStringLiteral("000101")), stock_000101);
    QCOMPARE(receipt_form_state(db(), QStringLiteral("000102")), stock_000102);
    if (!expect_voided) {
        QCOMPARE(certificate_lines_snapshot(db()), lines_before);
        QCOMPARE(receipt_stock_snapshot(db()), stock_before);
    }
}

void TestCertificateVoid::voidingAgain()
{
    const CertificateDraft shown = loaded_certificate_draft(1, QStringLiteral("000101"), QStringLiteral("FP-1"), issuer);
    QVERIFY(void_certificate(shown, issuer, db()).voided);

    // The same draft is used again although its lines are already 作废. Repeating the void reports
    // success and leaves the states alone.
    const VoidResult again = void_certificate(shown, issuer, db());
    QVERIFY(again.voided);
    QCOMPARE(again.message.text, void_messages::voided);
    QCOMPARE(line_states_of_voucher(db(), 1), (QStringList{"作废", "作废"}));
    QCOMPARE(receipt_form_state(db(), QStringLiteral("000101")), QStringLiteral("作废"));
}

void TestCertificateVoid::voidBeforeFirstSaveThenSave()
{
    const QString operator_name = QStringLiteral("Li Si");
    CertificateDraft draft = new_certificate_draft(2, QStringLiteral("000102"), QStringLiteral("FP-2"), operator_name);

    const VoidResult result = void_certificate(draft, operator_name, db());
    QVERIFY2(result.voided, qPrintable(result.message.text));
    // Voiding an unsaved certificate must not create lines; it only marks the form in stock.
    QVERIFY(line_states_of_voucher(db(), 2).isEmpty());
    QCOMPARE(receipt_form_state(db(), QStringLiteral("000102")), QStringLiteral("作废"));

    // The form shows the void mark; the save then stores the certificate as voided.
    draft.voided = result.voided;
    const SaveOutcome saved = save_certificate(draft, db(), program->paths().program_ini_file());
    // The refusal is read only if there is one, because the message argument may be evaluated even
    // when the check passes.
    QVERIFY2(!saved.refusal, saved.refusal ? qPrintable(saved.refusal->message.text) : "");
    QVERIFY(saved.store.stored);
    QCOMPARE(saved.store.voucher_number, 2);
    QCOMPARE(line_states_of_voucher(db(), 2), (QStringList{"作废", "作废"}));
    // The save accepts a form that is already 作废 and keeps that state instead of setting 已使用, but
    // still fills in the taxpayer and the amount.
    const auto stock = db().query(
        QStringLiteral("SELECT \"发票状态\", \"纳税人名称\", \"金额\" FROM \"票证管理表\" WHERE \"发票号码\" = ?"),
        {QStringLiteral("000102")});
    QVERIFY(stock);
    QCOMPARE(stock->text(0, 0), QStringLiteral("作废"));
    QCOMPARE(stock->text(0, 1), draft.taxpayer_name);
    QCOMPARE(stock->text(0, 2), draft.total);
    // The certificate saved before is not touched.
    QCOMPARE(line_states_of_voucher(db(), 1), (QStringList{"正常", "正常"}));
}

void TestCertificateVoid::failedStatementRollsBack_data()
{
    QTest::addColumn<QString>("failing");
    QTest::addColumn<bool>("editing");
    QTest::addColumn<QString>("receipt");

    // Each row names a fragment of SQL; a statement containing it is made to fail.
    QTest::newRow("stock update fails after the lines were voided")
        << QStringLiteral("UPDATE \"票证管理表\"") << false << "000101";
    QTest::newRow("line update fails") << QStringLiteral("UPDATE \"通用完税证_二手车\"") << false << "000101";
    // The commit is the last step, so a failure here must still undo the changes and close the
    // transaction.
    QTest::newRow("commit fails") << QStringLiteral("COMMIT") << false << "000101";
    QTest::newRow("reading the stored issuer fails") << QStringLiteral("SELECT \"开票人\"") << false << "000101";
    QTest::newRow("begin fails") << QStringLiteral("BEGIN") << false << "000101";
    QTest::newRow("stock update of a new certificate fails")
        << QStringLiteral("UPDATE \"票证管理表\"") << true << "000102";
}

void TestCertificateVoid::failedStatementRollsBack()
{
    QFETCH(QString, failing);
    QFETCH(bool, editing);
    QFETCH(QString, receipt);

    // A second connection shows what is really stored, whereas the shared one would also see its
    // own uncommitted changes.
    const std::unique_ptr<Database> outside = program->open_database();
    QVERIFY(outside);
    const QStringList lines_before = certificate_lines_snapshot(*outside);
    const QStringList stock_before = receipt_stock_snapshot(*outside);

    const CertificateDraft draft = editing
                                       ? new_certificate_draft(2, receipt, QStringLiteral("FP-2"), issuer)
                                       : loaded_certificate_draft(1, receipt, QStringLiteral("FP-1"), issuer);
    db().set_failure_injector([failing](const QString& sql) { return sql.contains(failing); });
    const VoidResult result = void_certificate(draft, issuer, db());
    // Removed before the checks, so that the snapshot queries below cannot be hit by the injected
    // failure.
    db().set_failure_injector(nullptr);

    QVERIFY(!result.voided);
    QCOMPARE(result.message.text, void_messages::failed);
    QCOMPARE(result.message.title, void_messages::title);
    QVERIFY(!db().in_transaction());
    QCOMPARE(certificate_lines_snapshot(db()), lines_before);
    QCOMPARE(receipt_stock_snapshot(db()), stock_before);
    QCOMPARE(certificate_lines_snapshot(*outside), lines_before);
    QCOMPARE(receipt_stock_snapshot(*outside), stock_before);
}

// The tests need no GUI, only a core application. The moc output is included below because the
// Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestCertificateVoid)
#include "test_certificate_void.moc"
