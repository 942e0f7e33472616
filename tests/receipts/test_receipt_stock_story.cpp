// The receipt stock from the main window, as a new office uses it: register fifty forms, issue a
// certificate on the first, see it used in the summary, open its certificate and return the last two.

#include "fixture.h"
#include "login_helpers.h"
#include "receipt_helpers.h"
#include "save_helpers.h"

#include "app/main_window.h"
#include "certificates/certificate_form.h"
#include "certificates/certificate_save.h"
#include "receipts/receipt_stock_dialog.h"
#include "receipts/receipt_stock_summary_window.h"
#include "widgets/report_list_view.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

using Function = MainWindow::Function;

// Looks the button up by object name, which these windows set to the caption. A missing button
// records a failure that names the caption and returns from this helper; the calling test goes on
// to its next line.
void click(QWidget& window, const QString& caption)
{
    QPushButton* button = window.findChild<QPushButton*>(caption);
    QVERIFY2(button, qPrintable(caption));
    QTest::mouseClick(button, Qt::LeftButton);
}

void set_text(QWidget& window, const QString& name, const QString& text)
{
    window.findChild<QLineEdit*>(name)->setText(text);
}

// What the summary shows after 显示所有: the data rows by number, and the totals.
struct Shown {
    // Keyed by column 3, so a number listed twice would collapse into one entry. A size of 50
    // therefore also proves fifty different numbers.
    QMap<QString, QStringList> rows;
    QStringList totals_row;
    QString count;
    QString amount;
};

Shown show_all(ReceiptStockSummaryWindow& summary)
{
    click(summary, QStringLiteral("显示所有"));
    Shown shown;
    ReportListView* list = summary.list();
    for (int row = 0; row < list->row_count(); ++row) {
        // Column 8 holds the ID, which is blank in the totals row, so the row is recognised
        // wherever it stands.
        if (list->cell_text(row, 8).isEmpty())
            shown.totals_row = list->row_texts(row);
        else
            shown.rows.insert(list->cell_text(row, 3), list->row_texts(row));
    }
    shown.count = summary.findChild<QLabel*>(QStringLiteral("份数框"))->text();
    shown.amount = summary.findChild<QLabel*>(QStringLiteral("金额框"))->text();
    return shown;
}

// Opens the summary from the main window's menu item and runs `act` in it, then closes it.
void in_summary(MainWindow& window, const std::function<void(ReceiptStockSummaryWindow&)>& act)
{
    bool opened = false;
    // The handler has to be registered before the trigger below, because trigger() returns after
    // the window has been closed again. For the same reason it may capture locals by reference.
    on_next_modal<ReceiptStockSummaryWindow>([&](ReceiptStockSummaryWindow& summary) {
        opened = true;
        act(summary);
        click(summary, QStringLiteral("退  出"));
    });
    window.menu_action(Function::ReceiptStock)->trigger();
    // Without this check a window that did not open would leave the caller comparing default
    // values, with no hint of the cause.
    QVERIFY(opened);
}

} // namespace

class TestReceiptStockStory : public QObject {
    Q_OBJECT
private slots:
    void a_new_office_uses_its_stock();
};

void TestReceiptStockStory::a_new_office_uses_its_stock()
{
    TestProgram program;
    QVERIFY(program.valid());
    const auto window = start_logged_in(program);
    QVERIFY(window->is_function_enabled(Function::ReceiptStock));
    QCOMPARE(window->menu_action(Function::ReceiptStock)->text(), QStringLiteral("税票管理 [通用完税证]"));
    const ModalCloser closer(20000);

    // 税票领用: 0001 to 0050 of 通用完税证; the summary shows them after 显示所有.
    Shown registered;
    in_summary(*window, [&](ReceiptStockSummaryWindow& summary) {
        // The dialog's handler is registered inside the summary's handler, right before the click
        // that opens the dialog, so the two modal windows are met in the order they appear. 保 存
        // leaves the dialog open after a registration, hence the 取 消 that follows it.
        on_next_modal<ReceiptStockDialog>([](ReceiptStockDialog& dialog) {
            set_text(dialog, QStringLiteral("发票类别框"), QStringLiteral("通用完税证"));
            set_text(dialog, QStringLiteral("发票起始号框"), QStringLiteral("0001"));
            set_text(dialog, QStringLiteral("发票终止号框"), QStringLiteral("0050"));
            click(dialog, QStringLiteral("保 存"));
            click(dialog, QStringLiteral("取 消"));
        });
        click(summary, QStringLiteral("税票领用"));
        registered = show_all(summary);
    });
    QCOMPARE(program.platform.messages.last().text, QStringLiteral("您已成功添加了 50 份票据\r\n票据号从：0001 到 0050"));
    QCOMPARE(registered.rows.size(), 50);
    for (const QStringList& row : std::as_const(registered.rows))
        QCOMPARE(row.value(4), QStringLiteral("未使用"));
    // The totals caption stands in column 6, the taxpayer's column.
    QCOMPARE(registered.totals_row.value(6), QStringLiteral("合   计 ( 50 份 )"));

    // A new certificate proposes 0001; it is saved with that form.
    QString proposed;
    // The form is only asked for its proposal and then rejected; the certificate itself is stored
    // below without the form, under the number read here.
    on_next_modal<CertificateForm>([&](CertificateForm& form) {
        click(form, QStringLiteral("添加通用完税证按钮"));
        proposed = form.findChild<QLineEdit*>(QStringLiteral("票据号框"))->text();
        form.reject();
    });
    window->menu_action(Function::Certificates)->trigger();
    QCOMPARE(proposed, QStringLiteral("0001"));
    const StoreResult stored = store_certificate(new_certificate_draft(1, proposed, QStringLiteral("F0001"),
                                                                       QStringLiteral("系统管理员")),
                                                 program.context->shared_connection);
    QVERIFY(stored.stored);

    // The summary shows 0001 used, with taxpayer, amount and date; a double-click opens its certificate
    // read-only; 0049 and 0050 are returned.
    Shown used, returned;
    // Both start at values that the checks below refuse, so a double-click that opens nothing
    // fails the test.
    QString shown_voucher;
    bool read_only = false;
    in_summary(*window, [&](ReceiptStockSummaryWindow& summary) {
        used = show_all(summary);
        on_next_modal<CertificateForm>([&](CertificateForm& form) {
            shown_voucher = form.findChild<QLineEdit*>(QStringLiteral("凭证号编辑框"))->text();
            read_only = !form.findChild<QLineEdit*>(QStringLiteral("纳税人名称框"))->isEnabled();
            form.reject();
        });
        ReportListView* list = summary.list();
        int row = 0;
        while (row < list->row_count() && list->cell_text(row, 3) != QStringLiteral("0001"))
            ++row;
        // The click position comes from the laid-out list, so the window must be on screen first.
        // Scrolling comes before visualRect() because the rectangle is relative to what the
        // viewport shows.
        QVERIFY(QTest::qWaitForWindowExposed(&summary));
        list->scrollTo(list->model()->index(row, 0));
        const QPoint cell = list->visualRect(list->model()->index(row, 0)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell);

        on_next_modal<ReceiptStockDialog>([](ReceiptStockDialog& dialog) {
            // The same dialog serves for returns: the state chosen here turns the number range
            // into forms to give back.
            dialog.findChild<QComboBox*>(QStringLiteral("组合框1"))->setCurrentText(QStringLiteral("退回"));
            set_text(dialog, QStringLiteral("发票起始号框"), QStringLiteral("0049"));
            set_text(dialog, QStringLiteral("发票终止号框"), QStringLiteral("0050"));
            click(dialog, QStringLiteral("保 存"));
            click(dialog, QStringLiteral("取 消"));
        });
        click(summary, QStringLiteral("税票领用"));
        returned = show_all(summary);
    });
    // mid(3, 5) takes columns 3 to 7: number, state, date of use, taxpayer and amount.
    QCOMPARE(used.rows.value(QStringLiteral("0001")).mid(3, 5),
             (QStringList{"0001", "已使用", "2026-12-21", "王小明", "2000.00"}));
    QCOMPARE(used.amount, QStringLiteral("2,000.00 元"));
    // The count covers all fifty forms whatever their state, while the amount above comes from the
    // one used form.
    QCOMPARE(used.count, QStringLiteral("50份"));
    QCOMPARE(shown_voucher, QStringLiteral("1"));
    QVERIFY(read_only);
    QCOMPARE(program.platform.messages.last().text,
             QStringLiteral("您已成功登记了 2 份退回的票据\r\n票据号从：0049 到 0050"));
    // Columns 4 and 5: a returned form carries its date in the column that shows the date of use
    // for a used one.
    for (const QString number : {"0049", "0050"})
        QCOMPARE(returned.rows.value(number).mid(4, 2), (QStringList{"退回", "2026-12-21"}));
    // The form just below the returned range must be untouched: 0049 to 0050 is two forms, not
    // three.
    QCOMPARE(returned.rows.value(QStringLiteral("0048")).value(4), QStringLiteral("未使用"));
}

QTEST_MAIN(TestReceiptStockStory)
#include "test_receipt_stock_story.moc"
