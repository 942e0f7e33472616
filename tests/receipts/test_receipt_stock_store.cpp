// The changes of the receipt stock on a real database: registration with existing numbers and failed
// look-ups, returns, edits and deletes, with failures injected into the statements.

#include "certificate_helpers.h"
#include "fixture.h"
#include "receipt_helpers.h"

#include "receipts/receipt_stock_store.h"
#include "store/database.h"

#include <QtTest>

namespace {

// Failure injectors recognise a statement by a piece of its text, so these two strings must match
// the SQL of the store character for character. If that SQL is reworded, the injected failure no
// longer fires and the one-by-one cases silently run the ordinary path.
const QString stock_read = QStringLiteral("SELECT \"ID\", \"发票号码\" FROM");
const QString single_look_up = QStringLiteral("WHERE \"发票号码\" = ? LIMIT 1");

// Every column of the stock row with this number, "|"-joined; "<none>" when there is none.
QString stock_row(Database& db, const QString& number)
{
    // coalesce turns NULL into the visible text "<null>", so a cell that was never filled differs
    // from one holding an empty string. 说明 is read without it, so a NULL there is not marked.
    const auto result = db.query(QStringLiteral("SELECT 领购日期, 发票类别, 类别名称, 发票号码, 发票状态, "
                                                "coalesce(开单日期, '<null>'), coalesce(纳税人名称, '<null>'), "
                                                "coalesce(金额, '<null>'), 说明 FROM 票证管理表 WHERE 发票号码 = ?"),
                                 {number});
    if (!result || result->empty())
        return QStringLiteral("<none>");
    QStringList cells;
    for (int column = 0; column < result->columns.size(); ++column)
        cells << result->text(0, column);
    // The cells keep the order of the SELECT. 发票状态 is the fifth, which is why tests that need just
    // the state take section 4 of the joined text.
    return cells.join(u'|');
}

// Returns an empty string when the query fails or the number is not in the stock. An empty ID is
// itself a refused input in the edit and delete tests, so the row has to be inserted before this
// is asked.
QString id_of(Database& db, const QString& number)
{
    const auto result = db.query(QStringLiteral("SELECT ID FROM 票证管理表 WHERE 发票号码 = ?"), {number});
    return result && !result->empty() ? result->text(0, 0) : QString();
}

// The shared part of a registration, the same for each number of a range:
// "2026-12-01|01|通用完税证|...|未使用|...|第一批" in the form stock_row gives.
ReceiptFormValues range_values()
{
    return {QDate(2026, 12, 1), QStringLiteral("01"), QStringLiteral("通用完税证"), QStringLiteral("未使用"),
            QStringLiteral("第一批")};
}

// A failure injector that fails every statement containing `always` and the n-th (1-based) statement
// containing `counted`.
std::function<bool(const QString&)> fail(const QString& always, const QString& counted = QString(), int nth = 0)
{
    // The count lives behind a shared pointer because a lambda that is not mutable cannot change
    // its own captures, and because copies of the std::function must go on counting together.
    auto seen = std::make_shared<int>(0);
    return [=](const QString& sql) {
        // This test comes first, so a statement holding both texts fails without being counted.
        // The n-th counted statement is therefore the n-th among those that `always` lets through.
        if (!always.isEmpty() && sql.contains(always))
            return true;
        // Just the n-th match fails; earlier and later ones pass. With nth = 0 none fails, since
        // the count is already 1 at the first comparison.
        if (!counted.isEmpty() && sql.contains(counted))
            return ++*seen == nth;
        return false;
    };
}

} // namespace

// Qt Test runs a slot once for each row of the table built by the slot of the same name ending in
// _data. Each test that touches the stock opens its own TestProgram and database, so rows and
// injectors do not carry over from one run to the next.
class TestReceiptStockStore : public QObject {
    Q_OBJECT
private slots:
    void registers_every_number_as_unused();
    void stops_at_an_existing_number_data();
    void stops_at_an_existing_number();
    void failed_look_ups_skip_their_numbers_data();
    void failed_look_ups_skip_their_numbers();
    void failed_insert_stops_data();
    void failed_insert_stops();
    void long_ranges_keep_their_order();
    void input_complete_data();
    void input_complete();
    void probe_reads_the_stock();
    void returns_whatever_the_state_data();
    void returns_whatever_the_state();
    void failed_return_keeps_earlier_numbers();
    void long_returns();
    void edited_used_date_data();
    void edited_used_date();
    void edit_writes_the_row();
    void edit_refusals_data();
    void edit_refusals();
    void deletes_by_id_data();
    void deletes_by_id();
};

void TestReceiptStockStore::registers_every_number_as_unused()
{
    TestProgram program;
    QVERIFY(program.valid());
    auto db = program.open_database();
    QVERIFY(db);
    const RegistrationOutcome outcome =
        register_receipt_forms(*db, {"0098", "0099", "0100"}, range_values());
    QCOMPARE(outcome.end, RegistrationOutcome::End::Completed);
    QCOMPARE(outcome.inserted, 3);
    QVERIFY(outcome.skipped.isEmpty());
    QCOMPARE(stock_numbers(*db), (QStringList{"0098", "0099", "0100"}));
    // A new form has no 开单日期, 纳税人名称 or 金额, and these must be NULL rather than empty text.
    QCOMPARE(stock_row(*db, "0099"),
             QStringLiteral("2026-12-01|01|通用完税证|0099|未使用|<null>|<null>|<null>|第一批"));
}

void TestReceiptStockStore::stops_at_an_existing_number_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("one_read_fails");
    QTest::newRow("same text") << "0100" << false;
    QTest::newRow("same text, looked up one by one") << "0100" << true;
    // The stock holds "a0100" and the range asks for "A0100". The two count as the same number,
    // both in the one read of the stock and in the look-up of a single number.
    QTest::newRow("other letter case") << "a0100" << false;
    QTest::newRow("other letter case, looked up one by one") << "a0100" << true;
}

void TestReceiptStockStore::stops_at_an_existing_number()
{
    QFETCH(QString, stored);
    QFETCH(bool, one_read_fails);
    TestProgram program;
    QVERIFY(program.valid());
    auto db = program.open_database();
    QVERIFY(db);
    QVERIFY(insert_receipt_form(*db, stored, QStringLiteral("已使用")));
    if (one_read_fails)
        db->set_failure_injector(fail(stock_read));
    // The third number clashes with the stored form: "0100" with itself, or "A0100" with "a0100".
    const QString third = stored.startsWith(u'a') ? QStringLiteral("A0100") : QStringLiteral("0100");
    const RegistrationOutcome outcome = register_receipt_forms(*db, {"0098", "0099", third, "0101"}, range_values());
    QCOMPARE(outcome.end, RegistrationOutcome::End::NumberExists);
    // The outcome names the number as it was asked for, not as it is stored, so "A0100" is
    // expected where the stock holds "a0100".
    QCOMPARE(outcome.existing_number, third);
    // The numbers before the clash stay registered and the one after it, 0101, is not added:
    // registration ends at the clash without undoing earlier inserts.
    QCOMPARE(outcome.inserted, 2);
    db->set_failure_injector({});
    // The stored number comes first because it was inserted first; the list is not sorted by
    // number.
    QCOMPARE(stock_numbers(*db), (QStringList{stored, "0098", "0099"}));
    // The clash must leave the existing form as it was, so its state is still 已使用 and not the 未使用
    // of the range.
    QCOMPARE(stock_row(*db, stored).section(u'|', 4, 4), QStringLiteral("已使用"));
}

void TestReceiptStockStore::failed_look_ups_skip_their_numbers_data()
{
    QTest::addColumn<int>("failing_look_up"); // 0: every look-up fails
    QTest::addColumn<QStringList>("skipped");
    QTest::addColumn<QStringList>("stored");
    // Only the look-up of 0002 fails. Registration passes over that number and goes on to 0003, so
    // a failed look-up does not end the run as an existing number does.
    QTest::newRow("the second") << 2 << QStringList{"0002"} << QStringList{"0001", "0003"};
    QTest::newRow("every one") << 0 << QStringList{"0001", "0002", "0003"} << QStringList{};
}

void TestReceiptStockStore::failed_look_ups_skip_their_numbers()
{
    QFETCH(int, failing_look_up);
    QFETCH(QStringList, skipped);
    QFETCH(QStringList, stored);
    TestProgram program;
    QVERIFY(program.valid());
    auto db = program.open_database();
    QVERIFY(db);
    // The one read of the stock fails, so each number is looked up on its own.
    if (failing_look_up == 0)
        db->set_failure_injector([](const QString& sql) { return sql.contains(stock_read) || sql.contains(single_look_up); });
    else
        db->set_failure_injector(fail(stock_read, single_look_up, failing_look_up));
    const RegistrationOutcome outcome = register_receipt_forms(*db, {"0001", "0002", "0003"}, range_values());
    // Even when each look-up fails the run counts as Completed; the caller learns of the numbers
    // left out from `skipped` alone.
    QCOMPARE(outcome.end, RegistrationOutcome::End::Completed);
    QCOMPARE(outcome.skipped, skipped);
    QCOMPARE(outcome.inserted, stored.size());
    db->set_failure_injector({});
    QCOMPARE(stock_numbers(*db), stored);
}

void TestReceiptStockStore::failed_insert_stops_data()
{
    QTest::addColumn<int>("forms");
    QTest::addColumn<int>("failing_statement"); // the statement of several forms that fails (1-based)
    QTest::addColumn<int>("failing_form");      // the form whose insert on its own fails (1-based), 0: none
    QTest::addColumn<int>("kept");
    // Each group of forms goes in with one statement, and when that fails its forms are inserted
    // one at a time. Here the group fails, 0001 is inserted alone and 0002 fails, which leaves 1
    // form.
    QTest::newRow("the second of three") << 3 << 1 << 2 << 1;
    QTest::newRow("the first of three") << 3 << 1 << 1 << 0;
    QTest::newRow("a statement fails, each form alone does not") << 3 << 1 << 0 << 3;
    // The long ranges are inserted in groups of 150. The first statement stores 150 forms, the
    // second fails, and of its forms 29 go in alone before the 30th fails: 150 + 29 = 179.
    QTest::newRow("in the second statement of a long range") << 400 << 2 << 30 << 179;
    // 400 forms make groups of 150, 150 and 100. The third statement fails and the 100th form on
    // its own, number 0400, fails too: 300 + 99 = 399.
    QTest::newRow("the last of a long range") << 400 << 3 << 100 << 399;
}

void TestReceiptStockStore::failed_insert_stops()
{
    QFETCH(int, forms);
    QFETCH(int, failing_statement);
    QFETCH(int, failing_form);
    QFETCH(int, kept);
    TestProgram program;
    QVERIFY(program.valid());
    auto db = program.open_database();
    QVERIFY(db);
    QStringList numbers;
    // Numbers are padded to four digits, so 1 becomes "0001" and the form at index i carries the
    // number i + 1.
    for (int i = 1; i <= forms; ++i)
        numbers << QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0'));
    // The injector captures both counters by reference, so it is removed again before they go out
    // of scope.
    int statements = 0, singles = 0;
    db->set_failure_injector([&](const QString& sql) {
        if (!sql.startsWith(QStringLiteral("INSERT INTO")))
            return false;
        // The text "), (" stands between two value lists, so it marks an insert of several forms.
        // An insert without it is counted as a single form.
        if (sql.contains(QStringLiteral("), (")))
            return ++statements == failing_statement;
        return ++singles == failing_form;
    });
    const RegistrationOutcome outcome = register_receipt_forms(*db, numbers, range_values());
    db->set_failure_injector({});
    QCOMPARE(outcome.inserted, kept);
    // The kept forms must be an unbroken run from the start of the range, in its order, whichever
    // statement failed.
    QCOMPARE(stock_numbers(*db), numbers.mid(0, kept));
    // A failing_form of 0 never equals the count of single inserts, so each form of the failed
    // group goes in on its own and the run still completes.
    if (failing_form == 0) {
        QCOMPARE(outcome.end, RegistrationOutcome::End::Completed);
    } else {
        QCOMPARE(outcome.end, RegistrationOutcome::End::InsertFailed);
        // The index is zero-based, so numbers.at(kept) is the first number not stored: with 179
        // kept it is "0180".
        QCOMPARE(outcome.failed_number, numbers.at(kept));
    }
}

void TestReceiptStockStore::long_ranges_keep_their_order()
{
    TestProgram program;
    QVERIFY(program.valid());
    auto db = program.open_database();
    QVERIFY(db);
    // The clash lies inside the third group of the range, so the forms of that group before 0350
    // have to be stored and those from 0350 on left out.
    QVERIFY(insert_receipt_form(*db, "0350"));
    QStringList numbers;
    for (int i = 1; i <= 400; ++i)
        numbers << QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0'));
    const RegistrationOutcome outcome = register_receipt_forms(*db, numbers, range_values());
    QCOMPARE(outcome.end, RegistrationOutcome::End::NumberExists);
    QCOMPARE(outcome.existing_number, QStringLiteral("0350"));
    // 349 = 150 + 150 + 49: two full groups and the part of the third that precedes 0350.
    QCOMPARE(outcome.inserted, 349);
    QCOMPARE(stock_numbers(*db), QStringList{"0350"} + numbers.mid(0, 349));
    // 0200 belongs to the second group of 150, which checks that values are still matched to the
    // right columns after the first statement.
    QCOMPARE(stock_row(*db, "0200"), QStringLiteral("2026-12-01|01|通用完税证|0200|未使用|<null>|<null>|<null>|第一批"));
}

void TestReceiptStockStore::input_complete_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<bool>("complete");
    QTest::newRow("all filled") << "01" << "0001" << "0002" << true;
    // Text made only of spaces or tabs counts as not filled in, the same as an empty string.
    QTest::newRow("blank category") << "  " << "0001" << "0002" << false;
    QTest::newRow("empty start") << "01" << "" << "0002" << false;
    QTest::newRow("blank end") << "01" << "0001" << " \t" << false;
}

void TestReceiptStockStore::input_complete()
{
    QFETCH(QString, category);
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(bool, complete);
    QCOMPARE(receipt_input_complete(category, start, end), complete);
}

void TestReceiptStockStore::probe_reads_the_stock()
{
    TestProgram program;
    QVERIFY(program.valid());
    auto db = program.open_database();
    QVERIFY(db);
    // The stock has no rows yet, so an empty stock must not be taken for a failed probe.
    QVERIFY(probe_receipt_stock(*db));
    QString probe_sql;
    // This injector fails whatever it is given and keeps the text of the last statement, so one
    // call shows both that a failure is reported and which SQL was sent.
    db->set_failure_injector([&probe_sql](const QString& sql) {
        probe_sql = sql;
        return true;
    });
    QVERIFY(!probe_receipt_stock(*db));
    // The limit keeps the probe cheap: it needs to know whether the table can be read, not what is
    // in it.
    QVERIFY(probe_sql.contains(QStringLiteral("LIMIT 1")));
}

void TestReceiptStockStore::returns_whatever_the_state_data()
{
    QTest::addColumn<bool>("with_0102");
    QTest::addColumn<bool>("one_read_fails");
    QTest::addColumn<int>("returned");
    QTest::newRow("three forms") << true << false << 3;
    QTest::newRow("three forms, one by one") << true << true << 3;
    // A number that is not in the stock is passed over: it lowers the count from 3 to 2 but does
    // not make the return a failure.
    QTest::newRow("0102 not in the stock") << false << false << 2;
    QTest::newRow("0102 not in the stock, one by one") << false << true << 2;
}

void TestReceiptStockStore::returns_whatever_the_state()
{
    QFETCH(bool, with_0102);
    QFETCH(bool, one_read_fails);
    QFETCH(int, returned);
    TestProgram program;
    QVERIFY(program.valid());
    auto db = program.open_database();
    QVERIFY(db);
    // 0099 lies just outside the returned numbers and must come through unchanged.
    QVERIFY(insert_receipt_form(*db, "0099"));
    QVERIFY(insert_receipt_form(*db, "0100"));
    // This form is written with plain SQL so that it has a date, a taxpayer and an amount, which
    // shows what a return overwrites and what it keeps.
    QVERIFY(db->execute(QStringLiteral("insert into 票证管理表 (领购日期, 发票类别, 类别名称, 发票号码, 发票状态, 开单日期, "
                                       "纳税人名称, 金额) values ('2026-11-01', '01', '通用完税证', '0101', '已使用', "
                                       "'2026-11-20', '张三', '2100.00')")));
    if (with_0102)
        QVERIFY(insert_receipt_form(*db, "0102", QStringLiteral("作废")));
    if (one_read_fails)
        db->set_failure_injector(fail(stock_read));

    const ReturnOutcome outcome =
        return_receipt_forms(*db, {"0100", "0101", "0102"}, QDate(2026, 12, 20), QStringLiteral("退还税务局"));
    QVERIFY(!outcome.failed);
    QCOMPARE(outcome.returned, returned);
    db->set_failure_injector({});
    QCOMPARE(stock_row(*db, "0099"), QStringLiteral("2026-11-01|01|通用完税证|0099|未使用|<null>|<null>|<null>|"));
    QCOMPARE(stock_row(*db, "0100"),
             QStringLiteral("2026-11-01|01|通用完税证|0100|退回|2026-12-20|<null>|<null>|退还税务局"));
    // The return replaces the state, 开单日期 (2026-11-20 becomes 2026-12-20) and 说明. The taxpayer and
    // the amount of the used form stay.
    QCOMPARE(stock_row(*db, "0101"),
             QStringLiteral("2026-11-01|01|通用完税证|0101|退回|2026-12-20|张三|2100.00|退还税务局"));
    QCOMPARE(stock_row(*db, "0102"),
             with_0102 ? QStringLiteral("2026-11-01|01|通用完税证|0102|退回|2026-12-20|<null>|<null>|退还税务局")
                       : QStringLiteral("<none>"));
}

void TestReceiptStockStore::long_returns()
{
    TestProgram program;
    QVERIFY(program.valid());
    auto db = program.open_database();
    QVERIFY(db);
    QStringList numbers;
    for (int i = 1; i <= 1200; ++i)
        numbers << QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0'));
    QCOMPARE(register_receipt_forms(*db, numbers.mid(0, 1100), range_values()).inserted, 1100);
    // 1101 to 1200 are not in the stock.
    const ReturnOutcome outcome = return_receipt_forms(*db, numbers, QDate(2026, 12, 20), QStringLiteral("退"));
    QVERIFY(!outcome.failed);
    QCOMPARE(outcome.returned, 1100);
    QCOMPARE(program.scalar(QStringLiteral("SELECT count(*) FROM 票证管理表 WHERE 发票状态 = '退回' AND 开单日期 = "
                                           "'2026-12-20' AND 说明 = '退'")),
             QStringLiteral("1100"));

    // A failed update in the middle of a long return keeps the rows before the failing one.
    for (const QString& number : numbers.mid(0, 1100))
        QVERIFY(db->execute(QStringLiteral("UPDATE 票证管理表 SET 发票状态 = '未使用' WHERE 发票号码 = ?"), {number}));
    // The loop above resets only 发票状态. 开单日期 and 说明 still hold the values of the first return, so
    // the checks below can go by the state alone.
    int batches = 0, singles = 0;
    db->set_failure_injector([&](const QString& sql) {
        if (!sql.startsWith(QStringLiteral("UPDATE")))
            return false;
        // "?, ?" appears in an update with a list of several rows. An update without it is counted
        // as one row on its own.
        if (sql.contains(QStringLiteral("?, ?")))
            return ++batches == 2;
        return ++singles == 100;
    });
    const ReturnOutcome stopped = return_receipt_forms(*db, numbers, QDate(2026, 12, 20), QString());
    db->set_failure_injector({});
    QVERIFY(stopped.failed);
    // Rows are updated in groups of 500. The first group succeeds, the second fails as a whole,
    // and of its rows 99 are updated alone before the 100th fails: 500 + 99 = 599.
    QCOMPARE(stopped.returned, 599);
    // Comparing the numbers as text works because they are all padded to four digits. A highest
    // number of 0599 together with a count of 599 proves that exactly 0001 to 0599 were returned,
    // without a gap.
    QCOMPARE(program.scalar(QStringLiteral("SELECT max(发票号码) FROM 票证管理表 WHERE 发票状态 = '退回'")),
             QStringLiteral("0599"));
    QCOMPARE(program.scalar(QStringLiteral("SELECT count(*) FROM 票证管理表 WHERE 发票状态 = '退回'")),
             QStringLiteral("599"));
}

void TestReceiptStockStore::failed_return_keeps_earlier_numbers()
{
    TestProgram program;
    QVERIFY(program.valid());
    auto db = program.open_database();
    QVERIFY(db);
    for (const QString number : {"0001", "0002", "0003"})
        QVERIFY(insert_receipt_form(*db, number));
    // The statement of several rows fails, and so does the second row updated on its own.
    db->set_failure_injector(fail(QStringLiteral("?, ?"), QStringLiteral("UPDATE"), 2));
    // The group update holds "?, ?" and fails without being counted. Then 0001 is the first
    // counted UPDATE and passes, 0002 is the second and fails, and 0003 is not updated, so one
    // form is returned.
    const ReturnOutcome outcome = return_receipt_forms(*db, {"0001", "0002", "0003"}, QDate(2026, 12, 20), QString());
    QVERIFY(outcome.failed);
    QCOMPARE(outcome.returned, 1);
    db->set_failure_injector({});
    QCOMPARE(stock_row(*db, "0001").section(u'|', 4, 4), QStringLiteral("退回"));
    QCOMPARE(stock_row(*db, "0002").section(u'|', 4, 4), QStringLiteral("未使用"));
    QCOMPARE(stock_row(*db, "0003").section(u'|', 4, 4), QStringLiteral("未使用"));
}

void TestReceiptStockStore::edited_used_date_data()
{
    QTest::addColumn<QString>("listed");
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("has_date");
    QTest::newRow("used row") << "2026-11-20" << "已使用" << true;
    QTest::newRow("returned row") << "2026-11-20" << "退回" << true;
    // A date comes back only if the row already listed one and the chosen state is not 未使用. A row
    // without a date does not gain one just because its state is 已使用.
    QTest::newRow("no listed date") << "" << "已使用" << false;
    QTest::newRow("picked 未使用") << "2026-11-20" << "未使用" << false;
    QTest::newRow("unused row") << "" << "未使用" << false;
}

void TestReceiptStockStore::edited_used_date()
{
    QFETCH(QString, listed);
    QFETCH(QString, state);
    QFETCH(bool, has_date);
    // The date in the box differs from the listed 2026-11-20, so the test can tell which of the
    // two is returned.
    const QDate box(2026, 12, 5);
    // The leading :: is needed because the test slot has the same name and would hide the free
    // function inside this class.
    const std::optional<QDate> date = ::edited_used_date(listed, state, box);
    QCOMPARE(date.has_value(), has_date);
    if (has_date)
        QCOMPARE(*date, box);
}

void TestReceiptStockStore::edit_writes_the_row()
{
    TestProgram program;
    QVERIFY(program.valid());
    auto db = program.open_database();
    QVERIFY(db);
    QVERIFY(insert_receipt_form(*db, "0001"));
    QVERIFY(insert_receipt_form(*db, "0002"));
    const ReceiptFormEdit edit{id_of(*db, "0002"), QDate(2026, 10, 3), "02", "专用", "a0009", "已使用",
                               QDate(2026, 12, 4), "改过"};
    QCOMPARE(update_receipt_form(*db, edit), EditOutcome::Saved);
    // The row is found by its ID, so the edit can change the number itself, here from 0002 to
    // a0009.
    QCOMPARE(stock_row(*db, "a0009"), QStringLiteral("2026-10-03|02|专用|a0009|已使用|2026-12-04|<null>|<null>|改过"));
    QCOMPARE(stock_row(*db, "0001"), QStringLiteral("2026-11-01|01|通用完税证|0001|未使用|<null>|<null>|<null>|"));

    // Its own number in another letter case is no clash; no date stores NULL.
    ReceiptFormEdit again = edit;
    again.number = "A0009";
    // The first edit stored 2026-12-04, so this also shows that saving without a date clears an
    // existing one instead of leaving it.
    again.used_date.reset();
    QCOMPARE(update_receipt_form(*db, again), EditOutcome::Saved);
    QCOMPARE(stock_row(*db, "A0009"), QStringLiteral("2026-10-03|02|专用|A0009|已使用|<null>|<null>|<null>|改过"));
}

void TestReceiptStockStore::edit_refusals_data()
{
    QTest::addColumn<QString>("id");       // "first": the ID of 0001
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("failing");  // a statement text to fail
    // The outcome is kept in the table as an int, so the expected and the actual value are both
    // cast before they are compared.
    QTest::addColumn<int>("outcome");
    QTest::newRow("empty ID") << "" << "0005" << "" << int(EditOutcome::Failed);
    // An ID that merely begins with digits is refused as a whole; "1x" must not be read as row 1.
    QTest::newRow("ID no whole number") << "1x" << "0005" << "" << int(EditOutcome::Failed);
    QTest::newRow("no row with the ID") << "9999" << "0005" << "" << int(EditOutcome::Failed);
    QTest::newRow("number of another row") << "first" << "0002" << "" << int(EditOutcome::NumberTaken);
    // The stock holds "B0003", so "b0003" is taken as well: the check ignores letter case, as
    // registration does.
    QTest::newRow("number of another row, other case") << "first" << "b0003" << "" << int(EditOutcome::NumberTaken);
    // This text belongs to the check for another row with the same number, which leaves out the
    // edited row by its ID. If the check cannot be made, the edit fails and nothing is written.
    QTest::newRow("the check fails") << "first" << "0005" << "AND \"ID\" <>" << int(EditOutcome::Failed);
    QTest::newRow("the update fails") << "first" << "0005" << "UPDATE" << int(EditOutcome::Failed);
}

void TestReceiptStockStore::edit_refusals()
{
    QFETCH(QString, id);
    QFETCH(QString, number);
    QFETCH(QString, failing);
    QFETCH(int, outcome);
    TestProgram program;
    QVERIFY(program.valid());
    auto db = program.open_database();
    QVERIFY(db);
    QVERIFY(insert_receipt_form(*db, "0001"));
    QVERIFY(insert_receipt_form(*db, "0002"));
    QVERIFY(insert_receipt_form(*db, "B0003"));
    const QString before = stock_numbers(*db).join(u',');
    if (!failing.isEmpty())
        db->set_failure_injector(fail(failing));
    // id_of runs while the injector is already set. That works because its SELECT contains none of
    // the texts in the `failing` column.
    const ReceiptFormEdit edit{id == QStringLiteral("first") ? id_of(*db, "0001") : id, QDate(2026, 10, 3), "02", "",
                               number, "未使用", std::nullopt, ""};
    QCOMPARE(int(update_receipt_form(*db, edit)), outcome);
    db->set_failure_injector({});
    QCOMPARE(stock_numbers(*db).join(u','), before);
    // The edit carries another date and category, so comparing the whole row shows that a refused
    // edit wrote no part of itself.
    QCOMPARE(stock_row(*db, "0001"), QStringLiteral("2026-11-01|01|通用完税证|0001|未使用|<null>|<null>|<null>|"));
}

void TestReceiptStockStore::deletes_by_id_data()
{
    QTest::addColumn<QString>("id");       // "first": the ID of 0001
    QTest::addColumn<bool>("failing");
    QTest::addColumn<bool>("deleted");
    QTest::newRow("a data row") << "first" << false << true;
    // The totals row of a list has no ID, so a delete asked for with an empty ID must do nothing
    // and report false.
    QTest::newRow("the totals row") << "" << false << false;
    QTest::newRow("no row with the ID") << "9999" << false << false;
    QTest::newRow("ID no whole number") << "abc" << false << false;
    QTest::newRow("the statement fails") << "first" << true << false;
}

void TestReceiptStockStore::deletes_by_id()
{
    QFETCH(QString, id);
    QFETCH(bool, failing);
    QFETCH(bool, deleted);
    TestProgram program;
    QVERIFY(program.valid());
    auto db = program.open_database();
    QVERIFY(db);
    // The form to delete is a used one, which shows that the state of a form does not stop its
    // deletion.
    QVERIFY(insert_receipt_form(*db, "0001", QStringLiteral("已使用")));
    QVERIFY(insert_receipt_form(*db, "0002"));
    if (failing)
        db->set_failure_injector(fail(QStringLiteral("DELETE")));
    // The result is true only when a row was really removed; a well-formed ID without a row, such
    // as 9999, gives false just as a failed statement does.
    QCOMPARE(delete_receipt_form(*db, id == QStringLiteral("first") ? id_of(*db, "0001") : id), deleted);
    db->set_failure_injector({});
    QCOMPARE(stock_numbers(*db), deleted ? QStringList({"0002"}) : QStringList({"0001", "0002"}));
}

// The guiless main creates a QCoreApplication, so the tests run without a display. The .moc file
// has to be included because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TestReceiptStockStore)
#include "test_receipt_stock_store.moc"
