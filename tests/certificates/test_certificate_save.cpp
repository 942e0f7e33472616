/*
 * Checks how a certificate is saved: the input checks, the choice between a new voucher and a
 * replacement, the stored lines, the receipt stock, the rollback after a failure and the
 * remembered collecting authority. For every test row init builds a new program with five receipt
 * forms, and the tests work on its shared connection. Some call a single step,
 * check_certificate_input or store_certificate; others go through save_certificate, which stores
 * nothing once a check refuses. Failures are provoked by an injector that picks statements by
 * their SQL text, and a second connection shows what was really committed.
 */
#include "certificates/certificate_save.h"
#include "certificates/certificate_void.h"
#include "fixture.h"
#include "certificate_helpers.h"
#include "save_helpers.h"
#include "store/database.h"
#include "store/ini_file.h"

#include <QDir>
#include <QFileInfo>
#include <QtTest>

#include <memory>

namespace {

// Passed to the drafts as the issuer, and expected again in the column 开票人.
const QString operator_name = QStringLiteral("Zhang San");

// Item rows that all pay something: 增值税, 个人所得税, 城市维护建设税, 教育费附加.
QVector<QStringList> four_paid_rows()
{
    // The cells are tax type, gross amount, taxable amount, rate and amount paid. The figures
    // agree with a conversion rate of 1.16: 116000.00 / 1.16 = 100000.00, and 100000.00 * 0.0100 =
    // 1000.00. The four amounts paid add up to 2100.00.
    return {item_row(QStringLiteral("增值税"), QStringLiteral("116000.00"), QStringLiteral("100000.00"),
                     QStringLiteral("0.0100"), QStringLiteral("1000.00")),
            item_row(QStringLiteral("个人所得税"), QStringLiteral("116000.00"), QStringLiteral("100000.00"),
                     QStringLiteral("0.0100"), QStringLiteral("1000.00")),
            item_row(QStringLiteral("城市维护建设税"), QStringLiteral("1160.00"), QStringLiteral("1000.00"),
                     QStringLiteral("0.0700"), QStringLiteral("70.00")),
            item_row(QStringLiteral("教育费附加"), QStringLiteral("1160.00"), QStringLiteral("1000.00"),
                     QStringLiteral("0.0300"), QStringLiteral("30.00"))};
}

// Clears the paid column of every item row.
void pay_nothing(CertificateDraft& draft)
{
    // Even rows get a written zero and odd rows an empty cell, so both ways of paying nothing are
    // covered. With the first item row at index 2, row 2 becomes 0.00 and row 3 empty. The rows
    // before it are left alone.
    for (int r = first_item_row; r < draft.rows.size(); ++r)
        draft.rows[r][amount_paid_column] = (r % 2 == 0) ? QStringLiteral("0.00") : QString();
    // Called after the loop so that it works on the cleared cells.
    refresh_total(draft);
}

// A predicate for the failure injector: the `occurrence`-th statement whose SQL holds `fragment` fails.
std::function<bool(const QString&)> fail_on(const QString& fragment, int occurrence)
{
    // The count is held by a shared pointer because a std::function may be copied: all copies then
    // go on with the same count, and the lambda needs no mutable state of its own.
    auto seen = std::make_shared<int>(0);
    return [fragment, occurrence, seen](const QString& sql) {
        // Statements without the fragment are not counted, as && stops before the increment. With
        // an occurrence of 3 the first two matches pass, the third fails and the fourth passes
        // again, so the predicate fails one statement only.
        return sql.contains(fragment) && ++*seen == occurrence;
    };
}

} // namespace

// QtTest calls init before and cleanup after every data row, not just once per slot, so no row
// depends on what an earlier one stored.
class TestCertificateSave : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void maxVoucherNumber_data();
    void maxVoucherNumber();
    void maxVoucherNumberQueryFails();

    void inputChecks_data();
    void inputChecks();
    void failedCheckQueryRefuses_data();
    void failedCheckQueryRefuses();

    void newOrReplace_data();
    void newOrReplace();
    void proposedNumberTakenByAnotherWindow();

    void storedLineColumns();
    void paidRowsAndLineNumbers_data();
    void paidRowsAndLineNumbers();
    void receiptStockUpdate_data();
    void receiptStockUpdate();

    void failedStatementRollsBack_data();
    void failedStatementRollsBack();

    void quantityStoredAsItsNumber_data();
    void quantityStoredAsItsNumber();

    void collectingAuthority_data();
    void collectingAuthority();

    void voidedSaleIssuedAgain_data();
    void voidedSaleIssuedAgain();

private:
    // Valid only between init and cleanup, since the connection is reached through the current
    // program.
    Database& db() { return program->context->shared_connection; }
    QString ini_file() const { return program->paths().program_ini_file(); }
    // Stores a certificate through the store step alone and checks that it was stored.
    void store(const CertificateDraft& draft);

    // Held by pointer so that init can build a new program for each row.
    std::unique_ptr<TestProgram> program;
};

// Opens the shared connection before the forms are inserted through it. If a check fails here,
// QtTest skips the test function, so the tests may count on all five forms being there.
void TestCertificateSave::init()
{
    program = std::make_unique<TestProgram>();
    QVERIFY(program->valid());
    QVERIFY(program->open_shared_connection());
    // The stock all tests start from: 000101 to 000103 unused, 000104 returned and 000105 voided.
    // Several tests choose a number just for its state, so changing one here changes what they
    // prove.
    QVERIFY(insert_receipt_form(db(), QStringLiteral("000101"), QStringLiteral("未使用")));
    QVERIFY(insert_receipt_form(db(), QStringLiteral("000102"), QStringLiteral("未使用")));
    QVERIFY(insert_receipt_form(db(), QStringLiteral("000103"), QStringLiteral("未使用")));
    QVERIFY(insert_receipt_form(db(), QStringLiteral("000104"), QStringLiteral("退回")));
    QVERIFY(insert_receipt_form(db(), QStringLiteral("000105"), QStringLiteral("作废")));
}

void TestCertificateSave::cleanup()
{
    // Ends the program even after a failed test, as cleanup runs in that case too.
    program.reset();
}

// Goes past check_certificate_input, so a test can set up its starting state without meeting the
// input rules. A failed check in here leaves only this helper: the calling test runs on, already
// marked as failed.
void TestCertificateSave::store(const CertificateDraft& draft)
{
    const StoreResult result = store_certificate(draft, db());
    QVERIFY2(result.stored, qPrintable(result.failure.text));
}

void TestCertificateSave::maxVoucherNumber_data()
{
    QTest::addColumn<QVector<int>>("stored_vouchers");
    QTest::addColumn<int>("expected");

    // An empty table counts as 0, so that one above the highest gives 1 as the first voucher
    // number.
    QTest::newRow("no line stored") << QVector<int>{} << 0;
    QTest::newRow("one voucher") << QVector<int>{1} << 1;
    // The highest of 1, 7 and 3 is 7, neither the last one stored nor the number of rows.
    QTest::newRow("highest is not the last stored") << QVector<int>{1, 7, 3} << 7;
}

void TestCertificateSave::maxVoucherNumber()
{
    QFETCH(QVector<int>, stored_vouchers);
    QFETCH(int, expected);

    for (int voucher : stored_vouchers) {
        // Written directly with nothing but voucher and line number, since the query under test
        // needs no more.
        QVERIFY(db().execute(QStringLiteral("INSERT INTO \"通用完税证_二手车\" (\"凭证号\", \"行号\") VALUES (?, 3)"),
                             {voucher}));
    }
    const std::optional<int> highest = read_max_voucher_number(db());
    // A missing value would mean that the query failed; an empty table must give a value.
    QVERIFY(highest.has_value());
    QCOMPARE(*highest, expected);
}

void TestCertificateSave::maxVoucherNumberQueryFails()
{
    // One voucher is stored, so a 0 in place of the missing value would be wrong: the next number
    // would come out as 1, which is taken.
    store(new_certificate_draft(1, QStringLiteral("000101"), QStringLiteral("FP-1"), operator_name));
    // Every statement with "max(" fails from here on, not just one as with fail_on.
    db().set_failure_injector([](const QString& sql) { return sql.contains(QStringLiteral("max(")); });
    QVERIFY(!read_max_voucher_number(db()).has_value());
}

void TestCertificateSave::inputChecks_data()
{
    // The first seven columns describe the draft to be checked, the others the refusal expected
    // for it. The icon travels as an int and is compared as one.
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("receipt");
    QTest::addColumn<QString>("invoice");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("paid");
    QTest::addColumn<bool>("voided");
    QTest::addColumn<QString>("text"); // "" when the certificate passes
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("icon");
    QTest::addColumn<bool>("focus_invoice");

    // Stored by init: voucher 1 with receipt 000101 and invoice FP-101; voucher 2, voided, with receipt
    // 000102 and invoice FP-102. Stock: 000103 unused, 000104 returned, 000105 voided.
    // Each refusal row also fails every later check, so the row shows that its check comes first.
    const QString rate = QStringLiteral("1.16");
    const QString code = QStringLiteral("330102199001011234");
    const QString name = QStringLiteral("王小明");
    const QString error = save_messages::error_title;
    const int none = int(MessageIcon::None);

    // The number at the start of a row name is the place of its check in the order. Here every
    // other field is empty and nothing is paid, yet the message about the conversion rate must
    // win.
    QTest::newRow("1 conversion rate zero")
        << "0.00" << "" << "" << "" << "" << false << false << save_messages::no_conversion_rate << "" << none << false;
    QTest::newRow("1 conversion rate no number")
        << "" << "" << "" << "" << "" << false << false << save_messages::no_conversion_rate << "" << none << false;
    QTest::newRow("2 receipt number empty")
        << rate << "" << "" << "" << "" << false << false << save_messages::receipt_number_missing << error << none
        << false;
    // An ideographic space among ordinary blanks still leaves the receipt number empty.
    QTest::newRow("2 receipt number only blanks")
        << rate << QStringLiteral("  \u3000 ") << "" << "" << "" << false << false
        << save_messages::receipt_number_missing << error << none << false;
    // A missing invoice number is the one refusal that also asks for the focus to go to its field;
    // the rows for a duplicate invoice number expect no such move.
    QTest::newRow("3 invoice number empty")
        << rate << "000101" << "" << "" << "" << false << false << save_messages::invoice_number_missing << error
        << none << true;
    QTest::newRow("3 invoice number only blanks")
        << rate << "000101" << "   " << "" << "" << false << false << save_messages::invoice_number_missing << error
        << none << true;
    QTest::newRow("4 receipt number stored")
        << rate << "000101" << "FP-101" << "" << "" << false << false << save_messages::receipt_number_duplicate << ""
        << none << false;
    QTest::newRow("4 receipt number stored, typed with blanks")
        << rate << " 000101 " << "FP-101" << "" << "" << false << false << save_messages::receipt_number_duplicate
        << "" << none << false;
    // Voiding does not free a receipt number: 000102 stays taken by voucher 2. An invoice number
    // is treated differently, as the passing row with FP-102 shows.
    QTest::newRow("4 receipt number of a voided certificate")
        << rate << "000102" << "FP-101" << "" << "" << false << false << save_messages::receipt_number_duplicate
        << "" << none << false;
    // 000104 is on no stored certificate, so the duplicate check lets it through, but it is a
    // returned form and would fail check 7 later.
    QTest::newRow("5 invoice number stored")
        << rate << "000104" << "FP-101" << "" << "" << false << false << save_messages::invoice_number_duplicate
        << "" << none << false;
    QTest::newRow("5 invoice number stored, typed with blanks")
        << rate << "000104" << " FP-101  " << "" << "" << false << false << save_messages::invoice_number_duplicate
        << "" << none << false;
    // Either of the two fields missing is enough for a refusal, so this row leaves out the code
    // and the next one the name.
    QTest::newRow("6 taxpayer code empty")
        << rate << "000104" << "FP-103" << "" << name << false << false << save_messages::input_incomplete << error
        << none << false;
    QTest::newRow("6 taxpayer name empty")
        << rate << "000104" << "FP-103" << code << "" << false << false << save_messages::input_incomplete << error
        << none << false;
    QTest::newRow("7 returned receipt form")
        << rate << "000104" << "FP-103" << code << name << false << false << save_messages::receipt_form_unusable
        << error << none << false;
    // The leading blank shows that the look-up in the stock ignores blanks around the number as
    // well.
    QTest::newRow("7 voided receipt form")
        << rate << " 000105" << "FP-103" << code << name << false << false << save_messages::receipt_form_unusable
        << error << none << false;
    // Uses the unused form 000103 and complete taxpayer data, so the missing payment is the only
    // thing left to refuse.
    QTest::newRow("8 no amount paid")
        << rate << "000103" << "FP-103" << code << name << false << false << save_messages::no_amount_paid << error
        << none << false;

    QTest::newRow("passes") << rate << "000103" << "FP-103" << code << name << true << false << "" << "" << none
                            << false;
    // Unlike the receipt and invoice numbers, these two fields are not trimmed before they are
    // tested for being empty.
    QTest::newRow("passes: blank taxpayer code and name count as filled")
        << rate << "000103" << "FP-103" << " " << " " << true << false << "" << "" << none << false;
    QTest::newRow("passes: invoice number of a voided certificate")
        << rate << "000103" << "FP-102" << code << name << true << false << "" << "" << none << false;
    // A number missing from the stock is accepted; only a form that is there in an unusable state
    // is refused.
    QTest::newRow("passes: receipt number the stock does not hold")
        << rate << "999999" << "FP-103" << code << name << true << false << "" << "" << none << false;
    // The form refused to a normal certificate in check 7 is accepted when the certificate itself
    // is voided.
    QTest::newRow("passes: voided certificate on its voided form")
        << rate << "000105" << "FP-103" << code << name << true << true << "" << "" << none << false;
}

void TestCertificateSave::inputChecks()
{
    QFETCH(QString, rate);
    QFETCH(QString, receipt);
    QFETCH(QString, invoice);
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(bool, paid);
    QFETCH(bool, voided);
    QFETCH(QString, text);
    QFETCH(QString, title);
    QFETCH(int, icon);
    QFETCH(bool, focus_invoice);

    // Both earlier certificates go in through the store step alone, so the check under test runs
    // for the first time on the draft below.
    store(new_certificate_draft(1, QStringLiteral("000101"), QStringLiteral("FP-101"), operator_name));
    CertificateDraft voided_one = new_certificate_draft(2, QStringLiteral("000102"), QStringLiteral("FP-102"),
                                                        operator_name);
    voided_one.voided = true;
    store(voided_one);

    CertificateDraft draft = new_certificate_draft(3, receipt, invoice, operator_name);
    draft.conversion_rate = rate;
    draft.taxpayer_code = code;
    draft.taxpayer_name = name;
    draft.voided = voided;
    // The draft comes from the helper with amounts paid, so only the rows without payment need a
    // change.
    if (!paid)
        pay_nothing(draft);

    const std::optional<InputRefusal> refusal = check_certificate_input(draft, db());
    // Without an expected text the draft must pass, and there is no refusal whose other fields
    // could be compared.
    if (text.isEmpty()) {
        // The refusal is read only if there is one, because the message argument may be evaluated
        // even when the check holds.
        QVERIFY2(!refusal, refusal ? qPrintable(refusal->message.text) : "");
        return;
    }
    QVERIFY(refusal.has_value());
    QCOMPARE(refusal->message.text, text);
    QCOMPARE(refusal->message.title, title);
    QCOMPARE(int(refusal->message.icon), icon);
    QCOMPARE(refusal->focus_invoice_number, focus_invoice);
}

void TestCertificateSave::failedCheckQueryRefuses_data()
{
    // A fragment that is found in the SQL of one check query, and the message expected when that
    // query fails.
    QTest::addColumn<QString>("failing");
    QTest::addColumn<QString>("text");

    QTest::newRow("receipt number query") << QStringLiteral("WHERE lower(trim(\"票据号\"") << save_messages::receipt_query_failed;
    QTest::newRow("invoice number query") << QStringLiteral("WHERE \"发票号\" = ?") << save_messages::invoice_query_failed;
    QTest::newRow("receipt form state query")
        << QStringLiteral("FROM \"票证管理表\"") << save_messages::receipt_state_query_failed;
}

void TestCertificateSave::failedCheckQueryRefuses()
{
    QFETCH(QString, failing);
    QFETCH(QString, text);

    // A certificate that passes every check while the queries answer.
    const CertificateDraft draft = new_certificate_draft(1, QStringLiteral("000103"), QStringLiteral("FP-103"),
                                                         operator_name);
    // Proves first that the draft passes, so the refusal further down can only come from the
    // failed query.
    QVERIFY(!check_certificate_input(draft, db()));

    db().set_failure_injector([failing](const QString& sql) { return sql.contains(failing); });
    // Runs the whole save and not only the checks, to show that a check which cannot be answered
    // stops the store step instead of counting as passed.
    const SaveOutcome outcome = save_certificate(draft, db(), ini_file());
    QVERIFY(outcome.refusal.has_value());
    QCOMPARE(outcome.refusal->message.text, text);
    QCOMPARE(outcome.refusal->message.title, save_messages::error_title);
    QCOMPARE(outcome.refusal->message.icon, MessageIcon::Error);
    QVERIFY(!outcome.store.stored);
    // Removed before the counts below, which send queries of their own and could otherwise meet
    // the same failure.
    db().set_failure_injector(nullptr);
    QCOMPARE(line_count(db()), 0);
    // The form must still be free for the next attempt.
    QCOMPARE(receipt_form_state(db(), QStringLiteral("000103")), QStringLiteral("未使用"));
}

void TestCertificateSave::newOrReplace_data()
{
    // Together these three values decide the outcome. In the rows below an old voucher is replaced
    // only when the draft is not being edited and its number equals the loaded one; every other
    // combination stores a new voucher.
    QTest::addColumn<bool>("editing");
    QTest::addColumn<int>("loaded");
    QTest::addColumn<int>("proposed");
    QTest::addColumn<QString>("receipt");
    QTest::addColumn<int>("expected_voucher");
    QTest::addColumn<bool>("expected_new");

    // Stored before: voucher 1 (receipt 000101) and voucher 2 (receipt 000102).
    QTest::newRow("new, one above the highest") << true << 0 << 3 << "000103" << 3 << true;
    // Numbers up to the highest stored one are not kept: the proposals 2, 1 and 0 in these rows
    // all become 2 + 1 = 3.
    QTest::newRow("new, proposed number already taken") << true << 0 << 2 << "000103" << 3 << true;
    QTest::newRow("new, proposed number far below") << true << 0 << 1 << "000103" << 3 << true;
    QTest::newRow("new, first number on an empty form") << true << 0 << 0 << "000103" << 3 << true;
    // The draft keeps the receipt number its voucher already has; this test calls the store step
    // alone, so the duplicate check plays no part.
    QTest::newRow("loaded voucher replaced") << false << 2 << 2 << "000102" << 2 << false;
    QTest::newRow("older loaded voucher replaced") << false << 1 << 1 << "000101" << 1 << false;
    // The editing state outweighs the matching numbers. Going by the numbers alone, this new
    // certificate would overwrite voucher 2.
    QTest::newRow("new certificate still naming the loaded voucher") << true << 2 << 2 << "000103" << 3 << true;
    // Outside editing a number that differs from the loaded one also means a new voucher, so
    // voucher 2 must survive although the draft names it.
    QTest::newRow("view state, number other than the loaded one") << false << 1 << 2 << "000103" << 3 << true;
}

void TestCertificateSave::newOrReplace()
{
    QFETCH(bool, editing);
    QFETCH(int, loaded);
    QFETCH(int, proposed);
    QFETCH(QString, receipt);
    QFETCH(int, expected_voucher);
    QFETCH(bool, expected_new);

    store(new_certificate_draft(1, QStringLiteral("000101"), QStringLiteral("FP-1"), operator_name));
    store(new_certificate_draft(2, QStringLiteral("000102"), QStringLiteral("FP-2"), operator_name));
    // A draft from the helper is stored as two lines; the totals at the end of this test rely on
    // it.
    const QStringList voucher1_before = line_states_of_voucher(db(), 1);
    QCOMPARE(voucher1_before.size(), 2);

    // Differs from the stored certificates in invoice number, taxpayer and number of lines, so old
    // and new lines can't be mistaken for each other.
    CertificateDraft draft = new_certificate_draft(proposed, receipt, QStringLiteral("FP-9"), operator_name);
    draft.editing = editing;
    draft.loaded_voucher_number = loaded;
    draft.taxpayer_name = QStringLiteral("赵六");
    draft.rows = item_grid(four_paid_rows());
    refresh_total(draft);

    const StoreResult result = store_certificate(draft, db());
    QVERIFY2(result.stored, qPrintable(result.failure.text));
    QCOMPARE(result.voucher_number, expected_voucher);
    QCOMPARE(result.new_voucher, expected_new);

    // The certificate stored: four lines under the voucher the result names, all with the new name.
    QCOMPARE(line_numbers_of_voucher(db(), expected_voucher), (QVector<int>{3, 4, 5, 6}));
    // DISTINCT over the whole voucher: a line left over from the old certificate would add a
    // second name.
    const auto names = db().query(
        QStringLiteral("SELECT DISTINCT \"纳税人名称\" FROM \"通用完税证_二手车\" WHERE \"凭证号\" = ?"), {expected_voucher});
    QVERIFY(names);
    QCOMPARE(names->row_count(), 1);
    QCOMPARE(names->text(0, 0), QStringLiteral("赵六"));

    // Every other voucher keeps its two lines and its taxpayer.
    for (int voucher : {1, 2}) {
        // For a new voucher the number is 3, so both old ones are checked; for a replacement only
        // the one that was not replaced.
        if (voucher == expected_voucher)
            continue;
        QCOMPARE(line_numbers_of_voucher(db(), voucher), (QVector<int>{3, 4}));
        const auto kept = db().query(
            QStringLiteral("SELECT count(*) AS n FROM \"通用完税证_二手车\" WHERE \"凭证号\" = ? AND \"纳税人名称\" = ?"),
            {voucher, QStringLiteral("王小明")});
        QVERIFY(kept);
        QCOMPARE(kept->integer(0, QStringLiteral("n")), 2);
    }
    // A new voucher adds its four lines to the old four, 2 + 2 + 4 = 8. A replacement removes two
    // lines before it adds four, 2 + 4 = 6.
    QCOMPARE(line_count(db()), expected_new ? 8 : 6);
}

void TestCertificateSave::proposedNumberTakenByAnotherWindow()
{
    // Voucher 1 is the highest, so both forms below propose 2.
    store(new_certificate_draft(1, QStringLiteral("000101"), QStringLiteral("FP-1"), operator_name));

    // Two forms propose the same number.
    const std::optional<int> highest = read_max_voucher_number(db());
    QVERIFY(highest);
    CertificateDraft first = new_certificate_draft(*highest + 1, QStringLiteral("000102"), QStringLiteral("FP-2"),
                                                   operator_name);
    CertificateDraft second = new_certificate_draft(*highest + 1, QStringLiteral("000103"), QStringLiteral("FP-3"),
                                                    QStringLiteral("Li Si"));
    second.taxpayer_name = QStringLiteral("李四");

    // The second form, on a connection of its own, saves first.
    const std::unique_ptr<Database> other = program->open_database();
    QVERIFY(other);
    // The first to save gets the number it proposed.
    const SaveOutcome second_saved = save_certificate(second, *other, ini_file());
    QVERIFY(!second_saved.refusal);
    QVERIFY(second_saved.store.stored);
    QCOMPARE(second_saved.store.voucher_number, 2);
    // Taken between the two saves, as the state the later save must not change.
    const QStringList second_lines = certificate_lines_snapshot(db());

    // The draft still says 2, which is taken by now. The save must neither refuse nor replace
    // voucher 2 but move on to 3, so the highest number has to be read again while storing.
    const SaveOutcome first_saved = save_certificate(first, db(), ini_file());
    QVERIFY2(!first_saved.refusal, first_saved.refusal ? qPrintable(first_saved.refusal->message.text) : "");
    QVERIFY(first_saved.store.stored);
    QCOMPARE(first_saved.store.voucher_number, 3);
    QVERIFY(first_saved.store.new_voucher);

    // The other certificate is untouched: every line stored before is still there, unchanged.
    const QStringList all_lines = certificate_lines_snapshot(db());
    // The snapshot lists the lines of the new voucher last, so the older ones can be compared as
    // its beginning.
    QCOMPARE(all_lines.mid(0, second_lines.size()), second_lines);
    QCOMPARE(line_states_of_voucher(db(), 2).size(), 2);
    QCOMPARE(line_states_of_voucher(db(), 3).size(), 2);
    const auto issuers = db().query(
        QStringLiteral("SELECT \"凭证号\", \"票据号\", \"开票人\" FROM \"通用完税证_二手车\" WHERE \"行号\" = 3 ORDER BY \"凭证号\""));
    QVERIFY(issuers);
    QCOMPARE(issuers->row_count(), 3);
    QCOMPARE(issuers->text(1, 1), QStringLiteral("000103"));
    QCOMPARE(issuers->text(1, 2), QStringLiteral("Li Si"));
    QCOMPARE(issuers->text(2, 1), QStringLiteral("000102"));
    QCOMPARE(issuers->text(2, 2), operator_name);
}

void TestCertificateSave::storedLineColumns()
{
    CertificateDraft draft;
    // The table is empty, and 5 is expected back as the 凭证号. A proposed number above the highest
    // stored one is therefore kept, while newOrReplace shows lower ones being raised.
    draft.voucher_number = 5;
    draft.issue_date = QDate(2026, 3, 9);
    draft.receipt_number = QStringLiteral("000103");
    draft.invoice_number = QStringLiteral("FP-2026-77");
    draft.registration_type = QStringLiteral("私营企业");
    draft.collecting_authority = QStringLiteral("示范市税务局第二分局");
    draft.taxpayer_code = QStringLiteral("91330100MA2XXXXX1K");
    draft.taxpayer_name = QStringLiteral("示范汽车销售有限公司");
    draft.taxpayer_address = QStringLiteral("示范市车城大道99号");
    draft.period_start = QDate(2026, 3, 1);
    draft.period_end = QDate(2026, 3, 31);
    draft.tf_01 = QStringLiteral("1");
    draft.conversion_rate = QStringLiteral("1.03");
    // The amounts fit together: 103000.00 / 1.03 = 100000.00, then 100000.00 * 0.0200 = 2000.00,
    // less the 5.00 already paid gives 1995.00.
    QStringList row = item_row(QStringLiteral("增值税"), QStringLiteral("103000.00"), QStringLiteral("100000.00"),
                               QStringLiteral("0.0200"), QStringLiteral("1995.00"));
    row[item_name_column] = QStringLiteral("二手车销售");
    row[quantity_column] = QStringLiteral("2");
    row[already_paid_column] = QStringLiteral("5.00");
    // One item row, so exactly one line is stored and every column can be read from row 0.
    draft.rows = item_grid({row});
    draft.total = QStringLiteral("1995.00");
    draft.issuer = operator_name;
    draft.remark = QStringLiteral("车牌 浙A12345");
    draft.collecting_unit = QStringLiteral("示范二手车交易市场");
    draft.editing = true;
    store(draft);

    const auto line = db().query(QStringLiteral("SELECT * FROM \"通用完税证_二手车\""));
    QVERIFY(line);
    QCOMPARE(line->row_count(), 1);
    // Every column of the table with its expected text. Three values are not set in the draft as
    // such: 行号 3 is the row index 2 plus one, 状态 is 正常 because the draft is not voided, and 打印
    // starts at 0. The collecting unit is kept in tf_05.
    const QList<QPair<QString, QString>> expected{
        {QStringLiteral("日期"), QStringLiteral("2026-03-09")},
        {QStringLiteral("tf_01"), QStringLiteral("1")},
        {QStringLiteral("票据号"), QStringLiteral("000103")},
        {QStringLiteral("注册类型"), QStringLiteral("私营企业")},
        {QStringLiteral("征收机关"), QStringLiteral("示范市税务局第二分局")},
        {QStringLiteral("纳税人代码"), QStringLiteral("91330100MA2XXXXX1K")},
        {QStringLiteral("地址"), QStringLiteral("示范市车城大道99号")},
        {QStringLiteral("纳税人名称"), QStringLiteral("示范汽车销售有限公司")},
        {QStringLiteral("税款所属时期"), QStringLiteral("2026-03-01")},
        {QStringLiteral("税款所属时期2"), QStringLiteral("2026-03-31")},
        {QStringLiteral("税种"), QStringLiteral("增值税")},
        {QStringLiteral("品目名称"), QStringLiteral("二手车销售")},
        {QStringLiteral("课税数量"), QStringLiteral("2")},
        {QStringLiteral("扣前总收入"), QStringLiteral("103000.00")},
        {QStringLiteral("计税金额或销售收入"), QStringLiteral("100000.00")},
        {QStringLiteral("税率或单位税额"), QStringLiteral("0.0200")},
        {QStringLiteral("已缴或扣除数"), QStringLiteral("5.00")},
        {QStringLiteral("实缴金额"), QStringLiteral("1995.00")},
        {QStringLiteral("金额合计"), QStringLiteral("1995.00")},
        {QStringLiteral("开票人"), operator_name},
        {QStringLiteral("备注"), QStringLiteral("车牌 浙A12345")},
        {QStringLiteral("凭证号"), QStringLiteral("5")},
        {QStringLiteral("行号"), QStringLiteral("3")},
        {QStringLiteral("状态"), QStringLiteral("正常")},
        {QStringLiteral("发票号"), QStringLiteral("FP-2026-77")},
        {QStringLiteral("折算"), QStringLiteral("1.03")},
        {QStringLiteral("tf_05"), QStringLiteral("示范二手车交易市场")},
        {QStringLiteral("打印"), QStringLiteral("0")},
    };
    // A column added to the table makes this count fail, which forces a decision on what a save
    // has to write there.
    QCOMPARE(line->columns.size(), expected.size());
    // The column name is put in front of both values so that a failure message tells which column
    // differs.
    for (const auto& [column, value] : expected)
        QCOMPARE(column + u'=' + line->text(0, column), column + u'=' + value);
}

void TestCertificateSave::paidRowsAndLineNumbers_data()
{
    QTest::addColumn<QStringList>("paid");            // 实缴金额 of item rows 2, 3, ...
    QTest::addColumn<QVector<int>>("line_numbers");    // 行号 of the stored lines

    QTest::newRow("rows 2, 3 and 5 paid, row 4 zero")
        << QStringList{"1000.00", "1000.00", "0.00", "70.00"} << QVector<int>{3, 4, 6};
    QTest::newRow("empty, zero and no-number cells are not stored")
        << QStringList{"", "0", "abc", "30.00", "0.00000001"} << QVector<int>{6};
    // The test is for an amount other than zero, not for one above it.
    QTest::newRow("a negative amount is stored") << QStringList{"-5.00", ""} << QVector<int>{3};
    QTest::newRow("only the last of seven rows paid")
        << QStringList{"", "", "", "", "", "", "12.50"} << QVector<int>{9};
}

void TestCertificateSave::paidRowsAndLineNumbers()
{
    QFETCH(QStringList, paid);
    QFETCH(QVector<int>, line_numbers);

    // The gross and taxable amounts are left empty, so the amount paid alone decides whether a row
    // is stored.
    QVector<QStringList> rows;
    for (const QString& amount : paid)
        rows << item_row(QStringLiteral("增值税"), QString(), QString(), QStringLiteral("0.0100"), amount);
    CertificateDraft draft = new_certificate_draft(1, QStringLiteral("000103"), QStringLiteral("FP-3"), operator_name);
    draft.rows = item_grid(rows);
    refresh_total(draft);

    // Goes through the checks as well: one row with an amount other than zero, even a negative
    // one, is enough to get past the check for an amount paid.
    const SaveOutcome outcome = save_certificate(draft, db(), ini_file());
    QVERIFY2(!outcome.refusal, outcome.refusal ? qPrintable(outcome.refusal->message.text) : "");
    QVERIFY(outcome.store.stored);
    QCOMPARE(line_numbers_of_voucher(db(), 1), line_numbers);
    QCOMPARE(line_count(db()), int(line_numbers.size()));
    const auto stored = db().query(
        QStringLiteral("SELECT \"实缴金额\" FROM \"通用完税证_二手车\" ORDER BY \"行号\""));
    QVERIFY(stored);
    for (int i = 0; i < line_numbers.size(); ++i)
        QCOMPARE(stored->text(i, 0), paid.at(line_numbers[i] - 1 - first_item_row));
}

void TestCertificateSave::receiptStockUpdate_data()
{
    QTest::addColumn<QString>("receipt");
    QTest::addColumn<bool>("voided");
    QTest::addColumn<QString>("taxpayer_name");
    QTest::addColumn<QString>("stock_number"); // the stock row that must change; "" for none
    QTest::addColumn<QString>("stock_state");
    QTest::addColumn<QString>("stored_receipt");

    QTest::newRow("normal certificate") << "000103" << false << "王小明" << "000103" << "已使用" << "000103";
    // The receipt number is trimmed on the certificate and for the look-up in the stock. The name
    // is trimmed only in the stock row; the certificate keeps it with its blanks.
    QTest::newRow("blanks around the receipt number and the name")
        << "  000103 " << false << " 王小明  " << "000103" << "已使用" << "000103";
    // The form is voided before the save and must stay so, instead of becoming 已使用.
    QTest::newRow("certificate voided before its first save")
        << "000105" << true << "王小明" << "000105" << "作废" << "000105";
    // The certificate is stored all the same, and no stock row may be added or changed for it.
    QTest::newRow("receipt number the stock does not hold") << "999999" << false << "王小明" << "" << "" << "999999";
}

void TestCertificateSave::receiptStockUpdate()
{
    QFETCH(QString, receipt);
    QFETCH(bool, voided);
    QFETCH(QString, taxpayer_name);
    QFETCH(QString, stock_number);
    QFETCH(QString, stock_state);
    QFETCH(QString, stored_receipt);

    // Taken before the save, to find out afterwards which rows changed.
    const QStringList stock_before = receipt_stock_snapshot(db());
    CertificateDraft draft = new_certificate_draft(1, receipt, QStringLiteral("FP-3"), operator_name);
    draft.voided = voided;
    draft.taxpayer_name = taxpayer_name;

    const SaveOutcome outcome = save_certificate(draft, db(), ini_file());
    QVERIFY2(!outcome.refusal, outcome.refusal ? qPrintable(outcome.refusal->message.text) : "");
    QVERIFY(outcome.store.stored);

    const auto lines = db().query(
        QStringLiteral("SELECT DISTINCT \"票据号\", \"状态\", \"纳税人名称\" FROM \"通用完税证_二手车\""));
    QVERIFY(lines);
    // One distinct row means that all lines of the certificate agree in receipt number, state and
    // taxpayer name.
    QCOMPARE(lines->row_count(), 1);
    QCOMPARE(lines->text(0, 0), stored_receipt);
    QCOMPARE(lines->text(0, 1), voided ? QStringLiteral("作废") : QStringLiteral("正常"));
    QCOMPARE(lines->text(0, 2), taxpayer_name);

    // No stock row is expected to change, so the whole stock must equal the earlier snapshot and
    // there is no single form to look at.
    if (stock_number.isEmpty()) {
        QCOMPARE(receipt_stock_snapshot(db()), stock_before);
        return;
    }
    const auto stock = db().query(
        QStringLiteral("SELECT \"发票状态\", \"纳税人名称\", \"金额\", \"开单日期\" FROM \"票证管理表\" WHERE \"发票号码\" = ?"),
        {stock_number});
    QVERIFY(stock);
    QCOMPARE(stock->row_count(), 1);
    QCOMPARE(stock->text(0, 0), stock_state);
    QCOMPARE(stock->text(0, 1), QStringLiteral("王小明"));
    QCOMPARE(stock->text(0, 2), QStringLiteral("2000.00"));
    QCOMPARE(stock->text(0, 3), QStringLiteral("2026-12-21"));
    // No other receipt form changed.
    const QStringList stock_after = receipt_stock_snapshot(db());
    QCOMPARE(stock_after.size(), stock_before.size());
    // Exactly one row may differ. For the voided form the state is the same before and after, so
    // there the difference comes from the taxpayer, amount and date now filled in.
    int changed = 0;
    for (int i = 0; i < stock_after.size(); ++i)
        changed += stock_after[i] != stock_before[i] ? 1 : 0;
    QCOMPARE(changed, 1);
}

void TestCertificateSave::failedStatementRollsBack_data()
{
    QTest::addColumn<QString>("failing");   // a fragment of the SQL text of the statement that fails
    QTest::addColumn<int>("occurrence");    // the how-manieth such statement fails
    QTest::addColumn<bool>("replace");      // the stored voucher 1 is saved again
    QTest::addColumn<bool>("voided");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("icon");

    const QString insert = QStringLiteral("INSERT INTO \"通用完税证_二手车\"");
    const int none = int(MessageIcon::None);
    // The draft has four paid rows, so two lines are already inserted when the third one fails,
    // and both must disappear again.
    QTest::newRow("third line insert fails")
        << insert << 3 << false << false << save_messages::insert_failed_normal << "" << none;
    QTest::newRow("third line insert fails, voided certificate")
        << insert << 3 << false << true << save_messages::insert_failed_voided << "" << none;
    // The only row with an error title and icon. Lines and stock are changed together: if the
    // stock can't be updated, the certificate must not remain either.
    QTest::newRow("receipt stock update fails")
        << QStringLiteral("UPDATE \"票证管理表\"") << 1 << false << false << save_messages::receipt_update_failed
        << save_messages::error_title << int(MessageIcon::Error);
    // All lines and the stock row have been written by then, but without the commit none of it may
    // stay.
    QTest::newRow("commit fails") << QStringLiteral("COMMIT") << 1 << false << false
                                  << save_messages::insert_failed_normal << "" << none;
    QTest::newRow("commit fails, voided certificate")
        << QStringLiteral("COMMIT") << 1 << false << true << save_messages::insert_failed_voided << "" << none;
    // The store step reads the highest number itself. If that read fails it must give up, as it
    // can't know whether the proposed number is free.
    QTest::newRow("reading the highest number again fails")
        << QStringLiteral("max(\"凭证号\")") << 1 << false << false << save_messages::insert_failed_normal << ""
        << none;
    QTest::newRow("begin fails") << QStringLiteral("BEGIN") << 1 << false << false
                                 << save_messages::insert_failed_normal << "" << none;
    // Old lines are deleted only when a voucher is replaced, so this failure needs a replacing
    // draft.
    QTest::newRow("deleting the old lines fails")
        << QStringLiteral("DELETE FROM") << 1 << true << false << save_messages::delete_failed << "" << none;
    // The most delicate case: the old lines are already deleted and one new line is written, so
    // only the rollback brings the stored certificate back.
    QTest::newRow("second line insert fails while replacing")
        << insert << 2 << true << false << save_messages::insert_failed_normal << "" << none;
    QTest::newRow("commit fails while replacing")
        << QStringLiteral("COMMIT") << 1 << true << false << save_messages::insert_failed_normal << "" << none;
}

void TestCertificateSave::failedStatementRollsBack()
{
    QFETCH(QString, failing);
    QFETCH(int, occurrence);
    QFETCH(bool, replace);
    QFETCH(bool, voided);
    QFETCH(QString, text);
    QFETCH(QString, title);
    QFETCH(int, icon);

    store(new_certificate_draft(1, QStringLiteral("000101"), QStringLiteral("FP-1"), operator_name));
    // A separate connection sees what was committed, while the shared one would also show its own
    // unfinished changes.
    const std::unique_ptr<Database> outside = program->open_database();
    QVERIFY(outside);
    const QStringList lines_before = certificate_lines_snapshot(*outside);
    const QStringList stock_before = receipt_stock_snapshot(*outside);

    // A replacement loads voucher 1 with its own receipt and invoice; otherwise a new voucher 2 is
    // stored beside it.
    CertificateDraft draft = replace
                                 ? loaded_certificate_draft(1, QStringLiteral("000101"), QStringLiteral("FP-1"), operator_name)
                                 : new_certificate_draft(2, QStringLiteral("000102"), QStringLiteral("FP-2"), operator_name);
    draft.rows = item_grid(four_paid_rows());
    draft.voided = voided;
    refresh_total(draft);

    // Active for this one call only. The snapshots below send statements of their own, and the
    // second attempt has to run undisturbed.
    db().set_failure_injector(fail_on(failing, occurrence));
    const StoreResult result = store_certificate(draft, db());
    db().set_failure_injector(nullptr);

    QVERIFY(!result.stored);
    QCOMPARE(result.failure.text, text);
    QCOMPARE(result.failure.title, title);
    QCOMPARE(int(result.failure.icon), icon);
    // A transaction left open would take in all later work on the shared connection and get in the
    // way of the next save.
    QVERIFY(!db().in_transaction());
    // Nothing of the failed save remains, seen from the shared connection and from another one.
    QCOMPARE(certificate_lines_snapshot(db()), lines_before);
    QCOMPARE(receipt_stock_snapshot(db()), stock_before);
    QCOMPARE(certificate_lines_snapshot(*outside), lines_before);
    QCOMPARE(receipt_stock_snapshot(*outside), stock_before);

    // The operator can save again once the database answers.
    const StoreResult again = store_certificate(draft, db());
    QVERIFY2(again.stored, qPrintable(again.failure.text));
    // The draft is used unchanged. The failed attempt used up no number, so a new certificate
    // still becomes voucher 2, and a replaced voucher 1 now has four lines instead of its old two.
    QCOMPARE(line_states_of_voucher(*outside, replace ? 1 : 2).size(), 4);
}

void TestCertificateSave::collectingAuthority_data()
{
    // The case name steers the test body: parts of it are matched below, so a new name has to keep
    // to the same words.
    QTest::addColumn<QString>("case_name");
    QTest::addColumn<bool>("expect_stored");
    QTest::addColumn<bool>("expect_written");

    QTest::newRow("stored") << "stored" << true << true;
    // The authority is remembered although nothing was stored. What keeps it out of the ini file
    // is a refusal by the checks, not a failed store step.
    QTest::newRow("store step failed") << "store failed" << false << true;
    QTest::newRow("returned receipt form refused") << "returned" << false << false;
    QTest::newRow("no amount paid refused") << "unpaid" << false << false;
    QTest::newRow("duplicate receipt number refused") << "duplicate" << false << false;
    // The ini file cannot be written (a folder stands at its path).
    QTest::newRow("stored, ini unwritable") << "stored, ini unwritable" << true << false;
    QTest::newRow("store step failed, ini unwritable") << "store failed, ini unwritable" << false << false;
}

void TestCertificateSave::collectingAuthority()
{
    QFETCH(QString, case_name);
    QFETCH(bool, expect_stored);
    QFETCH(bool, expect_written);

    // An earlier certificate on the same receipt 000103 makes the draft below a duplicate. It is
    // stored without save_certificate, and the store step is given no ini path.
    if (case_name == QLatin1String("duplicate")) {
        CertificateDraft earlier = new_certificate_draft(1, QStringLiteral("000103"), QStringLiteral("FP-1"), operator_name);
        earlier.collecting_authority = QString();
        store(earlier);
    }
    const std::unique_ptr<Database> outside = program->open_database();
    QVERIFY(outside);
    const QStringList lines_before = certificate_lines_snapshot(*outside);
    const QStringList stock_before = receipt_stock_snapshot(*outside);

    CertificateDraft draft = new_certificate_draft(2, QStringLiteral("000103"), QStringLiteral("FP-3"), operator_name);
    // An authority no other test uses, so finding it in the ini file proves that it came from this
    // draft.
    draft.collecting_authority = QStringLiteral("示范市税务局第三分局");
    if (case_name == QLatin1String("returned"))
        draft.receipt_number = QStringLiteral("000104");
    if (case_name == QLatin1String("unpaid"))
        pay_nothing(draft);
    // Matches both cases with a failing store step, with and without the unwritable ini file. The
    // first line insert fails.
    if (case_name.startsWith(QLatin1String("store failed")))
        db().set_failure_injector(fail_on(QStringLiteral("INSERT INTO"), 1));
    const bool ini_unwritable = case_name.endsWith(QLatin1String("ini unwritable"));
    // The unwritable cases use a path of their own and leave the normal ini file alone.
    const QString ini = ini_unwritable ? program->paths().program_folder + QStringLiteral("/folder.ini") : ini_file();
    if (ini_unwritable)
        QVERIFY(QDir().mkdir(ini));

    const SaveOutcome outcome = save_certificate(draft, db(), ini);
    db().set_failure_injector(nullptr);

    QCOMPARE(outcome.store.stored, expect_stored);
    // A failed store step is not a refusal: the checks passed, and the failure is reported in the
    // store result.
    QCOMPARE(!outcome.refusal, expect_stored || case_name.startsWith(QLatin1String("store failed")));
    // Always reads the normal ini file. In the unwritable cases nothing was written there, so an
    // empty text is expected.
    QCOMPARE(read_ini_item(ini_file(), collecting_authority_section, collecting_authority_key),
             expect_written ? draft.collecting_authority : QString());
    // Only a stored certificate whose authority could not be written is warned about.
    QCOMPARE(outcome.authority_remembered, !(ini_unwritable && expect_stored));
    // The save must not have replaced the folder with a file.
    if (ini_unwritable)
        QVERIFY(QFileInfo(ini).isDir());
    // Whether refused or failed, the certificate leaves no trace in the lines or the stock, as
    // seen from the second connection.
    if (!expect_stored) {
        QCOMPARE(certificate_lines_snapshot(*outside), lines_before);
        QCOMPARE(receipt_stock_snapshot(*outside), stock_before);
    }
}

void TestCertificateSave::voidedSaleIssuedAgain_data()
{
    QTest::addColumn<bool>("void_first");
    QTest::newRow("the first certificate voided") << true;
    QTest::newRow("the first certificate still valid") << false;
}

// Issues the same sale twice with one invoice number but two receipt forms. The second certificate
// may be stored only if the first was voided before.
void TestCertificateSave::voidedSaleIssuedAgain()
{
    QFETCH(bool, void_first);

    const QString invoice = QStringLiteral("FP-2026-0001");
    const SaveOutcome first = save_certificate(
        new_certificate_draft(1, QStringLiteral("000101"), invoice, operator_name), db(), ini_file());
    QVERIFY(first.store.stored);
    if (void_first) {
        // Voids voucher 1 as it would be loaded from the database, with the receipt and invoice
        // number it was saved with.
        const VoidResult voided = void_certificate(
            loaded_certificate_draft(1, QStringLiteral("000101"), invoice, operator_name), operator_name, db());
        QVERIFY2(voided.voided, qPrintable(voided.message.text));
    }

    const SaveOutcome second = save_certificate(
        new_certificate_draft(2, QStringLiteral("000102"), invoice, operator_name), db(), ini_file());
    if (void_first) {
        QVERIFY2(!second.refusal, second.refusal ? qPrintable(second.refusal->message.text) : "");
        QVERIFY(second.store.stored);
        // The voided certificate stays stored with both its lines, next to the valid one for the
        // same invoice.
        QCOMPARE(line_states_of_voucher(db(), 1), (QStringList{"作废", "作废"}));
        QCOMPARE(line_states_of_voucher(db(), 2), (QStringList{"正常", "正常"}));
        QCOMPARE(receipt_form_state(db(), QStringLiteral("000102")), QStringLiteral("已使用"));
    } else {
        QVERIFY(second.refusal.has_value());
        QCOMPARE(second.refusal->message.text, save_messages::invoice_number_duplicate);
        // The refusal comes before anything is written, so there is no voucher 2 and its receipt
        // form can still be used.
        QVERIFY(line_states_of_voucher(db(), 2).isEmpty());
        QCOMPARE(receipt_form_state(db(), QStringLiteral("000102")), QStringLiteral("未使用"));
    }
}

void TestCertificateSave::quantityStoredAsItsNumber_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored"); // "" with a failure: nothing stored

    // The group separator is dropped, so the stored text reads as a plain number.
    QTest::newRow("grouped") << "1,000" << "1000";
    QTest::newRow("full-width") << "１２" << "12";
    // A trailing zero is dropped too: the text stored is the value and not what was typed.
    QTest::newRow("decimal") << "1.50" << "1.5";
    // Plain digits also for a small or a large quantity, never exponent notation (which reads as no number).
    QTest::newRow("small") << "0.00005" << "0.00005";
    QTest::newRow("fifteen digits") << "123456789012345" << "123456789012345";
    QTest::newRow("plain") << "2" << "2";
    // Needs a marker of its own, because an empty expected text already stands for a save that
    // fails.
    QTest::newRow("empty") << "" << "<empty>";
    QTest::newRow("no number") << "两辆" << "";
}

void TestCertificateSave::quantityStoredAsItsNumber()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    CertificateDraft draft = new_certificate_draft(1, QStringLiteral("000103"), QStringLiteral("FP-103"),
                                                   operator_name);
    // Only the first item row is changed; it becomes the first stored line, the one read at the
    // end.
    draft.rows[first_item_row][quantity_column] = typed;
    const SaveOutcome outcome = save_certificate(draft, db(), ini_file());
    // The input checks do not look at the quantity. Text that is no number gets past them and
    // fails only in the store step.
    QVERIFY(!outcome.refusal);
    if (stored.isEmpty()) {
        QVERIFY(!outcome.store.stored);
        QCOMPARE(outcome.store.failure.text, save_messages::insert_failed_normal);
        // The other item row had a valid quantity, but a certificate is stored as a whole or not
        // at all.
        QCOMPARE(line_count(db()), 0);
        return;
    }
    QVERIFY(outcome.store.stored);
    // A NULL would come back as the text <null> and match no row, so an empty quantity has to be
    // stored as empty text.
    const auto lines = db().query(QStringLiteral("SELECT coalesce(\"课税数量\", '<null>') FROM \"通用完税证_二手车\" "
                                                 "ORDER BY \"行号\""));
    QVERIFY(lines);
    // Turns empty text into the marker used in the data rows before comparing.
    QCOMPARE(lines->text(0, 0).isEmpty() ? QStringLiteral("<empty>") : lines->text(0, 0), stored);
}

QTEST_GUILESS_MAIN(TestCertificateSave)
#include "test_certificate_save.moc"
