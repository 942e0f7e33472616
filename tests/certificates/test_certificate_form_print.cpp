// Printing through the certificate form's 打印 button, as an operator does it: what is printed, what the
// database holds afterwards and what the form shows.

#include "certificate_form_driver.h"
#include "certificate_form_steps.h"
#include "certificate_helpers.h"
#include "save_helpers.h"

#include "fault_injection.h"

#include "certificates/print_margin_window.h"
#include "platform/certificate_printer.h"
#include "store/database.h"

#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <QtTest>

namespace {

// Background expected behind the text boxes once the form has locked them after a successful
// print.
const QColor grey(236, 236, 236);

// 添加, then the taxpayer, the invoice number and the worked example's sale amount typed in; the
// receipt number is the one 添加 proposes unless given.
void enter_new_certificate(Form& form, const QString& invoice_number, const QString& receipt_number = QString())
{
    // The two numbers change places here: this helper takes the invoice number first,
    // begin_new_certificate takes the receipt number first. Both are strings, so a mix-up would
    // still compile.
    begin_new_certificate(form, receipt_number, invoice_number);
    // The amount carries a thousands separator on purpose. The total of 2100.00 that is printed
    // later shows that the cell reads it as 116000.
    form.type_cell(2, 3, QStringLiteral("116,000"));
}

QString scalar(const TestProgram& program, const QString& sql)
{
    return program.scalar(sql);
}

// The state of one receipt form in the stock table. The tests meet 未使用 before a store, 已使用 after
// one, 作废 when the certificate was voided and 退回 for a returned form.
QString receipt_state(const TestProgram& program, const QString& number)
{
    return program.scalar(QStringLiteral("SELECT 发票状态 FROM 票证管理表 WHERE 发票号码 = ?"), {number});
}

// Counts rows of the whole table, not certificates: the worked example is stored as four rows, so
// "4" means one certificate and "0" means that nothing was left behind. The count comes back as
// text, hence the comparisons with strings.
QString line_count_text(const TestProgram& program)
{
    return program.scalar(QStringLiteral("SELECT count(*) FROM 通用完税证_二手车"));
}

// A file that cannot be opened gives a marker text instead of empty bytes, so it is not mistaken
// for an empty file and a failed comparison shows what happened.
QByteArray file_bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Looks for an exact text at an exact place. Places are in tenths of a millimetre, so (170, 560)
// is 17 mm from the left and 56 mm from the top. Several texts may lie at one place; a single
// match is enough.
bool printed(const FakeCertificatePrinter& printer, int left, int top, const QString& text)
{
    for (const PrintedText& entry : printer.at(left, top)) {
        if (entry.text == text)
            return true;
    }
    return false;
}

} // namespace

// Each test builds its own TestProgram, so none depends on what another stored or printed. The
// slots ending in _data supply the rows for the slot of the same name without the ending.
class TestCertificateFormPrint : public QObject {
    Q_OBJECT
private slots:
    void printStoresAndLocksTheCertificate();
    void refusalsPrintNothing_data();
    void refusalsPrintNothing();
    void failedJobStoresNothing_data();
    void failedJobStoresNothing();
    void pdfWithAFailedWriteStoresNothing();
    void failedStoreAfterPrintingLeavesSaveToStoreIt();
    void voidedBeforePrintingPrintsTheMark();
    void positionsSavedInTheWindowReachTheNextPrint();
    void positionsThatCannotBeReadStopTheFirstPrint();
};

void TestCertificateFormPrint::printStoresAndLocksTheCertificate()
{
    TestProgram program;
    start_signed_in(program);
    // The receipt form goes into stock before the form is opened, because 添加 proposes its number
    // from there; the check for 000500 below relies on it.
    QVERIFY(stock_receipt_form(program, QStringLiteral("000500")));
    const QString ini = program.paths().program_ini_file();
    // Read before the form exists, so that anything the form or the print writes to the ini file
    // shows in the comparison at the end.
    const QByteArray ini_before = file_bytes(ini);
    FakeCertificatePrinter& printer = program.platform.certificate_printer;

    Form form(program);
    QVERIFY(form.form->print_button()->isEnabled());
    enter_new_certificate(form, QStringLiteral("F500"));
    QCOMPARE(form.text("票据号框"), QStringLiteral("000500"));
    QVERIFY(form.form->print_button()->isEnabled());
    // Saving with 保存 writes the collecting authority to the ini file. Changing it here gives the
    // later check that the file is unchanged something to catch.
    form.set_text(QStringLiteral("征收机关框"), QStringLiteral("示范市第一税务所"));
    form.click(QStringLiteral("打印按钮"));

    QVERIFY2(program.platform.messages.messages.isEmpty(), qPrintable(program.platform.messages.texts().join('|')));
    QCOMPARE(printer.jobs, QStringList{QStringLiteral("通用完税证打印")});
    // The job list grows when a job starts, this counter when it finishes; together they show one
    // job that ran to its end.
    QCOMPARE(printer.finished_jobs, 1);
    // 增值税 17 mm from the left and 56 mm from the top.
    QVERIFY(printed(printer, 170, 560, QStringLiteral("增值税")));
    QVERIFY(printed(printer, 1450, 820, QStringLiteral("￥：2100.00")));

    // Stored as the 保存 button stores it, 打印 left at its default, the ini file untouched.
    QCOMPARE(scalar(program, "SELECT count(*) FROM 通用完税证_二手车 WHERE 凭证号 = 1 AND 票据号 = '000500' AND 状态 = '正常'"),
             QStringLiteral("4"));
    // DISTINCT folds equal values, so the result is a plain "0" only if all stored rows hold 0;
    // one row with 1 would add a second value to the text.
    QCOMPARE(scalar(program, "SELECT group_concat(DISTINCT 打印) FROM 通用完税证_二手车"), QStringLiteral("0"));
    QCOMPARE(receipt_state(program, QStringLiteral("000500")), QStringLiteral("已使用"));
    QCOMPARE(file_bytes(ini), ini_before);

    // The stored certificate on view, every input locked grey, 保存 off and 打印 on.
    QCOMPARE(form.text("凭证号编辑框"), QStringLiteral("1"));
    QCOMPARE(form.text("纳税人名称框"), QStringLiteral("李四"));
    QVERIFY(!form.form->is_editing());
    for (const char* name : {"日期框1", "票据号框", "注册类型框", "纳税人代码框", "地址框", "纳税人名称框", "日期框2",
                             "日期框3", "表格1", "开票人框", "备注框", "组合框1", "征收机关框", "发票号框"})
        QVERIFY2(!form.control(QString::fromUtf8(name))->isEnabled(), name);
    for (const char* name : {"票据号框", "纳税人名称框", "备注框", "征收机关框", "发票号框"})
        QVERIFY2(form.background(QString::fromUtf8(name)) == grey, name);
    QVERIFY(!form.form->save_button()->isEnabled());
    QVERIFY(form.form->print_button()->isEnabled());
    // No printed state is shown anywhere on the form.
    for (QLabel* label : form.form->findChildren<QLabel*>())
        QVERIFY2(!label->text().contains(QStringLiteral("已打印")), qPrintable(label->text()));

    // 打印 again stops at the duplicate receipt number and prints nothing.
    form.click(QStringLiteral("打印按钮"));
    // The certificate just stored now holds receipt number 000500 itself, so the second print
    // meets its own number. The check comes before the job, which is why the job count stays at 1.
    QCOMPARE(program.platform.messages.texts(), QStringList{QStringLiteral("税票号码重复,请核对!")});
    QCOMPARE(printer.jobs.size(), 1);
    QCOMPARE(line_count_text(program), QStringLiteral("4"));
}

// The situation column is a key that the test below compares to choose its setup; a new row with
// an unknown key would run as an ordinary new certificate.
void TestCertificateFormPrint::refusalsPrintNothing_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QString>("message");
    QTest::newRow("stored certificate on view") << "stored" << "税票号码重复,请核对!";
    QTest::newRow("no invoice number") << "no invoice" << "发票号必须录入！";
    QTest::newRow("no paid row") << "nothing paid" << "没有实缴金额，不能保存！";
    QTest::newRow("returned receipt form") << "returned" << "该税票号已作废或退回，不能使用！";
}

void TestCertificateFormPrint::refusalsPrintNothing()
{
    QFETCH(QString, situation);
    QFETCH(QString, message);
    TestProgram program;
    start_signed_in(program);
    {
        auto db = program.open_database();
        // Certificate 1 is stored in all four cases. In the "stored" case it is what the form
        // shows on opening; in the others it keeps the table snapshot from being empty, so a lost
        // row would be noticed too.
        QVERIFY(insert_certificate(*db, example_certificate_lines(1, QStringLiteral("000009"))));
        QVERIFY(insert_receipt_form(*db, QStringLiteral("000009"), QStringLiteral("已使用")));
        QVERIFY(insert_receipt_form(*db, QStringLiteral("000010"),
                                    situation == "returned" ? QStringLiteral("退回") : QStringLiteral("未使用")));
    }
    // A connection of the test's own, apart from the one the form works with. It takes the
    // snapshots before the form opens and again after the refusal.
    const std::unique_ptr<Database> outside = program.open_database();
    const QStringList lines_before = certificate_lines_snapshot(*outside);
    const QStringList stock_before = receipt_stock_snapshot(*outside);

    Form form(program);
    if (situation != "stored") {
        // A single blank instead of an empty text: a number made of blanks has to be refused like
        // a missing one.
        enter_new_certificate(form, situation == "no invoice" ? QStringLiteral(" ") : QStringLiteral("F10"),
                              QStringLiteral("000010"));
        // Empties the sale amount that enter_new_certificate has just typed. The invoice number
        // F10 stays, so the refusal comes from the missing paid amount and not from the invoice
        // check.
        if (situation == "nothing paid")
            form.type_cell(2, 3, QString());
    }
    form.click(QStringLiteral("打印按钮"));

    QCOMPARE(program.platform.messages.texts(), QStringList{message});
    QVERIFY(program.platform.certificate_printer.jobs.isEmpty());
    QCOMPARE(certificate_lines_snapshot(*outside), lines_before);
    QCOMPARE(receipt_stock_snapshot(*outside), stock_before);
    // A refused new certificate stays open for correction, while the stored one was never being
    // edited.
    QCOMPARE(form.form->is_editing(), situation != "stored");
    if (situation == "no invoice") {
        // This refusal also leads the operator to the box at fault: it takes the focus and turns
        // yellow.
        QCOMPARE(form.form->focusWidget(), form.control(QStringLiteral("发票号框")));
        QCOMPARE(form.background(QStringLiteral("发票号框")), QColor(255, 255, 0));
    }
}

void TestCertificateFormPrint::failedJobStoresNothing_data()
{
    QTest::addColumn<bool>("start_fails");
    QTest::newRow("job does not start") << true;
    QTest::newRow("job does not finish") << false;
}

void TestCertificateFormPrint::failedJobStoresNothing()
{
    QFETCH(bool, start_fails);
    TestProgram program;
    start_signed_in(program);
    QVERIFY(stock_receipt_form(program, QStringLiteral("000001")));
    FakeCertificatePrinter& printer = program.platform.certificate_printer;
    printer.fail_start = start_fails;
    // Exactly one of the two faults is set per row: true fails the start of the job, false lets it
    // start and fails its end. Both must lead to the same message and to nothing stored.
    printer.fail_end = !start_fails;
    Form form(program);
    enter_new_certificate(form, QStringLiteral("F1"));
    form.click(QStringLiteral("打印按钮"));

    QCOMPARE(program.platform.messages.texts(), QStringList{QStringLiteral("打印失败，税票未保存！")});
    QCOMPARE(program.platform.messages.last().title, QStringLiteral("错误"));
    QCOMPARE(program.platform.messages.last().icon, MessageIcon::Error);
    QCOMPARE(line_count_text(program), QStringLiteral("0"));
    QCOMPARE(receipt_state(program, QStringLiteral("000001")), QStringLiteral("未使用"));
    // The entries must survive the failure, since the second click below prints them without
    // typing anything again.
    QVERIFY(form.form->is_editing());
    QVERIFY(form.form->save_button()->isEnabled());
    QCOMPARE(form.text("纳税人名称框"), QStringLiteral("李四"));

    // With the printer working again the same certificate prints and is stored.
    printer.fail_start = printer.fail_end = false;
    form.click(QStringLiteral("打印按钮"));
    // Still the one message from the failed try, so the second try raised none.
    QCOMPARE(program.platform.messages.messages.size(), 1);
    QCOMPARE(line_count_text(program), QStringLiteral("4"));
}

void TestCertificateFormPrint::pdfWithAFailedWriteStoresNothing()
{
    QVERIFY(fault_injection::available());
    TestProgram program;
    start_signed_in(program);
    QVERIFY(stock_receipt_form(program, QStringLiteral("000001")));
    // The printer of [printer] pdf_file, as the program starts it.
    const QString folder = QFileInfo(program.paths().program_ini_file()).absolutePath();
    const QString pdf = QDir(folder).filePath(QStringLiteral("certificate.pdf"));
    // The real printer takes the place of the fake one, so that an actual file is written. It is
    // declared before the form and therefore outlives it; the services hold just a pointer to it.
    QtCertificatePrinter printer(pdf);
    program.context->services.certificate_printer = &printer;
    Form form(program);
    enter_new_certificate(form, QStringLiteral("F1"));
    {
        // One EIO on the second write of the PDF.
        const fault_injection::Disarm disarm;
        fault_injection::arm({QStringLiteral("certificate.pdf"), 2, EIO, false, fault_injection::Writes});
        form.click(QStringLiteral("打印按钮"));
        // Proves that the write was really made to fail. Without this check a PDF written in a
        // single piece would never reach the fault.
        QCOMPARE(fault_injection::injected_faults(), 1);
    }

    QCOMPARE(program.platform.messages.texts(), QStringList{QStringLiteral("打印失败，税票未保存！")});
    QCOMPARE(line_count_text(program), QStringLiteral("0"));
    QCOMPARE(receipt_state(program, QStringLiteral("000001")), QStringLiteral("未使用"));
    QVERIFY(form.form->is_editing());
    QVERIFY(!QFile::exists(pdf));
    // The pattern and the Hidden filter also catch leftovers whose names begin with the PDF's
    // name, such as a partly written temporary file.
    QCOMPARE(QDir(folder).entryList({QStringLiteral("certificate.pdf*")}, QDir::Files | QDir::Hidden), QStringList());

    // The same certificate prints whole and is stored at the next try.
    form.click(QStringLiteral("打印按钮"));
    QCOMPARE(program.platform.messages.messages.size(), 1);
    QCOMPARE(line_count_text(program), QStringLiteral("4"));
    QCOMPARE(receipt_state(program, QStringLiteral("000001")), QStringLiteral("已使用"));
    QVERIFY(file_bytes(pdf).startsWith("%PDF-"));
}

void TestCertificateFormPrint::failedStoreAfterPrintingLeavesSaveToStoreIt()
{
    TestProgram program;
    start_signed_in(program);
    QVERIFY(stock_receipt_form(program, QStringLiteral("000001")));
    FakeCertificatePrinter& printer = program.platform.certificate_printer;
    Form form(program);
    enter_new_certificate(form, QStringLiteral("F1"));
    Database& shared = program.context->shared_connection;
    int inserts = 0;
    // Counts INSERT statements alone and fails the second one, so the first has already gone
    // through when the error comes. The count of 0 rows below shows that the first was undone as
    // well.
    shared.set_failure_injector(
        [&inserts](const QString& sql) { return sql.startsWith(QStringLiteral("INSERT")) && ++inserts == 2; });
    form.click(QStringLiteral("打印按钮"));
    // The injector refers to the local counter, while the connection belongs to the program and
    // outlives it, so it is removed here.
    shared.set_failure_injector(nullptr);

    QCOMPARE(printer.finished_jobs, 1);
    // The message speaks of saving, not of printing: the paper is already out, and the operator
    // has to store the certificate rather than print it again.
    QCOMPARE(program.platform.messages.texts(), QStringList{QStringLiteral("保存失败_正常！")});
    QCOMPARE(line_count_text(program), QStringLiteral("0"));
    QCOMPARE(receipt_state(program, QStringLiteral("000001")), QStringLiteral("未使用"));
    QVERIFY(form.form->is_editing());
    QVERIFY(form.form->save_button()->isEnabled());

    // 保存 stores the printed certificate; nothing is printed a second time.
    form.click(QStringLiteral("保存按钮"));
    QCOMPARE(program.platform.messages.messages.size(), 1);
    QCOMPARE(printer.jobs.size(), 1);
    QCOMPARE(line_count_text(program), QStringLiteral("4"));
    QCOMPARE(receipt_state(program, QStringLiteral("000001")), QStringLiteral("已使用"));
}

void TestCertificateFormPrint::voidedBeforePrintingPrintsTheMark()
{
    TestProgram program;
    start_signed_in(program);
    QVERIFY(stock_receipt_form(program, QStringLiteral("000124")));
    Form form(program);
    enter_new_certificate(form, QStringLiteral("F7"));
    // The answer is queued before the click because the question is asked, and must be answered,
    // while the click is still being handled.
    program.platform.messages.answer_next(MessageAnswer::Yes);
    form.click(QStringLiteral("作废按钮"));
    QCOMPARE(form.text("作废标签"), QStringLiteral("作废"));
    // Drops the question just answered, so that the check after printing sees only messages from
    // the print.
    program.platform.messages.clear();

    form.click(QStringLiteral("打印按钮"));
    QVERIFY2(program.platform.messages.messages.isEmpty(), qPrintable(program.platform.messages.texts().join('|')));
    const QList<PrintedText> mark = program.platform.certificate_printer.at(350, 30);
    QCOMPARE(mark.size(), 1);
    QCOMPARE(mark.first().text, QStringLiteral("作废"));
    QCOMPARE(mark.first().size, 22);
    QCOMPARE(scalar(program, "SELECT group_concat(DISTINCT 状态) FROM 通用完税证_二手车 WHERE 票据号 = '000124'"),
             QStringLiteral("作废"));
    // Storing a voided certificate marks its receipt form 作废 instead of 已使用.
    QCOMPARE(receipt_state(program, QStringLiteral("000124")), QStringLiteral("作废"));
    QCOMPARE(form.text("作废标签"), QStringLiteral("作废"));
}

void TestCertificateFormPrint::positionsSavedInTheWindowReachTheNextPrint()
{
    TestProgram program;
    start_signed_in(program);
    {
        auto db = program.open_database();
        QVERIFY(insert_receipt_form(*db, QStringLiteral("000001")));
        // Two receipt forms are needed because a number that has been stored is refused at the
        // next print.
        QVERIFY(insert_receipt_form(*db, QStringLiteral("000002")));
    }
    FakeCertificatePrinter& printer = program.platform.certificate_printer;
    Form form(program);
    enter_new_certificate(form, QStringLiteral("F1"));
    form.click(QStringLiteral("打印按钮"));
    // The first print uses the old positions. The second one therefore shows that a form which has
    // already printed picks up the change without being reopened.
    QVERIFY(printed(printer, 170, 560, QStringLiteral("增值税")));

    // 打印定位, 1毫米, 下移, 修 改, while the form stays open.
    {
        PrintMarginWindow window(*program.context, form.form.get());
        window.show();
        window.findChild<QRadioButton*>(QStringLiteral("1毫米"))->click();
        // One click at a step of 1 mm moves the print down by 10 tenths, so 增值税 goes from 560 to
        // 570 while its left edge stays at 170.
        window.findChild<QPushButton*>(QStringLiteral("下移"))->click();
        window.findChild<QPushButton*>(QStringLiteral("修 改"))->click();
        QCOMPARE(program.platform.messages.texts(), QStringList{QStringLiteral("设置完毕！")});
    }
    // Clears the record of the first job; otherwise its texts would still be found and could be
    // taken for those of the second.
    printer.clear();
    enter_new_certificate(form, QStringLiteral("F2"));
    form.click(QStringLiteral("打印按钮"));
    // The one message is 设置完毕！ from the window, which was not cleared, so the print itself added
    // none.
    QCOMPARE(program.platform.messages.messages.size(), 1);
    QVERIFY(printed(printer, 170, 570, QStringLiteral("增值税")));
    QVERIFY(printed(printer, 830, 140, QStringLiteral("2026")));
}

void TestCertificateFormPrint::positionsThatCannotBeReadStopTheFirstPrint()
{
    TestProgram program;
    start_signed_in(program);
    {
        auto db = program.open_database();
        QVERIFY(insert_receipt_form(*db, QStringLiteral("000001")));
        // Empties the table but leaves it in place: the query can still run and finds no
        // positions, which must count as a failure and not as margins of zero.
        QVERIFY(db->execute(QStringLiteral("DELETE FROM 完税证边距")));
    }
    Form form(program);
    enter_new_certificate(form, QStringLiteral("F1"));
    form.click(QStringLiteral("打印按钮"));
    QCOMPARE(program.platform.messages.texts(), QStringList{QStringLiteral("查询边距库失败！")});
    // The positions are needed before a job is started, so no job appears at all and the
    // certificate stays unsaved and open for editing.
    QVERIFY(program.platform.certificate_printer.jobs.isEmpty());
    QCOMPARE(line_count_text(program), QStringLiteral("0"));
    QCOMPARE(receipt_state(program, QStringLiteral("000001")), QStringLiteral("未使用"));
    QVERIFY(form.form->is_editing());
    QVERIFY(form.form->save_button()->isEnabled());
}

// Supplies main() with the application object that the widgets need. The .moc file has to be
// included after it because the Q_OBJECT class is declared in a source file, not in a header.
QTEST_MAIN(TestCertificateFormPrint)
#include "test_certificate_form_print.moc"
