// The tax item picker: its listings and their orders, the find, and the pick into a certificate's item
// row, also when the tax item table was opened over it.

#include "certificate_form_driver.h"
#include "fixture.h"
#include "reference_helpers.h"

#include "app/window_openers.h"
#include "reference/tax_item_picker_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <QTreeWidget>

namespace {

// Four items: two in use, one not, one with no state at all.
bool install_items(TestProgram& program)
{
    // Gives false when the database cannot be opened or a statement fails; the && chain then skips
    // the later statements.
    const auto db = program.open_database();
    // The rows go in as B2, C1, A1, D3, which is neither listing order, so a listing that forgot
    // to sort would show. B2 alone carries '1' in tf_01, and a new certificate proposes it in its
    // row 2.
    return db && db->execute(QStringLiteral("delete from 税种品目税率表"))
           && db->execute(QStringLiteral(
               "insert into 税种品目税率表 (税种代码, 税种名称, 品目代码, 品目名称, 税率, 状态, 类别, tf_01) values "
               "('2', '乙税', 'B2', '乙目', '0.02', '1', '', '1'), ('1', '甲税', 'C1', '甲目', '0.01', '1', '', ''), "
               "('1', '甲税', 'A1', '甲目二', '0.03', '0', '', ''), ('3', '丙税', 'D3', '丙目', '0.05', '', '', '')"));
}

// Reads the rows top down as the list holds them, so a comparison checks the order as well as the
// content.
QStringList list_column(const QTreeWidget* list, int column)
{
    QStringList texts;
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        texts << list->topLevelItem(row)->text(column);
    return texts;
}

// The operator double-clicks the list row holding `item_code` in column 2.
void double_click_item(QTreeWidget* list, const QString& item_code)
{
    // Takes the first match. An unknown code only logs a warning here; the caller's own checks
    // have to notice that nothing was picked.
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = list->topLevelItem(row);
        if (item->text(2) != item_code)
            continue;
        // visualItemRect answers in viewport coordinates, so the clicks go to the viewport and not
        // to the list itself.
        const QPoint centre = list->visualItemRect(item).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre);
        // A pick may close the dialog during this call, so the item is not touched again
        // afterwards.
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, centre);
        return;
    }
    qWarning("no list row %s", qPrintable(item_code));
}

// Takes columns 0 to 7 together, so a comparison also catches a write into a column the pick
// should leave alone.
QStringList row_cells(const Form& form, int row)
{
    QStringList cells;
    for (int column = 0; column < 8; ++column)
        cells << form.cell(row, column);
    return cells;
}

// A new certificate with amounts in its item rows, opened with the openers of the program.
struct PickFixture {
    // The order matters: the items must be stored before the certificate is added, because adding
    // it proposes items from the table, and the openers must be installed before a double-click
    // can open the picker.
    explicit PickFixture(TestProgram& program) : program(program)
    {
        QVERIFY(install_items(program));
        QVERIFY(program.open_shared_connection());
        install_window_openers(*program.context);
        form = std::make_unique<Form>(program);
        form->click(QStringLiteral("添加通用完税证按钮"));
        // Gives row 3 some amounts, so that a recomputation after a pick would have something to
        // change.
        form->type_cell(3, 2, QStringLiteral("2"));
        form->type_cell(3, 3, QStringLiteral("500"));
        form->type_cell(3, 6, QStringLiteral("1.00"));
    }

    // Double-clicks item row `row` of the certificate; `in_picker` runs in the open picker.
    void double_click_row(int row, std::function<void(TaxItemPickerDialog*)> in_picker)
    {
        QTableWidget* grid = form->grid();
        const QRect cell = grid->visualRect(grid->model()->index(row, 0));
        // Registered before the clicks, because the double-click does not return until the picker
        // has closed. The handler runs inside that nested event loop and holds its own copy of
        // `in_picker`.
        on_next_modal([in_picker](QDialog* dialog) {
            auto* picker = qobject_cast<TaxItemPickerDialog*>(dialog);
            QVERIFY(picker);
            in_picker(picker);
            // Ends the picker if the callback left it open; otherwise its event loop would go on
            // and the test would hang. A test that cares whether a pick closed the picker must
            // therefore look at isVisible() inside its callback.
            if (picker->isVisible())
                picker->done(QDialog::Rejected);
        });
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }

    TestProgram& program;
    // Held by pointer because the form can be built only after the items, the shared connection
    // and the openers are in place.
    std::unique_ptr<Form> form;
};

} // namespace

// Qt Test runs the private slots one by one; a slot ending in _data supplies the rows for the slot
// of the same name without that ending. The tests build their own TestProgram, so none relies on
// what another one stored.
class TaxItemPickerTest : public QObject {
    Q_OBJECT

private slots:
    void listings_and_their_orders()
    {
        TestProgram program;
        QVERIFY(program.valid());
        QVERIFY(install_items(program));
        TaxItemPickerDialog picker(*program.context);
        QCOMPARE(picker.windowTitle(), QStringLiteral("税种品目税率表"));
        QCOMPARE(picker.size(), QSize(539, 627));
        QTreeWidget* list = picker.list();
        QCOMPARE(list->objectName(), QStringLiteral("超级列表框"));
        QStringList titles;
        for (int column = 0; column < list->columnCount(); ++column)
            titles << list->headerItem()->text(column);
        QCOMPARE(titles, (QStringList{"税种代码", "税种名称", "品目代码", "品目名称", "税率", "使用否"}));
        QStringList items;
        for (const QAction* action : picker.edit_menu()->actions())
            items << action->text();
        QCOMPARE(items, (QStringList{"显示所有", "显示使用", "显示未用", "设置税种或品目名称"}));
        // No field is chosen at the start, which is the case the first row of find_data relies on.
        QCOMPARE(named_child<QComboBox>(&picker, QStringLiteral("组合框1"))->currentText(), QString());

        // Opening shows the items in use by 税种代码, 品目代码.
        QCOMPARE(list_column(list, 2), (QStringList{"C1", "B2"}));
        QCOMPARE(list_column(list, 5), (QStringList{"使用", "使用"}));
        QVERIFY(trigger_menu_item(picker.edit_menu(), QStringLiteral("显示所有")));
        // This listing goes by 品目代码 alone: B2 of tax 2 stands before C1 of tax 1, while the
        // listing of the items in use puts C1 first.
        QCOMPARE(list_column(list, 2), (QStringList{"A1", "B2", "C1", "D3"}));
        // D3 has an empty state and is shown as 否, just like A1 with its '0'.
        QCOMPARE(list_column(list, 5), (QStringList{"否", "使用", "使用", "否"}));
        QCOMPARE(list_column(list, 4), (QStringList{"0.03", "0.02", "0.01", "0.05"}));
        QVERIFY(trigger_menu_item(picker.edit_menu(), QStringLiteral("显示未用")));
        // D3 is missing although its column said 否: an empty state counts neither as in use nor as
        // not in use, so such an item appears under 显示所有 alone.
        QCOMPARE(list_column(list, 2), QStringList{"A1"});
        QVERIFY(trigger_menu_item(picker.edit_menu(), QStringLiteral("显示使用")));
        QCOMPARE(list_column(list, 2), (QStringList{"C1", "B2"}));
    }

    void right_click_pops_up_the_edit_menu()
    {
        TestProgram program;
        QVERIFY(program.valid());
        TaxItemPickerDialog picker(*program.context);
        picker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picker));
        QWidget* viewport = picker.list()->viewport();
        const QPoint at(15, 25);
        // The event is sent straight to the viewport, since a simulated right click does not by
        // itself make a context menu event on every platform.
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
        QApplication::sendEvent(viewport, &event);
        // This line is reached only if the menu pops up without blocking; one run with exec()
        // would hold sendEvent until it closed.
        QVERIFY(picker.edit_menu()->isVisible());
        picker.edit_menu()->close();
    }

    void find_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QStringList>("codes");
        // An empty expectation means the find cleared the list, as the picker opens with C1 and B2
        // in it.
        QTest::newRow("no field chosen") << "" << "甲税" << QStringList{};
        // The find ignores the state: A1 is not in use and is still found. It stands before C1
        // although it was inserted later.
        QTest::newRow("税种名称") << "税种名称" << "甲税" << QStringList{"A1", "C1"};
        // The keyword is compared as typed, so the trailing blank prevents the match.
        QTest::newRow("untrimmed") << "税种名称" << "甲税 " << QStringList{};
        // The rate is compared by value: "0.050" finds the stored '0.05', which a text comparison
        // would miss.
        QTest::newRow("税率 as a number") << "税率" << "0.050" << QStringList{"D3"};
        // 状态 is a real column, and '1' would match B2 and C1, but the picker does not search by
        // it.
        QTest::newRow("field outside the list") << "状态" << "1" << QStringList{};
    }

    void find()
    {
        QFETCH(QString, field);
        QFETCH(QString, keyword);
        QFETCH(QStringList, codes);
        TestProgram program;
        QVERIFY(program.valid());
        QVERIFY(install_items(program));
        TaxItemPickerDialog picker(*program.context);
        if (!field.isEmpty())
            named_child<QComboBox>(&picker, QStringLiteral("组合框1"))->setCurrentText(field);
        type_into(&picker, QStringLiteral("查找内容框"), keyword);
        click_button(&picker, QStringLiteral("查找按钮1"));
        QCOMPARE(list_column(picker.list(), 2), codes);
    }

    void a_pick_writes_tax_item_and_rate_only()
    {
        TestProgram program;
        QVERIFY(program.valid());
        PickFixture fixture(program);
        Form& form = *fixture.form;
        // Taken before the pick, so that the expected row can be built from it by changing just
        // the cells a pick may write.
        const QStringList before = row_cells(form, 3);
        const QString total = form.text(QStringLiteral("合计标签"));
        bool closed = false;
        fixture.double_click_row(3, [&closed](TaxItemPickerDialog* picker) {
            QVERIFY(trigger_menu_item(picker->edit_menu(), QStringLiteral("显示所有")));
            // An item not in use picks like any other.
            double_click_item(picker->list(), QStringLiteral("A1"));
            // Read inside the callback, before double_click_row would close the picker itself; it
            // proves that the pick closed it.
            closed = !picker->isVisible();
        });
        QVERIFY(closed);
        // Columns 0, 1 and 5 take the tax name, item name and rate of A1; the other five must keep
        // their values.
        QStringList expected = before;
        expected[0] = QStringLiteral("甲税");
        expected[1] = QStringLiteral("甲目二");
        expected[5] = QStringLiteral("0.03");
        QCOMPARE(row_cells(form, 3), expected);
        // No amount was recomputed.
        QCOMPARE(form.text(QStringLiteral("合计标签")), total);
        // The pick uses up the mode, so a later double-click in a picker does not write again.
        QVERIFY(!program.context->state.tax_item_pick_mode);
        QCOMPARE(form.form->focusWidget(), static_cast<QWidget*>(form.grid()));
        // The row above still holds the proposed item B2, so the pick went to the row that was
        // clicked.
        QCOMPARE(row_cells(form, 2).at(0), QStringLiteral("乙税"));
    }

    void no_pick_writes_nothing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("close box") << "close box";
        QTest::newRow("mode cleared") << "mode cleared";
        QTest::newRow("table window left with 退出") << "exit";
        QTest::newRow("row gone") << "row gone";
    }

    void no_pick_writes_nothing()
    {
        QFETCH(QString, how);
        TestProgram program;
        QVERIFY(program.valid());
        PickFixture fixture(program);
        Form& form = *fixture.form;
        const QStringList before = row_cells(form, 3);
        bool stayed_open = false;
        // Capturing by reference works because double_click_row returns only after the picker has
        // closed.
        fixture.double_click_row(3, [&](TaxItemPickerDialog* picker) {
            // Leaves the picker open without a pick; double_click_row then rejects it.
            if (how == QStringLiteral("close box"))
                return;
            if (how == QStringLiteral("mode cleared"))
                program.context->state.tax_item_pick_mode = false;
            if (how == QStringLiteral("exit")) {
                // The table opens as a second modal dialog over the picker, so its handler must be
                // in place before the menu item is triggered. Leaving by 退出 ends the pick mode,
                // unlike closing with the close box.
                on_next_modal([](QDialog* table) { click_button(table, QStringLiteral("关闭按钮")); });
                QVERIFY(trigger_menu_item(picker->edit_menu(), QStringLiteral("设置税种或品目名称")));
            }
            // The target row is read from the shared state at the time of the pick. A pick that
            // remembered the clicked row would still write into row 3 and fail the comparison
            // below.
            if (how == QStringLiteral("row gone"))
                program.context->state.tax_item_pick_row = 40;
            double_click_item(picker->list(), QStringLiteral("B2"));
            stayed_open = picker->isVisible();
        });
        QCOMPARE(row_cells(form, 3), before);
        // Without the pick mode the picker stays open after a double-click.
        if (how == QStringLiteral("mode cleared") || how == QStringLiteral("exit"))
            QVERIFY(stayed_open);
    }

    void table_window_closed_with_its_close_box_keeps_the_pick()
    {
        TestProgram program;
        QVERIFY(program.valid());
        PickFixture fixture(program);
        fixture.double_click_row(4, [](TaxItemPickerDialog* picker) {
            // close() acts like the close box and leaves the pick mode set, so the double-click
            // that follows still writes B2 into row 4.
            on_next_modal([](QDialog* table) { table->close(); });
            QVERIFY(trigger_menu_item(picker->edit_menu(), QStringLiteral("设置税种或品目名称")));
            double_click_item(picker->list(), QStringLiteral("B2"));
        });
        QCOMPARE(fixture.form->cell(4, 0), QStringLiteral("乙税"));
        QCOMPARE(fixture.form->cell(4, 1), QStringLiteral("乙目"));
        QCOMPARE(fixture.form->cell(4, 5), QStringLiteral("0.02"));
    }

    void an_item_added_over_the_picker_shows_at_the_next_listing()
    {
        TestProgram program;
        QVERIFY(program.valid());
        QVERIFY(install_items(program));
        TaxItemPickerDialog picker(*program.context);
        on_next_modal([&program](QDialog* table) {
            const auto db = program.open_database();
            // Names four columns only, so the listing also has to cope with an item that was given
            // no names.
            QVERIFY(db->execute(QStringLiteral("insert into 税种品目税率表 (税种代码, 品目代码, 税率, 状态) "
                                               "values ('0', 'E5', '0.1', '1')")));
            table->close();
        });
        QVERIFY(trigger_menu_item(picker.edit_menu(), QStringLiteral("设置税种或品目名称")));
        // Closing the table does not refresh the picker: E5 is stored by now but not yet listed.
        QCOMPARE(list_column(picker.list(), 2), (QStringList{"C1", "B2"}));
        QVERIFY(trigger_menu_item(picker.edit_menu(), QStringLiteral("显示使用")));
        // Choosing the listing again reads the table anew. E5 comes first because its tax code '0'
        // sorts before '1' and '2'.
        QCOMPARE(list_column(picker.list(), 2), (QStringList{"E5", "C1", "B2"}));
    }
};

// QTEST_MAIN sets up the QApplication that widgets need. The moc file is included below because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TaxItemPickerTest)
#include "test_tax_item_picker.moc"
