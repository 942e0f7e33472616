// The reference grid: its title row, check-box texts, hidden, read-only and drop-down columns, what
// counts as the operator selecting a row, and the print job it hands to the grid printer.

#include "widgets/reference_grid.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStyledItemDelegate>
#include <QTest>

namespace {

using Kind = ReferenceGridColumn::Kind;

// Serves both as the choices given to the column and as the list its editor is expected to offer.
// The second sample row uses a category that is not among them.
const QStringList categories{QStringLiteral("个人出租住宅"), QStringLiteral("个人出租非住宅"),
                             QStringLiteral("单位出租房屋")};

// A grid like the tax item table's: text, check box, hidden drop-down, hidden read-only ID.
void lay_out(ReferenceGrid& grid)
{
    // The tests address these columns by position, 0 to 4. The two columns of width 0 are the ones
    // expected to be hidden.
    grid.set_columns({{QStringLiteral("名称"), 120},
                      {QStringLiteral("使用否"), 50, Kind::Check},
                      {QStringLiteral("类别"), 0, Kind::DropDown, false, categories},
                      {QStringLiteral("ID"), 0, Kind::Text, true},
                      {QStringLiteral("代码"), 60, Kind::Text, true}});
    // The title row is grid row 0, so these land in grid rows 1 and 2, the first ticked and the
    // second not.
    grid.append_rows({{QStringLiteral("甲"), QStringLiteral("真"), QStringLiteral("个人出租住宅"), QStringLiteral("7"),
                       QStringLiteral("A1")},
                      {QStringLiteral("乙"), QStringLiteral("假"), QStringLiteral("别的类别"), QStringLiteral("8"),
                       QStringLiteral("A2")}});
}

} // namespace

class ReferenceGridTest : public QObject {
    Q_OBJECT

private slots:
    void title_row_holds_the_titles_and_is_never_edited()
    {
        ReferenceGrid grid;
        lay_out(grid);
        QCOMPARE(grid.objectName(), QStringLiteral("表格1"));
        QCOMPARE(grid.accessibleName(), QStringLiteral("表格1"));
        // Two data rows and the title row: rowCount() counts all three, data_row_count() leaves
        // the title out.
        QCOMPARE(grid.rowCount(), 3);
        QCOMPARE(grid.data_row_count(), 2);
        QStringList titles;
        for (int column = 0; column < grid.columnCount(); ++column) {
            titles << grid.cell_text(0, column);
            // Checked in every column, since the column kinds would otherwise make some title
            // cells editable or tickable.
            const Qt::ItemFlags flags = grid.item(0, column)->flags();
            QVERIFY(!(flags & Qt::ItemIsEditable));
            QVERIFY(!(flags & Qt::ItemIsUserCheckable));
        }
        QCOMPARE(titles, (QStringList{QStringLiteral("名称"), QStringLiteral("使用否"), QStringLiteral("类别"),
                                      QStringLiteral("ID"), QStringLiteral("代码")}));
        // The title row's check column reads its title, not a tick.
        QCOMPARE(grid.cell_text(0, 1), QStringLiteral("使用否"));

        // The title cell can be current in the widget and still be no data row, which reads as -1.
        grid.setCurrentCell(0, 0);
        QCOMPARE(grid.current_data_row(), -1);
        grid.clear_to_title_row();
        QCOMPARE(grid.rowCount(), 1);
        QCOMPARE(grid.cell_text(0, 4), QStringLiteral("代码"));
    }

    void check_cells_read_true_and_false()
    {
        ReferenceGrid grid;
        lay_out(grid);
        QCOMPARE(grid.cell_text(1, 1), QStringLiteral("真"));
        QCOMPARE(grid.cell_text(2, 1), QStringLiteral("假"));
        QCOMPARE(grid.item(1, 1)->checkState(), Qt::Checked);
        // The operator unticks and ticks: the cells and their items' texts follow.
        grid.item(1, 1)->setCheckState(Qt::Unchecked);
        // Ticking through the item stands in for the operator's click, and both directions are
        // covered: row 1 goes off, row 2 goes on.
        grid.item(2, 1)->setCheckState(Qt::Checked);
        QCOMPARE(grid.cell_text(1, 1), QStringLiteral("假"));
        QCOMPARE(grid.item(1, 1)->text(), QStringLiteral("假"));
        QCOMPARE(grid.cell_text(2, 1), QStringLiteral("真"));
        QCOMPARE(grid.item(2, 1)->text(), QStringLiteral("真"));
        QVERIFY(grid.is_checked(2, 1));
        // A program write of a check cell.
        grid.set_checked(2, 1, false);
        QCOMPARE(grid.cell_text(2, 1), QStringLiteral("假"));
    }

    void hidden_and_read_only_columns()
    {
        ReferenceGrid grid;
        lay_out(grid);
        QVERIFY(!grid.isColumnHidden(0));
        QVERIFY(!grid.isColumnHidden(1));
        QVERIFY(grid.isColumnHidden(2));
        QVERIFY(grid.isColumnHidden(3));
        QCOMPARE(grid.columnWidth(0), 120);
        QVERIFY(grid.item(1, 0)->flags() & Qt::ItemIsEditable);
        QVERIFY(!(grid.item(1, 3)->flags() & Qt::ItemIsEditable));
        QVERIFY(!(grid.item(1, 4)->flags() & Qt::ItemIsEditable));
        // A check cell can be ticked but not typed into, so its text cannot drift from its tick.
        QVERIFY(!(grid.item(1, 1)->flags() & Qt::ItemIsEditable));
        QVERIFY(grid.item(1, 1)->flags() & Qt::ItemIsUserCheckable);
        // Hidden columns still hold their values.
        QCOMPARE(grid.cell_text(2, 3), QStringLiteral("8"));
    }

    void drop_down_keeps_a_text_outside_its_choices()
    {
        ReferenceGrid grid;
        lay_out(grid);
        QCOMPARE(grid.cell_text(2, 2), QStringLiteral("别的类别"));
        // Its editor offers the three choices, opens on the cell's own text and writes back what it holds.
        QStyleOptionViewItem option;
        // The delegate is driven by hand through the steps a view takes: create the editor, load
        // it from the cell, write it back.
        const QModelIndex index = grid.model()->index(2, 2);
        QWidget* editor = grid.itemDelegate()->createEditor(grid.viewport(), option, index);
        auto* combo = qobject_cast<QComboBox*>(editor);
        QVERIFY(combo);
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        QCOMPARE(items, categories);
        grid.itemDelegate()->setEditorData(combo, index);
        QCOMPARE(combo->currentText(), QStringLiteral("别的类别"));
        // Writing back without a choice must leave the foreign text alone. An editor that fell
        // back to its first choice would change the stored category just by being opened.
        grid.itemDelegate()->setModelData(combo, grid.model(), index);
        QCOMPARE(grid.cell_text(2, 2), QStringLiteral("别的类别"));
        // Index 2 is the third of `categories`, so the cell must now hold 单位出租房屋.
        combo->setCurrentIndex(2);
        grid.itemDelegate()->setModelData(combo, grid.model(), index);
        QCOMPARE(grid.cell_text(2, 2), QStringLiteral("单位出租房屋"));
        // No view opened this editor, so none will close it; the test deletes it itself.
        delete editor;
    }

    void only_the_operators_moves_select_a_row()
    {
        ReferenceGrid grid;
        // The spy is attached before the first load, so signals from loading would be counted as
        // well.
        QSignalSpy selected(&grid, &ReferenceGrid::row_selected);
        lay_out(grid);
        // The grid is shown because the click further down needs cells laid out on screen.
        grid.show();
        // Loads, clears and program writes select nothing, even where they move the current cell.
        grid.clear_to_title_row();
        lay_out(grid);
        grid.set_cell_text(1, 0, QStringLiteral("丙"));
        QCOMPARE(selected.count(), 0);

        // This move does count as the operator's: one signal, carrying the grid row with the title
        // as row 0.
        grid.move_current_cell(2, 0);
        QCOMPARE(selected.count(), 1);
        QCOMPARE(selected.last().at(0).toInt(), 2);
        QCOMPARE(grid.current_data_row(), 2);
        // A click on another data row.
        const QRect cell = grid.visualRect(grid.model()->index(1, 4));
        // Column 4 is visible, so its rectangle has a centre to click; the click moves from row 2
        // to row 1 and must signal once.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(selected.count(), 2);
        QCOMPARE(selected.last().at(0).toInt(), 1);
        // The title row is never a selection.
        grid.move_current_cell(0, 0);
        // The count stays at 2, so moving onto the title row sent no signal.
        QCOMPARE(selected.count(), 2);
    }

    void print_job_holds_the_visible_cells()
    {
        ReferenceGrid grid;
        lay_out(grid);
        // Row 2 was loaded unticked. Ticking it first shows that the job takes the cells as they
        // are now, not as they were loaded.
        grid.item(2, 1)->setCheckState(Qt::Checked);
        const GridPrintJob job = grid.print_job(QStringLiteral("窗口"));
        QCOMPARE(job.caption, QStringLiteral("窗口"));
        // The two hidden columns drop out of widths, check marks and rows alike, so five columns
        // become three and the indexes in these lists still agree.
        QCOMPARE(job.column_widths, (QVector<int>{120, 50, 60}));
        QCOMPARE(job.check_columns, (QVector<bool>{false, true, false}));
        QCOMPARE(job.rows.size(), 3);
        QCOMPARE(job.rows.at(0), (QStringList{QStringLiteral("名称"), QStringLiteral("使用否"), QStringLiteral("代码")}));
        QCOMPARE(job.rows.at(1), (QStringList{QStringLiteral("甲"), QStringLiteral("真"), QStringLiteral("A1")}));
        QCOMPARE(job.rows.at(2), (QStringList{QStringLiteral("乙"), QStringLiteral("真"), QStringLiteral("A2")}));
    }

    void removing_a_data_row_keeps_the_title_row()
    {
        ReferenceGrid grid;
        lay_out(grid);
        // Row 0 is the title, so this call must change nothing and the count stays at 3.
        grid.remove_data_row(0);
        QCOMPARE(grid.rowCount(), 3);
        grid.remove_data_row(1);
        QCOMPARE(grid.rowCount(), 2);
        // With 甲 gone, 乙 moves up from grid row 2 to row 1.
        QCOMPARE(grid.cell_text(1, 0), QStringLiteral("乙"));
        QCOMPARE(grid.cell_text(0, 0), QStringLiteral("名称"));
    }
};

// Supplies main() with the application object that widgets need. The .moc include has to follow
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(ReferenceGridTest)
#include "test_reference_grid.moc"
