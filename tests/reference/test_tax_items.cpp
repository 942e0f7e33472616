// The tax item table: its grid, the add dialog's checks and insert, save all, the find by one field,
// the delete of the current row, the clear, the exit and the preview.

#include "certificate_form_driver.h"
#include "fixture.h"
#include "number_rule_cases.h"
#include "reference_helpers.h"
#include "reference_window_checks.h"

#include "app/window_openers.h"
#include "reference/tax_item_table_window.h"
#include "reference/tax_items.h"
#include "store/money.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPushButton>
#include <QTest>

namespace {

// Grid column indices, in the order of the titles that window_shows_every_item compares. 类别 (6)
// and ID (7) are loaded but hidden, and scheme (8) is the column titled 模板. The enum is unscoped
// so that its values pass directly as int columns; a column moved in the grid has to move here
// too.
enum Column { tax_code, tax_name, item_code, item_name, rate, in_use, category, id, scheme };

// Counts the rows in the database, not in the grid, so a test can tell what was stored from what
// is merely shown. The tests start from 8 rows.
int item_count(const TestProgram& program)
{
    return program.scalar(QStringLiteral("select count(*) from 税种品目税率表")).toInt();
}

// The boxes of the add dialog in their order: 税种代码 税种名称 品目代码 品目名称 税率 状态.
void fill_add_dialog(QDialog* dialog, const QStringList& boxes)
{
    // Position i here pairs with boxes.at(i), so the order of both lists must stay the same.
    const QStringList names{QStringLiteral("税种代码框"), QStringLiteral("税种名称框"), QStringLiteral("品目代码框"),
                            QStringLiteral("品目名称框"), QStringLiteral("税率框")};
    // boxes needs six entries: indices 0 to 4 are typed here and index 5 is the state. A box meant
    // to be empty still needs an empty string in its place.
    for (int i = 0; i < names.size(); ++i)
        type_into(dialog, names.at(i), boxes.at(i));
    // setCurrentText takes a text outside the list as typed text if the box is editable and
    // otherwise leaves the choice as it was, so a caller can also ask for a state that the dialog
    // must refuse.
    named_child<QComboBox>(dialog, QStringLiteral("状态框"))->setCurrentText(boxes.at(5));
}

// Adds one item through 添加税种 and the add dialog; answers the messages the dialog showed.
QStringList add_through_dialog(TestProgram& program, TaxItemTableWindow& window, const QStringList& boxes)
{
    // Messages shown earlier in the same test stay in the record; remembering their number lets
    // the return value hold only those of this add.
    const int before = program.platform.messages.messages.size();
    // The handler has to be registered before the click below, because that click is what opens
    // the dialog.
    on_next_modal([&boxes](QDialog* dialog) {
        fill_add_dialog(dialog, boxes);
        click_button(dialog, QStringLiteral("客户保存"));
        // Saving leaves the dialog open, so it has to be left explicitly. 删除按钮 is the object name
        // of the 退出 button and deletes nothing.
        click_button(dialog, QStringLiteral("删除按钮"));
    });
    click_button(&window, QStringLiteral("编辑1"));
    return program.platform.messages.texts().mid(before);
}

} // namespace

// Each test slot is run by Qt Test, and a slot whose name ends in _data supplies the rows for the
// slot of the same name without that ending. The tests written out here build their own
// TestProgram, so an insert, delete or clear in one does not change the 8 rows another starts
// from.
class TaxItemsTest : public QObject {
    Q_OBJECT

private slots:
    void window_shows_every_item()
    {
        TestProgram program;
        // QVERIFY leaves the test function on failure, so no window is built on a program that was
        // not set up.
        QVERIFY(program.valid());
        TaxItemTableWindow window(*program.context);
        QCOMPARE(window.windowTitle(), QStringLiteral("税种品目税率表"));
        QCOMPARE(window.size(), QSize(640, 638));
        ReferenceGrid& grid = *window.grid();
        QStringList titles;
        QList<int> widths;
        for (int column = 0; column < grid.columnCount(); ++column) {
            titles << grid.cell_text(0, column);
            // A hidden column is recorded as width 0, so the one comparison below checks both the
            // widths and which columns are hidden.
            widths << (grid.isColumnHidden(column) ? 0 : grid.columnWidth(column));
        }
        QCOMPARE(titles, (QStringList{"税种代码", "税种名称", "品目代码", "品目名称", "税率", "使用否", "类别", "ID", "模板"}));
        QCOMPARE(widths, (QList<int>{60, 120, 80, 150, 70, 50, 0, 0, 50}));
        // Row 0 holds the titles and is not counted here; data rows start at index 1, which is why
        // the tests address the first item as row 1.
        QCOMPARE(grid.data_row_count(), 8);
        // Ordered by 税种代码, then 品目代码.
        QCOMPARE(grid_column(grid, tax_code).first(), QStringLiteral("10101"));
        QCOMPARE(grid_column(grid, tax_code).last(), QStringLiteral("30203"));
        // A check box cell reads as text: 真 when checked, 假 when unchecked.
        QCOMPARE(grid.cell_text(1, in_use), QStringLiteral("真"));
        QVERIFY(!(grid.item(1, id)->flags() & Qt::ItemIsEditable));

        auto* field = named_child<QComboBox>(&window, QStringLiteral("组合框1"));
        // Because the box is editable, a user can enter a field name that is not in the list;
        // find_by_one_field covers what the search does then.
        QVERIFY(field->isEditable());
        QStringList fields;
        for (int i = 0; i < field->count(); ++i)
            fields << field->itemText(i);
        QCOMPARE(fields, (QStringList{"税种代码", "税种名称", "品目代码", "品目名称", "税率"}));
        // The preselected field is the second entry, not the first.
        QCOMPARE(field->currentText(), QStringLiteral("税种名称"));
        QStringList items;
        // Separators have no text worth comparing, so they are written as "-"; this way the
        // expected list also fixes where the separator sits.
        for (const QAction* action : window.edit_menu()->actions())
            items << (action->isSeparator() ? QStringLiteral("-") : action->text());
        QCOMPARE(window.edit_menu()->title(), QStringLiteral("编 辑"));
        QCOMPARE(items, (QStringList{"删除当前行税种或品目名称", "添加税种或品目名称", "保存税种或品目名称设置", "-",
                                     "清空所有税种"}));
        QCOMPARE(named_child<QPushButton>(&window, QStringLiteral("按钮1"))->text(), QStringLiteral("保存设置"));
        QCOMPARE(named_child<QPushButton>(&window, QStringLiteral("打印按钮"))->text(), QStringLiteral("打印预览"));
        QCOMPARE(named_child<QPushButton>(&window, QStringLiteral("编辑1"))->text(), QStringLiteral("添加税种"));
        QCOMPARE(named_child<QPushButton>(&window, QStringLiteral("关闭按钮"))->text(), QStringLiteral("退出"));
        QCOMPARE(named_child<QPushButton>(&window, QStringLiteral("查找按钮1"))->text(), QStringLiteral("查询"));
    }

    // Each row gives the six box texts, then the one message expected with its title and icon, and
    // whether the item ends up in the table. Rows with two faults show which check comes first.
    void add_checks_in_order_data()
    {
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("icon");
        QTest::addColumn<bool>("stored");
        const QString state_text = QStringLiteral("请在状态项中选择使用或停用状态！");
        const QString incomplete = QStringLiteral("添加数据输入不完整，请核对！");
        QTest::newRow("no state") << QStringList{"1", "税", "2", "目", "0.05", ""} << state_text << "" << 0 << false;
        // 启用 is not one of the two accepted states, and the blank item code and rate are faults as
        // well. Only the state message is expected, so the state is checked before completeness.
        QTest::newRow("typed state, blank code") << QStringList{"1", "税", " ", "目", "", "启用"} << state_text << "" << 0 << false;
        QTest::newRow("blank item code") << QStringList{"1", "税", "  ", "目", "0.05", "使用"} << incomplete << "" << 0 << false;
        // A blank rate counts as incomplete input, not as a wrong number, so the completeness
        // check must run before the number check.
        QTest::newRow("blank rate") << QStringList{"1", "税", "2", "目", " ", "停用"} << incomplete << "" << 0 << false;
        QTest::newRow("rate no number") << QStringList{"1", "税", "2", "目", "abc", "使用"} << "税率必须是数字！" << ""
                                        << 0 << false;
        // 税种代码, 税种名称 and 品目名称 may stay empty; only the item code, the rate and the state are
        // required.
        QTest::newRow("only code and rate") << QStringList{"", "", "2", "", "0.05", "使用"} << "添加成功！" << "恭喜"
                                            << int(MessageIcon::Information) << true;
    }

    void add_checks_in_order()
    {
        QFETCH(QStringList, boxes);
        QFETCH(QString, text);
        QFETCH(QString, title);
        QFETCH(int, icon);
        QFETCH(bool, stored);
        TestProgram program;
        QVERIFY(program.valid());
        TaxItemTableWindow window(*program.context);
        // The whole list is compared with a single text, so a dialog that went on after its first
        // failed check and showed a second message would fail here.
        QCOMPARE(add_through_dialog(program, window, boxes), QStringList{text});
        QCOMPARE(program.platform.messages.last().title, title);
        QCOMPARE(int(program.platform.messages.last().icon), icon);
        QCOMPARE(item_count(program), stored ? 9 : 8);
        // The mode stays set after the dialog has closed, whether or not the item was stored.
        QVERIFY(program.context->state.dialog_add_mode);
    }

    void an_added_item_is_stored_and_listed()
    {
        TestProgram program;
        QVERIFY(program.valid());
        TaxItemTableWindow window(*program.context);
        // This edit is never saved. It serves as a marker: if it is gone after the add, the grid
        // was read again from the table and not just extended by one row.
        window.grid()->item(1, item_name)->setText(QStringLiteral("未保存的改动"));
        const QStringList messages =
            add_through_dialog(program, window, {" 9 ", " 印花税 ", " 90001 ", " 产权 ", "0.0005", "停用"});
        QCOMPARE(messages, QStringList{QStringLiteral("添加成功！")});
        // In SQL, joining with null gives null for the whole text, hence ifnull for the two
        // columns that may be unset. The expected value shows which inputs are trimmed: 税种名称 and
        // 品目代码 lose their spaces, while 税种代码 and 品目名称 keep them. 停用 is stored as 0.
        QCOMPARE(program.scalar(QStringLiteral("select 税种代码 || '|' || 税种名称 || '|' || 品目代码 || '|' || 品目名称 || '|' "
                                               "|| 税率 || '|' || 状态 || '|' || ifnull(类别, '') || '|' || ifnull(tf_01, '') "
                                               "from 税种品目税率表 where 品目代码 = '90001'")),
                 QStringLiteral(" 9 |印花税|90001| 产权 |0.0005|0||"));
        // The grid is loaded again (the unsaved edit is gone), and 保存设置 stays hidden.
        ReferenceGrid& grid = *window.grid();
        QCOMPARE(grid.data_row_count(), 9);
        QVERIFY(!grid_column(grid, item_name).contains(QStringLiteral("未保存的改动")));
        const int row = grid_row_of(grid, item_code, QStringLiteral("90001"));
        // Row 0 is the title row, so a row found among the data must be above 0; the cells read
        // below depend on it.
        QVERIFY(row > 0);
        QCOMPARE(grid.cell_text(row, in_use), QStringLiteral("假"));
        QCOMPARE(grid.cell_text(row, scheme), QString());
        // The window is never shown in this test, so isVisible would be false for any of its
        // buttons. isHidden tells whether the button itself was hidden.
        QVERIFY(named_child<QPushButton>(&window, QStringLiteral("按钮1"))->isHidden());
    }

    void add_dialog_moves_the_focus_with_enter()
    {
        TestProgram program;
        QVERIFY(program.valid());
        // The second argument is the callback that runs after an item is stored. Nothing is saved
        // here, so an empty one is enough.
        TaxItemAddDialog dialog(*program.context, {});
        QCOMPARE(dialog.windowTitle(), QStringLiteral("税种品目税率表"));
        QCOMPARE(dialog.size(), QSize(397, 258));
        auto* state = named_child<QComboBox>(&dialog, QStringLiteral("状态框"));
        // Two states are offered but none is preselected, so the user has to choose one; otherwise
        // the add stops at the state check.
        QCOMPARE(state->currentText(), QString());
        QCOMPARE(state->count(), 2);
        dialog.show();
        // QApplication::focusWidget answers only for the active window, so the dialog must be
        // shown and active before the focus can be followed.
        QApplication::setActiveWindow(&dialog);
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        auto* first = named_child<QLineEdit>(&dialog, QStringLiteral("税种代码框"));
        first->setFocus();
        QTest::keyClick(first, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), named_child<QWidget>(&dialog, QStringLiteral("税种名称框")));
        // Key_Enter is the key on the number pad and Key_Return the main one; both have to move
        // the focus.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
        QCOMPARE(QApplication::focusWidget(), named_child<QWidget>(&dialog, QStringLiteral("品目代码框")));
        QVERIFY(dialog.isVisible());
    }

    void enter_walks_the_boxes_to_save_and_saves()
    {
        TestProgram program;
        QVERIFY(program.valid());
        int reloads = 0;
        // Counts the calls of the callback, which stands in for the table window's reload of its
        // grid.
        TaxItemAddDialog dialog(*program.context, [&reloads] { ++reloads; });
        fill_add_dialog(&dialog, {"9", "印花税", "90001", "产权", "0.0005", "使用"});
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        named_child<QWidget>(&dialog, QStringLiteral("税种代码框"))->setFocus();
        auto* save = named_child<QPushButton>(&dialog, QStringLiteral("客户保存"));
        // In a plain QDialog, Enter inside a box presses the default button. Since 保存 is the
        // default, the walk below works only if the dialog handles Enter itself.
        QVERIFY(save->isDefault());
        // Five boxes and the state box, then 保存 has the focus.
        for (int i = 0; i < 6; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(save));
        // Six Enter presses have only moved the focus; the item is stored by the seventh, on the
        // button itself.
        QCOMPARE(item_count(program), 8);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(program.platform.messages.texts(), QStringList{QStringLiteral("添加成功！")});
        QCOMPARE(item_count(program), 9);
        QCOMPARE(reloads, 1);
        // A successful save keeps the dialog open, so further items can be added.
        QVERIFY(dialog.isVisible());

        // Enter on 退出 presses 退出, not the default button.
        auto* exit = named_child<QPushButton>(&dialog, QStringLiteral("删除按钮"));
        exit->setFocus();
        QTest::keyClick(exit, Qt::Key_Return);
        QVERIFY(!dialog.isVisible());
        // Had Enter reached the default button, the filled boxes would have been stored a second
        // time and the count would be 10.
        QCOMPARE(item_count(program), 9);
    }

    // Both entries of a rate, the add dialog and a grid cell of save all, take exactly the rates that a
    // certificate reads: whatever they store reads back there as the number typed.
    void rates_follow_the_certificates_number_rule_data()
    {
        // The shared rule cases have to supply the columns typed, is_number and number, which the
        // test below fetches by name.
        add_number_rule_columns();
        add_number_rule_rows();
    }

    void rates_follow_the_certificates_number_rule()
    {
        QFETCH(QString, typed);
        QFETCH(bool, is_number);
        QFETCH(double, number);
        TestProgram program;
        QVERIFY(program.valid());
        TaxItemTableWindow window(*program.context);
        const QStringList messages = add_through_dialog(program, window, {"9", "印花税", "90001", "产权", typed, "使用"});
        const QString added = program.scalar(QStringLiteral("select 税率 from 税种品目税率表 where 品目代码 = '90001'"));
        if (is_number) {
            QCOMPARE(messages, QStringList{QStringLiteral("添加成功！")});
            // The text as stored must be readable as an amount, and the next line then compares
            // its value. The stored spelling itself is not fixed.
            QVERIFY2(read_amount(added).has_value(), qPrintable(added));
            QCOMPARE(amount_cell_number(added), number);
        } else {
            QCOMPARE(messages, QStringList{QStringLiteral("税率必须是数字！")});
            QCOMPARE(item_count(program), 8);
        }

        ReferenceGrid& grid = *window.grid();
        // Read only after the add, because a successful add loads the grid again and could put
        // another item in row 1. The ID keeps both queries on the same item.
        const QString row_id = grid.cell_text(1, id);
        const QString stored_before = program.scalar(QStringLiteral("select 税率 from 税种品目税率表 where ID = ?"), {row_id});
        grid.item(1, rate)->setText(typed);
        program.platform.messages.clear();
        // Saved through the menu because 按钮1 is hidden once an item has been added.
        QVERIFY(trigger_menu_item(window.edit_menu(), QStringLiteral("保存税种或品目名称设置")));
        const QString saved = program.scalar(QStringLiteral("select 税率 from 税种品目税率表 where ID = ?"), {row_id});
        if (is_number) {
            QVERIFY(program.platform.messages.messages.isEmpty());
            QVERIFY2(read_amount(saved).has_value(), qPrintable(saved));
            QCOMPARE(amount_cell_number(saved), number);
        } else {
            QCOMPARE(program.platform.messages.texts(), QStringList{QStringLiteral("失败")});
            // A refused rate must leave the old one in the table, neither emptied nor replaced by
            // 0.
            QCOMPARE(saved, stored_before);
        }
    }

    void add_dialog_reports_a_table_it_cannot_read()
    {
        TestProgram program;
        QVERIFY(program.valid());
        // The hook makes the database step fail. It must be set before the dialog is built, as the
        // message is expected right after construction.
        program.context->window_database_hook = [](Database&) { return false; };
        TaxItemAddDialog dialog(*program.context, {});
        QCOMPARE(program.platform.messages.texts(), QStringList{QStringLiteral("查询税种品目税率库失败！")});
    }

    void save_all_writes_every_row()
    {
        TestProgram program;
        QVERIFY(program.valid());
        TaxItemTableWindow window(*program.context);
        add_through_dialog(program, window, {"9", "印花税", "90001", "产权转移书据", "0.0005", "使用"});
        ReferenceGrid& grid = *window.grid();
        // The add has loaded the grid again, so the new item's row is looked up by its code and
        // not assumed to be the last.
        const int added = grid_row_of(grid, item_code, QStringLiteral("90001"));
        grid.item(added, scheme)->setText(QStringLiteral("1"));
        grid.item(1, in_use)->setCheckState(Qt::Unchecked);
        grid.item(2, rate)->setText(QStringLiteral("0.015"));
        // A rate that is no number fails its row only; the row keeps its stored values.
        const QString bad_id = grid.cell_text(3, id);
        // Taken before the save, so that it can be compared with what the table holds afterwards.
        const QString stored_rate = program.scalar(QStringLiteral("select 税率 from 税种品目税率表 where ID = ?"), {bad_id});
        grid.item(3, rate)->setText(QStringLiteral("abc"));
        grid.item(3, item_name)->setText(QStringLiteral("不该存入"));
        program.platform.messages.clear();
        // 保存设置 is hidden after the add; its menu item still saves.
        QVERIFY(trigger_menu_item(window.edit_menu(), QStringLiteral("保存税种或品目名称设置")));
        // One 失败 for the whole run: the failing row 3 does not stop the others, and the checks
        // below find rows 1 and 2 and the added item stored.
        QCOMPARE(program.platform.messages.texts(), QStringList{QStringLiteral("失败")});
        QCOMPARE(program.scalar(QStringLiteral("select 状态 from 税种品目税率表 where ID = ?"), {grid.cell_text(1, id)}),
                 QStringLiteral("0"));
        QCOMPARE(program.scalar(QStringLiteral("select 税率 from 税种品目税率表 where ID = ?"), {grid.cell_text(2, id)}),
                 QStringLiteral("0.015"));
        // The name on both sides is read from the same stored row, so this line really compares
        // the rate. The next check covers the name.
        QCOMPARE(program.scalar(QStringLiteral("select 税率 || 品目名称 from 税种品目税率表 where ID = ?"), {bad_id}),
                 stored_rate + program.scalar(QStringLiteral("select 品目名称 from 税种品目税率表 where ID = ?"), {bad_id}));
        QVERIFY(program.scalar(QStringLiteral("select 品目名称 from 税种品目税率表 where ID = ?"), {bad_id})
                != QStringLiteral("不该存入"));
        QCOMPARE(program.scalar(QStringLiteral("select tf_01 from 税种品目税率表 where 品目代码 = '90001'")),
                 QStringLiteral("1"));
        // The grid is not loaded again after a failed save, so the refused text stays where the
        // user can correct it.
        QCOMPARE(grid.cell_text(3, rate), QStringLiteral("abc"));

        // A new certificate of the rate 1.16 (scheme "1") now proposes the item.
        QVERIFY(program.open_shared_connection());
        Form form(program);
        form.click(QStringLiteral("添加通用完税证按钮"));
        QStringList proposed;
        for (int row = 2; row < form.grid()->rowCount(); ++row)
            proposed << form.cell(row, 1);
        // The add leaves tf_01 empty, so the "1" typed under 模板 reached the table through save
        // all.
        QVERIFY(proposed.contains(QStringLiteral("产权转移书据")));
    }

    void save_all_fails_an_empty_rate_and_keeps_categories()
    {
        TestProgram program;
        QVERIFY(program.valid());
        {
            // The block closes this connection before the window opens. The updates must come
            // first, because the window reads the table into its grid when it is built.
            const auto db = program.open_database();
            QVERIFY(db->execute(QStringLiteral("update 税种品目税率表 set 类别 = '个人出租住宅' where 税种代码 = '10101'")));
            // A category outside the drop-down's choices travels unchanged too.
            QVERIFY(db->execute(QStringLiteral("update 税种品目税率表 set 类别 = '其他类别' where 税种代码 = '10106'")));
        }
        TaxItemTableWindow window(*program.context);
        ReferenceGrid& grid = *window.grid();
        grid.item(4, rate)->setText(QString());
        // The button can be clicked here, unlike after an add, since nothing has hidden it yet.
        click_button(&window, QStringLiteral("按钮1"));
        QCOMPARE(program.platform.messages.texts(), QStringList{QStringLiteral("失败")});
        QCOMPARE(program.scalar(QStringLiteral("select count(*) from 税种品目税率表 where 类别 = '个人出租住宅'")),
                 QStringLiteral("2"));
        QCOMPARE(program.scalar(QStringLiteral("select count(*) from 税种品目税率表 where trim(税率) = ''")),
                 QStringLiteral("0"));
        QCOMPARE(program.scalar(QStringLiteral("select count(*) from 税种品目税率表 where 类别 = '其他类别'")),
                 QStringLiteral("2"));
        // The categories add up to the whole table: 2 rows with 个人出租住宅, 2 with 其他类别 and 4 still
        // without one make 8. Saving has neither lost a category nor filled one in.
        QCOMPARE(program.scalar(QStringLiteral("select count(*) from 税种品目税率表 where ifnull(类别, '') = ''")),
                 QStringLiteral("4"));
        // Without edits every row stores again without a message.
        grid.item(4, rate)->setText(QStringLiteral("0.07"));
        program.platform.messages.clear();
        click_button(&window, QStringLiteral("按钮1"));
        QVERIFY(program.platform.messages.messages.isEmpty());
    }

    void find_by_one_field_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QStringList>("rates"); // 税率 of the rows found, in their order
        QTest::newRow("税种名称 exact") << "税种名称" << "增值税" << QStringList{"0.02", "0.01"};
        // The keyword is not trimmed, so one leading space is enough to find nothing.
        QTest::newRow("untrimmed keyword") << "税种名称" << " 增值税" << QStringList{};
        // The search compares whole texts; part of a name does not match.
        QTest::newRow("part of a name") << "税种名称" << "增值" << QStringList{};
        QTest::newRow("税种代码") << "税种代码" << "30203" << QStringList{"0.03", "0.03"};
        // Rates are compared by value, so "0.020" finds the item stored as 0.02. A text comparison
        // would miss it.
        QTest::newRow("税率 as a number") << "税率" << "0.020" << QStringList{"0.02"};
        // A keyword that is no number matches no rate; it must not fall back to listing every
        // item.
        QTest::newRow("税率 no number") << "税率" << "abc" << QStringList{};
        // Read as a condition, this text would hold for every row. The expected empty list shows
        // that a field name outside the list is not used for the search.
        QTest::newRow("field outside the list") << "税种名称 = 税种名称 or 1" << "增值税" << QStringList{};
        QTest::newRow("no field") << "" << "增值税" << QStringList{};
    }

    void find_by_one_field()
    {
        QFETCH(QString, field);
        QFETCH(QString, keyword);
        QFETCH(QStringList, rates);
        TestProgram program;
        QVERIFY(program.valid());
        TaxItemTableWindow window(*program.context);
        named_child<QComboBox>(&window, QStringLiteral("组合框1"))->setCurrentText(field);
        type_into(&window, QStringLiteral("查找内容框"), keyword);
        click_button(&window, QStringLiteral("查找按钮1"));
        QCOMPARE(grid_column(*window.grid(), rate), rates);
        // The title row stays even when no item is found.
        QCOMPARE(window.grid()->cell_text(0, 0), QStringLiteral("税种代码"));
    }

    void find_compares_texts_exactly()
    {
        TestProgram program;
        QVERIFY(program.valid());
        {
            const auto db = program.open_database();
            // ID is not given, so the database has to assign it. The two lower case and upper case
            // searches below need a code with letters in it.
            QVERIFY(db->execute(QStringLiteral("insert into 税种品目税率表 (税种代码, 品目代码, 税率, 状态) "
                                               "values ('abc', '1', '0.1', '1')")));
        }
        const auto db = program.open_database();
        QCOMPARE(find_tax_items(*db, QStringLiteral("税种代码"), QStringLiteral("ABC"))->size(), 0);
        QCOMPARE(find_tax_items(*db, QStringLiteral("税种代码"), QStringLiteral("abc"))->size(), 1);
        // ID is not a field to search by, and the answer is then no result at all, unlike the
        // valid but empty list for "ABC". Callers have to check for a result before using it.
        QVERIFY(!find_tax_items(*db, QStringLiteral("ID"), QStringLiteral("1")));
    }

    void delete_the_current_row()
    {
        TestProgram program;
        QVERIFY(program.valid());
        TaxItemTableWindow window(*program.context);
        ReferenceGrid& grid = *window.grid();
        FakeMessageBox& messages = program.platform.messages;
        // The delete takes the row of the current cell; the column does not matter.
        grid.move_current_cell(2, item_name);
        const QString deleted = grid.cell_text(2, id);
        // The queued answer serves the next question only.
        messages.answer_next(MessageAnswer::No);
        QVERIFY(trigger_menu_item(window.edit_menu(), QStringLiteral("删除当前行税种或品目名称")));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("删除选中行税种及税率后将不能恢复，你真的要删除吗？")});
        QCOMPARE(messages.last().buttons, MessageButtons::YesNo);
        QCOMPARE(item_count(program), 8);
        // The question was enough to hide 保存设置.
        QVERIFY(named_child<QPushButton>(&window, QStringLiteral("按钮1"))->isHidden());

        messages.clear();
        // No answer is queued this time and the delete goes through, so the message box's default
        // answer counts as consent.
        QVERIFY(trigger_menu_item(window.edit_menu(), QStringLiteral("删除当前行税种或品目名称")));
        QCOMPARE(messages.last().text, QStringLiteral("该税种税率已成功删除！"));
        QCOMPARE(item_count(program), 7);
        QCOMPARE(program.scalar(QStringLiteral("select count(*) from 税种品目税率表 where ID = ?"), {deleted}),
                 QStringLiteral("0"));
        QCOMPARE(grid.data_row_count(), 7);
        // Checked by ID, since another item has moved up into row 2.
        QVERIFY(!grid_column(grid, id).contains(deleted));
    }

    void delete_without_a_data_row_deletes_nothing()
    {
        TestProgram program;
        QVERIFY(program.valid());
        TaxItemTableWindow window(*program.context);
        // A search without a match empties the grid while the table keeps its 8 items, which
        // leaves the delete without a data row to work on.
        type_into(&window, QStringLiteral("查找内容框"), QStringLiteral("没有这种税"));
        click_button(&window, QStringLiteral("查找按钮1"));
        QCOMPARE(window.grid()->data_row_count(), 0);
        QVERIFY(trigger_menu_item(window.edit_menu(), QStringLiteral("删除当前行税种或品目名称")));
        // Only the number of messages is fixed here, not the text: the user is told something
        // once, and nothing is deleted.
        QCOMPARE(program.platform.messages.texts().size(), 1);
        QCOMPARE(item_count(program), 8);
    }

    void clear_all_empties_table_and_grid()
    {
        TestProgram program;
        QVERIFY(program.valid());
        TaxItemTableWindow window(*program.context);
        FakeMessageBox& messages = program.platform.messages;
        messages.answer_next(MessageAnswer::No);
        QVERIFY(trigger_menu_item(window.edit_menu(), QStringLiteral("清空所有税种")));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("清空后将不能恢复，你真的要删除吗？")});
        QCOMPARE(item_count(program), 8);
        QCOMPARE(window.grid()->data_row_count(), 8);
        // Unlike the delete, a declined clear leaves 保存设置 in place.
        QVERIFY(!named_child<QPushButton>(&window, QStringLiteral("按钮1"))->isHidden());

        messages.clear();
        QVERIFY(trigger_menu_item(window.edit_menu(), QStringLiteral("清空所有税种")));
        QCOMPARE(messages.texts(), (QStringList{QStringLiteral("清空后将不能恢复，你真的要删除吗？"), QStringLiteral("税种已删除！")}));
        QCOMPARE(item_count(program), 0);
        // One row is left: the titles.
        QCOMPARE(window.grid()->rowCount(), 1);
    }

    void exit_ends_a_pending_pick_and_the_close_box_does_not_data()
    {
        add_exit_or_close_box_rows();
    }

    void exit_ends_a_pending_pick_and_the_close_box_does_not()
    {
        QFETCH(bool, exit_button);
        // The same shared check runs for this window type once per row, with exit_button choosing
        // between 退出 and the close box.
        verify_exit_ends_a_pending_pick<TaxItemTableWindow>(exit_button);
    }

    void right_click_pops_up_the_edit_menu()
    {
        TestProgram program;
        QVERIFY(program.valid());
        TaxItemTableWindow window(*program.context);
        window.show();
        // The window must be on screen first, so that the mapping to global coordinates gives the
        // place where the menu will appear.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QWidget* viewport = window.grid()->viewport();
        const QPoint at(20, 30);
        // A scroll area receives its mouse events on the viewport, so the event is sent there. It
        // carries both the local point and the same point in screen coordinates.
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
        QApplication::sendEvent(viewport, &event);
        QVERIFY(window.edit_menu()->isVisible());
        QCOMPARE(window.edit_menu()->pos(), viewport->mapToGlobal(at));
        // An open popup would keep taking the input, so it is closed before the window goes away.
        window.edit_menu()->close();
    }

    void certificate_form_opens_the_table_from_its_menu()
    {
        TestProgram program;
        QVERIFY(program.valid());
        QVERIFY(program.open_shared_connection());
        // Installed before the form is built and its menu item triggered, because the form reaches
        // the table window through the context.
        install_window_openers(*program.context);
        Form form(program);
        QAction* item = form.menu_action(QStringLiteral("税种品目设置"));
        QVERIFY(item);
        QVERIFY(item->isEnabled());
        program.context->state.tax_item_pick_mode = true;
        QString opened;
        // The class name is carried out of the handler and compared later, since a failing
        // QCOMPARE inside the lambda would leave only the lambda and not the test.
        on_next_modal([&opened](QDialog* dialog) {
            opened = QString::fromLatin1(dialog->metaObject()->className());
            // close acts like the close box, not like 退出, so the pending pick set above must
            // survive it. It also ends the modal dialog, so that trigger can return.
            dialog->close();
        });
        item->trigger();
        QCOMPARE(opened, QStringLiteral("TaxItemTableWindow"));
        // Only the main window's function and the table's 退出 end a pending pick.
        QVERIFY(program.context->state.tax_item_pick_mode);
    }

    void preview_shows_the_visible_columns_without_a_title()
    {
        TestProgram program;
        QVERIFY(program.valid());
        TaxItemTableWindow window(*program.context);
        // The change is not saved. The preview must still show it, which proves that the rows come
        // from the grid and not from the table.
        window.grid()->item(1, in_use)->setCheckState(Qt::Unchecked);
        click_button(&window, QStringLiteral("打印按钮"));
        const FakeGridPrinter& printer = program.platform.grid_printer;
        QCOMPARE(printer.calls.size(), 1);
        QVERIFY(printer.calls.first().preview);
        const GridPrintJob& job = printer.last_job();
        QCOMPARE(job.title, QString());
        QCOMPARE(job.caption, QStringLiteral("税种品目税率表"));
        // Seven of the nine columns are passed on: without the hidden 类别 and ID, 模板 moves from
        // index 8 to 6, while 使用否 keeps index 5, used below.
        QCOMPARE(job.rows.first(), (QStringList{"税种代码", "税种名称", "品目代码", "品目名称", "税率", "使用否", "模板"}));
        // The title row plus 8 items, so a row has the same index in the job as in the grid.
        QCOMPARE(job.rows.size(), 9);
        QCOMPARE(job.rows.at(1).at(5), QStringLiteral("假"));
        QCOMPARE(job.rows.at(2).at(5), QStringLiteral("真"));
    }
};

// Supplies main with a QApplication, which the widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TaxItemsTest)
#include "test_tax_items.moc"
