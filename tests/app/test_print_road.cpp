// A new user's print, end to end through the main window: 打 印 [通用完税证], 添加, typing, 打印; 打印 again;
// then 打印定位 with 1毫米, 下移 and 修 改, and the next certificate prints 1 mm lower.

#include "certificate_helpers.h"
#include "fixture.h"
#include "login_helpers.h"

#include "app/main_window.h"
#include "certificates/certificate_form.h"
#include "certificates/print_margin_window.h"
#include "store/database.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

#include <functional>

using Function = MainWindow::Function;

namespace {

// Runs `act` on the modal window of type T as soon as it is open, then closes it; a window still open
// after a few seconds is closed so that no test waits forever. Answers whether `act` ran.
template <typename T>
bool while_open(const std::function<void()>& open, const std::function<void(T&)>& act)
{
    // The timers are set up before open(), because triggering a menu action that shows a modal
    // window returns only after that window has closed. Their slots run inside its event loop, so
    // the locals captured by reference are still alive.
    bool acted = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* window = qobject_cast<T*>(QApplication::activeModalWidget());
        // Ticks before the window is up, or while another type is on top, do nothing; the next one
        // comes 10 ms later.
        if (!window || acted)
            return;
        // Set before `act` runs: a nested event loop started by `act` would let the poll fire
        // again and enter `act` a second time.
        acted = true;
        act(*window);
        // Ends the modal loop so that open() can return.
        window->done(QDialog::Rejected);
    });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
        // One done() per pass takes off the topmost dialog, so stacked dialogs close too; the loop
        // ends when the active modal widget is no dialog.
        while (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->done(QDialog::Rejected);
    });
    poll.start();
    guard.start(10000);
    open();
    return acted;
}

// Begins a new certificate first, since 添加 clears the boxes; the receipt number is left as
// proposed.
void enter_certificate(CertificateForm& form, const QString& invoice_number)
{
    form.findChild<QPushButton*>(QStringLiteral("添加通用完税证按钮"))->click();
    form.findChild<QLineEdit*>(QStringLiteral("纳税人代码框"))->setText(QStringLiteral("330100199001010011"));
    form.findChild<QLineEdit*>(QStringLiteral("纳税人名称框"))->setText(QStringLiteral("李四"));
    form.findChild<QLineEdit*>(QStringLiteral("发票号框"))->setText(invoice_number);
    auto* grid = form.findChild<QTableWidget*>(QStringLiteral("表格1"));
    grid->setCurrentCell(2, 3);
    grid->item(2, 3)->setText(QStringLiteral("116,000"));
}

// Several texts can stand at one position, so one match is enough.
bool printed_at(const FakeCertificatePrinter& printer, int left, int top, const QString& text)
{
    for (const PrintedText& entry : printer.at(left, top)) {
        if (entry.text == text)
            return true;
    }
    return false;
}

} // namespace

// One slot walks the whole road, since the second certificate depends on the used receipt and the
// stored shift left by the steps before it.
class TestPrintRoad : public QObject {
    Q_OBJECT
private slots:
    void newUserPrintsAndMovesThePositions();
};

void TestPrintRoad::newUserPrintsAndMovesThePositions()
{
    TestProgram program;
    QVERIFY(program.valid());
    {
        // This connection lives only in the inner block and is gone before the main window opens.
        auto db = program.open_database();
        QVERIFY(insert_receipt_form(*db, QStringLiteral("000001")));
        QVERIFY(insert_receipt_form(*db, QStringLiteral("000002")));
    }
    const auto window = start_logged_in(program);
    FakeMessageBox& messages = program.platform.messages;
    FakeCertificatePrinter& printer = program.platform.certificate_printer;
    messages.clear();

    QString receipt_state_seen;
    bool view_after_print = false;
    // Starts at the opposite of the expected value, like the flag above, so a skipped action
    // cannot pass.
    bool save_after_print = true;
    QVERIFY(while_open<CertificateForm>([&] { window->menu_action(Function::Certificates)->trigger(); },
                                        [&](CertificateForm& form) {
                                            enter_certificate(form, QStringLiteral("F1"));
                                            form.print_button()->click();
                                            // Read here, between the two clicks, so the state
                                            // belongs to the first print and not to the second.
                                            receipt_state_seen = program.scalar(
                                                QStringLiteral("SELECT 发票状态 FROM 票证管理表 WHERE 发票号码 = '000001'"));
                                            view_after_print = !form.is_editing();
                                            save_after_print = form.save_button()->isEnabled();
                                            form.print_button()->click();
                                        }));
    QVERIFY(printed_at(printer, 170, 560, QStringLiteral("增值税")));
    QCOMPARE(receipt_state_seen, QStringLiteral("已使用"));
    QVERIFY(view_after_print);
    QVERIFY(!save_after_print);
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("税票号码重复,请核对!")});
    // The repeated print was refused with the message above and sent nothing.
    QCOMPARE(printer.jobs.size(), 1);

    messages.clear();
    QVERIFY(while_open<PrintMarginWindow>([&] { window->menu_action(Function::PrintPositions)->trigger(); },
                                          [](PrintMarginWindow& margins) {
                                              margins.findChild<QRadioButton*>(QStringLiteral("1毫米"))->click();
                                              margins.findChild<QPushButton*>(QStringLiteral("下移"))->click();
                                              margins.findChild<QPushButton*>(QStringLiteral("修 改"))->click();
                                          }));
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("设置完毕！")});

    messages.clear();
    printer.clear();
    QVERIFY(while_open<CertificateForm>([&] { window->menu_action(Function::Certificates)->trigger(); },
                                        [&](CertificateForm& form) {
                                            enter_certificate(form, QStringLiteral("F2"));
                                            form.print_button()->click();
                                        }));
    QVERIFY2(messages.messages.isEmpty(), qPrintable(messages.texts().join(u'|')));
    // A shift of 1 mm moves the text from top 560 to 570, so positions count tenths of a
    // millimetre.
    QVERIFY(printed_at(printer, 170, 570, QStringLiteral("增值税")));
    // Receipt 000001 is used up, so 000002 was proposed; the four tax rows give four stored lines.
    QCOMPARE(program.scalar(QStringLiteral("SELECT count(*) FROM 通用完税证_二手车 WHERE 票据号 = '000002'")),
             QStringLiteral("4"));
}

QTEST_MAIN(TestPrintRoad)
#include "test_print_road.moc"
