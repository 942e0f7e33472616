// The report list widget and the toolkit's reader and writer of report lists.

#include "list_fixtures.h"
#include "report_fixtures.h"
#include "listkit/report_list.h"
#include "widgets/report_list_widget.h"

#include <QHeaderView>
#include <QListWidget>
#include <QTableWidget>
#include <QItemSelectionModel>
#include <QtTest>

#include <memory>

// Each test builds its own view from a fixture, puts a ReportList over it and compares what the
// reader returns with the fixture's rows and columns or with the view's own answers. QTest runs
// the private slots as test functions.
class ReportListTest : public QObject {
    Q_OBJECT

private slots:
    void widget_is_a_named_flat_report_list();
    // QTest pairs a slot ending in _data with the slot of the same name without the suffix, so the
    // two must be renamed together or QFETCH finds no data.
    void reader_takes_columns_from_the_header_data_data();
    void reader_takes_columns_from_the_header_data();
    void hidden_column_reads_as_width_zero();
    void report_view_is_a_tree_or_a_table();
    void rows_check_boxes_and_selection_are_read();
    void writing_changes_texts_only_data();
    void writing_changes_texts_only();
    void rows_are_appended_in_one_batch_after_the_last();
    void a_deleted_view_reads_as_empty();
    void a_model_backed_list_is_read_selected_and_reported();
};

void ReportListTest::widget_is_a_named_flat_report_list()
{
    std::unique_ptr<ReportListWidget> list(make_receipt_summary_list());
    QCOMPARE(list->objectName(), QString("超级列表框"));
    QCOMPARE(list->accessibleName(), QString("超级列表框"));
    QVERIFY(list->uniformRowHeights());
    QVERIFY(!list->rootIsDecorated());
    QCOMPARE(list->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(list->row_count(), 5);
    // Alignment is on the header item and on every cell of the column.
    QCOMPARE(list->headerItem()->textAlignment(7) & Qt::AlignHorizontal_Mask, int(Qt::AlignRight));
    // The mask drops the vertical flags, so a cell set to AlignRight | AlignVCenter still compares
    // equal to AlignRight.
    QCOMPARE(list->headerItem()->textAlignment(4) & Qt::AlignHorizontal_Mask, int(Qt::AlignHCenter));
    for (int r = 0; r < list->row_count(); ++r) {
        QCOMPARE(list->row_item(r)->textAlignment(7) & Qt::AlignHorizontal_Mask, int(Qt::AlignRight));
        QCOMPARE(list->row_item(r)->textAlignment(4) & Qt::AlignHorizontal_Mask, int(Qt::AlignHCenter));
        QCOMPARE(list->row_item(r)->textAlignment(0) & Qt::AlignHorizontal_Mask, int(Qt::AlignLeft));
    }
    // Row 4 is the totals row: its label stands in column 6 and the sum in column 7, while a
    // column without a total, such as 3, stays blank.
    QCOMPARE(list->cell_text(4, 6), QString("合   计 ( 4 份 )"));
    QCOMPARE(list->cell_text(4, 7), QString("1,334.50"));
    QCOMPARE(list->cell_text(4, 3), QString());
    // The list has rows 0 to 4, so row 9 does not exist; asking for it gives an empty text.
    QCOMPARE(list->cell_text(9, 0), QString());
    QCOMPARE(list->columns().size(), 10);
    QCOMPARE(list->columns()[2].width, 180);
    // Alignment code 2 goes with Qt::AlignRight, which the header and cells of this column showed
    // above.
    QCOMPARE(list->columns()[7].alignment, 2);
}

void ReportListTest::reader_takes_columns_from_the_header_data_data()
{
    QTest::addColumn<int>("kind"); // 0 tree widget, 1 table widget, 2 list over a row model
    QTest::newRow("tree widget") << 0;
    QTest::newRow("table widget") << 1;
    QTest::newRow("row model") << 2;
}

void ReportListTest::reader_takes_columns_from_the_header_data()
{
    QFETCH(int, kind);
    // The factories return different pointer types, so the casts give the conditional one common
    // type. A kind other than 1 or 2 falls through to the tree widget.
    std::unique_ptr<QAbstractItemView> view(kind == 1   ? static_cast<QAbstractItemView*>(make_receipt_summary_table())
                                            : kind == 2 ? static_cast<QAbstractItemView*>(make_receipt_summary_list_view())
                                                        : make_receipt_summary_list());
    const ReportList list(view.get());
    QVERIFY(list.is_report_view());
    const QVector<ReportColumn> columns = receipt_summary_columns();
    QCOMPARE(list.column_count(), int(columns.size()));
    for (int c = 0; c < columns.size(); ++c) {
        QCOMPARE(list.column_title(c), columns[c].title);
        QCOMPARE(list.column_width(c), columns[c].width);
        QCOMPARE(list.column_alignment(c), columns[c].alignment);
    }
    // Ten columns are numbered 0 to 9, so 10 is one past the end and -1 one before the start; the
    // reader answers with an empty title and zero width.
    QCOMPARE(list.column_title(10), QString());
    QCOMPARE(list.column_width(-1), 0);
    QCOMPARE(list.all_rows(), receipt_summary_rows());
    // Arguments are row, then column. The leading zeros must survive, so the number has to be read
    // as text.
    QCOMPARE(list.text(0, 3), QString("00012347"));
}

void ReportListTest::hidden_column_reads_as_width_zero()
{
    std::unique_ptr<ReportListWidget> view(make_receipt_summary_list());
    view->setColumnHidden(8, true);
    QCOMPARE(ReportList(view.get()).column_width(8), 0);
    std::unique_ptr<QTableWidget> grid(make_registration_grid());
    const ReportList table(grid.get());
    QCOMPARE(table.column_width(0), 0);
    QCOMPARE(table.column_width(4), 0);
    // Without a visible column to compare, a reader that returned zero for every table column
    // would pass too.
    QVERIFY(table.column_width(2) > 0);
}

void ReportListTest::report_view_is_a_tree_or_a_table()
{
    // A QListWidget is also an item view, but neither a tree nor a table, so it does not count as
    // a report.
    std::unique_ptr<QListWidget> plain(make_plain_list({"a", "b"}));
    QVERIFY(!ReportList(plain.get()).is_report_view());
    QVERIFY(!ReportList(nullptr).is_report_view());
    // No model is set on this tree or on the table below: the class of the view decides, not its
    // contents.
    QTreeView tree;
    QVERIFY(ReportList(&tree).is_report_view());
    QTableView table;
    QVERIFY(ReportList(&table).is_report_view());
}

void ReportListTest::rows_check_boxes_and_selection_are_read()
{
    std::unique_ptr<ReportListWidget> plain(make_receipt_summary_list());
    QVERIFY(!ReportList(plain.get()).has_check_boxes());

    std::unique_ptr<ReportListWidget> view(make_receipt_summary_list(nullptr, true));
    const ReportList list(view.get());
    QVERIFY(list.has_check_boxes());
    // The reader was made before this change and must still see it, so it has to ask the view on
    // each call and not keep a copy.
    view->set_row_checked(2, true);
    QVERIFY(list.is_checked(2));
    QVERIFY(!list.is_checked(1));
    QVERIFY(!list.is_checked(99));

    QCOMPARE(list.selected_rows(), QList<int>());
    // Row 3 is selected before row 0, yet both lists come back as {0, 3}: the result is in row
    // order, not in the order of selection.
    view->row_item(3)->setSelected(true);
    view->row_item(0)->setSelected(true);
    QCOMPARE(list.selected_rows(), QList<int>({0, 3}));
    QCOMPARE(view->selected_rows(), QList<int>({0, 3}));

    QFont font = view->font();
    font.setPointSize(13);
    view->setFont(font);
    QCOMPARE(list.font_point_size(), 13.0);
}

void ReportListTest::writing_changes_texts_only_data()
{
    QTest::addColumn<bool>("as_table");
    QTest::newRow("tree widget") << false;
    QTest::newRow("table widget") << true;
}

void ReportListTest::writing_changes_texts_only()
{
    QFETCH(bool, as_table);
    std::unique_ptr<QAbstractItemView> view;
    // The check state and the user data are set through the concrete type, before the pointer goes
    // into the base class holder, which has no item functions.
    if (as_table) {
        auto* table = make_receipt_summary_table();
        table->item(1, 0)->setCheckState(Qt::Checked);
        table->item(1, 0)->setData(Qt::UserRole, 42);
        view.reset(table);
    } else {
        auto* tree = make_receipt_summary_list(nullptr, true);
        tree->set_row_checked(1, true);
        // A tree item takes the column first and the role second, so this puts 42 in column 0, the
        // cell that the table branch fills.
        tree->row_item(1)->setData(0, Qt::UserRole, 42);
        view.reset(tree);
    }
    view->selectionModel()->select(view->model()->index(1, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ReportList list(view.get());
    const QStringList replacement = receipt_summary_rows()[3];
    // The result counts the cells whose text really changed: ten columns less two equal ones gives
    // 8.
    QCOMPARE(list.set_row_texts(1, replacement), 8); // every cell but 税票类别 and 类别名称 differs
    QCOMPARE(list.row_texts(1), replacement);
    // Check state, selection and user data share the row with the rewritten texts, so replacing
    // items instead of setting their text would lose them.
    QVERIFY(list.is_checked(1));
    QCOMPARE(list.selected_rows(), QList<int>({1}));
    QCOMPARE(view->model()->index(1, 0).data(Qt::UserRole).toInt(), 42);
    // Writing the same texts again finds no difference and reports 0.
    QCOMPARE(list.set_row_texts(1, replacement), 0);
    QVERIFY(!list.set_text(99, 0, "x"));
    QVERIFY(!list.set_text(0, 10, "x"));
}

void ReportListTest::rows_are_appended_in_one_batch_after_the_last()
{
    ReportListWidget list("列表");
    list.set_columns({{"a", 50, 0}, {"b", 60, 2}});
    int inserts = 0;
    // Counts insert signals, not rows: three rows added in one call must raise it once.
    connect(list.model(), &QAbstractItemModel::rowsInserted, [&] { ++inserts; });
    list.append_rows({{"1", "x"}, {"2"}, {"3", "z", "ignored"}});
    QCOMPARE(inserts, 1);
    list.append_rows({{"4", "w"}});
    QCOMPARE(list.row_count(), 4);
    // A row shorter than the two columns is filled up with empty texts, and in the next check a
    // longer one loses its third text.
    QCOMPARE(list.row_texts(1), QStringList({"2", ""}));
    QCOMPARE(list.row_texts(2), QStringList({"3", "z"}));
    QCOMPARE(list.cell_text(3, 0), QString("4"));
    // Clearing removes the rows only; the two columns stay, ready for the next append.
    list.clear_rows();
    QCOMPARE(list.row_count(), 0);
    QCOMPARE(list.columnCount(), 2);
}

void ReportListTest::a_deleted_view_reads_as_empty()
{
    // A plain pointer, because the test itself deletes the view while the reader still refers to
    // it.
    auto* view = make_receipt_summary_list();
    const ReportList list(view);
    QCOMPARE(list.row_count(), 5);
    delete view;
    QVERIFY(!list.is_valid());
    QCOMPARE(list.row_count(), 0);
    QCOMPARE(list.text(0, 0), QString());
    QVERIFY(!list.is_report_view());
}

// The moc include below is needed because the Q_OBJECT class is declared in a .cpp file. The slot
// defined after it still runs, since its declaration is in the class.
QTEST_MAIN(ReportListTest)
#include "test_report_list.moc"

void ReportListTest::a_model_backed_list_is_read_selected_and_reported()
{
    std::unique_ptr<ReportListView> view(make_receipt_summary_list_view());
    const ReportList list(view.get());
    QVERIFY(list.is_report_view());
    QVERIFY(!list.has_check_boxes());
    QCOMPARE(list.column_texts(3), QStringList({"00012347", "00012345", "00012346", "00012348", ""}));
    // A column past the last gives an empty list, not five blank texts.
    QCOMPARE(list.column_texts(10), QStringList());

    // Selection as the export's "只导选中" takes it.
    view->setSelectionMode(QAbstractItemView::MultiSelection);
    view->selectionModel()->select(view->model()->index(3, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    view->selectionModel()->select(view->model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QCOMPARE(list.selected_rows(), QList<int>({0, 3}));
    QCOMPARE(view->selected_rows(), QList<int>({0, 3}));

    // Writing a cell through the reader changes that cell only.
    QVERIFY(ReportList(view.get()).set_text(1, 6, QStringLiteral("赵六")));
    QCOMPARE(view->cell_text(1, 6), QStringLiteral("赵六"));
    // Columns 0 to 5, left of the written cell, must still equal the fixture's row.
    QCOMPARE(view->row_texts(1).mid(0, 6), receipt_summary_rows()[1].mid(0, 6));
    QVERIFY(!ReportList(view.get()).set_text(5, 0, QStringLiteral("x")));

    // The report takes the same columns and texts as from the item list.
    std::unique_ptr<ReportListWidget> items(make_receipt_summary_list());
    // The item list gets the same edit as the model, so the two reports can be compared text by
    // text.
    QVERIFY(ReportList(items.get()).set_text(1, 6, QStringLiteral("赵六")));
    const PrintJob job = plain_report_job({0, 3, 4, 6, 7});
    const ReportGrid from_model = built_report_grid(read_report_source(list), job);
    const ReportGrid from_items = built_report_grid(read_report_source(ReportList(items.get())), job);
    QCOMPARE(from_model.row_count(), from_items.row_count());
    for (int row = 1; row <= from_items.row_count(); ++row)
        QCOMPARE(report_row_texts(from_model, row), report_row_texts(from_items, row));
    // Grid rows count from 1 and the first three are headings, so grid row 5 is source row 1, the
    // one edited above, cut down to the job's columns 0, 3, 4, 6 and 7.
    QCOMPARE(report_row_texts(from_model, 5), QStringList({"2026-11-22", "00012345", "作废", "赵六", "50"}));
}
