// Saving and voiding through the certificate form's buttons, as an operator does it: what the window
// shows and what the database holds afterwards.

#include "certificate_form_driver.h"
#include "certificate_form_steps.h"
#include "certificate_helpers.h"
#include "fault_injection.h"
#include "save_helpers.h"
#include "store/database.h"
#include "store/ini_file.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <memory>

namespace {

// Drives the certificate form through its own buttons and checks each result three ways: the
// recorded message boxes, the form's controls, and the rows and settings read back from disk. Each
// test builds its own TestProgram, signs in, prepares stock or stored lines, opens a Form and
// clicks. Recorded messages pile up in the program until cleared, so counts of them cover
// everything since the start or the last clear. Failures come from an injector on the shared
// connection, from a folder put in the settings file's place, or from a sweep of file faults.
const QString administrator = QStringLiteral("系统管理员");

// Logged in as the installed operator, the unit's name loaded, the shared connection open.
// 添加, then the taxpayer, the receipt and invoice numbers, the collecting authority and the worked
// example's sale amount typed in.
void enter_new_certificate(Form& form, const QString& receipt_number, const QString& invoice_number,
                           const QString& taxpayer = QStringLiteral("李四"))
{
    // This has to come first, since it starts the new certificate that the two following entries
    // are typed into.
    begin_new_certificate(form, receipt_number, invoice_number, taxpayer);
    form.set_text(QStringLiteral("征收机关框"), QStringLiteral("示范市第一税务所"));
    form.type_cell(2, 3, QStringLiteral("116000"));
}

// A failed open gives a marker text instead of empty bytes, so an unreadable file is not taken for
// an empty one and shows up as such in the failure output.
QByteArray read_file(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<cannot read>");
}

// The condition is pasted into the SQL as it stands, so callers write complete SQL with quoted
// values; "1 = 1" counts the whole table. The count comes back as text, hence comparisons with "4"
// or "0". One certificate of the worked example takes four lines.
QString lines_of(const TestProgram& program, const QString& where)
{
    return program.scalar(QStringLiteral("SELECT count(*) FROM 通用完税证_二手车 WHERE ") + where);
}

} // namespace

// Qt Test runs each private slot as a test by itself, and a slot ending in _data supplies the rows
// for the slot of the same name. No fields are shared, so the tests can run singly and in any
// order.
class TestCertificateFormSave : public QObject {
    Q_OBJECT
private slots:
    void savedCertificateIsShownAsNewestAndItsReceiptCannotBeReused();
    void savingStoredCertificateIsRefused();
    void invoiceNumberMissingMarksItsBox();
    void failedSaveLeavesTheFormToTryAgain();
    void authorityNotRememberedIsWarned_data();
    void authorityNotRememberedIsWarned();
    void fileFaultsDuringSaveLoseNothingUntold();
    void secondFormSavingFirstMovesTheNumber();
    void voidStoredCertificate_data();
    void voidStoredCertificate();
    void voidBeforeTheFirstSave();
    void voidTypedReceiptOfAnotherIssuerIsRefused();
    void voidWithoutReceiptNumberAsksNothing();
};

void TestCertificateFormSave::savedCertificateIsShownAsNewestAndItsReceiptCannotBeReused()
{
    TestProgram program;
    start_signed_in(program);
    // The number has to be in the stock before the save, because the check further down reads the
    // state, taxpayer and amount that the save writes into this stock row.
    QVERIFY(stock_receipt_form(program, QStringLiteral("000777")));
    {
        // The inner block destroys this form before the second one opens, so what the second shows
        // must come from the database and not from a form still alive.
        Form form(program);
        enter_new_certificate(form, QStringLiteral("000777"), QStringLiteral("F100"));
        form.click(QStringLiteral("保存按钮"));
        QVERIFY2(program.platform.messages.messages.isEmpty(), qPrintable(program.platform.messages.texts().join('|')));
        QVERIFY(!form.control<QPushButton>(QStringLiteral("保存按钮"))->isEnabled());
        QVERIFY(!form.form->is_editing());
        QCOMPARE(form.text("凭证号编辑框"), QStringLiteral("1"));
    }
    QCOMPARE(lines_of(program, "凭证号 = 1 AND 状态 = '正常' AND 票据号 = '000777'"), QStringLiteral("4"));
    // One joined text checks three columns at once: the stock row is marked used and carries the
    // taxpayer and the certificate's total, 2100.00.
    QCOMPARE(program.scalar("SELECT 发票状态 || '/' || 纳税人名称 || '/' || 金额 FROM 票证管理表 WHERE 发票号码 = '000777'"),
             QStringLiteral("已使用/李四/2100.00"));
    QCOMPARE(read_ini_item(program.paths().program_ini_file(), collecting_authority_section, collecting_authority_key),
             QStringLiteral("示范市第一税务所"));

    // Opened again, the form shows it as the newest certificate, read-only, with its paid lines.
    Form again(program);
    QCOMPARE(again.text("凭证号编辑框"), QStringLiteral("1"));
    QCOMPARE(again.text("纳税人名称框"), QStringLiteral("李四"));
    QVERIFY(!again.grid()->isEnabled());
    // Worked example: 116000.00 / 1.16 = 100000.00, and 1 % of that is 1000.00.
    QCOMPARE(again.amounts(2), (Amounts{"116000.00", "100000.00", "1000.00"}));
    // Here 1160.00 / 1.16 = 1000.00, and 3 % of that is 30.00. With the 1000.00 above this makes
    // 1030.00; the other 1070.00 of the total is not checked row by row.
    QCOMPARE(again.amounts(5), (Amounts{"1160.00", "1000.00", "30.00"}));
    QCOMPARE(again.text("合计标签"), QStringLiteral("2100.00"));

    // 添加 proposes the collecting authority of the save.
    again.click(QStringLiteral("添加通用完税证按钮"));
    QCOMPARE(again.text("征收机关框"), QStringLiteral("示范市第一税务所"));

    // The same receipt number on a new certificate is a duplicate, with blanks around it as well.
    enter_new_certificate(again, QStringLiteral(" 000777 "), QStringLiteral("F101"));
    again.click(QStringLiteral("保存按钮"));
    // The list holds exactly this one text because the first save raised no message; nothing was
    // cleared in between.
    QCOMPARE(program.platform.messages.texts(), QStringList{QStringLiteral("税票号码重复,请核对!")});
    // Still four and not eight: the refused certificate added no lines, and the form stays in
    // editing so the number can be corrected.
    QCOMPARE(lines_of(program, "1 = 1"), QStringLiteral("4"));
    QVERIFY(again.form->is_editing());
}

void TestCertificateFormSave::savingStoredCertificateIsRefused()
{
    TestProgram program;
    start_signed_in(program);
    {
        auto db = program.open_database();
        QVERIFY(insert_certificate(*db, example_certificate_lines(1, QStringLiteral("000009"))));
        QVERIFY(insert_receipt_form(*db, QStringLiteral("000009"), QStringLiteral("已使用")));
    }
    // A connection apart from the form's takes the snapshots before and after, so they show what
    // was committed and not what the form's own connection might still hold open.
    const std::unique_ptr<Database> outside = program.open_database();
    QVERIFY(outside);
    const QStringList lines_before = certificate_lines_snapshot(*outside);
    const QStringList stock_before = receipt_stock_snapshot(*outside);
    Form form(program);
    // The button is enabled for a stored certificate on view, so the refusal has to come from the
    // save's checks and not from a disabled button.
    QVERIFY(form.form->save_button()->isEnabled());
    // Changed on view: the scheme rebuilds the rows shown, which the refused save must not store.
    auto* scheme = form.control<QComboBox>(QStringLiteral("组合框2"));
    scheme->setCurrentIndex(0);
    // Qt sends activated only for a choice made by the user. Setting the index in code does not
    // send it, so the signal is emitted by hand to run what a real choice would.
    emit scheme->activated(0);
    form.click(QStringLiteral("保存按钮"));

    QCOMPARE(program.platform.messages.texts(), QStringList{QStringLiteral("税票号码重复,请核对!")});
    QCOMPARE(program.platform.messages.last().title, QString());
    QCOMPARE(program.platform.messages.last().icon, MessageIcon::None);
    // Its lines are neither replaced nor deleted, and the stock is unchanged.
    QCOMPARE(certificate_lines_snapshot(*outside), lines_before);
    QCOMPARE(receipt_stock_snapshot(*outside), stock_before);
    // The authority is remembered only along with a stored certificate; a refused save must leave
    // the settings without it.
    QCOMPARE(read_ini_item(program.paths().program_ini_file(), collecting_authority_section, collecting_authority_key),
             QString());
    QVERIFY(!form.form->is_editing());
    QCOMPARE(form.text("凭证号编辑框"), QStringLiteral("1"));
}

void TestCertificateFormSave::invoiceNumberMissingMarksItsBox()
{
    TestProgram program;
    start_signed_in(program);
    Form form(program);
    // The invoice number is two blanks, which must count as missing just as an empty box does.
    enter_new_certificate(form, QStringLiteral("000001"), QStringLiteral("  "));
    form.click(QStringLiteral("保存按钮"));
    const RecordedMessage& box = program.platform.messages.last();
    QCOMPARE(box.text, QStringLiteral("发票号必须录入！"));
    QCOMPARE(box.title, QStringLiteral("错误"));
    QCOMPARE(box.icon, MessageIcon::None);
    // The form's focusWidget() names the child that last took the focus within it, so this check
    // does not need the test window to be the active one.
    QCOMPARE(form.form->focusWidget(), form.control(QStringLiteral("发票号框")));
    QCOMPARE(form.background(QStringLiteral("发票号框")), QColor(255, 255, 0));
    QCOMPARE(lines_of(program, "1 = 1"), QStringLiteral("0"));
    QVERIFY(form.control<QPushButton>(QStringLiteral("保存按钮"))->isEnabled());
}

void TestCertificateFormSave::failedSaveLeavesTheFormToTryAgain()
{
    TestProgram program;
    start_signed_in(program);
    QVERIFY(stock_receipt_form(program, QStringLiteral("000001")));
    Form form(program);
    enter_new_certificate(form, QStringLiteral("000001"), QStringLiteral("F1"));
    Database& shared = program.context->shared_connection;
    int inserts = 0;
    // The && counts INSERT statements only: the first two run, the third fails. The save is thus
    // broken off midway, and the count of 0 lines below shows that the earlier inserts were
    // undone.
    shared.set_failure_injector([&inserts](const QString& sql) {
        return sql.startsWith(QStringLiteral("INSERT")) && ++inserts == 3;
    });
    form.click(QStringLiteral("保存按钮"));
    // Removed before the second click, so the retry runs undisturbed; the lambda also holds a
    // reference to the local counter.
    shared.set_failure_injector(nullptr);
    QCOMPARE(program.platform.messages.texts(), QStringList{QStringLiteral("保存失败_正常！")});
    QCOMPARE(lines_of(program, "1 = 1"), QStringLiteral("0"));
    // The stock row must go back together with the lines; a number left as used without a
    // certificate could not be issued again.
    QCOMPARE(program.scalar("SELECT 发票状态 FROM 票证管理表 WHERE 发票号码 = '000001'"), QStringLiteral("未使用"));
    // The certificate stays as entered, and 保存 can be pressed again.
    QVERIFY(form.form->is_editing());
    QCOMPARE(form.text("合计标签"), QStringLiteral("2100.00"));
    QVERIFY(form.control<QPushButton>(QStringLiteral("保存按钮"))->isEnabled());

    form.click(QStringLiteral("保存按钮"));
    // Still the single message of the failed attempt: the retry added none.
    QCOMPARE(program.platform.messages.messages.size(), 1);
    // The failed attempt used up no voucher number, so the retry is stored as 1.
    QCOMPARE(lines_of(program, "凭证号 = 1"), QStringLiteral("4"));
    QCOMPARE(program.scalar("SELECT 发票状态 FROM 票证管理表 WHERE 发票号码 = '000001'"), QStringLiteral("已使用"));
}

void TestCertificateFormSave::authorityNotRememberedIsWarned_data()
{
    QTest::addColumn<bool>("store_fails");
    QTest::newRow("stored") << false;
    // The operator learns of the failed store; the authority is written again by the next 保存.
    QTest::newRow("store step failed") << true;
}

void TestCertificateFormSave::authorityNotRememberedIsWarned()
{
    QFETCH(bool, store_fails);
    TestProgram program;
    start_signed_in(program);
    QVERIFY(stock_receipt_form(program, QStringLiteral("000001")));
    QVERIFY(stock_receipt_form(program, QStringLiteral("000002")));
    const QString ini = program.paths().program_ini_file();
    QVERIFY(write_ini_item(ini, collecting_authority_section, collecting_authority_key, QStringLiteral("旧税务所")));
    // Kept to show later that neither attempt touched the real settings file while it was moved
    // aside.
    const QByteArray ini_before = read_file(ini);
    // The ini file cannot be replaced: a folder takes its place while the form saves.
    QVERIFY(QFile::rename(ini, ini + QStringLiteral(".kept")));
    QVERIFY(QDir().mkdir(ini));

    Form form(program);
    enter_new_certificate(form, QStringLiteral("000001"), QStringLiteral("F1"));
    Database& shared = program.context->shared_connection;
    if (store_fails)
        shared.set_failure_injector([](const QString& sql) { return sql.startsWith(QStringLiteral("INSERT")); });
    form.click(QStringLiteral("保存按钮"));
    shared.set_failure_injector(nullptr);

    if (store_fails) {
        // Exactly one message: when the store fails, the operator hears of that alone and gets no
        // second warning about the authority, although the settings path is blocked in this row
        // too.
        QCOMPARE(program.platform.messages.texts(), QStringList{QStringLiteral("保存失败_正常！")});
        QCOMPARE(lines_of(program, "1 = 1"), QStringLiteral("0"));
        QVERIFY(form.form->is_editing());
    } else {
        // The database comes first and the settings file second, so a failure of the file turns
        // into a warning and does not undo the stored certificate.
        QCOMPARE(program.platform.messages.texts(),
                 QStringList{QStringLiteral("税票已保存，但征收机关未能记入设置文件：") + ini});
        QCOMPARE(program.platform.messages.last().title, QStringLiteral("警告"));
        QCOMPARE(program.platform.messages.last().icon, MessageIcon::Warning);
        QCOMPARE(program.platform.messages.last().buttons, MessageButtons::Ok);
        // The certificate is stored and shown as after any save.
        QCOMPARE(lines_of(program, "凭证号 = 1 AND 票据号 = '000001'"), QStringLiteral("4"));
        QVERIFY(!form.form->is_editing());
        QCOMPARE(form.text("凭证号编辑框"), QStringLiteral("1"));
        QVERIFY(!form.form->save_button()->isEnabled());
    }

    // With the file back, the next certificate saves and its authority is remembered.
    QVERIFY(QDir(ini).removeRecursively());
    QVERIFY(QFile::rename(ini + QStringLiteral(".kept"), ini));
    QCOMPARE(read_file(ini), ini_before);
    // Cleared so that the empty list expected below speaks for the second save alone.
    program.platform.messages.messages.clear();
    enter_new_certificate(form, QStringLiteral("000002"), QStringLiteral("F2"));
    form.click(QStringLiteral("保存按钮"));
    QVERIFY2(program.platform.messages.messages.isEmpty(), qPrintable(program.platform.messages.texts().join('|')));
    QCOMPARE(lines_of(program, "票据号 = '000002'"), QStringLiteral("4"));
    QCOMPARE(read_ini_item(ini, collecting_authority_section, collecting_authority_key),
             QStringLiteral("示范市第一税务所"));
}

// A full disk from each write, sync, rename or open of the save on, and one EIO at each: the database,
// its journal and orvsoft.ini all lie in the program folder.
void TestCertificateFormSave::fileFaultsDuringSaveLoseNothingUntold()
{
    // Without working fault injection the sweep would prove nothing, so the test fails here
    // instead of passing untested.
    QVERIFY(fault_injection::available());
    TestProgram program;
    start_signed_in(program);
    QVERIFY(stock_receipt_form(program, QStringLiteral("000001")));
    QVERIFY(stock_receipt_form(program, QStringLiteral("000002")));
    const QString folder = program.folder.path();
    const QString ini = program.paths().program_ini_file();
    QVERIFY(write_ini_item(ini, collecting_authority_section, collecting_authority_key, QStringLiteral("旧税务所")));
    const QByteArray ini_before = read_file(ini);
    // The file as a good save leaves it, written on a copy.
    const QString copy = folder + QStringLiteral("/copy.ini");
    // The copy goes through the same writer as the real file, which gives the exact bytes to
    // expect after a good save.
    QVERIFY(QFile::copy(ini, copy));
    QVERIFY(write_ini_item(copy, collecting_authority_section, collecting_authority_key,
                           QStringLiteral("示范市第一税务所")));
    const QByteArray ini_after = read_file(copy);
    QVERIFY(QFile::remove(copy));
    // Listed only after the copy is removed and while the settings file is in place, since each
    // trial is compared with this list; a left-over temporary file would show as an extra entry.
    const QStringList entries_before = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    const QString data_folder = program.paths().data_folder();
    const QStringList data_before = QDir(data_folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    std::unique_ptr<Form> form;
    // The three functions are the preparation of a trial, the click that meets the fault, and the
    // judgement afterwards. Only the click is meant to be faulted, so opening the form and typing
    // stay outside it.
    const int positions = fault_injection::sweep(
        {folder},
        [&] {
            // The form of the previous trial goes before the rows it shows are deleted.
            form.reset();
            auto db = program.open_database();
            QVERIFY(db && db->execute(QStringLiteral("DELETE FROM 通用完税证_二手车")));
            // Resets every stock row, not just 000001: each trial ends by saving 000002 as well,
            // which must be unused again for the next.
            QVERIFY(db->execute(QStringLiteral("UPDATE 票证管理表 SET 发票状态 = '未使用', 纳税人名称 = NULL, 金额 = NULL, "
                                               "开单日期 = NULL")));
            // The previous trial ended with the new authority in the file. Writing the old bytes
            // back lets each trial tell "not written" from "written".
            QFile file(ini);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(ini_before) == ini_before.size());
            file.close();
            program.platform.messages.clear();
            form = std::make_unique<Form>(program);
            enter_new_certificate(*form, QStringLiteral("000001"), QStringLiteral("F1"));
        },
        [&] { form->click(QStringLiteral("保存按钮")); },
        [&](const fault_injection::Trial& trial) {
            const QString where = trial.label();
            auto db = program.open_database();
            QVERIFY2(db, qPrintable(where));
            QCOMPARE(db->query(QStringLiteral("PRAGMA integrity_check"))->text(0, 0), QStringLiteral("ok"));
            // The certificate is stored whole with its receipt form, or not at all.
            const QString lines = lines_of(program, "票据号 = '000001'");
            const QString state = program.scalar("SELECT 发票状态 FROM 票证管理表 WHERE 发票号码 = '000001'");
            const bool stored = lines == u"4";
            // Read as: if stored, the form must be used; otherwise there must be 0 lines and an
            // unused form. A count of 3, say, is not stored and not 0 either, so a half-written
            // certificate fails in both branches.
            QVERIFY2(stored ? state == u"已使用" : lines == u"0" && state == u"未使用",
                     qPrintable(where + ": " + lines + " lines, form " + state));
            // orvsoft.ini is the old file or the new one, never anything between, and no file is left.
            const QByteArray ini_now = read_file(ini);
            QVERIFY2(ini_now == ini_before || ini_now == ini_after, qPrintable(where + ": " + ini_now));
            QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), entries_before);
            // Whatever was not kept, the operator was told.
            const QStringList told = program.platform.messages.texts();
            const QStringList warned{QStringLiteral("税票已保存，但征收机关未能记入设置文件：") + ini};
            if (!stored) {
                // Two ways of failing are accepted: a single message beginning with 保存失败, or
                // exactly the one about the receipt's state. Silence or additional messages fail
                // the trial.
                QVERIFY2(told.size() == 1 && told.first().startsWith(QStringLiteral("保存失败"))
                             || told == QStringList{QStringLiteral("票据号状态更改失败！")},
                         qPrintable(where + ": " + told.join(u'|')));
                QVERIFY2(form->form->is_editing(), qPrintable(where));
            } else if (ini_now == ini_before) {
                // Stored, but with the old settings bytes: the warning is required, and nothing
                // besides it.
                QVERIFY2(told == warned, qPrintable(where + ": " + told.join(u'|')));
            } else {
                // A fault after the new file took the old one's place (the folder's sync) leaves it unsure
                // whether the file outlasts a crash: the writer says it failed, and the form warns.
                QVERIFY2(told.isEmpty() || told == warned, qPrintable(where + ": " + told.join(u'|')));
            }

            // The next certificate saves.
            program.platform.messages.clear();
            // The same form goes on after the fault, whether it still edits 000001 or shows it as
            // stored, so the fault must leave no broken state in the form or its connection.
            enter_new_certificate(*form, QStringLiteral("000002"), QStringLiteral("F2"));
            form->click(QStringLiteral("保存按钮"));
            QVERIFY2(program.platform.messages.messages.isEmpty(),
                     qPrintable(where + ", next save: " + program.platform.messages.texts().join(u'|')));
            QCOMPARE(lines_of(program, "票据号 = '000002'"), QStringLiteral("4"));
            QCOMPARE(read_file(ini), ini_after);
            QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), entries_before);
            // entryList does not look into subfolders, so the data folder gets its own comparison,
            // which would show a journal left behind there.
            QCOMPARE(QDir(data_folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), data_before);
        });
    // With no fault positions the judging function would never have run, and the test would pass
    // without checking anything.
    QVERIFY(positions > 0);
}

void TestCertificateFormSave::secondFormSavingFirstMovesTheNumber()
{
    TestProgram program;
    start_signed_in(program);
    Form first(program);
    enter_new_certificate(first, QStringLiteral("000001"), QStringLiteral("F1"), QStringLiteral("甲"));
    Form second(program);
    enter_new_certificate(second, QStringLiteral("000002"), QStringLiteral("F2"), QStringLiteral("乙"));
    // Both forms were opened before either saved, so both propose 1. The number shown while
    // editing is a proposal and reserves nothing.
    QCOMPARE(first.text("凭证号编辑框"), QStringLiteral("1"));
    QCOMPARE(second.text("凭证号编辑框"), QStringLiteral("1"));

    // The form opened last saves first and takes 1. The other must then find a fresh number at its
    // own save and move to 2, without a message and without replacing the stored lines.
    second.click(QStringLiteral("保存按钮"));
    first.click(QStringLiteral("保存按钮"));
    QVERIFY(program.platform.messages.messages.isEmpty());
    // DISTINCT folds the lines of a voucher into one name, so a single name proves that they all
    // belong to one taxpayer; mixed lines would give both names joined by a comma.
    QCOMPARE(program.scalar("SELECT group_concat(DISTINCT 纳税人名称) FROM 通用完税证_二手车 WHERE 凭证号 = 1"),
             QStringLiteral("乙"));
    QCOMPARE(program.scalar("SELECT group_concat(DISTINCT 纳税人名称) FROM 通用完税证_二手车 WHERE 凭证号 = 2"),
             QStringLiteral("甲"));
    QCOMPARE(first.text("凭证号编辑框"), QStringLiteral("2"));
    QCOMPARE(first.text("纳税人名称框"), QStringLiteral("甲"));
}

void TestCertificateFormSave::voidStoredCertificate_data()
{
    QTest::addColumn<QString>("operator_name");
    // The answer travels through the table as an int and is turned back into a MessageAnswer where
    // it is queued. An empty message text in a row means that no second box is expected.
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("state_after");
    QTest::newRow("by its issuer") << administrator << int(MessageAnswer::Yes) << "该税票号已作废！" << "作废";
    // The question is asked and answered Yes first; the refusal comes after it, so this row also
    // expects two boxes.
    QTest::newRow("by another operator") << "李四" << int(MessageAnswer::Yes)
                                         << "本税票非您开单，只能由 系统管理员 本人才能进行此操作！" << "正常";
    QTest::newRow("answered No") << administrator << int(MessageAnswer::No) << "" << "正常";
}

void TestCertificateFormSave::voidStoredCertificate()
{
    QFETCH(QString, operator_name);
    QFETCH(int, answer);
    QFETCH(QString, message);
    QFETCH(QString, state_after);
    TestProgram program;
    start_signed_in(program, operator_name);
    {
        auto db = program.open_database();
        QVERIFY(insert_certificate(*db, example_certificate_lines(1, QStringLiteral("000009"))));
        QVERIFY(insert_receipt_form(*db, QStringLiteral("000009"), QStringLiteral("已使用")));
    }
    Form form(program);
    // Another operator's name typed into the issuer box changes nothing: the stored issuer decides.
    form.set_text(QStringLiteral("开票人框"), operator_name);
    // Queued before the click, because the question is put and answered while the click is still
    // being handled.
    program.platform.messages.answer_next(MessageAnswer(answer));
    form.click(QStringLiteral("作废按钮"));

    const QList<RecordedMessage>& boxes = program.platform.messages.messages;
    QCOMPARE(boxes.first().text, QStringLiteral("作废将不能恢复，是否真的要作废 000009号税票？"));
    QCOMPARE(boxes.first().buttons, MessageButtons::YesNo);
    QCOMPARE(boxes.first().title, QString());
    QCOMPARE(boxes.first().icon, MessageIcon::None);
    // One box is the question alone, after No; two are the question and its outcome, whether
    // voided or refused.
    QCOMPARE(boxes.size(), message.isEmpty() ? 1 : 2);
    if (!message.isEmpty()) {
        QCOMPARE(boxes.last().text, message);
        QCOMPARE(boxes.last().buttons, MessageButtons::Ok);
        QCOMPARE(boxes.last().icon, MessageIcon::None);
        // Only the successful outcome carries a title; the refusal has none.
        QCOMPARE(boxes.last().title, QString(state_after == "作废" ? "提示信息" : ""));
    }
    // All four lines share one state, so a partly voided certificate fails here.
    QCOMPARE(lines_of(program, QStringLiteral("状态 = '%1'").arg(state_after)), QStringLiteral("4"));
    // Lines and stock use different words: a certificate left alone has lines in 正常 while its
    // receipt form stays 已使用. Only 作废 is common to both.
    const QString stock = state_after == "作废" ? "作废" : "已使用";
    QCOMPARE(program.scalar("SELECT 发票状态 FROM 票证管理表 WHERE 发票号码 = '000009'"), stock);
    QCOMPARE(form.text("作废标签"), QString(state_after == "作废" ? "作废" : ""));
}

void TestCertificateFormSave::voidBeforeTheFirstSave()
{
    TestProgram program;
    start_signed_in(program);
    QVERIFY(stock_receipt_form(program, QStringLiteral("000124")));
    Form form(program);
    enter_new_certificate(form, QString(), QStringLiteral("F7"));
    // No receipt number was typed; the form proposes the stocked unused one, and that is what gets
    // voided.
    QCOMPARE(form.text("票据号框"), QStringLiteral("000124"));
    program.platform.messages.answer_next(MessageAnswer::Yes);
    form.click(QStringLiteral("作废按钮"));
    QCOMPARE(program.platform.messages.last().text, QStringLiteral("该税票号已作废！"));
    QCOMPARE(form.text("作废标签"), QStringLiteral("作废"));
    QCOMPARE(program.scalar("SELECT 发票状态 FROM 票证管理表 WHERE 发票号码 = '000124'"), QStringLiteral("作废"));
    // Voiding an unsaved certificate changes the stock row only and stores no lines.
    QCOMPARE(lines_of(program, "1 = 1"), QStringLiteral("0"));

    // Saved afterwards, its lines are stored as voided and its form stays voided.
    form.click(QStringLiteral("保存按钮"));
    // The two boxes are the question and the confirmation of the void, so the save itself raised
    // none, although its receipt number was no longer unused.
    QCOMPARE(program.platform.messages.messages.size(), 2);
    QCOMPARE(lines_of(program, "状态 = '作废' AND 票据号 = '000124'"), QStringLiteral("4"));
    // An ordinary save marks the form 已使用; here that must not overwrite the void.
    QCOMPARE(program.scalar("SELECT 发票状态 FROM 票证管理表 WHERE 发票号码 = '000124'"), QStringLiteral("作废"));
    QCOMPARE(form.text("作废标签"), QStringLiteral("作废"));
}

void TestCertificateFormSave::voidTypedReceiptOfAnotherIssuerIsRefused()
{
    TestProgram program;
    start_signed_in(program, QStringLiteral("李四"));
    {
        auto db = program.open_database();
        QVERIFY(insert_certificate(*db, example_certificate_lines(1, QStringLiteral("000009"))));
    }
    Form form(program);
    enter_new_certificate(form, QStringLiteral("000009"), QStringLiteral("F9"));
    // The new certificate names 李四 as its issuer, yet the number typed belongs to stored lines of
    // 系统管理员. The refusal shows that the stored lines decide, not the box on the form.
    QCOMPARE(form.text("开票人框"), QStringLiteral("李四"));
    program.platform.messages.answer_next(MessageAnswer::Yes);
    form.click(QStringLiteral("作废按钮"));
    QCOMPARE(program.platform.messages.last().text, QStringLiteral("本税票非您开单，只能由 系统管理员 本人才能进行此操作！"));
    // All four stored lines of the other issuer are still valid after the refused void.
    QCOMPARE(lines_of(program, "状态 = '正常'"), QStringLiteral("4"));
    QCOMPARE(form.text("作废标签"), QString());
}

void TestCertificateFormSave::voidWithoutReceiptNumberAsksNothing()
{
    TestProgram program;
    start_signed_in(program);
    Form form(program);
    enter_new_certificate(form, QStringLiteral(""), QStringLiteral("F1"));
    form.click(QStringLiteral("作废按钮"));
    // The only message is the refusal: the number is checked before the question, so no answer is
    // queued in this test.
    QCOMPARE(program.platform.messages.texts(), QStringList{QStringLiteral("税票号码为空，不能作废！")});
    QCOMPARE(form.text("作废标签"), QString());
}

// QTEST_MAIN sets up a QApplication, which the form's widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestCertificateFormSave)
#include "test_certificate_form_save.moc"
