// The receipt stock dialog driven as an operator drives it: registering ranges, returning ranges and
// editing one form, with the answers of its message boxes scripted and failures injected into the
// window's database handle.

#include "fault_injection.h"
#include "fixture.h"
#include "receipt_helpers.h"

#include "receipts/receipt_stock_dialog.h"
#include "receipts/receipt_stock_list.h"
#include "store/database.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// Exercises the stock dialog through its widgets and judges it by two results: the message boxes
// it showed and the stock rows left in the database. A typical test builds a TestProgram, stores
// rows or sets a database hook, opens the dialog through the Dialog wrapper, fills fields and
// saves. The rows are then read through a handle from open_database, apart from the one the dialog
// opens for itself, so injected failures do not disturb the checks. Hooks, clock and stored rows
// have to be in place before the step that uses them. Saving asks a yes/no question first, which
// is why a refusal or failure shows up as the second box.
const QString question_yes_no = QStringLiteral("question");
// Shared by registration and return, which refused_ranges expects to answer with exactly the same
// text. The limits it names are those the rows of refused_ranges_data step over one at a time.
const QString range_refused = QStringLiteral(
    "税票起始号和终止号必须是1至18位数字，终止号不能小于起始号，且一次不超过100000份！");

// The dialog in add or edit mode, shown, with its controls found by their names.
class Dialog {
public:
    // Row matters only to an edit; the add tests leave it default-constructed. The dialog gets no
    // parent, so the unique_ptr is its sole owner. It has to be shown, because isVisible() on a
    // child is false while its window is hidden, and the checks on the return date rely on that.
    Dialog(TestProgram& program, bool add_mode, const ReceiptListRow& row = {})
    {
        // The mode reaches the dialog through the shared context state and not as an argument, so
        // it must be set before the construction below. A second Dialog on the same program
        // overwrites it.
        program.context->state.dialog_add_mode = add_mode;
        // The callback holds a pointer to this wrapper, so a Dialog must stay where it was built:
        // moving it would leave the callback counting in the old object.
        dialog = std::make_unique<ReceiptStockDialog>(*program.context, nullptr, row, [this] { ++reloads; });
        dialog->show();
        QApplication::setActiveWindow(dialog.get());
    }

    // Controls are looked up by object name, and findChild gives null when nothing matches. The
    // helpers set, save and fill_range dereference the result at once, so a renamed control
    // crashes the test instead of failing a check.
    QLineEdit* edit(const QString& name) const { return dialog->findChild<QLineEdit*>(name); }
    QDateEdit* date(const QString& name) const { return dialog->findChild<QDateEdit*>(name); }
    QComboBox* state() const { return dialog->findChild<QComboBox*>(QStringLiteral("组合框1")); }
    // The lookup is by object name here too, so it relies on the buttons having their caption,
    // inner space included, as their name.
    QPushButton* button(const QString& caption) const { return dialog->findChild<QPushButton*>(caption); }
    void set(const QString& name, const QString& text) const { edit(name)->setText(text); }
    void save() const { QTest::mouseClick(button(QStringLiteral("保 存")), Qt::LeftButton); }

    // Fills the fields of a registration.
    void fill_range(const QString& start, const QString& end, const QString& category = QStringLiteral("01")) const
    {
        // A fixed date unlike the clock's, so that a stored row shows whether the field was used;
        // it comes back as 2026-12-03 in registers_a_range.
        date(QStringLiteral("记账日期框"))->setDate(QDate(2026, 12, 3));
        set(QStringLiteral("发票类别框"), category);
        set(QStringLiteral("类别名称框"), QStringLiteral(" 通用完税证 "));
        set(QStringLiteral("发票起始号框"), start);
        set(QStringLiteral("发票终止号框"), end);
        set(QStringLiteral("说明框"), QStringLiteral("第一批"));
    }

    std::unique_ptr<ReceiptStockDialog> dialog;
    // Counts the calls of the callback given to the dialog. A saved edit is expected to make one
    // call; registrations, returns and refused edits none.
    int reloads = 0;
};

// The listed row of the stock form with this number, as the summary hands it to an edit.
ReceiptListRow listed_row(Database& db, const QString& number)
{
    // A failed read is treated like an empty stock, so the caller gets an empty row both then and
    // when the number is not listed.
    const auto rows = read_all_receipt_forms(db);
    for (const ReceiptListRow& row : rows.value_or(QVector<ReceiptListRow>{})) {
        if (row.value(receipt_columns::number) == number)
            return row;
    }
    return {};
}

// A failure injector on every window handle: fails statements containing `always` and the n-th
// statement containing `counted`.
void inject_into_window_handles(TestProgram& program, const QString& always, const QString& counted = QString(),
                                int nth = 0)
{
    // The counter is shared by pointer because the hook and the injectors hold copies of their
    // captures. It therefore runs on across all handles the window opens and does not start again
    // with a new one.
    auto seen = std::make_shared<int>(0);
    program.context->window_database_hook = [=](Database& db) {
        db.set_failure_injector([=](const QString& sql) {
            // This test comes first, so a statement failed here is not counted. In
            // failed_insert_stops the statement of several forms also contains "INSERT INTO", yet
            // the third counted one is the third single insert. The check for an empty text is
            // needed because contains() is true for an empty string.
            if (!always.isEmpty() && sql.contains(always))
                return true;
            // The count rises only for statements that contain the text, and only the n-th fails;
            // later ones pass again. With the default nth of 0 nothing matches, since the first
            // count is already 1.
            return !counted.isEmpty() && sql.contains(counted) && ++*seen == nth;
        });
        // True lets the window go on with the handle; failed_open_shows_one_box returns false here
        // to make the opening fail.
        return true;
    };
}

} // namespace

// Qt Test runs the private slots as tests, and a slot with the suffix _data fills the table for
// the slot of the same name, which then runs once per row. The tests share no state: each run
// builds its own TestProgram.
class TestReceiptStockDialog : public QObject {
    Q_OBJECT
private slots:
    void opens_in_add_mode();
    void enter_moves_the_focus();
    void registers_a_range();
    void no_answer_registers_nothing();
    void stops_at_an_existing_number();
    void single_form_typed_as_start_only();
    void failed_look_up_skips_the_number();
    void failed_open_shows_one_box();
    void failed_probe_goes_on();
    void incomplete_input_data();
    void incomplete_input();
    void refused_ranges_data();
    void refused_ranges();
    void failed_insert_stops();
    void file_faults_keep_the_forms_before_and_say_how_many();
    void returns_a_range_data();
    void returns_a_range();
    void failed_return();
    void edit_fills_the_fields();
    void edit_saves_the_row_data();
    void edit_saves_the_row();
    void edit_refusals_data();
    void edit_refusals();
    void edit_to_returned_runs_the_return();
};

// Checks the untouched dialog first and only then changes the state box and types, because the
// later steps alter what the first checks look at.
void TestReceiptStockDialog::opens_in_add_mode()
{
    TestProgram program;
    QVERIFY(program.valid());
    // The clock is set before the dialog is built, as both date fields take their start value from
    // it.
    program.platform.clock.date = QDate(2026, 5, 31);
    Dialog d(program, true);
    QVERIFY(d.dialog->add_mode());
    QCOMPARE(d.dialog->windowTitle(), QStringLiteral("通用完税证票据领用登记"));
    QCOMPARE(d.dialog->size(), QSize(397, 280));

    QStringList labels;
    for (const QLabel* label : d.dialog->findChildren<QLabel*>())
        labels << label->text();
    for (const QString label : {"领购日期:", "税票类别:", "类别名称:", "税票起始号:", "税票终止号:", "税票状态:",
                                "退回日期:", "说  明:", "记录号ID："})
        QVERIFY2(labels.contains(label), qPrintable(label));
    for (const QString name : {"发票类别框", "类别名称框", "发票起始号框", "发票终止号框", "说明框", "记录号框"}) {
        QVERIFY2(d.edit(name), qPrintable(name));
        // The accessible name repeats the object name, so a renamed field has to change in both
        // places.
        QCOMPARE(d.edit(name)->accessibleName(), name);
        QVERIFY(d.edit(name)->text().isEmpty());
    }
    QVERIFY(d.edit(QStringLiteral("记录号框"))->isReadOnly());
    QVERIFY(d.button(QStringLiteral("保 存")));
    QVERIFY(d.button(QStringLiteral("取 消")));

    // Both dates start at today; the focus is in the date bought.
    QCOMPARE(d.date(QStringLiteral("记账日期框"))->date(), QDate(2026, 5, 31));
    QCOMPARE(d.date(QStringLiteral("退回日期框"))->date(), QDate(2026, 5, 31));
    QCOMPARE(d.dialog->focusWidget(), d.date(QStringLiteral("记账日期框")));

    // The state box offers the two states; the return date shows only for "退回".
    QComboBox* state = d.state();
    QCOMPARE(state->count(), 2);
    QCOMPARE(state->itemText(0), QStringLiteral("未使用"));
    QCOMPARE(state->itemText(1), QStringLiteral("退回"));
    QCOMPARE(state->currentText(), QStringLiteral("未使用"));
    QDateEdit* return_date = d.date(QStringLiteral("退回日期框"));
    QVERIFY(!return_date->isVisible());
    state->setCurrentIndex(1);
    QVERIFY(return_date->isVisible());
    state->setCurrentIndex(0);
    QVERIFY(!return_date->isVisible());

    // Typing the start number fills the end number.
    QTest::keyClicks(d.edit(QStringLiteral("发票起始号框")), QStringLiteral("0042"));
    QCOMPARE(d.edit(QStringLiteral("发票终止号框"))->text(), QStringLiteral("0042"));
    // The filling works in one direction only: a changed end number leaves the start number alone,
    // so 0042 to 0050 can be entered as a range.
    d.set(QStringLiteral("发票终止号框"), QStringLiteral("0050"));
    QCOMPARE(d.edit(QStringLiteral("发票起始号框"))->text(), QStringLiteral("0042"));

    // Cancelling closes the dialog without asking anything, even though numbers have been typed.
    QTest::mouseClick(d.button(QStringLiteral("取 消")), Qt::LeftButton);
    QVERIFY(!d.dialog->isVisible());
    QVERIFY(program.platform.messages.messages.isEmpty());
}

// Covers both Return and the keypad's Enter. A QDialog normally clicks its default button on these
// keys, so the last two checks make sure that the key neither closed the dialog nor started a
// save, which would have shown the question.
void TestReceiptStockDialog::enter_moves_the_focus()
{
    TestProgram program;
    QVERIFY(program.valid());
    Dialog d(program, true);
    QLineEdit* category = d.edit(QStringLiteral("发票类别框"));
    category->setFocus();
    QTest::keyClick(category, Qt::Key_Return);
    QCOMPARE(d.dialog->focusWidget(), d.edit(QStringLiteral("类别名称框")));
    QTest::keyClick(d.edit(QStringLiteral("类别名称框")), Qt::Key_Enter);
    QCOMPARE(d.dialog->focusWidget(), d.edit(QStringLiteral("发票起始号框")));
    QVERIFY(d.dialog->isVisible());
    QVERIFY(program.platform.messages.messages.isEmpty());
}

// No answer is scripted, and an unscripted question counts as yes. The range 0098-0102 crosses
// from two significant digits to three, so it shows that the numbers keep their width of four: 102
// - 98 + 1 = 5 forms, with 0099 followed by 0100.
void TestReceiptStockDialog::registers_a_range()
{
    TestProgram program;
    QVERIFY(program.valid());
    Dialog d(program, true);
    d.fill_range(QStringLiteral("0098"), QStringLiteral("0102"));
    d.save();
    const auto& messages = program.platform.messages.messages;
    QCOMPARE(messages.size(), 2);
    QCOMPARE(messages[0].text, QStringLiteral("正准备登记领用从 0098-0102 号税票，您确定要登记吗？"));
    QCOMPARE(messages[0].buttons, MessageButtons::YesNo);
    QCOMPARE(messages[1].text, QStringLiteral("您已成功添加了 5 份票据\r\n票据号从：0098 到 0102"));
    auto db = program.open_database();
    QVERIFY(db);
    QCOMPARE(stock_numbers(*db), (QStringList{"0098", "0099", "0100", "0101", "0102"}));
    // The fields of the row text are date bought, category, category name, number, state, date
    // used or returned, taxpayer, amount and remark. Usage and return share the sixth field, which
    // is null for a new form.
    QCOMPARE(stock_row_text(*db, "0100"), QStringLiteral("2026-12-03|01|通用完税证|0100|未使用|<null>|<null>|<null>|第一批"));

    // The numbers are emptied for the next range; the other fields stay, and the dialog stays open.
    QVERIFY(d.edit(QStringLiteral("发票起始号框"))->text().isEmpty());
    QVERIFY(d.edit(QStringLiteral("发票终止号框"))->text().isEmpty());
    QCOMPARE(d.edit(QStringLiteral("发票类别框"))->text(), QStringLiteral("01"));
    QCOMPARE(d.edit(QStringLiteral("说明框"))->text(), QStringLiteral("第一批"));
    QVERIFY(d.dialog->isVisible());
    QCOMPARE(d.dialog->focusWidget(), d.date(QStringLiteral("记账日期框")));

    // A range after one with leading zeros gets none of its zeros.
    d.set(QStringLiteral("发票起始号框"), QStringLiteral("500"));
    d.set(QStringLiteral("发票终止号框"), QStringLiteral("501"));
    d.save();
    QCOMPARE(program.platform.messages.last().text, QStringLiteral("您已成功添加了 2 份票据\r\n票据号从：500 到 501"));
    QCOMPARE(stock_numbers(*db), (QStringList{"0098", "0099", "0100", "0101", "0102", "500", "501"}));
    // Registering does not call the reload callback, even after two successful ranges.
    QCOMPARE(d.reloads, 0);
}

// The answer has to be scripted before the save, because the box is answered while the click is
// being handled. After a no, the range stays in the fields and can be corrected or saved again.
void TestReceiptStockDialog::no_answer_registers_nothing()
{
    TestProgram program;
    QVERIFY(program.valid());
    Dialog d(program, true);
    d.fill_range(QStringLiteral("0001"), QStringLiteral("0003"));
    program.platform.messages.answer_next(MessageAnswer::No);
    d.save();
    QCOMPARE(program.platform.messages.texts(),
             QStringList{QStringLiteral("正准备登记领用从 0001-0003 号税票，您确定要登记吗？")});
    auto db = program.open_database();
    QVERIFY(db);
    QVERIFY(stock_numbers(*db).isEmpty());
    QCOMPARE(d.edit(QStringLiteral("发票起始号框"))->text(), QStringLiteral("0001"));
}

void TestReceiptStockDialog::stops_at_an_existing_number()
{
    TestProgram program;
    QVERIFY(program.valid());
    {
        // The inner block ends the life of this handle before the dialog opens its own.
        auto db = program.open_database();
        QVERIFY(db);
        QVERIFY(insert_stock_row(*db, {QStringLiteral("0100"), QStringLiteral("已使用")}));
    }
    Dialog d(program, true);
    d.fill_range(QStringLiteral("0098"), QStringLiteral("0102"));
    d.save();
    const RecordedMessage& last = program.platform.messages.last();
    QCOMPARE(program.platform.messages.messages.size(), 2);
    QCOMPARE(last.text, QStringLiteral("0100号税票已经存在，不能再登记，请检查！"));
    QCOMPARE(last.title, QStringLiteral("错误"));
    auto db = program.open_database();
    QVERIFY(db);
    // The numbers come in the order of insertion, not sorted: 0100 was there first, then 0098 and
    // 0099 were added. They stay stored although the range stopped, and 0101 and 0102 were not
    // tried.
    QCOMPARE(stock_numbers(*db), (QStringList{"0100", "0098", "0099"}));
    QCOMPARE(d.edit(QStringLiteral("发票起始号框"))->text(), QStringLiteral("0098"));
    QCOMPARE(d.edit(QStringLiteral("发票终止号框"))->text(), QStringLiteral("0102"));
}

// A number with a letter is accepted when start and end are the same, as nothing has to be counted
// up. The range A001-A009 is refused in refused_ranges.
void TestReceiptStockDialog::single_form_typed_as_start_only()
{
    TestProgram program;
    QVERIFY(program.valid());
    Dialog d(program, true);
    d.set(QStringLiteral("发票类别框"), QStringLiteral("01"));
    QTest::keyClicks(d.edit(QStringLiteral("发票起始号框")), QStringLiteral("A001"));
    d.save();
    QCOMPARE(program.platform.messages.texts(),
             (QStringList{QStringLiteral("正准备登记领用从 A001-A001 号税票，您确定要登记吗？"),
                          QStringLiteral("您已成功添加了 1 份票据\r\n票据号从：A001 到 A001")}));
    auto db = program.open_database();
    QVERIFY(db);
    QCOMPARE(stock_numbers(*db), QStringList{"A001"});
}

// With the read of all numbers failed, the dialog looks up each number on its own. The failed
// look-up of 0002 costs only that number: a box is shown and the work goes on with 0003. The final
// box counts the 2 forms stored but still names the whole range typed.
void TestReceiptStockDialog::failed_look_up_skips_the_number()
{
    TestProgram program;
    QVERIFY(program.valid());
    // The one read of the stock's numbers fails, and so does the look-up of the second number.
    inject_into_window_handles(program, QStringLiteral("SELECT \"ID\", \"发票号码\""),
                               QStringLiteral("WHERE \"发票号码\" = ? LIMIT 1"), 2);
    Dialog d(program, true);
    d.fill_range(QStringLiteral("0001"), QStringLiteral("0003"));
    d.save();
    QCOMPARE(program.platform.messages.texts(),
             (QStringList{QStringLiteral("正准备登记领用从 0001-0003 号税票，您确定要登记吗？"),
                          QStringLiteral("是否存在相同税票号查询失败！"),
                          QStringLiteral("您已成功添加了 2 份票据\r\n票据号从：0001 到 0003")}));
    auto db = program.open_database();
    QVERIFY(db);
    QCOMPARE(stock_numbers(*db), (QStringList{"0001", "0003"}));
}

void TestReceiptStockDialog::failed_open_shows_one_box()
{
    TestProgram program;
    QVERIFY(program.valid());
    int opens = 0;
    // Returning false makes the opening count as failed, and the counter shows how often it was
    // tried.
    program.context->window_database_hook = [&opens](Database&) {
        ++opens;
        return false;
    };
    Dialog d(program, true);
    QCOMPARE(opens, 0); // the dialog opens its handle only to save
    d.fill_range(QStringLiteral("0001"), QStringLiteral("0050"));
    d.save();
    // One attempt and one error box for a range of 50 numbers: the failure ends the whole
    // registration and is not repeated for each form.
    QCOMPARE(opens, 1);
    QCOMPARE(program.platform.messages.texts(),
             (QStringList{QStringLiteral("正准备登记领用从 0001-0050 号税票，您确定要登记吗？"),
                          QStringLiteral("查询票证失败！")}));
    auto db = program.open_database();
    QVERIFY(db);
    QVERIFY(stock_numbers(*db).isEmpty());
    QCOMPARE(d.edit(QStringLiteral("发票起始号框"))->text(), QStringLiteral("0001"));
}

// Unlike a failed opening, a failure of this first small query only shows its box; the range is
// then registered in full.
void TestReceiptStockDialog::failed_probe_goes_on()
{
    TestProgram program;
    QVERIFY(program.valid());
    program.context->window_database_hook = [](Database& db) {
        db.set_failure_injector(
            [](const QString& sql) { return sql == QStringLiteral("SELECT \"ID\" FROM \"票证管理表\" LIMIT 1"); });
        return true;
    };
    Dialog d(program, true);
    d.fill_range(QStringLiteral("0001"), QStringLiteral("0002"));
    d.save();
    QCOMPARE(program.platform.messages.texts(),
             (QStringList{QStringLiteral("正准备登记领用从 0001-0002 号税票，您确定要登记吗？"),
                          QStringLiteral("查询票证失败！"),
                          QStringLiteral("您已成功添加了 2 份票据\r\n票据号从：0001 到 0002")}));
    auto db = program.open_database();
    QVERIFY(db);
    QCOMPARE(stock_numbers(*db), (QStringList{"0001", "0002"}));
}

// Blanks count as empty, in the category as in the start number. The last row depends on
// fill_range writing the end after the start.
void TestReceiptStockDialog::incomplete_input_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::newRow("blank category") << "  " << "0001" << "0002";
    QTest::newRow("blank start") << "01" << " " << "0002";
    QTest::newRow("empty end") << "01" << "0001" << "";
}

void TestReceiptStockDialog::incomplete_input()
{
    QFETCH(QString, category);
    QFETCH(QString, start);
    QFETCH(QString, end);
    TestProgram program;
    QVERIFY(program.valid());
    Dialog d(program, true);
    d.fill_range(start, end, category);
    // The focus is put elsewhere first, so that finding it in the date field afterwards shows that
    // the refusal moved it there.
    d.edit(QStringLiteral("说明框"))->setFocus();
    d.save();
    // Two boxes, because the question comes before the check of the input: even an incomplete form
    // is asked about first.
    QCOMPARE(program.platform.messages.messages.size(), 2);
    QCOMPARE(program.platform.messages.last().text, QStringLiteral("添加数据输入不完整，请核对！"));
    QCOMPARE(d.dialog->focusWidget(), d.date(QStringLiteral("记账日期框")));
    auto db = program.open_database();
    QVERIFY(db);
    QVERIFY(stock_numbers(*db).isEmpty());
}

// Each row breaks one rule. 0102 to 0098 runs backwards, and A001-A009 is not made of digits. The
// third range holds only 3 forms, but its numbers have 19 digits. The last one holds 100001 - 1 +
// 1 = 100001 forms, one more than allowed.
void TestReceiptStockDialog::refused_ranges_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::newRow("end below start") << "0102" << "0098";
    QTest::newRow("A001-A009") << "A001" << "A009";
    QTest::newRow("19 digits") << "1000000000000000000" << "1000000000000000002";
    QTest::newRow("100,001 forms") << "000001" << "100001";
}

void TestReceiptStockDialog::refused_ranges()
{
    QFETCH(QString, start);
    QFETCH(QString, end);
    TestProgram program;
    QVERIFY(program.valid());
    Dialog d(program, true);
    d.fill_range(start, end);
    d.save();
    QCOMPARE(program.platform.messages.messages.size(), 2);
    const RecordedMessage& last = program.platform.messages.last();
    QCOMPARE(last.text, range_refused);
    QCOMPARE(last.icon, MessageIcon::Error);
    QCOMPARE(last.title, QStringLiteral("错误"));
    auto db = program.open_database();
    QVERIFY(db);
    QVERIFY(stock_numbers(*db).isEmpty());

    // The return refuses the same ranges.
    program.platform.messages.clear();
    // The refused registration has left the range in the fields, so changing the state is enough
    // to send the same numbers down the return path. The boxes were cleared above so that the
    // count starts again at this save.
    d.state()->setCurrentText(QStringLiteral("退回"));
    d.save();
    QCOMPARE(program.platform.messages.messages.size(), 2);
    QCOMPARE(program.platform.messages.last().text, range_refused);
}

// A failed insert ends the range but does not take back the forms before it: 0001 and 0002 stay,
// 0003 fails, and 0004 and 0005 are not tried. The box reports these 2 forms, and the range stays
// in the fields.
void TestReceiptStockDialog::failed_insert_stops()
{
    TestProgram program;
    QVERIFY(program.valid());
    // The statement of several forms fails, and so does the third form inserted on its own.
    inject_into_window_handles(program, QStringLiteral("), ("), QStringLiteral("INSERT INTO"), 3);
    Dialog d(program, true);
    d.fill_range(QStringLiteral("0001"), QStringLiteral("0005"));
    d.save();
    QCOMPARE(program.platform.messages.messages.size(), 2);
    const RecordedMessage& last = program.platform.messages.last();
    QCOMPARE(last.text, QStringLiteral("添加失败\r\n已添加 2 份"));
    QCOMPARE(last.icon, MessageIcon::Information);
    QCOMPARE(last.title, QStringLiteral("失败"));
    auto db = program.open_database();
    QVERIFY(db);
    QCOMPARE(stock_numbers(*db), (QStringList{"0001", "0002"}));
    QCOMPARE(d.edit(QStringLiteral("发票起始号框"))->text(), QStringLiteral("0001"));
}

// Runs the same registration of five forms again and again under injected file faults. The three
// callbacks prepare a trial, save, and judge the result. Inside them a failed QVERIFY or QCOMPARE
// leaves only the callback, not the test function.
void TestReceiptStockDialog::file_faults_keep_the_forms_before_and_say_how_many()
{
    TestProgram program;
    QVERIFY(program.valid());
    const QStringList range{"0001", "0002", "0003", "0004", "0005"};
    // Kept outside the callbacks because the dialog built by the first is saved by the second and
    // used again by the third.
    std::unique_ptr<Dialog> d;
    const int positions = fault_injection::sweep(
        {program.folder.path()},
        [&] {
            auto db = program.open_database();
            // Each trial has to start from an empty table: forms left by the one before would be
            // reported as existing numbers.
            QVERIFY(db && db->execute(QStringLiteral("DELETE FROM \"票证管理表\"")));
            program.platform.messages.clear();
            d = std::make_unique<Dialog>(program, true);
            d->fill_range(range.first(), range.last());
        },
        [&] { d->save(); },
        [&](const fault_injection::Trial& trial) {
            auto db = program.open_database();
            QVERIFY2(db, qPrintable(trial.label()));
            // SQLite answers this check with a single row "ok" when the file is intact, so a fault
            // must not leave a damaged database behind, whatever the dialog reported.
            QCOMPARE(db->query(QStringLiteral("PRAGMA integrity_check"))->text(0, 0), QStringLiteral("ok"));
            const QStringList stored = stock_numbers(*db);
            const QString last = program.platform.messages.last().text;
            if (last.startsWith(QStringLiteral("您已成功添加了 5 份票据"))) {
                QCOMPARE(stored, range);
            } else {
                // Whatever failed, the forms kept are the first ones of the range and the box counts them.
                QVERIFY2(range.mid(0, stored.size()) == stored, qPrintable(trial.label()));
                // With two forms stored the box must say 2. When nothing was stored another error
                // text will do, provided that a box followed the question.
                const bool counted = last == QStringLiteral("添加失败\r\n已添加 %1 份").arg(stored.size())
                                     || (stored.isEmpty() && program.platform.messages.messages.size() > 1);
                QVERIFY2(counted, qPrintable(trial.label() + ": " + last));
            }
            // The next registration goes through.
            d->fill_range(QStringLiteral("0100"), QStringLiteral("0100"));
            // Uses the same dialog as the failed save, so it must not have kept a broken handle or
            // leftover state. The number 0100 lies outside the first range and cannot collide with
            // forms already stored.
            d->save();
            QCOMPARE(program.platform.messages.last().text, QStringLiteral("您已成功添加了 1 份票据\r\n票据号从：0100 到 0100"));
        });
    // Guards against a sweep that found no place for a fault, which would pass without having
    // checked anything.
    QVERIFY(positions > 0);
}

// In the second row the range still names three numbers, but only 0100 and 0101 are stored. The
// number not in the stock is no error; it just does not count, which gives 2.
void TestReceiptStockDialog::returns_a_range_data()
{
    QTest::addColumn<bool>("add_mode");
    QTest::addColumn<bool>("with_0102");
    QTest::addColumn<int>("returned");
    QTest::newRow("three forms") << true << true << 3;
    QTest::newRow("0102 not in the stock") << true << false << 2;
}

void TestReceiptStockDialog::returns_a_range()
{
    QFETCH(bool, add_mode);
    QFETCH(bool, with_0102);
    QFETCH(int, returned);
    TestProgram program;
    QVERIFY(program.valid());
    {
        auto db = program.open_database();
        QVERIFY(db);
        QVERIFY(insert_stock_row(*db, {QStringLiteral("0100")}));
        // The used form carries a taxpayer and an amount so that the test can show that a return
        // leaves them alone.
        StockRowValues used{QStringLiteral("0101"), QStringLiteral("已使用")};
        used.used_date = QStringLiteral("2026-12-02");
        used.taxpayer_name = QStringLiteral("张三");
        used.amount = QStringLiteral("2100.00");
        QVERIFY(insert_stock_row(*db, used));
        if (with_0102)
            QVERIFY(insert_stock_row(*db, {QStringLiteral("0102"), QStringLiteral("作废")}));
        // Lies one past the end of the range and must come out unchanged.
        QVERIFY(insert_stock_row(*db, {QStringLiteral("0103")}));
    }
    Dialog d(program, add_mode);
    d.state()->setCurrentText(QStringLiteral("退回"));
    d.date(QStringLiteral("退回日期框"))->setDate(QDate(2026, 12, 20));
    d.set(QStringLiteral("发票起始号框"), QStringLiteral("0100"));
    d.set(QStringLiteral("发票终止号框"), QStringLiteral("0102"));
    d.set(QStringLiteral("说明框"), QStringLiteral("退还税务局"));
    d.save();
    QCOMPARE(program.platform.messages.texts(),
             (QStringList{QStringLiteral("正准备退回从 0100-0102 号税票，您确定要退回吗？"),
                          QStringLiteral("您已成功登记了 %1 份退回的票据\r\n票据号从：0100 到 0102").arg(returned)}));
    auto db = program.open_database();
    QVERIFY(db);
    QCOMPARE(stock_row_text(*db, "0100"),
             QStringLiteral("2026-12-01|01|通用完税证|0100|退回|2026-12-20|<null>|<null>|退还税务局"));
    // A form is returned whatever its state was. Here the date 2026-12-02 of its use is replaced
    // by the return date 2026-12-20, while taxpayer and amount remain.
    QCOMPARE(stock_row_text(*db, "0101"),
             QStringLiteral("2026-12-01|01|通用完税证|0101|退回|2026-12-20|张三|2100.00|退还税务局"));
    QCOMPARE(stock_row_text(*db, "0102"),
             with_0102 ? QStringLiteral("2026-12-01|01|通用完税证|0102|退回|2026-12-20|<null>|<null>|退还税务局")
                       : QStringLiteral("<none>"));
    QCOMPARE(stock_row_text(*db, "0103"), QStringLiteral("2026-12-01|01|通用完税证|0103|未使用|<null>|<null>|<null>|"));
    QVERIFY(d.edit(QStringLiteral("发票起始号框"))->text().isEmpty());
    QVERIFY(d.edit(QStringLiteral("发票终止号框"))->text().isEmpty());
    // After a return the focus goes to the start number, not to the date bought as after a
    // registration.
    QCOMPARE(d.dialog->focusWidget(), d.edit(QStringLiteral("发票起始号框")));
    QVERIFY(d.dialog->isVisible());
}

// As with a failed insert, the rows done before the failure stay changed: 0001 is returned and
// 0002 is not. The box gives no number of forms here, and the range stays in the fields.
void TestReceiptStockDialog::failed_return()
{
    TestProgram program;
    QVERIFY(program.valid());
    {
        auto db = program.open_database();
        QVERIFY(db);
        for (const QString number : {"0001", "0002", "0003"})
            QVERIFY(insert_stock_row(*db, {number}));
    }
    // The statement of several rows fails, and so does the second row updated on its own.
    inject_into_window_handles(program, QStringLiteral("?, ?"), QStringLiteral("UPDATE"), 2);
    Dialog d(program, true);
    d.state()->setCurrentText(QStringLiteral("退回"));
    d.set(QStringLiteral("发票起始号框"), QStringLiteral("0001"));
    d.set(QStringLiteral("发票终止号框"), QStringLiteral("0003"));
    d.save();
    QCOMPARE(program.platform.messages.messages.size(), 2);
    const RecordedMessage& last = program.platform.messages.last();
    QCOMPARE(last.text, QStringLiteral("发票退回登记失败"));
    QCOMPARE(last.icon, MessageIcon::Information);
    QCOMPARE(last.title, QStringLiteral("失败"));
    auto db = program.open_database();
    QVERIFY(db);
    // Cuts out the fifth field of the row text, counted from 0: date, category, name, number, then
    // the state.
    QCOMPARE(stock_row_text(*db, "0001").section(u'|', 4, 4), QStringLiteral("退回"));
    QCOMPARE(stock_row_text(*db, "0002").section(u'|', 4, 4), QStringLiteral("未使用"));
    QCOMPARE(d.edit(QStringLiteral("发票起始号框"))->text(), QStringLiteral("0001"));
}

void TestReceiptStockDialog::edit_fills_the_fields()
{
    TestProgram program;
    QVERIFY(program.valid());
    program.platform.clock.date = QDate(2026, 12, 21);
    auto db = program.open_database();
    QVERIFY(db);
    StockRowValues used{QStringLiteral("0007"), QStringLiteral("已使用"), QStringLiteral("2026-11-05")};
    used.used_date = QStringLiteral("2026-11-20");
    used.remark = QStringLiteral("备注");
    QVERIFY(insert_stock_row(*db, used));
    QVERIFY(insert_stock_row(*db, {QStringLiteral("0008")}));

    // The row comes from the same reading function that lists the stock, so the edit gets the real
    // ID and values and not ones made up by the test.
    const ReceiptListRow row = listed_row(*db, "0007");
    Dialog d(program, false, row);
    QVERIFY(!d.dialog->add_mode());
    QCOMPARE(d.date(QStringLiteral("记账日期框"))->date(), QDate(2026, 11, 5));
    QCOMPARE(d.edit(QStringLiteral("发票类别框"))->text(), QStringLiteral("01"));
    QCOMPARE(d.edit(QStringLiteral("类别名称框"))->text(), QStringLiteral("通用完税证"));
    QCOMPARE(d.edit(QStringLiteral("发票起始号框"))->text(), QStringLiteral("0007"));
    QCOMPARE(d.edit(QStringLiteral("发票终止号框"))->text(), QStringLiteral("0007"));
    // The field for the return date is filled from the date of use even though it is hidden for
    // this state, because both are kept in one column.
    QCOMPARE(d.date(QStringLiteral("退回日期框"))->date(), QDate(2026, 11, 20));
    QCOMPARE(d.edit(QStringLiteral("说明框"))->text(), QStringLiteral("备注"));
    QCOMPARE(d.edit(QStringLiteral("记录号框"))->text(), row.value(receipt_columns::id));
    // A state that is neither item becomes an extra item, shown.
    QComboBox* state = d.state();
    QCOMPARE(state->count(), 3);
    QCOMPARE(state->itemText(2), QStringLiteral("已使用"));
    QCOMPARE(state->currentText(), QStringLiteral("已使用"));
    QVERIFY(!d.date(QStringLiteral("退回日期框"))->isVisible());
    QCOMPARE(d.dialog->focusWidget(), d.date(QStringLiteral("记账日期框")));

    // A form not yet used shows today as its return date; its state is one of the items.
    Dialog unused(program, false, listed_row(*db, "0008"));
    QCOMPARE(unused.date(QStringLiteral("退回日期框"))->date(), QDate(2026, 12, 21));
    QCOMPARE(unused.state()->count(), 2);
    QCOMPARE(unused.state()->currentText(), QStringLiteral("未使用"));
    QVERIFY(program.platform.messages.messages.isEmpty());
}

void TestReceiptStockDialog::edit_saves_the_row_data()
{
    QTest::addColumn<QString>("number");      // the form edited
    QTest::addColumn<QString>("pick_state");  // "": keep the state shown
    QTest::addColumn<QString>("expected");

    // The hidden return date field holds today for an unused form, yet the sixth field must remain
    // null: the date shown there is not written by such a save.
    QTest::newRow("remark of an unused form")
        << "0001" << "" << "2026-11-03|02|专用|0001|未使用|<null>|<null>|<null>|改过的说明";
    QTest::newRow("a used form keeps 已使用 and its date")
        << "0002" << "" << "2026-11-03|02|专用|0002|已使用|2026-12-02|张三|2100.00|改过的说明";
    // Only the date goes when the state is set back; taxpayer and amount stay in the row.
    QTest::newRow("a used form set back to 未使用 loses its date")
        << "0002" << "未使用" << "2026-11-03|02|专用|0002|未使用|<null>|张三|2100.00|改过的说明";
}

// The row is listed before the dialog opens, and the fields changed afterwards include blanks
// around category and name, which the expected texts lack. An empty pick_state leaves the state
// box alone, so the extra item 已使用 has to survive the save.
void TestReceiptStockDialog::edit_saves_the_row()
{
    QFETCH(QString, number);
    QFETCH(QString, pick_state);
    QFETCH(QString, expected);
    TestProgram program;
    QVERIFY(program.valid());
    auto db = program.open_database();
    QVERIFY(db);
    QVERIFY(insert_stock_row(*db, {QStringLiteral("0001")}));
    StockRowValues used{QStringLiteral("0002"), QStringLiteral("已使用")};
    used.used_date = QStringLiteral("2026-12-02");
    used.taxpayer_name = QStringLiteral("张三");
    used.amount = QStringLiteral("2100.00");
    QVERIFY(insert_stock_row(*db, used));

    Dialog d(program, false, listed_row(*db, number));
    d.date(QStringLiteral("记账日期框"))->setDate(QDate(2026, 11, 3));
    d.set(QStringLiteral("发票类别框"), QStringLiteral(" 02 "));
    d.set(QStringLiteral("类别名称框"), QStringLiteral("专用 "));
    d.set(QStringLiteral("说明框"), QStringLiteral("改过的说明"));
    if (!pick_state.isEmpty())
        d.state()->setCurrentText(pick_state);
    d.save();
    QCOMPARE(program.platform.messages.messages.size(), 2);
    // An edit asks the same question as a registration. arg() replaces both places of %1, so
    // number 0001 gives 0001-0001.
    QCOMPARE(program.platform.messages.messages[0].text,
             QStringLiteral("正准备登记领用从 %1-%1 号税票，您确定要登记吗？").arg(number));
    QCOMPARE(program.platform.messages.last().text, QStringLiteral("修改成功！"));
    QCOMPARE(program.platform.messages.last().icon, MessageIcon::Information);
    QCOMPARE(stock_row_text(*db, number), expected);
    // A successful edit calls the callback once and closes with Accepted, whereas registering and
    // returning leave the dialog open.
    QCOMPARE(d.reloads, 1);
    QVERIFY(!d.dialog->isVisible());
    QCOMPARE(d.dialog->result(), int(QDialog::Accepted));
}

// An empty ID cell means that the real one is kept, so "<empty>" stands for an ID that is really
// empty. Number 0005 is in no row, which keeps the duplicate check from answering first where
// another refusal is wanted. The icon is stored as int so that the column needs no metatype of its
// own.
void TestReceiptStockDialog::edit_refusals_data()
{
    QTest::addColumn<QString>("id");       // "": keep the ID of the row
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("failing");  // a statement text failed on the window handle
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("icon");
    QTest::addColumn<QString>("title");
    const int error = int(MessageIcon::Error);
    QTest::newRow("empty ID") << "<empty>" << "0001" << "01" << "" << "修改失败！" << error << "";
    QTest::newRow("ID no whole number") << "x1" << "0001" << "01" << "" << "修改失败！" << error << "";
    QTest::newRow("no row with the ID") << "999" << "0005" << "01" << "" << "修改失败！" << error << "";
    // The blanks around 0002 show that the number is trimmed before it is compared; otherwise it
    // would not match the other row, and the message would not read 0002.
    QTest::newRow("number of another row") << "" << " 0002 " << "01" << ""
                                           << "0002号税票已经存在，不能修改为该号码，请检查！" << int(MessageIcon::None)
                                           << "错误";
    // The text occurs in the query that looks for the number in other rows and leaves out the
    // edited one. When that check fails the edit must be refused, not saved unchecked.
    QTest::newRow("the check fails") << "" << "0005" << "01" << "AND \"ID\" <>" << "修改失败！" << error << "";
    QTest::newRow("the update fails") << "" << "0005" << "01" << "UPDATE" << "修改失败！" << error << "";
    QTest::newRow("incomplete") << "" << "0005" << " " << "" << "要修改的数据输入不完整！" << error << "错误";
}

void TestReceiptStockDialog::edit_refusals()
{
    QFETCH(QString, id);
    QFETCH(QString, number);
    QFETCH(QString, category);
    QFETCH(QString, failing);
    QFETCH(QString, message);
    QFETCH(int, icon);
    QFETCH(QString, title);
    TestProgram program;
    QVERIFY(program.valid());
    auto db = program.open_database();
    QVERIFY(db);
    QVERIFY(insert_stock_row(*db, {QStringLiteral("0001")}));
    QVERIFY(insert_stock_row(*db, {QStringLiteral("0002")}));
    if (!failing.isEmpty())
        inject_into_window_handles(program, failing);

    ReceiptListRow row = listed_row(*db, "0001");
    // The ID is changed in the row before the dialog is built, because the field that shows it is
    // read-only for the operator.
    if (id == QStringLiteral("<empty>"))
        row[receipt_columns::id].clear();
    else if (!id.isEmpty())
        row[receipt_columns::id] = id;
    Dialog d(program, false, row);
    d.set(QStringLiteral("发票起始号框"), number);
    d.set(QStringLiteral("发票类别框"), category);
    // A changed remark makes the comparison below meaningful: had the refused edit been written
    // after all, the last field of the row would no longer be empty.
    d.set(QStringLiteral("说明框"), QStringLiteral("改过的说明"));
    d.save();
    QCOMPARE(program.platform.messages.messages.size(), 2);
    const RecordedMessage& last = program.platform.messages.last();
    QCOMPARE(last.text, message);
    QCOMPARE(int(last.icon), icon);
    QCOMPARE(last.title, title);
    QCOMPARE(stock_numbers(*db), (QStringList{"0001", "0002"}));
    QCOMPARE(stock_row_text(*db, "0001"), QStringLiteral("2026-12-01|01|通用完税证|0001|未使用|<null>|<null>|<null>|"));
    QCOMPARE(d.reloads, 0);
    // The dialog stays open after a refusal, so the operator can correct the input, and the
    // callback is not called because nothing changed.
    QVERIFY(d.dialog->isVisible());
}

// Choosing 退回 in an edit sends the save down the return path, with the question and the result box
// of a return over the range 0002-0002. It also ends like a return: the dialog stays open and the
// callback is not called.
void TestReceiptStockDialog::edit_to_returned_runs_the_return()
{
    TestProgram program;
    QVERIFY(program.valid());
    auto db = program.open_database();
    QVERIFY(db);
    StockRowValues used{QStringLiteral("0002"), QStringLiteral("已使用")};
    used.used_date = QStringLiteral("2026-12-02");
    used.taxpayer_name = QStringLiteral("张三");
    used.amount = QStringLiteral("2100.00");
    QVERIFY(insert_stock_row(*db, used));

    Dialog d(program, false, listed_row(*db, "0002"));
    d.state()->setCurrentText(QStringLiteral("退回"));
    QVERIFY(d.date(QStringLiteral("退回日期框"))->isVisible());
    d.date(QStringLiteral("退回日期框"))->setDate(QDate(2026, 12, 18));
    // The return writes state, date and remark only, so this new category name must not appear in
    // the stored row.
    d.set(QStringLiteral("类别名称框"), QStringLiteral("不会写入"));
    d.save();
    QCOMPARE(program.platform.messages.texts(),
             (QStringList{QStringLiteral("正准备退回从 0002-0002 号税票，您确定要退回吗？"),
                          QStringLiteral("您已成功登记了 1 份退回的票据\r\n票据号从：0002 到 0002")}));
    QCOMPARE(stock_row_text(*db, "0002"), QStringLiteral("2026-12-01|01|通用完税证|0002|退回|2026-12-18|张三|2100.00|"));
    QVERIFY(d.dialog->isVisible());
    QCOMPARE(d.reloads, 0);
}

// Supplies a main() with a QApplication, which the widgets need. The moc output is included below
// because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestReceiptStockDialog)
#include "test_receipt_stock_dialog.moc"
