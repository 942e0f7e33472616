// A new user's road through the reference grids from the main window: a registration type added and
// another taken out of use, as a new certificate then offers them; a tax item added to the scheme of
// 1.16, proposed by a new certificate, and another item picked into one of its rows.

#include "fixture.h"
#include "login_helpers.h"
#include "reference_helpers.h"

#include "app/main_window.h"
#include "certificates/certificate_form.h"
#include "reference/registration_type_window.h"
#include "reference/tax_item_picker_dialog.h"
#include "reference/tax_item_table_window.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

namespace {

using Function = MainWindow::Function;

// Returns the texts in the order the box offers them; an empty box gives an empty list.
QStringList combo_items(const QComboBox* combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

// A grid cell may have no item at all, in which case item() returns null; such a cell reads as
// empty text.
QString cell(const QTableWidget* grid, int row, int column)
{
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text() : QString();
}

// visualRect gives viewport coordinates, so both events go to the viewport and not to the grid
// itself. The plain click comes first, so that the cell has been clicked once before the
// double-click arrives, as with a real mouse.
void double_click_cell(QTableWidget* grid, int row, int column)
{
    const QRect rect = grid->visualRect(grid->model()->index(row, column));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, rect.center());
}

} // namespace

// Both tests work in two steps on one program: change the reference data through its window, then
// open a new certificate and read what it offers. Each modal dialog is driven by a callback
// registered before the action that opens it, because that action does not return until the dialog
// is closed.
class ReferenceRoadTest : public QObject {
    Q_OBJECT

private slots:
    void registration_types_reach_a_new_certificate()
    {
        TestProgram program;
        QVERIFY(program.valid());
        const auto window = start_logged_in(program);
        // Set only at the end of the callback. A failed check in there returns from the lambda
        // alone, so this flag stays false and stops the test body too.
        bool edited = false;
        on_next_modal([&edited](QDialog* dialog) {
            auto* types = qobject_cast<RegistrationTypeWindow*>(dialog);
            QVERIFY(types);
            QCOMPARE(types->grid()->data_row_count(), 12);
            click_button(dialog, QStringLiteral("添加按钮"));
            // The program starts with 12 types, so the next number is 13, shown with three digits.
            QCOMPARE(box_text(dialog, QStringLiteral("摘要号框")), QStringLiteral("013"));
            type_into(dialog, QStringLiteral("摘要项目框"), QStringLiteral("测试类型"));
            click_button(dialog, QStringLiteral("保存按钮"));
            ReferenceGrid& grid = *types->grid();
            // The row is looked up by its name after the insert, not by a remembered index,
            // because the grid now has one row more. Column 3 holds the check box for use.
            grid.item(grid_row_of(grid, 2, QStringLiteral("个人")), 3)->setCheckState(Qt::Unchecked);
            click_button(dialog, QStringLiteral("保存按钮1"));
            click_button(dialog, QStringLiteral("删除")); // 退出
            edited = !dialog->isVisible();
        });
        window->menu_action(Function::RegistrationTypes)->trigger();
        QVERIFY(edited);
        // Exactly one message: storing the flags of all rows succeeds silently.
        QCOMPARE(program.platform.messages.texts(), QStringList{QStringLiteral("添加注册类型库成功")});

        QStringList offered;
        on_next_modal([&offered](QDialog* dialog) {
            auto* form = qobject_cast<CertificateForm*>(dialog);
            QVERIFY(form);
            click_button(dialog, QStringLiteral("添加通用完税证按钮"));
            offered = combo_items(named_child<QComboBox>(dialog, QStringLiteral("注册类型框")));
            // Ends the form without pressing any of its save buttons; the list was copied out
            // before.
            dialog->done(QDialog::Rejected);
        });
        window->run_function(Function::Certificates);
        QVERIFY(offered.contains(QStringLiteral("测试类型")));
        QVERIFY(!offered.contains(QStringLiteral("个人")));
    }

    void a_tax_item_reaches_the_scheme_and_the_picker()
    {
        TestProgram program;
        QVERIFY(program.valid());
        const auto window = start_logged_in(program);
        bool saved = false;
        on_next_modal([&saved](QDialog* dialog) {
            auto* table = qobject_cast<TaxItemTableWindow*>(dialog);
            QVERIFY(table);
            // This callback is registered inside the outer one, just before the click on 编辑1 that
            // opens the second dialog on top of the first.
            on_next_modal([](QDialog* add) {
                // The first element spells out std::pair so that the list has a type; the other
                // braces are converted to it.
                for (const auto& [box, text] : {std::pair{"税种代码框", "10201"}, {"税种名称框", "消费税"},
                                                {"品目代码框", "102010100"}, {"品目名称框", "小汽车"},
                                                {"税率框", "0.05"}})
                    type_into(add, QString::fromUtf8(box), QString::fromUtf8(text));
                named_child<QComboBox>(add, QStringLiteral("状态框"))->setCurrentText(QStringLiteral("使用"));
                click_button(add, QStringLiteral("客户保存"));
                click_button(add, QStringLiteral("删除按钮"));
            });
            click_button(dialog, QStringLiteral("编辑1"));
            ReferenceGrid& grid = *table->grid();
            const int row = grid_row_of(grid, 2, QStringLiteral("102010100"));
            // A match in row 0 would not count as an item row.
            QVERIFY(row > 0);
            // The change is made in the grid and then stored by the menu entry below. Without that
            // save the certificate opened later would have nothing new to read.
            grid.item(row, 8)->setText(QStringLiteral("1"));
            QVERIFY(trigger_menu_item(table->edit_menu(), QStringLiteral("保存税种或品目名称设置")));
            click_button(dialog, QStringLiteral("关闭按钮"));
            saved = !dialog->isVisible();
        });
        window->menu_action(Function::TaxItems)->trigger();
        QVERIFY(saved);
        // The one message comes from the add dialog; the save from the menu reports nothing.
        QCOMPARE(program.platform.messages.texts(), QStringList{QStringLiteral("添加成功！")});

        QStringList proposed;
        QStringList picked_row;
        on_next_modal([&](QDialog* dialog) {
            click_button(dialog, QStringLiteral("添加通用完税证按钮"));
            auto* grid = named_child<QTableWidget>(dialog, QStringLiteral("表格1"));
            // Item rows begin at row 2 of the certificate's grid, and column 1 holds the item
            // name.
            for (int row = 2; row < grid->rowCount(); ++row)
                proposed << cell(grid, row, 1);
            // A double-click on the first item row picks the new item into it.
            on_next_modal([](QDialog* picker_dialog) {
                auto* picker = qobject_cast<TaxItemPickerDialog*>(picker_dialog);
                QVERIFY(picker);
                QTreeWidget* list = picker->list();
                for (int row = 0; row < list->topLevelItemCount(); ++row) {
                    QTreeWidgetItem* item = list->topLevelItem(row);
                    // The item is recognised by its code in column 2, so its place in the list
                    // does not matter.
                    if (item->text(2) != QStringLiteral("102010100"))
                        continue;
                    const QPoint centre = list->visualItemRect(item).center();
                    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre);
                    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, centre);
                }
            });
            // Returns only when the picker has closed, so the cells read next already show the
            // picked item.
            double_click_cell(grid, 2, 1);
            picked_row = {cell(grid, 2, 0), cell(grid, 2, 1), cell(grid, 2, 5)};
            dialog->done(QDialog::Rejected);
        });
        window->run_function(Function::Certificates);
        QVERIFY(proposed.contains(QStringLiteral("小汽车")));
        // The pick fills the tax name, the item name and the rate together, in columns 0, 1 and 5.
        QCOMPARE(picked_row, (QStringList{QStringLiteral("消费税"), QStringLiteral("小汽车"), QStringLiteral("0.05")}));
    }
};

QTEST_MAIN(ReferenceRoadTest)
#include "test_reference_road.moc"
