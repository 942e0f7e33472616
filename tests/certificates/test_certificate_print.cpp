// The printed certificate on the recording printer: every field at its position, the conditions and
// number texts of the item rows, the void mark, the footer and remark block; and the 打印 run with its
// print positions read at each print.

#include "fixture.h"
#include "certificate_helpers.h"
#include "print_margin_helpers.h"
#include "save_helpers.h"

#include "certificates/certificate_print.h"
#include "certificates/item_amounts.h"
#include "store/database.h"
#include "store/print_margins.h"

#include <QtTest>

namespace {

// The argument order is the grid's column order. Other tests overwrite single cells through
// quantity_column, tax_rate_column and the like, so a swapped argument here would shift values
// into the wrong column without a compile error.
QStringList row_of(const QString& tax_type, const QString& item_name, const QString& quantity,
                   const QString& transaction, const QString& taxable, const QString& rate, const QString& deduction,
                   const QString& paid)
{
    return {tax_type, item_name, quantity, transaction, taxable, rate, deduction, paid};
}

// The worked example with an empty third item row, a fourth row below it and a fifth with nothing paid.
CertificateDraft example_draft()
{
    CertificateDraft draft = new_certificate_draft(1, QStringLiteral("000001"), QStringLiteral("F100"),
                                                   QStringLiteral("系统管理员"));
    draft.issue_date = QDate(2026, 1, 5);
    draft.period_start = QDate(2026, 1, 5);
    draft.registration_type = QStringLiteral("个人");
    draft.collecting_authority = QStringLiteral("示范市第一税务所");
    draft.collecting_unit = QStringLiteral("示范二手车交易市场");
    // With an empty remark the invoice number and the sales amount print as two texts, at tops 980
    // and 1030; remarkPrintsAsOneBlock covers the other layout.
    draft.remark.clear();
    draft.rows = item_grid({
        row_of(QStringLiteral("增值税"), QStringLiteral("二手车"), {}, QStringLiteral("116000.00"),
               QStringLiteral("100000.00"), QStringLiteral("0.0100"), {}, QStringLiteral("1000.00")),
        row_of(QStringLiteral("个人所得税"), QStringLiteral("二手车"), {}, QStringLiteral("116000.00"),
               QStringLiteral("100000.00"), QStringLiteral("0.0100"), {}, QStringLiteral("1000.00")),
        row_of({}, {}, {}, {}, {}, {}, {}, {}),
        row_of(QStringLiteral("教育费附加"), QStringLiteral("二手车"), {}, QStringLiteral("1160.00"),
               QStringLiteral("1000.00"), QStringLiteral("0.0300"), {}, QStringLiteral("30.00")),
        row_of(QStringLiteral("印花税"), QStringLiteral("合同"), {}, {}, {}, QStringLiteral("0.0005"), {},
               QStringLiteral("0.00")),
    });
    // Must come after the rows are set, as the total follows from them: 1000.00 + 1000.00 + 30.00
    // + 0.00 gives the 2030.00 that defaultPositions expects. Tests that change a cell afterwards
    // do not refresh it and so must not check the total.
    refresh_total(draft);
    return draft;
}

// The one text at (left, top); "<none>" or "<several>" otherwise.
QString text_at(const FakeCertificatePrinter& printer, int left, int top)
{
    // The two marker strings let one QCOMPARE fail with a readable reason when a field is absent
    // or was printed twice at the same place.
    const QList<PrintedText> found = printer.at(left, top);
    if (found.isEmpty())
        return QStringLiteral("<none>");
    if (found.size() > 1)
        return QStringLiteral("<several>");
    return found.first().text;
}

// Looks at one height across the whole width. The period of an item row prints 210 above its other
// cells, so a row that must stay blank needs a separate check for its period.
bool printed_at_top(const FakeCertificatePrinter& printer, int top)
{
    for (const PrintedText& printed : printer.texts) {
        if (printed.top == top)
            return true;
    }
    return false;
}

} // namespace

// Qt Test runs the private slots as tests and calls a slot once per row of the function with the
// same name plus _data. The slots down to failedEndIsReported call print_certificate directly with
// given positions; the later ones go through print_and_store_certificate on a test database.
class TestCertificatePrint : public QObject {
    Q_OBJECT
private slots:
    void defaultPositions();
    void suppressions_data();
    void suppressions();
    void itemNumberTexts_data();
    void itemNumberTexts();
    void voidMarkIsLargerAndAboveTheType_data();
    void voidMarkIsLargerAndAboveTheType();
    void remarkPrintsAsOneBlock();
    void failedStartPrintsNothing();
    void failedEndIsReported();

    void printRunReadsPositionsAtEachPrint();
    void failedPositionsLoad_data();
    void failedPositionsLoad();
    void refusedCertificateIsNeitherPrintedNorStored();
};

void TestCertificatePrint::defaultPositions()
{
    FakeCertificatePrinter printer;
    const CertificateDraft draft = example_draft();
    QVERIFY(print_certificate(draft, default_print_margins(), printer));
    QCOMPARE(printer.jobs, QStringList{QStringLiteral("通用完税证打印")});
    QCOMPARE(printer.finished_jobs, 1);
    // Counts printer calls made before a successful start or after the end of the job, so the
    // order start, texts, end is checked along with the texts.
    QCOMPARE(printer.calls_outside_a_job, 0);
    for (const PrintedText& printed : printer.texts) {
        QCOMPARE(printed.font, QStringLiteral("仿宋_GB2312"));
        QCOMPARE(printed.size, 12);
        QVERIFY(printed.bold);
    }

    // Header.
    QCOMPARE(text_at(printer, 830, 130), QStringLiteral("2026"));
    // Month and day print without a leading zero: 2026-01-05 gives "1" and "5".
    QCOMPARE(text_at(printer, 980, 130), QStringLiteral("1"));
    QCOMPARE(text_at(printer, 1130, 130), QStringLiteral("5"));
    QCOMPARE(text_at(printer, 350, 130), QStringLiteral("个人"));
    QCOMPARE(text_at(printer, 1400, 130), QStringLiteral("示范市第一税务所"));
    QCOMPARE(text_at(printer, 400, 180), draft.taxpayer_code);
    QCOMPARE(text_at(printer, 1100, 180), draft.taxpayer_address);
    QCOMPARE(text_at(printer, 400, 240), draft.taxpayer_name);

    // Item rows: row r sits 50 x r below the heading level; the empty row 4 prints nothing and row 5
    // keeps its place.
    QCOMPARE(text_at(printer, 170, 560), QStringLiteral("增值税"));
    QCOMPARE(text_at(printer, 430, 560), QStringLiteral("二手车"));
    QCOMPARE(text_at(printer, 660, 560), QStringLiteral("100000.00"));
    QCOMPARE(text_at(printer, 880, 560), QStringLiteral("1%"));
    QCOMPARE(text_at(printer, 1450, 560), QStringLiteral("1000.00"));
    // The period has its own base height of 250: row 2 gives 250 + 100 = 350 and row 5 gives 250 +
    // 250 = 500.
    QCOMPARE(text_at(printer, 1380, 350), QStringLiteral("2026/1/5"));
    QCOMPARE(text_at(printer, 170, 610), QStringLiteral("个人所得税"));
    QVERIFY(!printed_at_top(printer, 660));
    QCOMPARE(text_at(printer, 170, 710), QStringLiteral("教育费附加"));
    QCOMPARE(text_at(printer, 880, 710), QStringLiteral("3%"));
    QCOMPARE(text_at(printer, 1450, 710), QStringLiteral("30.00"));
    QCOMPARE(text_at(printer, 1380, 500), QStringLiteral("2026/1/5"));
    // The period only on paid rows: not on the empty row 4 nor on row 6, which pays nothing.
    QCOMPARE(text_at(printer, 1380, 450), QStringLiteral("<none>"));
    QCOMPARE(text_at(printer, 170, 760), QStringLiteral("印花税"));
    QCOMPARE(text_at(printer, 880, 760), QStringLiteral("0.05%"));
    QCOMPARE(text_at(printer, 1380, 550), QStringLiteral("<none>"));
    // A paid amount of 0.00 leaves its place blank, while the type and rate of the same row still
    // print.
    QCOMPARE(text_at(printer, 1450, 760), QStringLiteral("<none>"));
    // Neither the transaction amount nor the empty quantity and deduction are printed.
    QVERIFY(!printer.printed_texts().contains(QStringLiteral("116000.00")));
    QCOMPARE(printer.at(510, 560).size(), 0);
    QCOMPARE(printer.at(1080, 560).size(), 0);

    // Footer and remark block.
    QCOMPARE(text_at(printer, 380, 1050), QStringLiteral("示范二手车交易\r\n市场"));
    QCOMPARE(text_at(printer, 1450, 820), QStringLiteral("￥：2030.00"));
    QCOMPARE(text_at(printer, 450, 820), draft.capital_total);
    QCOMPARE(text_at(printer, 1000, 1050), QStringLiteral("系统管理员"));
    QCOMPARE(text_at(printer, 1400, 980), QStringLiteral("发票号码：F100"));
    QCOMPARE(text_at(printer, 1400, 1030), QStringLiteral("含税销售额：\r\n116000.00"));
    QVERIFY(!printer.printed_texts().contains(QStringLiteral("作废")));
}

// A position of 0, whether left or top, switches the field off instead of moving it to the paper's
// edge. Each of the four columns is set to 0 alone to show that one zero is enough.
void TestCertificatePrint::suppressions_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<bool>("names");
    QTest::addColumn<bool>("quantities");
    QTest::newRow("defaults") << "" << true << true;
    QTest::newRow("左品目名称 0") << "左品目名称" << false << true;
    QTest::newRow("上品目名称 0") << "上品目名称" << false << true;
    QTest::newRow("左课税数量 0") << "左课税数量" << true << false;
    QTest::newRow("上课税数量 0") << "上课税数量" << true << false;
}

void TestCertificatePrint::suppressions()
{
    QFETCH(QString, column);
    QFETCH(bool, names);
    QFETCH(bool, quantities);
    PrintMargins margins = default_print_margins();
    for (const PrintMarginColumn& entry : print_margin_columns()) {
        // Each entry pairs a column name with a pointer to the matching PrintMargins member, so
        // the test can set a position by its database column name.
        if (entry.name == column)
            margins.*(entry.member) = 0;
    }
    CertificateDraft draft = example_draft();
    // The example has no quantity in any row, so without this cell the quantity check would have
    // nothing to find. No other field of the example prints as just "2", which keeps the check
    // below unambiguous.
    draft.rows[first_item_row][quantity_column] = QStringLiteral("2");
    FakeCertificatePrinter printer;
    QVERIFY(print_certificate(draft, margins, printer));
    // The value added tax, income tax and education surcharge rows carry this name; the stamp duty
    // row has another, checked on the next line but one. The unit name also contains these
    // characters but is a longer text and is not counted.
    const int item_rows_with_a_name = 3;
    QCOMPARE(int(printer.printed_texts().count(QStringLiteral("二手车"))), names ? item_rows_with_a_name : 0);
    QCOMPARE(printer.printed_texts().contains(QStringLiteral("合同")), names);
    QCOMPARE(printer.printed_texts().contains(QStringLiteral("2")), quantities);
    // The other fields have no switch: the tax types still print, and the unit sits 50 left of the names.
    QCOMPARE(text_at(printer, 170, 560), QStringLiteral("增值税"));
    // The unit has no left position of its own: 430 - 50 gives 380 by default. With the item
    // name's left at 0 the unit is still printed, at -50.
    QCOMPARE(text_at(printer, margins.left_item_name - 50, 1050), QStringLiteral("示范二手车交易\r\n市场"));
}

// Three formats are covered: quantities drop trailing zeros, rates are multiplied by 100 and get a
// percent sign, and amounts have two decimals. Text that is no number, a zero rate and a tiny
// amount leave the place blank instead of printing a zero.
void TestCertificatePrint::itemNumberTexts_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<int>("left");
    QTest::addColumn<QString>("printed");  // "<none>": nothing at the place
    QTest::newRow("quantity 2.50") << int(quantity_column) << "2.50" << 510 << "2.5";
    QTest::newRow("quantity 3") << int(quantity_column) << "3" << 510 << "3";
    QTest::newRow("quantity no number") << int(quantity_column) << "辆" << 510 << "<none>";
    QTest::newRow("rate 0.07") << int(tax_rate_column) << "0.0700" << 880 << "7%";
    QTest::newRow("rate 0.015") << int(tax_rate_column) << "0.015" << 880 << "1.5%";
    QTest::newRow("rate 0") << int(tax_rate_column) << "0.0000" << 880 << "<none>";
    QTest::newRow("taxable with a separator") << int(taxable_amount_column) << "1,000" << 660 << "1000.00";
    QTest::newRow("deduction") << int(already_paid_column) << "5" << 1080 << "5.00";
    QTest::newRow("deduction below the threshold") << int(already_paid_column) << "0.00000001" << 1080 << "<none>";
}

void TestCertificatePrint::itemNumberTexts()
{
    QFETCH(int, column);
    QFETCH(QString, cell);
    QFETCH(int, left);
    QFETCH(QString, printed);
    CertificateDraft draft = example_draft();
    // Only the first item row changes, so the result is looked up at its top of 560.
    draft.rows[first_item_row][column] = cell;
    FakeCertificatePrinter printer;
    QVERIFY(print_certificate(draft, default_print_margins(), printer));
    QCOMPARE(text_at(printer, left, 560), printed);
}

void TestCertificatePrint::voidMarkIsLargerAndAboveTheType_data()
{
    QTest::addColumn<int>("font_size");  // 打印字体大小
    QTest::addColumn<int>("text_size");  // what the texts print at
    QTest::newRow("12") << 12 << 12;
    QTest::newRow("20") << 20 << 20;
    // A size of zero or less falls back to 12 before the mark's size is derived. For -5 the mark
    // must be 12 + 10 = 22, not 5.
    QTest::newRow("0 prints at 12") << 0 << 12;
    QTest::newRow("-5 prints at 12") << -5 << 12;
}

void TestCertificatePrint::voidMarkIsLargerAndAboveTheType()
{
    QFETCH(int, font_size);
    QFETCH(int, text_size);
    CertificateDraft draft = example_draft();
    draft.voided = true;
    PrintMargins margins = default_print_margins();
    margins.font_size = font_size;
    FakeCertificatePrinter printer;
    QVERIFY(print_certificate(draft, margins, printer));
    // The mark shares the left of the registration type, printed at (350, 130), and sits 100 above
    // it.
    const QList<PrintedText> mark = printer.at(350, 30);
    QCOMPARE(mark.size(), 1);
    QCOMPARE(mark.first().text, QStringLiteral("作废"));
    // 10 points above the size the texts actually print at.
    QCOMPARE(mark.first().size, text_size + 10);
    QVERIFY(mark.first().bold);
    // Every other text, before and after the mark, at the print size.
    for (const PrintedText& printed : printer.texts) {
        if (printed.text != QStringLiteral("作废"))
            QCOMPARE(printed.size, text_size);
    }
    // The last text must be back at the normal size, which fails if the larger font stays set
    // after the mark or if the mark is printed last.
    QCOMPARE(printer.texts.last().size, text_size);
}

void TestCertificatePrint::remarkPrintsAsOneBlock()
{
    CertificateDraft draft = example_draft();
    draft.remark = QStringLiteral("车牌浙A12345");
    FakeCertificatePrinter printer;
    QVERIFY(print_certificate(draft, default_print_margins(), printer));
    // "发票号码：F100，车牌浙A12345" at 20 bytes a line; nothing 50 lower.
    QCOMPARE(text_at(printer, 1400, 980), QStringLiteral("发票号码：F100，车牌\r\n浙A12345"));
    QCOMPARE(text_at(printer, 1400, 1030), QStringLiteral("<none>"));
}

void TestCertificatePrint::failedStartPrintsNothing()
{
    FakeCertificatePrinter printer;
    printer.fail_start = true;
    QVERIFY(!print_certificate(example_draft(), default_print_margins(), printer));
    // The recorder notes the job name even when the start fails, so one job here means one
    // attempt. After it neither a text nor an end call may follow.
    QCOMPARE(printer.jobs.size(), 1);
    QVERIFY(printer.texts.isEmpty());
    QCOMPARE(printer.calls_outside_a_job, 0);
    QCOMPARE(printer.finished_jobs, 0);
}

void TestCertificatePrint::failedEndIsReported()
{
    FakeCertificatePrinter printer;
    printer.fail_end = true;
    QVERIFY(!print_certificate(example_draft(), default_print_margins(), printer));
    // All texts went out before the end failed, yet the result is false: a caller cannot take the
    // sending of the texts as a finished print.
    QVERIFY(!printer.texts.isEmpty());
    QCOMPARE(printer.finished_jobs, 0);
}

namespace {

// A certificate that passes every input check, its receipt form in the stock.
CertificateDraft storable_draft(TestProgram& program, const QString& receipt_number)
{
    auto db = program.open_database();
    // QVERIFY leaves its function with a plain return, which does not compile in a function that
    // returns a draft, hence the lambda. On failure the test is marked failed but this function
    // carries on and returns the draft.
    [&] { QVERIFY(insert_receipt_form(*db, receipt_number)); }();
    CertificateDraft draft = example_draft();
    draft.receipt_number = receipt_number;
    // Derived from the receipt number, so two drafts in one test differ in both numbers.
    draft.invoice_number = QStringLiteral("F") + receipt_number;
    return draft;
}

bool set_margin(TestProgram& program, const QString& column, const QString& value)
{
    auto db = program.open_database();
    // A column name cannot be bound as a parameter, so it goes into the SQL as a quoted
    // identifier; the value is bound.
    return db->execute(QStringLiteral("UPDATE 完税证边距 SET \"%1\" = ? WHERE ID = 1").arg(column), {value});
}

} // namespace

void TestCertificatePrint::printRunReadsPositionsAtEachPrint()
{
    TestProgram program;
    QVERIFY(program.valid());
    QVERIFY(program.open_shared_connection());
    AppContext& context = *program.context;
    FakeCertificatePrinter& printer = program.platform.certificate_printer;

    PrintOutcome outcome = print_and_store_certificate(context, nullptr, storable_draft(program, "000001"));
    QCOMPARE(int(outcome.stage), int(PrintOutcome::Stage::Stored));
    QVERIFY(outcome.store.stored);
    QCOMPARE(text_at(printer, 170, 560), QStringLiteral("增值税"));
    // A successful load leaves the positions in the program state, where a later print finds them
    // if its own load fails.
    QVERIFY(context.state.print_margins_loaded);
    QCOMPARE(context.state.print_margins.left_tax_type, 170);

    // A change of the row counts at the next print, truncated toward zero.
    QVERIFY(set_margin(program, QStringLiteral("左税种"), QStringLiteral("12.5")));
    QVERIFY(set_margin(program, QStringLiteral("品目行高"), QStringLiteral("-30")));
    printer.clear();
    outcome = print_and_store_certificate(context, nullptr, storable_draft(program, "000002"));
    QCOMPARE(int(outcome.stage), int(PrintOutcome::Stage::Stored));
    // 12.5 is cut to 12. The negative row height moves rows upward from the heading level: 460 + 2
    // x (-30) = 400.
    QCOMPARE(text_at(printer, 12, 460 - 60), QStringLiteral("增值税"));
    QVERIFY(program.platform.messages.messages.isEmpty());
}

void TestCertificatePrint::failedPositionsLoad_data()
{
    QTest::addColumn<bool>("query_fails");
    QTest::addColumn<bool>("loaded_before");
    QTest::newRow("query fails, first print") << true << false;
    QTest::newRow("no row, first print") << false << false;
    QTest::newRow("query fails, after a good load") << true << true;
    QTest::newRow("no row, after a good load") << false << true;
}

void TestCertificatePrint::failedPositionsLoad()
{
    QFETCH(bool, query_fails);
    QFETCH(bool, loaded_before);
    TestProgram program;
    QVERIFY(program.valid());
    QVERIFY(program.open_shared_connection());
    AppContext& context = *program.context;
    FakeCertificatePrinter& printer = program.platform.certificate_printer;
    if (loaded_before) {
        // Three values tell the sources apart: 170 is the default, 171 the last good load, and 999
        // stands in the row during the failed load. Finding the tax type at 171 proves the kept
        // positions were used.
        QVERIFY(set_margin(program, QStringLiteral("左税种"), QStringLiteral("171")));
        QCOMPARE(int(print_and_store_certificate(context, nullptr, storable_draft(program, "000001")).stage),
                 int(PrintOutcome::Stage::Stored));
        QVERIFY(set_margin(program, QStringLiteral("左税种"), QStringLiteral("999")));
        printer.clear();
    }
    if (query_fails) {
        // The hook reaches the database connection the program opens during the run, and the
        // injector fails only statements that name the positions table, so the other queries still
        // work.
        context.window_database_hook = [](Database& db) {
            db.set_failure_injector([](const QString& sql) { return sql.contains(QStringLiteral("完税证边距")); });
            return true;
        };
    } else {
        // The row is moved to another ID, not deleted: the table still has a row, but the load
        // must not accept it in place of ID 1.
        QVERIFY(program.open_database()->execute(QStringLiteral("UPDATE 完税证边距 SET ID = 2")));
    }

    const PrintOutcome outcome = print_and_store_certificate(context, nullptr, storable_draft(program, "000002"));
    // Both causes give the same single message, and it is shown even when the print goes on with
    // the kept positions.
    QCOMPARE(program.platform.messages.texts(), QStringList{QStringLiteral("查询边距库失败！")});
    QCOMPARE(program.platform.messages.last().title, QString());
    QCOMPARE(program.platform.messages.last().icon, MessageIcon::None);
    const QString stored_lines =
        program.scalar(QStringLiteral("SELECT count(*) FROM 通用完税证_二手车 WHERE 票据号 = '000002'"));
    if (loaded_before) {
        // The positions of the last good load.
        QCOMPARE(int(outcome.stage), int(PrintOutcome::Stage::Stored));
        QCOMPARE(text_at(printer, 171, 560), QStringLiteral("增值税"));
        // One line for each paid row: the empty row and the one with 0.00 paid are not among the
        // stored lines.
        QCOMPARE(stored_lines, QStringLiteral("3"));
    } else {
        // Without an earlier good load the run stops before the printer is started; it does not
        // fall back to the default positions.
        QCOMPARE(int(outcome.stage), int(PrintOutcome::Stage::NoPositions));
        QVERIFY(printer.jobs.isEmpty());
        QCOMPARE(stored_lines, QStringLiteral("0"));
        QVERIFY(!context.state.print_margins_loaded);
    }
}

void TestCertificatePrint::refusedCertificateIsNeitherPrintedNorStored()
{
    TestProgram program;
    QVERIFY(program.valid());
    QVERIFY(program.open_shared_connection());
    AppContext& context = *program.context;
    // The check's own queries fail: no print either.
    CertificateDraft draft = storable_draft(program, "000001");
    // Only count queries on the shared connection fail, which is where the input check runs. The
    // check thus cannot decide, and that must refuse the certificate as firmly as a bad value
    // would.
    context.shared_connection.set_failure_injector(
        [](const QString& sql) { return sql.startsWith(QStringLiteral("SELECT count(*)")); });
    const PrintOutcome outcome = print_and_store_certificate(context, nullptr, draft);
    context.shared_connection.set_failure_injector(nullptr);
    QCOMPARE(int(outcome.stage), int(PrintOutcome::Stage::Refused));
    QVERIFY(outcome.refusal);
    QCOMPARE(outcome.refusal->message.text, QStringLiteral("查询税票号码失败！"));
    QVERIFY(program.platform.certificate_printer.jobs.isEmpty());
    // The flag is still false, so the refusal came before the positions were loaded: the check
    // runs first, then the load, the print and the store.
    QVERIFY(!context.state.print_margins_loaded);
    QCOMPARE(program.scalar(QStringLiteral("SELECT count(*) FROM 通用完税证_二手车")), QStringLiteral("0"));
}

QTEST_MAIN(TestCertificatePrint)
#include "test_certificate_print.moc"
