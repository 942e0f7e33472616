// The receipt stock summary driven as an operator drives it: the list and its totals, the quick search,
// 显示所有, the look-up of a form's certificate, delete and edit, the sort items, and failed queries.

#include "certificate_helpers.h"
#include "fixture.h"
#include "receipt_helpers.h"

#include "app/window_openers.h"
#include "certificates/certificate_form.h"
#include "listkit/list_export_window.h"
#include "listkit/print_settings_window.h"
#include "receipts/receipt_stock_dialog.h"
#include "receipts/receipt_stock_summary_window.h"
#include "store/database.h"
#include "store/money.h"
#include "xlsx_reader.h"
#include "widgets/report_list_view.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QPointer>
#include <QRandomGenerator>
#include <QScreen>
#include <QtTest>

#include <algorithm>
#include <cmath>

namespace {

// The summary window, shown, with its controls found by their names.
class Summary {
public:
    // Opening the window already runs the query for the last month. The clock, the stock rows and
    // any database hook must therefore be set on the program before a Summary is made.
    explicit Summary(TestProgram& program) : window(std::make_unique<ReceiptStockSummaryWindow>(*program.context))
    {
        window->show();
    }

    // Gives null when no child has both the name and the type, so a test that wants a readable
    // failure checks the result before using it.
    template <typename T = QWidget>
    T* control(const QString& name) const
    {
        return window->findChild<T*>(name);
    }
    ReportListView* list() const { return window->list(); }
    QString label(const QString& name) const { return control<QLabel>(name)->text(); }
    void click(const QString& caption) const { QTest::mouseClick(control<QPushButton>(caption), Qt::LeftButton); }
    // Menu items are matched by object name, not by their visible text; null when the menu has no
    // such item.
    QAction* action(QMenu* menu, const QString& caption) const
    {
        for (QAction* action : menu->actions()) {
            if (action->objectName() == caption)
                return action;
        }
        return nullptr;
    }
    // Triggers the item without popping up the menu, so tests of an item's effect do not depend on
    // popup handling.
    void edit_item(const QString& caption) const { action(window->edit_menu(), caption)->trigger(); }

    // Includes the totals row, which comes last until a sort moves it.
    QVector<QStringList> rows() const
    {
        QVector<QStringList> rows;
        for (int row = 0; row < list()->row_count(); ++row)
            rows << list()->row_texts(row);
        return rows;
    }
    // Column 3 of every data row, in list order.
    QStringList numbers() const
    {
        QStringList numbers;
        for (const QStringList& row : rows()) {
            // A blank ID in column 8 marks the totals row, which is left out here.
            if (!row.value(8).isEmpty())
                numbers << row.value(3);
        }
        return numbers;
    }
    // Gives -1 when the number is not listed. The ID check matters for an empty number: column 3
    // of the totals row is blank too and would otherwise match.
    int row_of(const QString& number) const
    {
        for (int row = 0; row < list()->row_count(); ++row) {
            if (list()->cell_text(row, 3) == number && !list()->cell_text(row, 8).isEmpty())
                return row;
        }
        return -1;
    }
    // Searches by the blank ID instead of taking the last row, since most sort items move the
    // totals row to the top.
    int totals_row() const
    {
        for (int row = 0; row < list()->row_count(); ++row) {
            if (list()->cell_text(row, 8).isEmpty())
                return row;
        }
        return -1;
    }

    // Held by pointer so that a test can destroy the window while the Summary lives on, as the
    // test of freed rows does.
    std::unique_ptr<ReceiptStockSummaryWindow> window;
};

// A window handle hook whose injector fails the list queries while `failing` is set.
void fail_list_queries_while(TestProgram& program, const std::shared_ptr<bool>& failing)
{
    // Both lambdas hold the shared flag by value, so it outlives the caller's scope, and a test
    // can open the window normally and switch the failures on later. Statements other than these
    // reads, a DELETE for instance, still run.
    program.context->window_database_hook = [failing](Database& db) {
        db.set_failure_injector([failing](const QString& sql) {
            // Every read of the list's rows (the parts and the plan of the parts) reads the stock.
            return *failing && sql.startsWith(QStringLiteral("SELECT ")) && sql.contains(QStringLiteral("FROM \"票证管理表\""));
        });
        // True lets the window keep the handle; the "no handle" case below returns false from the
        // same hook to refuse it.
        return true;
    };
}

// Works on its own copy. Used where a test is about which forms are listed and not about their
// order.
QStringList sorted(QStringList list)
{
    std::sort(list.begin(), list.end());
    return list;
}

// The state can be changed so that a voided or returned form carries a date, taxpayer and amount
// as well; the totals tests need such forms to show that their amounts are left out.
StockRowValues used_form(const QString& number, const QString& amount, const QString& state = QStringLiteral("已使用"))
{
    StockRowValues row{number, state};
    row.used_date = QStringLiteral("2026-12-10");
    row.taxpayer_name = QStringLiteral("张三");
    row.amount = amount;
    return row;
}

} // namespace

// Qt Test runs each private slot, and a slot with a _data partner once for every row of it. The
// slots that open a window make their own TestProgram, so stock, clock, messages and hooks of one
// test do not reach the next.
class TestReceiptStockSummary : public QObject {
    Q_OBJECT
private slots:
    void window_and_controls();
    void menus_pop_up();
    void opening_shows_the_last_month_data();
    void opening_shows_the_last_month();
    void the_period_at_month_ends_lists_what_the_date_rule_lists_data();
    void the_period_at_month_ends_lists_what_the_date_rule_lists();
    void totals_follow_the_amount_rule_of_a_form();
    void closing_the_window_frees_its_rows();
    void list_columns_and_totals();
    void empty_result_shows_the_totals_row_only();
    void failed_list_queries_data();
    void failed_list_queries();
    void quick_search_data();
    void quick_search();
    void look_up_data();
    void look_up();
    void look_up_opens_the_certificate_form();
    void deletes_data();
    void deletes();
    void edit_without_a_form_data();
    void edit_without_a_form();
    void edit_reloads_the_summary();
    void register_does_not_reload();
    void print_and_export_take_the_list();
    void sort_items_data();
    void sort_items();
};

void TestReceiptStockSummary::window_and_controls()
{
    TestProgram program;
    QVERIFY(program.valid());
    // Chosen because April has no 31st: the start of the period checked near the end of this test
    // has to fall back to 30 April.
    program.platform.clock.date = QDate(2026, 5, 31);
    Summary s(program);
    QCOMPARE(s.window->windowTitle(), QStringLiteral("通用完税证税票领用、作废情况汇总"));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QCOMPARE(s.window->pos(), QPoint(0, 0));
    // The sizes follow the primary screen. On 1920 x 1080 the window is 1920 x 1050, the list 1880
    // x 890 and each frame around it 1890 x 900, ten pixels more than the list both ways.
    QCOMPARE(s.window->size(), QSize(screen.width(), screen.height() - 30));
    QCOMPARE(s.list()->size(), QSize(screen.width() - 40, screen.height() - 190));
    for (int i = 1; i <= 4; ++i) {
        const QFrame* frame = s.control<QFrame>(QStringLiteral("列表框架%1").arg(i));
        QVERIFY(frame);
        QCOMPARE(frame->size(), QSize(screen.width() - 30, screen.height() - 180));
        // Each frame sits two pixels right of and below the one before, so the fourth is at (6, 6)
        // from the first.
        if (i > 1)
            QCOMPARE(frame->pos(), s.control<QFrame>(QStringLiteral("列表框架%1").arg(i - 1))->pos() + QPoint(2, 2));
    }
    QGroupBox* search = s.control<QGroupBox>(QStringLiteral("票据快速查询"));
    QVERIFY(search);
    QCOMPARE(search->title(), QStringLiteral("票据快速查询"));
    // The right edge of the search box stays 20 pixels from the right edge of the screen, whatever
    // the width of the box.
    QCOMPARE(search->x(), screen.width() - search->width() - 20);

    // The list: the toolkit's report list, named, with its ten columns.
    ReportListView* list = s.list();
    QCOMPARE(list->objectName(), QStringLiteral("超级列表框"));
    QCOMPARE(list->accessibleName(), QStringLiteral("超级列表框"));
    // With uniform heights the view need not measure every row, which matters for a long stock
    // list.
    QVERIFY(list->uniformRowHeights());
    const QStringList titles{"领购日期", "税票类别", "类别名称", "税票号码", "税票状态", "开单日期", "纳税人名称",
                             "金额", "ID", "说明"};
    const int widths[] = {110, 80, 180, 100, 60, 110, 150, 80, 40, 100};
    QCOMPARE(list->column_count(), 10);
    const QAbstractItemModel* model = list->model();
    for (int column = 0; column < 10; ++column) {
        QCOMPARE(model->headerData(column, Qt::Horizontal).toString(), titles[column]);
        QCOMPARE(list->columnWidth(column), widths[column]);
        // The role's value may carry vertical bits too; the mask leaves the horizontal part for
        // the comparison. The state column is centred, the amount is right-aligned and the other
        // eight are left-aligned.
        const int alignment =
            model->headerData(column, Qt::Horizontal, Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask;
        QCOMPARE(alignment, int(column == 4 ? Qt::AlignHCenter : column == 7 ? Qt::AlignRight : Qt::AlignLeft));
    }

    // Buttons along the top with their hints; the print settings wait for their toolkit.
    const QList<QPair<QString, QString>> buttons{{"税票领用", ""},
                                                 {"修改删除", ""},
                                                 {"显示所有", "显示所有项目"},
                                                 {"打印结果", "进入表格生成设置并打印查询结果"},
                                                 {"导出Excel", "导出Excel格式再编辑"},
                                                 {"排序显示", ""},
                                                 {"退  出", "退出汇总查询"}};
    // Starts below zero so that a first button at x = 0 passes. The strict comparison in the loop
    // then demands that the buttons stand from left to right in the order of the table.
    int previous_x = -1;
    for (const auto& [caption, hint] : buttons) {
        auto* button = s.control<QPushButton>(caption);
        QVERIFY2(button, qPrintable(caption));
        QCOMPARE(button->text(), caption);
        QCOMPARE(button->toolTip(), hint);
        QVERIFY(button->x() > previous_x);
        previous_x = button->x();
    }
    for (const auto& [caption, hint] : buttons)
        QVERIFY(s.control<QPushButton>(caption)->isEnabled());

    // These labels are looked up by their text, so the check does not depend on their names or
    // positions.
    QStringList labels;
    for (const QLabel* label : s.window->findChildren<QLabel*>())
        labels << label->text();
    for (const QString text : {"完税证领用、作废情况汇总", "份数：", "总金额：", "项目：", "关键字：", "期间：", "至"})
        QVERIFY2(labels.contains(text), qPrintable(text));

    // The menus pop up; their items carry their captions as names.
    QStringList edit_items, sort_items;
    // The order of the items is part of the check, as the names are compared as a list.
    for (const QAction* action : s.window->edit_menu()->actions())
        edit_items << action->objectName();
    for (const QAction* action : s.window->sort_menu()->actions()) {
        sort_items << action->objectName();
        QVERIFY(action->isEnabled());
    }
    QCOMPARE(s.window->edit_menu()->title(), QStringLiteral("编 辑"));
    QCOMPARE(edit_items, (QStringList{"联 查", "修 改", "删 除"}));
    QCOMPARE(s.window->sort_menu()->title(), QStringLiteral("排序"));
    QCOMPARE(sort_items, (QStringList{"按税票号码排序", "按领购日期排序", "按纳税人名称排序", "按税票类别排序", "按税票状态"}));

    // The quick search at its opening values: 发票状态 with the four states, fuzzy, the last month.
    auto* field = s.control<QComboBox>(QStringLiteral("组合框1"));
    QStringList fields;
    for (int i = 0; i < field->count(); ++i)
        fields << field->itemText(i);
    QCOMPARE(fields, (QStringList{"发票类别", "类别名称", "发票号码", "发票状态"}));
    QCOMPARE(field->currentText(), QStringLiteral("发票状态"));
    auto* key = s.control<QComboBox>(QStringLiteral("查找内容框"));
    QVERIFY(key->isEditable());
    // The box offers the four states as suggestions, yet its text starts empty. Together with the
    // fuzzy option an empty key does not narrow the search.
    QStringList keys;
    for (int i = 0; i < key->count(); ++i)
        keys << key->itemText(i);
    QCOMPARE(keys, (QStringList{"未使用", "已使用", "作废", "退回"}));
    QVERIFY(key->currentText().isEmpty());
    auto* fuzzy = s.control<QCheckBox>(QStringLiteral("选择框1"));
    QCOMPARE(fuzzy->text(), QStringLiteral("模糊查询"));
    QVERIFY(fuzzy->isChecked());
    // 31 May less one month gives 30 April, the last day of the shorter month.
    QCOMPARE(s.control<QDateEdit>(QStringLiteral("起始日期框"))->date(), QDate(2026, 4, 30));
    QCOMPARE(s.control<QDateEdit>(QStringLiteral("截止日期框"))->date(), QDate(2026, 5, 31));
    QVERIFY(s.control<QPushButton>(QStringLiteral("查询")));
    // Opening on an empty stock is a normal case and must not raise a message.
    QVERIFY(program.platform.messages.messages.isEmpty());

    // The exit button hides the window; the object still belongs to the Summary, which is why it
    // can be asked for its visibility here.
    QTest::mouseClick(s.control<QPushButton>(QStringLiteral("退  出")), Qt::LeftButton);
    QVERIFY(!s.window->isVisible());
}

void TestReceiptStockSummary::menus_pop_up()
{
    TestProgram program;
    QVERIFY(program.valid());
    Summary s(program);
    // The menu position is compared in global coordinates further down, so the window has to be on
    // screen first.
    QVERIFY(QTest::qWaitForWindowExposed(s.window.get()));
    QMenu* edit = s.window->edit_menu();
    QMenu* sort = s.window->sort_menu();
    QVERIFY(!edit->isVisible() && !sort->isVisible());

    // 修改删除 and 排序显示 pop up their menus; a right-click on the list pops up the edit menu.
    s.click(QStringLiteral("修改删除"));
    // Polled, because the menu may come up only after control returns to the event loop.
    QTRY_VERIFY(edit->isVisible());
    QVERIFY(!sort->isVisible());
    // Hidden again before the next click, since an open popup takes the mouse input and the next
    // check expects this menu to be gone.
    edit->hide();
    s.click(QStringLiteral("排序显示"));
    QTRY_VERIFY(sort->isVisible());
    QVERIFY(!edit->isVisible());
    sort->hide();
    // The signal is emitted directly with a viewport position. The menu must open at that point
    // mapped through the viewport; mapping through the list itself would be off by the header's
    // height.
    emit s.list()->customContextMenuRequested(QPoint(10, 10));
    QTRY_VERIFY(edit->isVisible());
    QCOMPARE(edit->pos(), s.list()->viewport()->mapToGlobal(QPoint(10, 10)));
    edit->hide();
}

void TestReceiptStockSummary::opening_shows_the_last_month_data()
{
    QTest::addColumn<QDate>("today");
    // The expected numbers are in list order: by purchase date, then by number. 0006 therefore
    // precedes 0007, although both were bought on 10 May and 0007 is stored first.
    QTest::addColumn<QStringList>("listed");
    // Bought: 0001 2025-12-14, 0002 2025-12-15, 0003 2026-01-15, 0004 2026-04-29, 0005 2026-04-30,
    // 0007 and 0006 2026-05-10, 0008 2026-05-31, 0009 2026-06-01.
    QTest::newRow("31 May") << QDate(2026, 5, 31) << QStringList{"0005", "0006", "0007", "0008"};
    // The period runs from 15 December to 15 January across the year's end, with both days
    // included. 0001, bought on 14 December, misses it by one day.
    QTest::newRow("in January") << QDate(2026, 1, 15) << QStringList{"0002", "0003"};
}

void TestReceiptStockSummary::opening_shows_the_last_month()
{
    QFETCH(QDate, today);
    QFETCH(QStringList, listed);
    TestProgram program;
    QVERIFY(program.valid());
    {
        auto db = program.open_database();
        QVERIFY(db);
        // The dates sit on both sides of each limit: for 31 May, 0004 is a day too early, 0005 is
        // on the first day, 0008 on the last and 0009 a day too late.
        const QList<QPair<QString, QString>> forms{{"0001", "2025-12-14"}, {"0002", "2025-12-15"},
                                                   {"0003", "2026-01-15"}, {"0004", "2026-04-29"},
                                                   {"0005", "2026-04-30"}, {"0007", "2026-05-10"},
                                                   {"0006", "2026-05-10"}, {"0008", "2026-05-31"},
                                                   {"0009", "2026-06-01"}};
        for (const auto& [number, bought] : forms) {
            StockRowValues row{number};
            row.bought_date = bought;
            QVERIFY(insert_stock_row(*db, row));
        }
    }
    // Set before the window opens, because the opening takes its period from this clock.
    program.platform.clock.date = today;
    Summary s(program);
    QCOMPARE(s.numbers(), listed);
    // Before any sort the totals row closes the list.
    QCOMPARE(s.totals_row(), s.list()->row_count() - 1);
    // The count label gives the data rows; the totals row is not counted.
    QCOMPARE(s.label(QStringLiteral("份数框")), QStringLiteral("%1份").arg(listed.size()));
    QCOMPARE(s.control<QDateEdit>(QStringLiteral("起始日期框"))->date(), today.addMonths(-1));
    QCOMPARE(s.control<QDateEdit>(QStringLiteral("截止日期框"))->date(), today);
}

void TestReceiptStockSummary::the_period_at_month_ends_lists_what_the_date_rule_lists_data()
{
    QTest::addColumn<QDate>("today");
    // Clamping is what most of these rows are about: 31 March 2024 goes back to 29 February, while
    // 31 and 30 March 2023 both go back to 28 February. 1 January and 31 January reach into the
    // previous year.
    QTest::newRow("31 March of a leap year") << QDate(2024, 3, 31);
    QTest::newRow("29 February") << QDate(2024, 2, 29);
    QTest::newRow("1 March of a leap year") << QDate(2024, 3, 1);
    QTest::newRow("31 March") << QDate(2023, 3, 31);
    QTest::newRow("30 March") << QDate(2023, 3, 30);
    QTest::newRow("31 May") << QDate(2026, 5, 31);
    QTest::newRow("31 December") << QDate(2026, 12, 31);
    QTest::newRow("31 January") << QDate(2026, 1, 31);
    QTest::newRow("1 January") << QDate(2026, 1, 1);
    QTest::newRow("28 February") << QDate(2025, 2, 28);
}

void TestReceiptStockSummary::the_period_at_month_ends_lists_what_the_date_rule_lists()
{
    // The opening lists the forms whose stored date, read as a date, lies from the same day of the
    // previous month (its last day when it has no such day) to today: the rule of date("领购日期") BETWEEN
    // the two days, which the list ran before it read a range of the stored text.
    QFETCH(QDate, today);
    TestProgram program;
    QVERIFY(program.valid());
    QStringList expected;
    {
        auto db = program.open_database();
        // All forms go in under one transaction. It is committed before the window opens, as the
        // window reads through a handle of its own and would not see uncommitted rows.
        QVERIFY(db && db->begin());
        int n = 0;
        auto form = [&](const QString& bought) {
            // Numbers are padded to four digits, 1 becoming "0001", so that their text order
            // equals the order in which they were made.
            StockRowValues row{QStringLiteral("%1").arg(++n, 4, 10, QLatin1Char('0'))};
            row.bought_date = bought;
            return insert_stock_row(*db, row);
        };
        // The period reaches back at most 31 days, so starting 33 days back leaves at least two
        // days before it, and the end leaves two days after today. That is 36 days with two forms
        // each, 72 forms.
        for (QDate day = today.addDays(-33); day <= today.addDays(2); day = day.addDays(1)) {
            QVERIFY(form(date_text(day)));
            // As text "2024-03-31 10:30:00" sorts after "2024-03-31". A range of text that simply
            // ended at today's date would lose this form, although its date is today.
            QVERIFY(form(date_text(day) + QStringLiteral(" 10:30:00"))); // a date stored with a time
        }
        // Text that is no date at all; whether it belongs to the list is left to the rule's query
        // below, as for the next two forms.
        QVERIFY(form(QStringLiteral("not a date")));
        QVERIFY(form(QString())); // no date
        // A day written with one digit. For 1 March 2024 this is "2024-02-1", which as text lies
        // above the lower limit "2024-02-01", so a range of text has to treat it the way the date
        // rule does.
        QVERIFY(form(date_text(today.addMonths(-1)).left(8) + QStringLiteral("1")));
        QVERIFY(db->commit());
        // The database itself works out the expected list with the date rule, in the list's own
        // order, so no dates are computed a second time in the test.
        const auto rule = db->query_texts(QStringLiteral("SELECT \"发票号码\" FROM \"票证管理表\" WHERE date(\"领购日期\") "
                                                         "BETWEEN ? AND ? ORDER BY \"领购日期\", \"发票号码\""),
                                          {today.addMonths(-1), today});
        QVERIFY(rule);
        for (const QStringList& row : *rule)
            expected << row.value(0);
    }
    // Keeps the comparison from passing on an empty or nearly empty result. The shortest period
    // here, 1 February to 1 March 2024, has 30 days and so at least 60 forms, above the 56 asked
    // for.
    QVERIFY(expected.size() >= 2 * 28);
    program.platform.clock.date = today;
    Summary s(program);
    QCOMPARE(s.numbers(), expected);
    QCOMPARE(s.label(QStringLiteral("份数框")), QStringLiteral("%1份").arg(expected.size()));
}

void TestReceiptStockSummary::totals_follow_the_amount_rule_of_a_form()
{
    // The amounts as the stock may hold them and random decimals; the totals read each amount once,
    // straight from the rows, and must give what the trimmed number of every used form's amount gives.
    QStringList amounts = {"100", "1234.5", "", " 12.5 ", "1,000.00", "1e3", "inf", "nan", "-0.00", ".5", "5.",
                           "+7", "12345678901234567", "0.000000000000000000000001", "abc", "１００", "0.1", "0.1"};
    // A fixed seed repeats the same amounts on every run, so a failure can be reproduced.
    QRandomGenerator random(7);
    for (int i = 0; i < 500; ++i) {
        // The product stays below 10^15, which fits a qint64 and is still an exact integer as a
        // double.
        const qint64 mantissa = qint64(random.bounded(1000000000)) * random.bounded(1000000);
        const int scale = random.bounded(8);
        QString text = QString::number(mantissa);
        if (scale > 0) {
            // Padding guarantees a digit before the point. A mantissa of 5 with scale 3 becomes
            // "0005" and then "0.005"; without the padding the insert position would be negative.
            text = text.rightJustified(scale + 1, u'0');
            text.insert(text.size() - scale, u'.');
        }
        // About one amount in five is negative.
        amounts << (random.bounded(5) == 0 ? u'-' + text : text);
    }
    const QStringList states = {receipt_states::used, receipt_states::unused, receipt_states::voided, receipt_states::returned};
    QVector<ReceiptListRow> table;
    for (int i = 0; i < amounts.size(); ++i) {
        ReceiptListRow row(receipt_columns::count);
        // Every fifth row takes its state from the list in turn: rows 4, 9, 14 and 19 are used,
        // unused, voided and returned. So 17 rows of every 20 are used, and the rest carry amounts
        // that must not be summed.
        row[receipt_columns::state] = i % 5 == 4 ? states[i % 4] : receipt_states::used;
        row[receipt_columns::amount] = amounts[i];
        // Each row needs an ID, as a blank one is the mark of a totals row.
        row[receipt_columns::id] = QString::number(i + 1);
        table << row;
    }
    double sum = 0;
    for (const ReceiptListRow& row : table) {
        bool ok = false;
        const double value = row[receipt_columns::amount].trimmed().toDouble(&ok);
        if (row[receipt_columns::state] == receipt_states::used && ok && std::isfinite(value))
            sum += value;
    }
    // The totals are built in two ways: row by row while the rows are appended, and in one pass
    // over the finished table. Both have to agree with the reference.
    ReportRows rows(receipt_columns::count);
    ReceiptTotals from_rows;
    for (const ReceiptListRow& row : table) {
        rows.append(row);
        // The index is that of the row just appended, so each row enters the totals once.
        add_to_receipt_totals(from_rows, rows, rows.row_count() - 1);
    }
    for (const ReceiptTotals& totals : {from_rows, receipt_totals(table)}) {
        // Every row counts, whatever its state and even when its amount is no number: 18 fixed
        // amounts and 500 random ones make 518.
        QCOMPARE(totals.count, int(table.size()));
        QCOMPARE(totals.amount, sum); // the same double, not only the same text
        QCOMPARE(receipt_amount_text(totals), grouped_money_text(sum) + QStringLiteral(" 元"));
    }
}

void TestReceiptStockSummary::closing_the_window_frees_its_rows()
{
    TestProgram program;
    QVERIFY(program.valid());
    {
        auto db = program.open_database();
        QVERIFY(db);
        QVERIFY(insert_stock_row(*db, used_form(QStringLiteral("0001"), QStringLiteral("100"))));
        QVERIFY(insert_stock_row(*db, {QStringLiteral("0002")}));
    }
    Summary s(program);
    s.click(QStringLiteral("显示所有"));
    // The pointer stays usable after the exit button, because closing hides the window and the
    // model goes away with the window object at the end of the test.
    const ReportRowModel* model = s.list()->rows_model();
    // Two forms and the totals row.
    QCOMPARE(model->rowCount(), 3);
    QVERIFY(model->rows().memory_bytes() > 0);
    s.click(QStringLiteral("退  出"));
    QVERIFY(!s.window->isVisible());
    // Closing alone must empty the model and release its memory; the window object still exists at
    // this point.
    QCOMPARE(model->rowCount(), 0);
    QCOMPARE(model->rows().memory_bytes(), qsizetype(0));
    // A QPointer turns null when its object is destroyed, so it can tell after the reset whether
    // the model was deleted with the window.
    QPointer<const ReportRowModel> owned = model;
    s.window.reset();
    QVERIFY(owned.isNull());
}

void TestReceiptStockSummary::list_columns_and_totals()
{
    TestProgram program;
    QVERIFY(program.valid());
    {
        auto db = program.open_database();
        QVERIFY(db);
        QVERIFY(insert_stock_row(*db, used_form(QStringLiteral("0001"), QStringLiteral("100"))));
        QVERIFY(insert_stock_row(*db, used_form(QStringLiteral("0002"), QStringLiteral("1234.5"))));
        // A voided form with an amount: it must be counted and shown with its 50, but left out of
        // the sum.
        QVERIFY(insert_stock_row(*db, used_form(QStringLiteral("0003"), QStringLiteral("50"), QStringLiteral("作废"))));
        // A form not yet used shows no date of use, even when one is stored.
        StockRowValues unused{QStringLiteral("0004")};
        unused.used_date = QStringLiteral("2026-12-11");
        unused.remark = QStringLiteral("备用");
        QVERIFY(insert_stock_row(*db, unused));
        StockRowValues returned = used_form(QStringLiteral("0005"), QStringLiteral("70"), QStringLiteral("退回"));
        // Bought long before the others, so that 显示所有 lists this form and the search by period
        // further down does not.
        returned.bought_date = QStringLiteral("2025-01-01");
        QVERIFY(insert_stock_row(*db, returned));
    }
    Summary s(program);
    s.click(QStringLiteral("显示所有"));
    const QVector<QStringList> rows = s.rows();
    QCOMPARE(rows.size(), 6);
    // A row shows the amount as it is stored, "100"; grouping and two decimals are applied to the
    // totals.
    QCOMPARE(rows[0], (QStringList{"2026-12-01", "01", "通用完税证", "0001", "已使用", "2026-12-10", "张三", "100", "1", ""}));
    QCOMPARE(rows[3], (QStringList{"2026-12-01", "01", "通用完税证", "0004", "未使用", "", "", "", "4", "备用"}));
    // 0005 has the oldest purchase date and still comes last: 显示所有 keeps the stored order, whereas
    // the opening list goes by purchase date.
    QCOMPARE(rows[4], (QStringList{"2025-01-01", "01", "通用完税证", "0005", "退回", "2026-12-10", "张三", "70", "5", ""}));
    // Every data row counts; only the used forms' amounts are summed.
    QCOMPARE(rows[5], (QStringList{"", "", "", "", "", "", "合   计 ( 5 份 )", "1,334.50", "", ""}));
    // 100 + 1234.5 = 1334.50. The 50 of the voided form and the 70 of the returned one are left
    // out.
    QCOMPARE(s.label(QStringLiteral("金额框")), QStringLiteral("1,334.50 元"));
    QCOMPARE(s.label(QStringLiteral("份数框")), QStringLiteral("5份"));

    // The worked example: two used forms of 100 and 1234.5 and a voided one of 50.
    auto* key = s.control<QComboBox>(QStringLiteral("查找内容框"));
    // Index 2 is 发票号码. The key 000 is part of all five numbers, so it is the start date that drops
    // 0005. The forms bought on 1 December stay, as the first day of the period is included.
    s.control<QComboBox>(QStringLiteral("组合框1"))->setCurrentIndex(2);
    key->setEditText(QStringLiteral("000"));
    s.control<QDateEdit>(QStringLiteral("起始日期框"))->setDate(QDate(2026, 12, 1));
    s.click(QStringLiteral("查询"));
    QCOMPARE(sorted(s.numbers()), (QStringList{"0001", "0002", "0003", "0004"}));
    key->setEditText(QStringLiteral("0004"));
    // Without the fuzzy option the key has to be the whole number.
    s.control<QCheckBox>(QStringLiteral("选择框1"))->setChecked(false);
    s.click(QStringLiteral("查询"));
    QCOMPARE(s.numbers(), QStringList{"0004"});
    s.control<QCheckBox>(QStringLiteral("选择框1"))->setChecked(true);
    // Index 3 is 发票状态. 使用 is part of both 已使用 and 未使用 but not of 作废, so 0003 drops out.
    s.control<QComboBox>(QStringLiteral("组合框1"))->setCurrentIndex(4 - 1);
    key->setEditText(QStringLiteral("使用"));
    s.click(QStringLiteral("查询"));
    QCOMPARE(sorted(s.numbers()), (QStringList{"0001", "0002", "0004"}));
    // The unused 0004 counts as a form and adds nothing to the amount.
    QCOMPARE(s.rows().last().value(6), QStringLiteral("合   计 ( 3 份 )"));
    QCOMPARE(s.rows().last().value(7), QStringLiteral("1,334.50"));
    QVERIFY(program.platform.messages.messages.isEmpty());
}

void TestReceiptStockSummary::empty_result_shows_the_totals_row_only()
{
    TestProgram program;
    QVERIFY(program.valid());
    Summary s(program);
    // An empty stock still gives a totals row with zeros, and no message. A failed query looks
    // different: no row at all and blank labels.
    QCOMPARE(s.rows(), (QVector<QStringList>{{"", "", "", "", "", "", "合   计 ( 0 份 )", "0.00", "", ""}}));
    QCOMPARE(s.label(QStringLiteral("份数框")), QStringLiteral("0份"));
    QCOMPARE(s.label(QStringLiteral("金额框")), QStringLiteral("0.00 元"));
    s.click(QStringLiteral("显示所有"));
    QCOMPARE(s.list()->row_count(), 1);
    QVERIFY(program.platform.messages.messages.isEmpty());
}

void TestReceiptStockSummary::failed_list_queries_data()
{
    // Names the step at which the query fails; the test turns it into the matching action.
    QTest::addColumn<QString>("when");
    QTest::newRow("opening") << "opening";
    QTest::newRow("显示所有") << "show all";
    QTest::newRow("查询") << "search";
    QTest::newRow("reload") << "reload";
    QTest::newRow("after 删 除") << "delete";
    QTest::newRow("handle not opened") << "no handle";
}

void TestReceiptStockSummary::failed_list_queries()
{
    QFETCH(QString, when);
    TestProgram program;
    QVERIFY(program.valid());
    {
        auto db = program.open_database();
        QVERIFY(db);
        QVERIFY(insert_stock_row(*db, used_form(QStringLiteral("0001"), QStringLiteral("100"))));
        QVERIFY(insert_stock_row(*db, {QStringLiteral("0002")}));
    }
    // Puts the stored forms, bought on 1 December 2026, into the last month, so that the opening
    // lists them before anything fails.
    program.platform.clock.date = QDate(2026, 12, 21);
    // For "opening" the failures are on from the start; in the other cases the flag is raised
    // after a normal opening.
    auto failing = std::make_shared<bool>(when == QStringLiteral("opening"));
    // Installed before the window is made, because the hook acts on the handle that the window
    // opens for itself. "no handle" then replaces the hook with one that refuses the handle.
    fail_list_queries_while(program, failing);
    if (when == QStringLiteral("no handle"))
        program.context->window_database_hook = [](Database&) { return false; };
    Summary s(program);
    if (when != QStringLiteral("opening") && when != QStringLiteral("no handle")) {
        // Two forms and the totals row. This baseline shows that the empty list at the end comes
        // from the failure.
        QCOMPARE(s.list()->row_count(), 3);
        QVERIFY(program.platform.messages.messages.isEmpty());
        *failing = true;
        if (when == QStringLiteral("show all")) {
            s.click(QStringLiteral("显示所有"));
        } else if (when == QStringLiteral("search")) {
            s.click(QStringLiteral("查询"));
        } else if (when == QStringLiteral("reload")) {
            s.window->reload();
        } else {
            // The injector lets the DELETE through, so the form is removed and it is the reload
            // afterwards that fails.
            s.list()->select_row(s.row_of(QStringLiteral("0002")));
            s.edit_item(QStringLiteral("删 除"));
        }
    }
    QCOMPARE(program.platform.messages.last().text, QStringLiteral("查询票证失败！"));
    // A failed query clears what was shown before, the totals row and both labels included, so old
    // figures cannot pass for the result of the new query.
    QCOMPARE(s.list()->row_count(), 0);
    QVERIFY(s.label(QStringLiteral("份数框")).isEmpty());
    QVERIFY(s.label(QStringLiteral("金额框")).isEmpty());
}

void TestReceiptStockSummary::quick_search_data()
{
    // Index in the field box: 0 is the category, 1 its name, 2 the number and 3 the state.
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("fuzzy");
    QTest::addColumn<QStringList>("found");
    // Names: 0001 通用完税证, 0002 none, 0003 "", 0004 满100%减, 0005 a_b, 0006 axb, 0007 ABC; 0008 (通用完税证)
    // was bought before the period.
    QTest::newRow("fuzzy, empty key: every form of the period")
        << 1 << "" << true << QStringList{"0001", "0002", "0003", "0004", "0005", "0006", "0007"};
    // A name that was never stored (0002) and a stored empty one (0003) are treated alike.
    QTest::newRow("exact, empty key: empty names only") << 1 << "" << false << QStringList{"0002", "0003"};
    // Read as a wildcard, % would match every name instead of the single one that contains it.
    QTest::newRow("fuzzy %: only a literal %") << 1 << "%" << true << QStringList{"0004"};
    // Read as a wildcard, _ would match any name with at least one character, axb included.
    QTest::newRow("fuzzy _: only a literal _") << 1 << "_" << true << QStringList{"0005"};
    QTest::newRow("fuzzy, other letter case") << 1 << "abc" << true << QStringList{"0007"};
    QTest::newRow("exact, other letter case") << 1 << "abc" << false << QStringList{"0007"};
    QTest::newRow("exact, a part is not enough") << 1 << "通用" << false << QStringList{};
    QTest::newRow("fuzzy, a part") << 1 << "通用" << true << QStringList{"0001"};
    QTest::newRow("fuzzy state") << 3 << "已" << true << QStringList{"0002", "0007"};
    QTest::newRow("exact state") << 3 << "作废" << false << QStringList{"0003"};
    QTest::newRow("exact number") << 2 << "0005" << false << QStringList{"0005"};
    // The key 2 is part of category 02, which is held by 0006 alone.
    QTest::newRow("fuzzy category") << 0 << "2" << true << QStringList{"0006"};
}

void TestReceiptStockSummary::quick_search()
{
    QFETCH(int, field);
    QFETCH(QString, key);
    QFETCH(bool, fuzzy);
    QFETCH(QStringList, found);
    TestProgram program;
    QVERIFY(program.valid());
    {
        auto db = program.open_database();
        QVERIFY(db);
        struct Form {
            const char* number;
            const char* name;  // nullptr: none stored
            const char* state;
            const char* bought;
            const char* category;
        };
        // 0005 and 0006 differ in the one character that a wildcard _ would cover, and 0008 was
        // bought on the day before the period set below.
        const Form forms[] = {{"0001", "通用完税证", "未使用", "2026-12-01", "01"},
                              {"0002", nullptr, "已使用", "2026-12-02", "01"},
                              {"0003", "", "作废", "2026-12-03", "01"},
                              {"0004", "满100%减", "未使用", "2026-12-04", "01"},
                              {"0005", "a_b", "退回", "2026-12-05", "01"},
                              {"0006", "axb", "未使用", "2026-12-06", "02"},
                              {"0007", "ABC", "已使用", "2026-12-07", "01"},
                              {"0008", "通用完税证", "未使用", "2026-10-31", "01"}};
        for (const Form& form : forms) {
            // Written as its own INSERT so that a missing name can be told from an empty one: a
            // default QVariant binds NULL, an empty QString an empty text.
            QVERIFY(db->execute(QStringLiteral("INSERT INTO 票证管理表 (领购日期, 发票类别, 类别名称, 发票号码, 发票状态) "
                                               "VALUES (?, ?, ?, ?, ?)"),
                                {QString::fromUtf8(form.bought), QString::fromUtf8(form.category),
                                 form.name ? QVariant(QString::fromUtf8(form.name)) : QVariant(),
                                 QString::fromUtf8(form.number), QString::fromUtf8(form.state)}));
        }
    }
    Summary s(program);
    s.control<QComboBox>(QStringLiteral("组合框1"))->setCurrentIndex(field);
    s.control<QComboBox>(QStringLiteral("查找内容框"))->setEditText(key);
    s.control<QCheckBox>(QStringLiteral("选择框1"))->setChecked(fuzzy);
    // From 1 November to 31 December 2026, which leaves out 0008 of 31 October by one day. Both
    // dates are set explicitly, so the result does not depend on the program's clock.
    s.control<QDateEdit>(QStringLiteral("起始日期框"))->setDate(QDate(2026, 11, 1));
    s.control<QDateEdit>(QStringLiteral("截止日期框"))->setDate(QDate(2026, 12, 31));
    s.click(QStringLiteral("查询"));
    QCOMPARE(sorted(s.numbers()), found);
    // The caption of the totals row must follow the search result, also when nothing is found.
    QCOMPARE(s.rows().last().value(6), QStringLiteral("合   计 ( %1 份 )").arg(found.size()));
    QVERIFY(program.platform.messages.messages.isEmpty());
}

void TestReceiptStockSummary::look_up_data()
{
    QTest::addColumn<QString>("number");     // "": the totals row
    QTest::addColumn<bool>("double_click");
    QTest::addColumn<bool>("shared_open");
    QTest::addColumn<QString>("message");    // "": none
    QTest::addColumn<QString>("voucher");    // "": the form does not open
    const QString unused = QStringLiteral("对不起，该号票据未使用，不能进行联查！");
    const QString none = QStringLiteral("对不起，该号票据没有对应的完税证，不能进行联查！");
    QTest::newRow("未使用") << "0001" << false << true << unused << "";
    QTest::newRow("未使用, double-click") << "0001" << true << true << unused << "";
    QTest::newRow("a used form") << "0002" << false << true << "" << "12";
    QTest::newRow("a used form, double-click") << "0002" << true << true << "" << "12";
    // The certificate for 0003 is stored with a blank before the number and an ideographic space
    // after it, and has to be found all the same.
    QTest::newRow("blanks around the stored 票据号") << "0003" << false << true << "" << "13";
    QTest::newRow("the totals row") << "" << false << true << "" << "";
    QTest::newRow("the totals row, double-click") << "" << true << true << "" << "";
    // A returned form passes the check for 未使用 but has no certificate, which brings the second
    // message.
    QTest::newRow("returned, never used") << "0004" << false << true << none << "";
    // The same form as in the successful case, but with the shared connection left closed: the
    // certificate is looked up through that connection, so the query fails.
    QTest::newRow("the query fails") << "0002" << false << false << "查询完税证失败！" << "";
}

void TestReceiptStockSummary::look_up()
{
    QFETCH(QString, number);
    QFETCH(bool, double_click);
    QFETCH(bool, shared_open);
    QFETCH(QString, message);
    QFETCH(QString, voucher);
    TestProgram program;
    QVERIFY(program.valid());
    {
        auto db = program.open_database();
        QVERIFY(db);
        QVERIFY(insert_stock_row(*db, {QStringLiteral("0001")}));
        QVERIFY(insert_stock_row(*db, used_form(QStringLiteral("0002"), QStringLiteral("2100.00"))));
        QVERIFY(insert_stock_row(*db, used_form(QStringLiteral("0003"), QStringLiteral("2100.00"))));
        QVERIFY(insert_stock_row(*db, {QStringLiteral("0004"), QStringLiteral("退回")}));
        // Belongs to another receipt and is stored first, so a look-up that took just any
        // certificate would show 11 instead of 12.
        QVERIFY(insert_certificate(*db, example_certificate_lines(11, QStringLiteral("0012"))));
        QVERIFY(insert_certificate(*db, example_certificate_lines(12, QStringLiteral("0002"))));
        QVERIFY(insert_certificate(*db, example_certificate_lines(13, QStringLiteral(" 0003\u3000"))));
    }
    if (shared_open)
        QVERIFY(program.open_shared_connection());
    QStringList opened;
    // Replaces the real form with a recorder. It notes the look-up state at the moment of the
    // call, since that state is how the form learns which certificate to show.
    program.context->openers.certificate_form = [&](QWidget* parent) {
        opened << (program.context->state.lookup_mode ? QStringLiteral("lookup ") : QStringLiteral("no lookup "))
                      + program.context->state.lookup_voucher_number;
        QVERIFY(parent);
    };
    Summary s(program);
    s.click(QStringLiteral("显示所有"));
    // An empty number stands for the totals row. Either search gives -1 when nothing fits, hence
    // the check before the row is selected.
    const int row = number.isEmpty() ? s.totals_row() : s.row_of(number);
    QVERIFY(row >= 0);
    s.list()->select_row(row);
    if (double_click) {
        QVERIFY(QTest::qWaitForWindowExposed(s.window.get()));
        const QModelIndex item = s.list()->model()->index(row, 0);
        // Scrolled into view before its rectangle is taken, so that the click lands inside the
        // viewport.
        s.list()->scrollTo(item);
        const QPoint cell = s.list()->visualRect(item).center();
        QTest::mouseClick(s.list()->viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseDClick(s.list()->viewport(), Qt::LeftButton, {}, cell);
    } else {
        s.edit_item(QStringLiteral("联 查"));
    }
    // The whole list of messages is compared, so an additional message fails the test as well.
    QCOMPARE(program.platform.messages.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(opened, voucher.isEmpty() ? QStringList() : QStringList{QStringLiteral("lookup ") + voucher});
    // Checked where no form is opened: a refused look-up must not leave a request behind that the
    // next certificate form would pick up. The recorder above does not consume the request, so the
    // successful cases are left out here.
    if (voucher.isEmpty()) {
        QVERIFY(!program.context->state.lookup_mode);
        QVERIFY(program.context->state.lookup_voucher_number.isEmpty());
    }
}

void TestReceiptStockSummary::look_up_opens_the_certificate_form()
{
    TestProgram program;
    QVERIFY(program.valid());
    {
        auto db = program.open_database();
        QVERIFY(db);
        QVERIFY(insert_stock_row(*db, used_form(QStringLiteral("0002"), QStringLiteral("2100.00"))));
        QVERIFY(insert_certificate(*db, example_certificate_lines(12, QStringLiteral("0002"))));
        // A second, later certificate, so that the form has to go to number 12 and cannot simply
        // show the last one.
        QVERIFY(insert_certificate(*db, example_certificate_lines(14, QStringLiteral("0009"))));
    }
    QVERIFY(program.open_shared_connection());
    // Uses the real openers here, in place of the recorder of the test before.
    install_window_openers(*program.context);
    Summary s(program);
    s.list()->select_row(s.row_of(QStringLiteral("0002")));
    QString shown_voucher, shown_receipt;
    bool read_only = false;
    // Registered before the item is triggered, as the form is modal and the trigger returns after
    // the handler has rejected it.
    on_next_modal<CertificateForm>([&](CertificateForm& form) {
        shown_voucher = form.findChild<QLineEdit*>(QStringLiteral("凭证号编辑框"))->text();
        shown_receipt = form.findChild<QLineEdit*>(QStringLiteral("票据号框"))->text();
        read_only = !form.findChild<QLineEdit*>(QStringLiteral("票据号框"))->isEnabled();
        form.reject();
    });
    const ModalCloser closer(5000);
    s.edit_item(QStringLiteral("联 查"));
    QCOMPARE(shown_voucher, QStringLiteral("12"));
    QCOMPARE(shown_receipt, QStringLiteral("0002"));
    QVERIFY(read_only);
    // The form consumed the request.
    QVERIFY(!program.context->state.lookup_mode);
}

void TestReceiptStockSummary::deletes_data()
{
    QTest::addColumn<QString>("number");  // "": the totals row; "-": no selection
    QTest::addColumn<bool>("answer_yes");
    QTest::addColumn<bool>("failing");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("kept");
    const QString question = QStringLiteral("删除后将不能恢复该税票号码，你真的要删除吗？");
    const QString choose = QStringLiteral("您还没有选中要删除的行，请选择！");
    // Even a used form can be deleted once the question is answered with yes. 0003 is kept and
    // comes into view afterwards.
    QTest::newRow("a used data row") << "0002" << true << false
                                     << QStringList{question, QStringLiteral("该税票号码删除成功！")}
                                     << QStringList{"0001", "0003"};
    QTest::newRow("answered no") << "0002" << false << false << QStringList{question}
                                 << QStringList{"0001", "0002", "0003"};
    QTest::newRow("the totals row") << "" << true << false << QStringList{choose} << QStringList{"0001", "0002", "0003"};
    QTest::newRow("no selection") << "-" << true << false << QStringList{choose} << QStringList{"0001", "0002", "0003"};
    QTest::newRow("the delete fails") << "0002" << true << true << QStringList{question, QStringLiteral("删除失败！")}
                                      << QStringList{"0001", "0002", "0003"};
}

void TestReceiptStockSummary::deletes()
{
    QFETCH(QString, number);
    QFETCH(bool, answer_yes);
    QFETCH(bool, failing);
    QFETCH(QStringList, messages);
    QFETCH(QStringList, kept);
    TestProgram program;
    QVERIFY(program.valid());
    {
        auto db = program.open_database();
        QVERIFY(db);
        QVERIFY(insert_stock_row(*db, {QStringLiteral("0001")}));
        QVERIFY(insert_stock_row(*db, used_form(QStringLiteral("0002"), QStringLiteral("100"))));
        // Bought long ago: only 显示所有 lists it.
        StockRowValues old{QStringLiteral("0003")};
        old.bought_date = QStringLiteral("2020-01-01");
        QVERIFY(insert_stock_row(*db, old));
    }
    // The injector hits the DELETE alone; the list queries keep working, so the list stays on view
    // when the deletion fails.
    if (failing) {
        program.context->window_database_hook = [](Database& db) {
            db.set_failure_injector([](const QString& sql) { return sql.startsWith(QStringLiteral("DELETE")); });
            return true;
        };
    }
    Summary s(program);
    // 0003 is in the stock but outside the last month, which makes it the sign of a switch to all
    // forms later on.
    QCOMPARE(s.numbers(), (QStringList{"0001", "0002"}));
    if (number == QStringLiteral("-"))
        s.list()->clearSelection();
    else
        s.list()->select_row(number.isEmpty() ? s.totals_row() : s.row_of(number));
    // The refusal is queued before the item is triggered, because the question is asked and
    // answered during the trigger. With nothing queued the question counts as answered with yes.
    if (!answer_yes)
        program.platform.messages.answer_next(MessageAnswer::No);
    s.edit_item(QStringLiteral("删 除"));
    QCOMPARE(program.platform.messages.texts(), messages);
    // The first message shows which way the item went: the hint to choose a row, or the question
    // with its yes and no buttons.
    const RecordedMessage& first = program.platform.messages.messages.first();
    if (first.text == QStringLiteral("您还没有选中要删除的行，请选择！")) {
        QCOMPARE(first.icon, MessageIcon::Question);
        QCOMPARE(first.title, QStringLiteral("请返回列表选择"));
    } else {
        QCOMPARE(first.buttons, MessageButtons::YesNo);
    }
    auto db = program.open_database();
    QVERIFY(db);
    // Read from the database through a fresh handle, so a row that merely vanished from the list
    // does not count as deleted.
    QCOMPARE(stock_numbers(*db), kept);
    // A delete shows every form afterwards; anything else leaves the last month on view.
    const bool deleted = kept.size() == 2;
    // Two forms kept out of three means that the deletion went through. The list then holds 0001
    // and 0003; before, it held 0001 and 0002.
    const QStringList listed = deleted ? kept : QStringList{"0001", "0002"};
    QCOMPARE(sorted(s.numbers()), listed);
}

void TestReceiptStockSummary::edit_without_a_form_data()
{
    QTest::addColumn<bool>("totals_row");
    // Both cases must end in the same hint: the totals row can be selected, but there is no form
    // behind it.
    QTest::newRow("no selection") << false;
    QTest::newRow("the totals row") << true;
}

void TestReceiptStockSummary::edit_without_a_form()
{
    QFETCH(bool, totals_row);
    TestProgram program;
    QVERIFY(program.valid());
    {
        auto db = program.open_database();
        QVERIFY(db);
        QVERIFY(insert_stock_row(*db, {QStringLiteral("0001")}));
    }
    Summary s(program);
    if (totals_row)
        s.list()->select_row(s.totals_row());
    const ModalCloser closer(3000);
    s.edit_item(QStringLiteral("修 改"));
    // Exactly one message, and the edit dialog does not come up.
    QCOMPARE(program.platform.messages.messages.size(), 1);
    const RecordedMessage& shown = program.platform.messages.last();
    QCOMPARE(shown.text, QStringLiteral("请选择列表内要修改的记录"));
    QCOMPARE(shown.icon, MessageIcon::Question);
    QCOMPARE(shown.title, QStringLiteral("请返回列表选择"));
}

void TestReceiptStockSummary::edit_reloads_the_summary()
{
    TestProgram program;
    QVERIFY(program.valid());
    {
        auto db = program.open_database();
        QVERIFY(db);
        QVERIFY(insert_stock_row(*db, used_form(QStringLiteral("0002"), QStringLiteral("100"))));
        StockRowValues old{QStringLiteral("0003")};
        old.bought_date = QStringLiteral("2020-01-01");
        QVERIFY(insert_stock_row(*db, old));
    }
    Summary s(program);
    // Away from the opening state: every form, exact search on 发票号码 with a key.
    s.click(QStringLiteral("显示所有"));
    // 0003, bought in 2020, is on view now and must be gone after the reload.
    QCOMPARE(s.numbers(), (QStringList{"0002", "0003"}));
    s.control<QCheckBox>(QStringLiteral("选择框1"))->setChecked(false);
    s.control<QComboBox>(QStringLiteral("组合框1"))->setCurrentIndex(2);
    s.control<QComboBox>(QStringLiteral("查找内容框"))->setEditText(QStringLiteral("0002"));
    s.list()->select_row(s.row_of(QStringLiteral("0002")));

    // Collects, in order, the dialog's add mode, the number and state it was filled with, and
    // whether it is still visible after saving.
    QStringList seen;
    on_next_modal<ReceiptStockDialog>([&](ReceiptStockDialog& dialog) {
        seen << QString::number(dialog.add_mode())
             << dialog.findChild<QLineEdit*>(QStringLiteral("发票起始号框"))->text()
             << dialog.findChild<QComboBox*>(QStringLiteral("组合框1"))->currentText();
        dialog.findChild<QLineEdit*>(QStringLiteral("说明框"))->setText(QStringLiteral("改过"));
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("保 存")), Qt::LeftButton);
        // Saving an edit closes the dialog by itself, so no 取 消 follows here as it does after a
        // registration.
        seen << QString::number(dialog.isVisible());
    });
    const ModalCloser closer(5000);
    s.edit_item(QStringLiteral("修 改"));
    // The zeros are the two flags written as numbers: not in add mode, and no longer visible after
    // 保 存.
    QCOMPARE(seen, (QStringList{"0", "0002", "已使用", "0"}));
    QVERIFY(!program.context->state.dialog_add_mode);
    QCOMPARE(program.platform.messages.last().text, QStringLiteral("修改成功！"));
    auto db = program.open_database();
    QVERIFY(db);
    // All columns of the form joined by a bar. Only the remark differs from what was stored, so
    // saving an edit keeps the date of use, the taxpayer and the amount.
    QCOMPARE(stock_row_text(*db, "0002"), QStringLiteral("2026-12-01|01|通用完税证|0002|已使用|2026-12-10|张三|100|改过"));

    // The last month again, with the search controls at their opening values.
    QCOMPARE(s.numbers(), QStringList{"0002"});
    QCOMPARE(s.list()->cell_text(s.row_of(QStringLiteral("0002")), 9), QStringLiteral("改过"));
    QVERIFY(s.control<QCheckBox>(QStringLiteral("选择框1"))->isChecked());
    QCOMPARE(s.control<QComboBox>(QStringLiteral("组合框1"))->currentText(), QStringLiteral("发票状态"));
    auto* key = s.control<QComboBox>(QStringLiteral("查找内容框"));
    QStringList keys;
    // The search field had been moved to 发票号码; its return to 发票状态 must bring the four states back
    // as suggestions.
    for (int i = 0; i < key->count(); ++i)
        keys << key->itemText(i);
    QCOMPARE(keys, (QStringList{"未使用", "已使用", "作废", "退回"}));
}

void TestReceiptStockSummary::register_does_not_reload()
{
    TestProgram program;
    QVERIFY(program.valid());
    Summary s(program);
    // Set to the opposite value first, so that the add mode seen in the dialog can come only from
    // the click on 税票领用.
    program.context->state.dialog_add_mode = false;
    bool add_mode = false;
    on_next_modal<ReceiptStockDialog>([&](ReceiptStockDialog& dialog) {
        add_mode = dialog.add_mode();
        dialog.findChild<QLineEdit*>(QStringLiteral("发票类别框"))->setText(QStringLiteral("01"));
        dialog.findChild<QLineEdit*>(QStringLiteral("发票起始号框"))->setText(QStringLiteral("0001"));
        dialog.findChild<QLineEdit*>(QStringLiteral("发票终止号框"))->setText(QStringLiteral("0003"));
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("保 存")), Qt::LeftButton);
        // The dialog stays open after a registration so that more forms can be entered; closing it
        // is a step of its own.
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("取 消")), Qt::LeftButton);
    });
    const ModalCloser closer(5000);
    s.click(QStringLiteral("税票领用"));
    QVERIFY(add_mode);
    QCOMPARE(program.platform.messages.last().text, QStringLiteral("您已成功添加了 3 份票据\r\n票据号从：0001 到 0003"));
    // The three forms are stored, yet the list stays as it was, empty, until 显示所有 is clicked. An
    // edit differs here: it reloads the list.
    QVERIFY(s.numbers().isEmpty());
    s.click(QStringLiteral("显示所有"));
    QCOMPARE(s.numbers(), (QStringList{"0001", "0002", "0003"}));
}

void TestReceiptStockSummary::sort_items_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QStringList>("order"); // column 3 of every row after the sort, "T" for the totals row
    // Stored (and listed by 显示所有) in this order:
    //   number  bought      name  state  taxpayer
    //   0003    2026-12-03  b     已使用  li
    //   0001    2026-12-01  c     未使用
    //   0010    2026-12-02  a     作废    Zhang
    //   0002    2026-11-30  B     退回
    QTest::newRow("按税票号码排序") << "按税票号码排序" << QStringList{"T", "0001", "0002", "0003", "0010"};
    // The totals row has a blank date, and blank text sorts first.
    QTest::newRow("按领购日期排序") << "按领购日期排序" << QStringList{"T", "0002", "0001", "0010", "0003"};
    // The taxpayer's column is the one that holds the totals caption, so here the totals row goes
    // last, and the two forms without a taxpayer come first, 0002 before 0001 although stored the
    // other way round. li comes before Zhang: letter case is ignored, as by character code Z would
    // precede l.
    QTest::newRow("按纳税人名称排序") << "按纳税人名称排序" << QStringList{"0002", "0001", "0003", "0010", "T"};
    // The names run a, B, b, c. By character code the capital B would come before a. The two that
    // differ only in case stand with 0002 first, although 0003 is stored earlier.
    QTest::newRow("按税票类别排序") << "按税票类别排序" << QStringList{"T", "0010", "0002", "0003", "0001"};
    // The states follow their pinyin: tui, wei, yi, zuo. By character code the order would be
    // exactly the reverse.
    QTest::newRow("按税票状态") << "按税票状态" << QStringList{"T", "0002", "0001", "0003", "0010"};
}

void TestReceiptStockSummary::sort_items()
{
    QFETCH(QString, item);
    QFETCH(QStringList, order);
    TestProgram program;
    QVERIFY(program.valid());
    {
        auto db = program.open_database();
        QVERIFY(db);
        struct Form {
            const char* number;
            const char* bought;
            const char* name;
            const char* state;
            const char* taxpayer;
        };
        // Stored in an order that matches none of the expected results, so a sort that did nothing
        // would fail in every case.
        const Form forms[] = {{"0003", "2026-12-03", "b", "已使用", "li"},
                              {"0001", "2026-12-01", "c", "未使用", ""},
                              {"0010", "2026-12-02", "a", "作废", "Zhang"},
                              {"0002", "2026-11-30", "B", "退回", ""}};
        for (const Form& form : forms) {
            StockRowValues row{QString::fromUtf8(form.number), QString::fromUtf8(form.state),
                               QString::fromUtf8(form.bought)};
            row.category_name = QString::fromUtf8(form.name);
            row.taxpayer_name = QString::fromUtf8(form.taxpayer);
            QVERIFY(insert_stock_row(*db, row));
        }
    }
    Summary s(program);
    s.click(QStringLiteral("显示所有"));
    QAction* action = s.action(s.window->sort_menu(), item);
    QVERIFY(action);
    QVERIFY(action->isEnabled());
    action->trigger();
    QStringList sorted_numbers;
    // Read row by row instead of through numbers(), because that skips the totals row, whose place
    // is part of the result.
    for (int row = 0; row < s.list()->row_count(); ++row)
        sorted_numbers << (s.list()->cell_text(row, 8).isEmpty() ? QStringLiteral("T") : s.list()->cell_text(row, 3));
    QCOMPARE(sorted_numbers, order);
    // Whole rows move: each number keeps its own cells of the sorted column.
    const int moved = s.row_of(QStringLiteral("0010"));
    // 0010 has a name and a taxpayer found in no other form, so these two cells show whether its
    // row moved as a whole.
    QCOMPARE(s.list()->cell_text(moved, 2), QStringLiteral("a"));
    QCOMPARE(s.list()->cell_text(moved, 6), QStringLiteral("Zhang"));
}

void TestReceiptStockSummary::print_and_export_take_the_list()
{
    TestProgram program;
    QVERIFY(program.valid());
    {
        auto db = program.open_database();
        QVERIFY(db);
        QVERIFY(insert_stock_row(*db, used_form(QStringLiteral("0001"), QStringLiteral("100"))));
    }
    Summary s(program);
    s.click(QStringLiteral("打印结果"));
    // The window is reached through the shared state; the cast gives null when none was opened or
    // when it is of another type.
    auto* settings = qobject_cast<PrintSettingsWindow*>(program.context->state.print_settings_window.data());
    QVERIFY(settings);
    QVERIFY(settings->isVisible());
    QCOMPARE(settings->parentWidget(), s.window.get());
    // The print settings work on the list itself, handed over as a pointer, and not on a copy of
    // its rows.
    QCOMPARE(program.context->state.print_source_list.data(), static_cast<QAbstractItemView*>(s.list()));
    settings->close();

    // The directory is removed with its contents when the test ends, the exported file included.
    QTemporaryDir target;
    // Queued before the click, since the file name is asked for during it. The name has no
    // extension; the file read back below has .xlsx added.
    program.platform.dialogs.save_answers.enqueue(target.filePath(QStringLiteral("领用情况")));
    s.click(QStringLiteral("导出Excel"));
    QCOMPARE(program.platform.dialogs.captions.value(0), QStringLiteral("导出列表资料文件到"));
    auto* exporter = s.window->findChild<ListExportWindow*>();
    QVERIFY(exporter);
    QVERIFY(exporter->isVisible());
    QCOMPARE(exporter->source_list(), static_cast<QAbstractItemView*>(s.list()));
    auto* columns = exporter->findChild<QListWidget*>(QStringLiteral("选择列表框1"));
    QVERIFY(columns);
    // All ten columns are offered, the ID and the remark too.
    QCOMPARE(columns->count(), 10);
    QCOMPARE(columns->item(6)->text(), QStringLiteral("纳税人名称"));
    QVERIFY(program.platform.messages.messages.isEmpty());

    // The export writes the list as the window shows it: the form and the totals row.
    exporter->findChild<QPushButton*>(QStringLiteral("导出按钮"))->click();
    QCOMPARE(program.platform.messages.texts(), QStringList{QStringLiteral("项目导出操作完成")});
    XlsxWorkbook book;
    QString error;
    QVERIFY2(book.load(target.filePath(QStringLiteral("领用情况.xlsx")), &error), qPrintable(error));
    QCOMPARE(book.text(QStringLiteral("D1")), QStringLiteral("税票号码"));
    // The first row of the sheet holds the titles, so list row 0 is sheet row 2, and columns count
    // from 1: list column 3 is D.
    for (int column = 0; column < 10; ++column) {
        QCOMPARE(book.text(XlsxWorkbook::a1_name(2, column + 1)), s.list()->cell_text(0, column));
        QCOMPARE(book.text(XlsxWorkbook::a1_name(3, column + 1)), s.list()->cell_text(1, column));
    }
    // Fixed texts besides the comparison above, which would also pass if list and sheet were wrong
    // in the same way.
    QCOMPARE(book.text(QStringLiteral("D2")), QStringLiteral("0001"));
    // H is list column 7, the amount. In the totals row it reads 100.00, while the form's own row
    // keeps the stored 100.
    QCOMPARE(book.text(QStringLiteral("H3")), QStringLiteral("100.00"));
}

QTEST_MAIN(TestReceiptStockSummary)
#include "test_receipt_stock_summary.moc"
