// The collection details: the list with its totals row, the filter, the look-up of a line's certificate
// and the single-instance rules between the details and the certificate form.

#include "app/window_openers.h"
#include "certificate_helpers.h"
#include "certificates/certificate_form.h"
#include "fixture.h"
#include "collection/collection_details.h"
#include "collection/collection_details_window.h"
#include "collection/collection_filter_dialog.h"
#include "store/money.h"
#include "widgets/report_list_view.h"
#include "widgets/report_rows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QScreen>
#include <QGuiApplication>
#include <QtTest>

namespace {

// line_number keeps its default here, so a test that stores several lines under one voucher sets
// it on the further ones. A line counts as valid (正常) unless the caller passes 作废.
StoredLineValues line(int voucher, const QString& receipt, const QString& date, const QString& taxable,
                      const QString& paid, const QString& state = QStringLiteral("正常"))
{
    StoredLineValues values;
    values.voucher_number = voucher;
    values.receipt_number = receipt;
    values.date = date;
    values.taxable_amount = taxable;
    values.amount_paid = paid;
    values.state = state;
    return values;
}

// findChild matches the object name and not the text drawn on the button, so a window must name
// its buttons after their captions, inner blanks included: "查  询" has two, "确 认" has one. Without
// a match the result is null.
QPushButton* button(QWidget* window, const QString& caption)
{
    return window->findChild<QPushButton*>(caption);
}

// The receipt numbers (column 1) of the data rows, the totals row left out.
QStringList receipts_listed(const ReportListView* list)
{
    QStringList receipts;
    // Stopping one short of row_count() skips the totals row: five rows give the receipts of rows
    // 0 to 3. A cleared list without any row and a list holding the totals row alone both give an
    // empty result.
    for (int row = 0; row + 1 < list->row_count(); ++row)
        receipts << list->cell_text(row, collection_receipt_column);
    return receipts;
}

} // namespace

// The slots share no members; a slot that needs a window builds its own TestProgram, so no state
// passes from one test to the next. QtTest calls a slot ending in _data first and then runs the
// slot of the same name once for each row it added.
class CollectionDetailsTest : public QObject {
    Q_OBJECT

private slots:
    void list_rows_and_totals()
    {
        TestProgram program;
        QVERIFY(program.valid() && program.open_shared_connection());
        const auto db = program.open_database();
        // Three lines of one certificate and a voided line; the order is by date, receipt number and line.
        StoredLineValues second = line(1, "0001", "2026-12-05", "200.00", "6.00");
        // The first line keeps the default line number, which must sort before 4 and 5: 100.00 is
        // expected in row 1 and 300.00 in row 3.
        second.line_number = 4;
        StoredLineValues third = line(1, "0001", "2026-12-05", "300.00", "9.00");
        third.line_number = 5;
        // The lines go in as third, first, second and then the voided one with the earliest date,
        // so the expected order can come only from sorting and not from the order of insertion.
        QVERIFY(insert_certificate(*db, {third, line(1, "0001", "2026-12-05", "100.00", "3.00"), second,
                                         line(2, "0002", "2026-12-01", "1000.00", "10.00", "作废")}));

        CollectionDetailsWindow window(*program.context);
        window.show();
        button(&window, "显示所有")->click();
        ReportListView* list = window.list();
        QCOMPARE(list->row_count(), 5);
        QCOMPARE(receipts_listed(list), (QStringList{"0002", "0001", "0001", "0001"}));
        // The voided line leads the list because 1 December is before 5 December. The stored date
        // 2026-12-01 is shown with a two-digit year.
        QCOMPARE(list->cell_text(0, 0), QStringLiteral("26-12-01"));
        QCOMPARE(list->cell_text(1, 7), QStringLiteral("100.00"));
        QCOMPARE(list->cell_text(3, 7), QStringLiteral("300.00"));
        QCOMPARE(list->cell_text(1, 12), QStringLiteral("示范二手车交易市场"));
        QCOMPARE(list->cell_text(1, 13), QStringLiteral("示范市税务局"));

        const QStringList totals = list->row_texts(4);
        // The count takes in the voided line but the sums do not: 100 + 200 + 300 gives 600.00 and
        // 3 + 6 + 9 gives 18.00, while 1000.00 and 10.00 of the voided line stay out.
        QCOMPARE(totals.value(6), QStringLiteral("合   计(共4行 )"));
        QCOMPARE(totals.value(7), QStringLiteral("600.00"));
        QCOMPARE(totals.value(9), QStringLiteral("18.00"));
        // The label stands in column 6 and the sums in 7 and 9; the other eleven cells must be
        // blank. The receipt number matters most, because its absence is what keeps the totals row
        // from opening a certificate.
        for (const int empty : {0, 1, 2, 3, 4, 5, 8, 10, 11, 12, 13})
            QVERIFY2(totals.value(empty).isEmpty(), qPrintable(QString::number(empty)));
    }

    // Two ways lead to a totals row: CollectionTotals, fed row by row from ReportRows, and
    // collection_totals_row on a whole table. Both must give the same texts as the plain sum
    // worked out here.
    void totals_follow_the_amount_rule_of_a_cell()
    {
        // The amounts as a cell may hold them; the totals read each once, straight from the rows, and must
        // give what reading every cell by the amount rule gives (amount_cell_number, summed in list order).
        const QStringList amounts = {"1,234,567.50", "", "  12.5 ", "１２３．４", "1e3", "inf", "-0.00", ".5", "5.",
                                     "+7", "0.1", "0.1", "0.1", "12345678901234567", "123456789012345",
                                     "0.000000000000000000000001", "1,2,3", "abc", "-", "100，000", "99.995",
                                     "-1,000.005", "0.30000000000000004", "2100.00", "0007.10"};
        QVector<QStringList> table;
        for (int i = 0; i < amounts.size(); ++i) {
            QStringList row(collection_column_count);
            row[collection_taxable_column] = amounts[i];
            // The paid column takes the amounts from the end backwards. With rows 3, 10, 17 and 24
            // voided, the two columns therefore lose different amounts: taxable skips １２３．４, 0.1,
            // abc and 0007.10, while paid skips -1,000.005, 123456789012345, .5 and 1,234,567.50.
            row[collection_paid_column] = amounts[amounts.size() - 1 - i];
            row[collection_state_column] = i % 7 == 3 ? QStringLiteral("作废") : QStringLiteral("正常");
            table << row;
        }
        table << QStringList{"", "", "", "", "", "", "", "5"}; // a short row: no state, not counted in the sums

        double taxable = 0, paid = 0;
        for (const QStringList& row : table) {
            // value() gives an empty string past the end of a row, so the short row has a state
            // other than 正常 and its 5 is skipped without an index error.
            if (row.value(collection_state_column) != QStringLiteral("正常"))
                continue;
            // The result of adding doubles depends on the order, above all beside an amount such
            // as 12345678901234567, which is past 2^53. A change that sums in another order may
            // give another text here.
            taxable += amount_cell_number(row.value(collection_taxable_column));
            paid += amount_cell_number(row.value(collection_paid_column));
        }
        // The label counts 26 rows: the 25 amounts, voided rows among them, and the short row.
        const QString count = QStringLiteral("合   计(共%1行 )").arg(table.size());

        ReportRows rows(collection_column_count);
        CollectionTotals from_rows;
        for (const QStringList& row : table) {
            rows.append(row);
            // add() reads the row out of ReportRows by its index, so the row must be appended
            // first; the index is then that of the last row.
            from_rows.add(rows, rows.row_count() - 1);
        }
        for (const QStringList& totals : {from_rows.row(), collection_totals_row(table)}) {
            QCOMPARE(totals.value(collection_label_column), count);
            QCOMPARE(totals.value(collection_taxable_column), grouped_money_text(taxable));
            QCOMPARE(totals.value(collection_paid_column), grouped_money_text(paid));
        }
    }

    // Closing hides the window but does not destroy it, as it lives on the stack, so its model can
    // still be asked afterwards. A row count of zero would not show that the memory was given
    // back, hence the check of memory_bytes() as well.
    void closing_the_window_frees_its_rows()
    {
        TestProgram program;
        QVERIFY(program.valid() && program.open_shared_connection());
        const auto db = program.open_database();
        QVERIFY(insert_certificate(*db, example_certificate_lines(1, "0001")));
        CollectionDetailsWindow window(*program.context);
        window.show();
        button(&window, "显示所有")->click();
        const ReportRowModel* model = window.list()->rows_model();
        // The list must hold rows before the closing, or the zeros after it would prove nothing.
        QVERIFY(model->rowCount() > 1);
        QVERIFY(model->rows().memory_bytes() > 0);
        button(&window, "退  出")->click();
        QVERIFY(!window.isVisible());
        QCOMPARE(model->rowCount(), 0);
        QCOMPARE(model->rows().memory_bytes(), qsizetype(0));

        // Destroyed with its window.
        auto* other = new CollectionDetailsWindow(*program.context);
        // A QPointer turns null when its object is destroyed, so it can be tested after the delete
        // where a plain pointer could not.
        QPointer<ReportRowModel> owned = other->list()->rows_model();
        delete other;
        QVERIFY(owned.isNull());
    }

    void grouped_totals_and_separators()
    {
        // 1,234,567.50 + 0.50 carries over to 1,234,568.00, so a cell has to be read past its
        // separators and the sum grouped again. The empty paid cell of the second row counts as
        // zero. The rows end at the state, the last column the totals need.
        const QVector<QStringList> rows = {
            {"", "1", "", "", "", "", "", "1,234,567.50", "", "2,000.25", "正常"},
            {"", "2", "", "", "", "", "", "0.50", "", "", "正常"},
        };
        const QStringList totals = collection_totals_row(rows);
        QCOMPARE(totals.value(7), QStringLiteral("1,234,568.00"));
        QCOMPARE(totals.value(9), QStringLiteral("2,000.25"));
        // A table without rows still gives a full totals row, with a count of 0 and sums of 0.00
        // instead of blanks.
        QCOMPARE(collection_totals_row({}).value(6), QStringLiteral("合   计(共0行 )"));
        QCOMPARE(collection_totals_row({}).value(7), QStringLiteral("0.00"));
    }

    void filter_data()
    {
        // These column names must match the QFETCH names in filter(). field and state travel as
        // numbers: field selects an entry of 组合框1 and state selects a radio button.
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("field_applies");
        QTest::addColumn<int>("field");
        QTest::addColumn<bool>("contains");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("state");
        QTest::addColumn<QStringList>("receipts");

        // Lines: 0001 张三 2026-12-01; 0002 李四 2026-12-10 voided; 0003 no name 2026-12-20;
        // 0004 50%_折扣 2026-12-21; 0005 张三丰 2026-11-30.
        const int all = int(CollectionFilter::State::All);
        const int voided = int(CollectionFilter::State::Voided);
        // Both ends of the range belong to it: 0001 on the first day and 0004 on the last are
        // listed, 0005 of 30 November is not. An empty value must not drop 0003, whose name is
        // NULL and would fail a plain LIKE.
        QTest::newRow("default: this month, names missing included")
            << "2026-12-01" << "2026-12-21" << true << 1 << true << "" << all
            << QStringList{"0001", "0002", "0003", "0004"};
        // With the field condition off, 张三 has to be ignored; otherwise 0002, which belongs to 李四,
        // would not be found.
        QTest::newRow("no field condition, voided only")
            << "2026-11-01" << "2026-12-31" << false << 1 << true << "张三" << voided << QStringList{"0002"};
        // A reversed range is not treated as an error: the result has no lines, and filter() also
        // checks that no message was shown.
        QTest::newRow("start after end") << "2026-12-21" << "2026-12-01" << false << 1 << true << "" << all
                                         << QStringList{};
        QTest::newRow("equals") << "2026-11-01" << "2026-12-31" << true << 1 << false << "张三" << all
                                << QStringList{"0001"};
        // 0005 comes before 0001 because the list is ordered by date, and 30 November is before 1
        // December.
        QTest::newRow("contains") << "2026-11-01" << "2026-12-31" << true << 1 << true << "张三" << all
                                  << QStringList{"0005", "0001"};
        // Taken as a LIKE wildcard, the percent sign would match the other named lines too and not
        // just 50%_折扣.
        QTest::newRow("percent is literal") << "2026-11-01" << "2026-12-31" << true << 1 << true << "%" << all
                                            << QStringList{"0004"};
        // Taken as a wildcard pattern, 0_ would match the "0%" inside 50%_折扣. Read literally it
        // occurs nowhere, since the underscore there follows the percent sign and not the zero.
        QTest::newRow("underscore is literal") << "2026-11-01" << "2026-12-31" << true << 1 << true << "0_"
                                               << all << QStringList{};
        // Field 3 is matched against the invoice number: 0003 is stored with F0003 and must be
        // found by f0003, even with 等于.
        QTest::newRow("ASCII case does not count")
            << "2026-11-01" << "2026-12-31" << true << 3 << false << "f0003" << all << QStringList{"0003"};
    }

    void filter()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(bool, field_applies);
        QFETCH(int, field);
        QFETCH(bool, contains);
        QFETCH(QString, value);
        QFETCH(int, state);
        QFETCH(QStringList, receipts);

        TestProgram program;
        QVERIFY(program.valid() && program.open_shared_connection());
        const auto db = program.open_database();
        // 0001 keeps the default name of StoredLineValues, and the cases that search for 张三 rely
        // on it.
        StoredLineValues one = line(1, "0001", "2026-12-01", "100.00", "1.00");
        StoredLineValues two = line(2, "0002", "2026-12-10", "100.00", "1.00", "作废");
        two.taxpayer_name = "李四";
        StoredLineValues three = line(3, "0003", "2026-12-20", "100.00", "1.00");
        three.invoice_number = "F0003";
        StoredLineValues four = line(4, "0004", "2026-12-21", "100.00", "1.00");
        four.taxpayer_name = "50%_折扣";
        StoredLineValues five = line(5, "0005", "2026-11-30", "100.00", "1.00");
        five.taxpayer_name = "张三丰";
        QVERIFY(insert_certificate(*db, {one, two, three, four, five}));
        // A line whose name is missing altogether.
        QVERIFY(db->execute("UPDATE \"通用完税证_二手车\" SET \"纳税人名称\" = NULL WHERE \"票据号\" = '0003'"));

        CollectionDetailsWindow window(*program.context);
        button(&window, "查  询")->click();
        CollectionFilterDialog* dialog = window.filter_dialog();
        QVERIFY(dialog);
        dialog->findChild<QDateEdit*>("日期框1")->setDate(QDate::fromString(from, Qt::ISODate));
        dialog->findChild<QDateEdit*>("日期框2")->setDate(QDate::fromString(to, Qt::ISODate));
        dialog->findChild<QCheckBox*>("选择框1")->setChecked(field_applies);
        dialog->findChild<QComboBox*>("组合框1")->setCurrentIndex(field);
        dialog->findChild<QComboBox*>("组合框2")->setCurrentText(contains ? "包含" : "等于");
        dialog->findChild<QLineEdit*>("编辑框1")->setText(value);
        // The array is indexed by the number of CollectionFilter::State, so its order must follow
        // that enum; a new or moved state has to be changed here too.
        const char* radios[] = {"所有税票", "正常税票", "作废税票"};
        dialog->findChild<QRadioButton*>(radios[state])->setChecked(true);
        button(dialog, "确 认")->click();

        QCOMPARE(receipts_listed(window.list()), receipts);
        // The totals row is present even when nothing matches: it is then row 0 and reads 共0行.
        QCOMPARE(window.list()->cell_text(window.list()->row_count() - 1, 6),
                 QStringLiteral("合   计(共%1行 )").arg(receipts.size()));
        QVERIFY(program.platform.messages.texts().isEmpty());
        QTRY_VERIFY(!window.filter_dialog()); // closed (and deleted) after the successful query
    }

    void filter_dialog_defaults_and_reuse()
    {
        TestProgram program;
        QVERIFY(program.valid() && program.open_shared_connection());
        // The clock has to be set before the dialog is built, because the range defaults to the
        // first day of the current month up to today: 1 to 31 May 2026 here.
        program.platform.clock.date = QDate(2026, 5, 31);
        CollectionDetailsWindow window(*program.context);
        // Zero rows means that there is no totals row either, unlike a query without a match,
        // which leaves one row.
        QCOMPARE(window.list()->row_count(), 0); // nothing is queried at opening
        button(&window, "查  询")->click();
        CollectionFilterDialog* dialog = window.filter_dialog();
        QVERIFY(dialog && dialog->isVisible() && !dialog->isModal());
        QCOMPARE(dialog->windowTitle(), QStringLiteral("筛选查询"));
        QCOMPARE(dialog->size(), QSize(470, 210));
        QCOMPARE(dialog->findChild<QDateEdit*>("日期框1")->date(), QDate(2026, 5, 1));
        QCOMPARE(dialog->findChild<QDateEdit*>("日期框2")->date(), QDate(2026, 5, 31));
        QVERIFY(dialog->findChild<QCheckBox*>("选择框1")->isChecked());
        QCOMPARE(dialog->findChild<QComboBox*>("组合框1")->currentText(), QStringLiteral("纳税人名称"));
        QCOMPARE(dialog->findChild<QComboBox*>("组合框2")->currentText(), QStringLiteral("包含"));
        QVERIFY(dialog->findChild<QRadioButton*>("所有税票")->isChecked());

        // A second 查  询 raises the open dialog with the values the operator typed.
        dialog->findChild<QLineEdit*>("编辑框1")->setText("王五");
        button(&window, "查  询")->click();
        QCOMPARE(window.filter_dialog(), dialog);
        QCOMPARE(dialog->findChild<QLineEdit*>("编辑框1")->text(), QStringLiteral("王五"));

        // 退 出 closes it without a query; the next 查  询 starts afresh.
        button(dialog, "退 出")->click();
        // The dialog disappears only once the event loop has run, so the check has to wait. The
        // old dialog pointer must not be used from here on.
        QTRY_VERIFY(!window.filter_dialog());
        button(&window, "查  询")->click();
        QVERIFY(window.filter_dialog());
        QVERIFY(window.filter_dialog()->findChild<QLineEdit*>("编辑框1")->text().isEmpty());
    }

    void failed_queries_leave_the_list_empty()
    {
        TestProgram program;
        QVERIFY(program.valid() && program.open_shared_connection());
        const auto db = program.open_database();
        QVERIFY(insert_certificate(*db, {line(1, "0001", "2026-12-01", "100.00", "1.00")}));
        CollectionDetailsWindow window(*program.context);
        button(&window, "显示所有")->click();
        // One line and the totals row are listed first, so that the zero after the failure shows
        // that the former result was cleared.
        QCOMPARE(window.list()->row_count(), 2);

        // The injector sits on the shared connection, the one the window queries, and refuses each
        // statement that names the table. It stays in force for both queries below.
        program.context->shared_connection.set_failure_injector(
            [](const QString& sql) { return sql.contains("通用完税证_二手车"); });
        button(&window, "显示所有")->click();
        QCOMPARE(window.list()->row_count(), 0);
        QCOMPARE(program.platform.messages.texts(), QStringList{"查询征收明细失败！"});

        button(&window, "查  询")->click();
        button(window.filter_dialog(), "确 认")->click();
        QCOMPARE(window.list()->row_count(), 0);
        // The fake collects the messages, so the second failure is told by the size of 2 and by
        // the text of the last one.
        QCOMPARE(program.platform.messages.texts().size(), 2);
        QCOMPARE(program.platform.messages.last().text, QStringLiteral("查询征收明细失败！"));
        QVERIFY(window.filter_dialog() && window.filter_dialog()->isVisible()); // stays open to try again
    }

    void double_click_opens_the_certificate_of_a_line()
    {
        TestProgram program;
        QVERIFY(program.valid() && program.open_shared_connection());
        const auto db = program.open_database();
        QVERIFY(insert_certificate(*db, example_certificate_lines(7, " 0042 ")));
        int opened = 0;
        QString opened_on;
        // A stub takes the place of the form. It copies the voucher number during the call,
        // because the details window hands it over through the shared state and not as an
        // argument.
        program.context->openers.certificate_form = [&](QWidget*) {
            ++opened;
            opened_on = program.context->state.lookup_voucher_number;
        };
        CollectionDetailsWindow window(*program.context);
        window.show();
        button(&window, "显示所有")->click();
        ReportListView* list = window.list();
        QCOMPARE(list->row_count(), 5);

        // The totals row has no receipt number: nothing opens.
        window.open_certificate_of_row(4);
        QCOMPARE(opened, 0);
        QVERIFY(!program.context->state.lookup_mode);

        // A line opens its voucher; the stored number with blanks is still found.
        const QPoint line_centre = list->visualRect(list->model()->index(1, 0)).center();
        // The events go to the viewport, since visualRect() gives viewport coordinates. An item
        // view accepts a double click only on the index that was pressed before, hence the single
        // click first. The count of 1 also shows that a single click does not open a form of its
        // own.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, line_centre);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, line_centre);
        QCOMPARE(opened, 1);
        QCOMPARE(opened_on, QStringLiteral("7"));

        // A failing look-up opens nothing and leaves no request behind.
        program.context->state.lookup_mode = false;
        // From here each statement on the shared connection fails. The stub leaves lookup_mode
        // alone, so the flag was reset by hand just before; a true value after the call could then
        // come only from the failed look-up.
        program.context->shared_connection.set_failure_injector([](const QString&) { return true; });
        window.open_certificate_of_row(0);
        QCOMPARE(opened, 1);
        QVERIFY(!program.context->state.lookup_mode);
        QCOMPARE(program.platform.messages.texts(), QStringList{"查询完税证失败！"});
    }

    void the_form_opens_on_the_line_s_voucher()
    {
        TestProgram program;
        QVERIFY(program.valid() && program.open_shared_connection());
        const auto db = program.open_database();
        QVERIFY(insert_certificate(*db, example_certificate_lines(4, "0004")));
        QVERIFY(insert_certificate(*db, example_certificate_lines(9, "0009")));
        install_window_openers(*program.context);
        CollectionDetailsWindow window(*program.context);
        window.show_all();
        QString shown_voucher;
        // open_certificate_of_row() blocks while the modal form is open, so the timer has to be
        // set before the call. It fires inside the form's event loop, reads the voucher and closes
        // the form, which lets the call return.
        QTimer::singleShot(0, qApp, [&shown_voucher] {
            if (auto* form = qobject_cast<CertificateForm*>(QApplication::activeModalWidget())) {
                shown_voucher = form->findChild<QLineEdit*>("凭证号编辑框")->text();
                form->close();
            }
        });
        window.open_certificate_of_row(0); // the first line of receipt 0004
        // The comparison is made on numbers, so leading zeros in the edit box do not matter; a
        // text left empty because no form was found reads as 0 and fails.
        QCOMPARE(shown_voucher.toInt(), 4);
        QVERIFY(!program.context->state.certificate_form_open);
        QVERIFY(!program.context->state.lookup_mode);
    }

    void never_two_forms_nor_two_details()
    {
        TestProgram program;
        QVERIFY(program.valid() && program.open_shared_connection());
        const auto db = program.open_database();
        QVERIFY(insert_certificate(*db, example_certificate_lines(3, "0009")));
        install_window_openers(*program.context);

        // The details opened from a form's 汇总 cannot open a second form ...
        CertificateForm form(*program.context);
        QVERIFY(form.summary_button()->isEnabled());
        bool checked_inside = false;
        // This opener replaces the installed one and runs inside the click on 汇总, while the form
        // is open. The details are destroyed when it returns, which must clear
        // collection_details_open.
        program.context->openers.collection_details = [&](QWidget* parent) {
            CollectionDetailsWindow details(*program.context, parent);
            details.show_all();
            program.context->state.lookup_mode = false;
            details.open_certificate_of_row(0);
            // A failing QCOMPARE returns from the lambda alone and not from the test slot;
            // checked_inside is set as its last step, so the slot can tell that the lambda ran to
            // its end.
            QCOMPARE(program.platform.messages.texts(),
                     QStringList{"通用完税证窗口已经打开，请关闭本窗口后在其中查看！"});
            QVERIFY(!program.context->state.lookup_mode);
            checked_inside = true;
        };
        form.summary_button()->click();
        QVERIFY(checked_inside);
        QVERIFY(!program.context->state.collection_details_open);

        // ... and a form opened from the details cannot open the details again.
        program.platform.messages.clear();
        // Constructing the details is enough to set collection_details_open; the window is not
        // shown. The click below must be refused with the single message expected.
        CollectionDetailsWindow details(*program.context);
        QVERIFY(program.context->state.collection_details_open);
        form.summary_button()->click();
        QCOMPARE(program.platform.messages.texts(), QStringList{"征收明细窗口已经打开，请关闭本窗口后在其中查看！"});
    }

    void window_layout()
    {
        TestProgram program;
        QVERIFY(program.valid() && program.open_shared_connection());
        CollectionDetailsWindow window(*program.context);
        QCOMPARE(window.windowTitle(), QStringLiteral("征收明细"));
        QVERIFY(window.isModal());
        // The window takes the screen less 30 pixels of height; the group box the window less 10 by 100,
        // the list the group box less 5 each way.
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QCOMPARE(window.pos(), QPoint(0, 0));
        // On a screen of 1920 by 1080 the window is 1920 by 1050, the group box 1910 by 950 and
        // the list 1905 by 945. Reading the screen's size keeps the test independent of the
        // display it runs on.
        QCOMPARE(window.size(), QSize(screen.width(), screen.height() - 30));
        auto* group = window.findChild<QWidget*>("分组框1");
        QVERIFY(group);
        QCOMPARE(group->size(), QSize(window.width() - 10, window.height() - 100));
        QCOMPARE(window.list()->parentWidget(), group);
        QCOMPARE(window.list()->size(), QSize(group->width() - 5, group->height() - 5));
        for (const char* caption : {"显示所有", "查  询", "打  印", "导  出", "退  出"})
            QVERIFY2(button(&window, caption), caption);
        // 打  印 opens the print settings for this window's list.
        button(&window, "打  印")->click();
        // The settings window is reached through the shared state and does not block: the click
        // has returned while it is still visible.
        QWidget* settings = program.context->state.print_settings_window;
        QVERIFY(settings && settings->isVisible());
        QCOMPARE(settings->windowTitle(), QStringLiteral("打印预览设置"));
        QCOMPARE(settings->parentWidget(), &window);
        QCOMPARE(program.context->state.print_source_list.data(), static_cast<QAbstractItemView*>(window.list()));
        // isHidden() is used because the window itself is not shown: isVisible() would be false
        // for each of its children, whether or not the progress bar had been hidden.
        QVERIFY(window.findChild<QWidget*>("进度条1")->isHidden());
        ReportListView* list = window.list();
        QCOMPARE(list->accessibleName(), QStringLiteral("超级列表框"));
        QCOMPARE(list->column_count(), collection_column_count);
        const QVector<ReportColumn> columns = list->columns();
        QCOMPARE(columns.at(0).title, QStringLiteral("日期"));
        QCOMPARE(columns.at(4).alignment, 1);
        QCOMPARE(columns.at(7).alignment, 2);
        QCOMPARE(columns.at(11).title, QStringLiteral("开票人姓名"));
        QCOMPARE(columns.at(13).width, 150);
    }
};

QTEST_MAIN(CollectionDetailsTest)
#include "test_collection_details.moc"
