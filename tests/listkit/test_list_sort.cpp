// Sorting a report list in place by one column.

#include "list_fixtures.h"
#include "listkit/list_sort.h"
#include "listkit/report_list.h"
#include "store/money.h"

#include <QDate>
#include <QListWidget>
#include <QRandomGenerator>
#include <QStandardItemModel>
#include <QTreeView>
#include <QStringEncoder>
#include <QTableWidget>
#include <QTimer>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// A two-column list: the key, then the row's original position ("r0", "r1", ...); a ReportListWidget or,
// with `model_backed`, a ReportListView.
std::unique_ptr<QAbstractItemView> keyed_list(const QStringList& keys, bool model_backed = false)
{
    // Column 1 records where each row began, so after a sort it reads as the permutation: "r2",
    // "r1", "r0" says that the last row came first.
    QVector<QStringList> rows;
    for (int i = 0; i < keys.size(); ++i)
        rows << QStringList{keys[i], QString("r%1").arg(i)};
    const QVector<ReportColumn> columns = {{"键", 80, 0}, {"位置", 40, 0}};
    if (model_backed)
        return std::unique_ptr<QAbstractItemView>(make_report_list_view(columns, rows));
    return std::unique_ptr<QAbstractItemView>(make_report_list(columns, rows));
}

QStringList column_texts(QAbstractItemView* list, int column)
{
    return ReportList(list).column_texts(column);
}

QStringList column_texts(const ReportListWidget& list, int column)
{
    QStringList texts;
    for (int r = 0; r < list.row_count(); ++r)
        texts << list.cell_text(r, column);
    return texts;
}

// The order of the selection sort written the long way: the first remaining pair is the best, and a later
// pair that sorts before it or ties with it becomes the best.
QByteArray reference_text_key(const QString& text, bool case_sensitive)
{
    QStringEncoder gbk("GBK");
    QByteArray bytes = gbk.encode(text);
    if (!case_sensitive) {
        // Characters are walked by lead byte. "X丄" encodes as 0x58 0x81 0x41: 0x58 becomes 0x78,
        // and 0x81 skips the 0x41, which would otherwise be folded as the letter A. A four-byte
        // GB18030 character is passed as two such pairs, as in 0x94 0x39 0xFC 0x36.
        for (int i = 0; i < bytes.size(); ++i) {
            const unsigned char byte = static_cast<unsigned char>(bytes[i]);
            if (byte >= 0x81) { // lead byte: skip the character's trail byte
                ++i;
                continue;
            }
            if (byte >= 'A' && byte <= 'Z')
                bytes[i] = char(byte + 32);
        }
    }
    return bytes;
}

bool reference_replaces(const QString& best, const QString& candidate, bool ascending, bool case_sensitive,
                        int value_type)
{
    // Type 10 compares text, 8 compares dates, and other numbers fall through to the numeric
    // comparison. In each branch equality answers true, so a later equal key replaces the best.
    if (value_type == 10) {
        const QByteArray b = reference_text_key(best, case_sensitive);
        const QByteArray c = reference_text_key(candidate, case_sensitive);
        const std::string bs(b.constData(), size_t(b.size())), cs(c.constData(), size_t(c.size()));
        return ascending ? bs >= cs : bs <= cs; // std::string compares unsigned bytes, a prefix first
    }
    if (value_type == 8) {
        auto date = [](const QString& t) {
            QDate d = QDate::fromString(t, "yyyy-MM-dd");
            // The four-digit form is tried first. "25-12-31" fails it, is read as 1925-12-31 and
            // moved to 2025-12-31.
            if (!d.isValid()) {
                d = QDate::fromString(t, "yy-MM-dd");
                if (d.isValid())
                    d = d.addYears(100); // Qt reads yy as 19yy
            }
            // An unreadable date becomes the smallest qint64, below the Julian day of a real date:
            // first when ascending, last when descending, and such texts tie with each other.
            return d.isValid() ? d.toJulianDay() : std::numeric_limits<qint64>::min();
        };
        return ascending ? !(date(best) < date(candidate)) : !(date(best) > date(candidate));
    }
    // Differences within 1e-7 count as ties: 1.00000001 and 1 differ by 1e-8, so the later one
    // wins in either direction. The negated form also treats a NaN difference, such as infinity
    // minus infinity, as a tie.
    const double b = text_to_number(best), c = text_to_number(candidate);
    return ascending ? !(b - c < -1e-7) : !(b - c > 1e-7);
}

QList<int> reference_selection_sort(const QStringList& keys, bool ascending, bool case_sensitive, int value_type)
{
    QList<int> remaining, order;
    for (int i = 0; i < keys.size(); ++i)
        remaining << i;
    // With the keys b, A, a, ascending and folded: A replaces b, then a ties with A and replaces
    // it, so row 2 is taken. In the next round A replaces b and row 1 is taken. The loop stops at
    // one row, and row 0 is appended below: 2, 1, 0.
    while (remaining.size() >= 2) {
        int best = 0;
        for (int j = 1; j < remaining.size(); ++j)
            if (reference_replaces(keys[remaining[best]], keys[remaining[j]], ascending, case_sensitive, value_type))
                best = j;
        // takeAt keeps the other rows in their original order, on which the tie choice of the next
        // round depends.
        order << remaining.takeAt(best);
    }
    // Holds the one row left over, or nothing for an empty list, which does not enter the loop.
    order << remaining;
    return order;
}

} // namespace

class ListSortTest : public QObject {
    Q_OBJECT

private slots:
    void sorts_data();
    void sorts();
    void refusals_leave_the_list_unchanged_data();
    void refusals_leave_the_list_unchanged();
    void order_equals_the_selection_sort_on_random_lists_data();
    void order_equals_the_selection_sort_on_random_lists();
    void texts_move_while_marks_and_selection_stay();
    void a_model_backed_list_moves_its_rows_and_keeps_the_selection();
    void a_sorted_list_is_not_written_and_only_changed_cells_are();
    void a_window_closed_during_the_sort_is_not_written();
    void a_list_deleted_during_the_sort_ends_it();
    void date_keys_data();
    void date_keys();
    void text_keys_data();
    void text_keys();
};

void ListSortTest::sorts_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<bool>("ascending");
    QTest::addColumn<bool>("case_sensitive");
    QTest::addColumn<int>("value_type");
    QTest::addColumn<QStringList>("positions"); // original positions in their new order

    const QStringList bAa = {"b", "A", "a"};
    QTest::newRow("defaults: equal keys reversed") << bAa << true << false << 10 << QStringList{"r2", "r1", "r0"};
    QTest::newRow("case-sensitive") << bAa << true << true << 10 << QStringList{"r1", "r2", "r0"};
    QTest::newRow("descending, ties reversed") << bAa << false << false << 10 << QStringList{"r0", "r2", "r1"};
    // As bytes "1" comes before "9", so "10" leads here, while the numeric types in the next rows
    // put 9 first.
    QTest::newRow("10 and 9 as text") << QStringList{"9", "10"} << true << false << 10 << QStringList{"r1", "r0"};
    for (int type : {3, 4, 6})
        QTest::addRow("10 and 9 as type %d", type) << QStringList{"10", "9"} << true << false << type
                                                   << QStringList{"r1", "r0"};
    // The two values lie 1e-8 apart, within the 1e-7 tolerance, so both directions give the same
    // reversed order.
    for (int type : {3, 4, 6}) {
        QTest::addRow("1.00000001 and 1 ascending, type %d", type)
            << QStringList{"1.00000001", "1"} << true << false << type << QStringList{"r1", "r0"};
        QTest::addRow("1.00000001 and 1 descending, type %d", type)
            << QStringList{"1.00000001", "1"} << false << false << type << QStringList{"r1", "r0"};
    }
    // 1.0000002 and 1 are 2e-7 apart, so they are told apart. "abc" takes its place between -3 and
    // 1, as a zero would.
    QTest::newRow("numbers apart by more than 1e-7")
        << QStringList{"1.0000002", "1", "-3", "abc"} << true << false << 6 << QStringList{"r2", "r3", "r1", "r0"};
    // "2" and "2.00" are equal numbers, so the later row r2 comes out before r0 even when
    // descending.
    QTest::newRow("numbers descending with a tie")
        << QStringList{"2", "1000", "2.00", "0"} << false << false << 3 << QStringList{"r1", "r2", "r0", "r3"};
    // 丄 and 乤 are 0x81 0x41 and 0x81 0x61 in GBK: their trail bytes are not letters.
    QTest::newRow("trail bytes are not folded") << QStringList{"丄", "乤"} << true << false << 10
                                                << QStringList{"r0", "r1"};
    // If 0x41 were folded to 0x61, the two keys would tie and come out reversed: the data row
    // above would then give r1, r0, while this one would look the same.
    QTest::newRow("trail bytes, reversed input") << QStringList{"乤", "丄"} << true << false << 10
                                                 << QStringList{"r1", "r0"};
    // "z" is 0x7A and 张 starts with 0xD5. Compared as signed chars, the Chinese bytes would be
    // negative and come before "zz".
    QTest::newRow("ASCII before Chinese, unsigned bytes") << QStringList{"张三", "zz", "阿"} << true << false << 10
                                                          << QStringList{"r1", "r2", "r0"};
    QTest::newRow("GBK order of Chinese") << QStringList{"王五", "李四", "张三"} << true << false << 10
                                          << QStringList{"r1", "r0", "r2"};
    QTest::newRow("a prefix first") << QStringList{"ab", "a", ""} << true << false << 10
                                    << QStringList{"r2", "r1", "r0"};
    QTest::newRow("outside GBK through GB18030") << QStringList{QString::fromUtf8("\xF0\x9F\x98\x80"), "a"} << true
                                                 << false << 10 << QStringList{"r1", "r0"};
    // "none" ranks as the earliest date, and "25-12-31" counts as 2025, between 2025-06-01 and
    // 2026-01-05.
    QTest::newRow("dates") << QStringList{"2026-01-05", "25-12-31", "none", "2025-06-01"} << true << false << 8
                           << QStringList{"r2", "r3", "r1", "r0"};
    // The two equal dates come out later row first, r3 before r0; "none" is last because it has
    // the smallest key.
    QTest::newRow("dates descending") << QStringList{"2026-01-05", "25-12-31", "none", "2026-01-05"} << false
                                      << false << 8 << QStringList{"r3", "r0", "r1", "r2"};
    QTest::newRow("no row") << QStringList{} << true << false << 10 << QStringList{};
    QTest::newRow("one row") << QStringList{"x"} << false << false << 6 << QStringList{"r0"};
}

void ListSortTest::sorts()
{
    QFETCH(QStringList, keys);
    QFETCH(bool, ascending);
    QFETCH(bool, case_sensitive);
    QFETCH(int, value_type);
    QFETCH(QStringList, positions);

    // The same order on an item list and on a list over a row model.
    for (const bool model_backed : {false, true}) {
        auto list = keyed_list(keys, model_backed);
        QCOMPARE(sort_report_list(list.get(), 0, ascending, case_sensitive, value_type), QString("排序完成"));
        QCOMPARE(column_texts(list.get(), 1), positions);
        // Every row moved whole: its key went with its position.
        const ReportList reader(list.get());
        // "r2" gives index 2, so keys[2] must stand in the same row; a sort that moved only the
        // key column or mixed up the cells would fail here.
        for (int r = 0; r < reader.row_count(); ++r)
            QCOMPARE(reader.text(r, 0), keys[reader.text(r, 1).mid(1).toInt()]);
    }
}

void ListSortTest::refusals_leave_the_list_unchanged_data()
{
    QTest::addColumn<int>("view_kind"); // 0 report list, 1 list widget, 2 table
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("value_type");
    QTest::addColumn<QString>("result");
    QTest::newRow("not report view") << 1 << 0 << 10 << "该超级列表框不是报表类型";
    // Column and type are wrong here too, yet the answer is about the view: the kind of view is
    // checked first, then the column, then the type (see "column before the type").
    QTest::newRow("not report view before the column") << 1 << 99 << 5 << "该超级列表框不是报表类型";
    QTest::newRow("column -1") << 0 << -1 << 10 << "错误的列索引";
    QTest::newRow("column = column count") << 0 << 10 << 10 << "错误的列索引";
    QTest::newRow("column before the type") << 0 << 10 << 5 << "错误的列索引";
    QTest::newRow("type 5") << 0 << 3 << 5 << "排序类型不对";
    QTest::newRow("type 0") << 2 << 0 << 0 << "排序类型不对";
    QTest::newRow("a table is in report view") << 2 << 3 << 10 << "排序完成";
}

void ListSortTest::refusals_leave_the_list_unchanged()
{
    QFETCH(int, view_kind);
    QFETCH(int, column);
    QFETCH(int, value_type);
    QFETCH(QString, result);

    std::unique_ptr<QAbstractItemView> view;
    if (view_kind == 0)
        view.reset(make_receipt_summary_list());
    else if (view_kind == 1)
        view.reset(make_plain_list({"b", "a", "c"}));
    else
        view.reset(make_receipt_summary_table());
    // The items of a QListWidget are read directly, since this view is not a report list; for the
    // other two kinds each row becomes one string, so that before and after compare as flat lists.
    auto texts = [&] {
        QStringList all;
        if (auto* plain = qobject_cast<QListWidget*>(view.get())) {
            for (int i = 0; i < plain->count(); ++i)
                all << plain->item(i)->text();
            return all;
        }
        for (const QStringList& row : ReportList(view.get()).all_rows())
            all << row.join('|');
        return all;
    };
    const QStringList before = texts();
    QCOMPARE(sort_report_list(view.get(), column, true, false, value_type), result);
    // A refusal has to leave the texts where they were. The accepted case must change something,
    // so a sort that only reports success fails.
    if (result == "排序完成") {
        QVERIFY(texts() != before);
        QCOMPARE(ReportList(view.get()).text(0, 3), QString()); // the totals row's empty number first
    } else {
        QCOMPARE(texts(), before);
    }
}

void ListSortTest::order_equals_the_selection_sort_on_random_lists_data()
{
    QTest::addColumn<int>("value_type");
    QTest::addColumn<bool>("ascending");
    QTest::addColumn<bool>("case_sensitive");
    QTest::addColumn<quint32>("seed");
    // Three seeds, two directions and four kinds of key give 24 data rows. The seeds are fixed and
    // stand in the row names, so a failing run can be repeated.
    for (quint32 seed : {1u, 2u, 3u}) {
        for (bool ascending : {true, false}) {
            QTest::addRow("text, %s, seed %u", ascending ? "ascending" : "descending", seed)
                << 10 << ascending << false << seed;
            QTest::addRow("text case-sensitive, %s, seed %u", ascending ? "ascending" : "descending", seed)
                << 10 << ascending << true << seed;
            QTest::addRow("number, %s, seed %u", ascending ? "ascending" : "descending", seed)
                << 6 << ascending << false << seed;
            QTest::addRow("date, %s, seed %u", ascending ? "ascending" : "descending", seed)
                << 8 << ascending << false << seed;
        }
    }
}

void ListSortTest::order_equals_the_selection_sort_on_random_lists()
{
    QFETCH(int, value_type);
    QFETCH(bool, ascending);
    QFETCH(bool, case_sensitive);
    QFETCH(quint32, seed);

    QRandomGenerator random(seed);
    // "_" and "[" lie between "Z" and "a" in ASCII, so keys folded to upper case instead of lower
    // would sort differently. 丄 and 乤 bring trail bytes that look like letters.
    const QStringList pieces = {"a", "A", "b", "B", "_", "[", "z", "1", "张", "丄", "乤", "阿", " "};
    // Distinct number values lie more than 1e-7 apart; several texts give the same value.
    const QStringList numbers = {"0", "", "abc", "1", "1.0", "1.5", "-2", "-2.00", "1,000", "1000", "0.3",
                                 "0.30000001", "12", "-0.5", "inf"};
    // Some entries share a date, such as "2026-01-05" and "26-01-05"; "2026-02-30", "x" and "" all
    // fall to the smallest key. Ties therefore occur between different texts as well.
    const QStringList dates = {"2026-01-05", "26-01-05", "2025-12-31", "25-12-31", "2026-02-30", "x", "",
                               "2000-01-01", "99-12-31", "2099-12-31"};
    QStringList keys;
    const int rows = 300;
    for (int i = 0; i < rows; ++i) {
        if (value_type == 10) {
            QString key;
            // bounded(3) gives 0, 1 or 2 pieces, so at most 1 + 13 + 169 = 183 different keys
            // exist for 300 rows: ties are certain, and each text run tests their order along with
            // the order of the keys.
            const int length = random.bounded(3);
            for (int k = 0; k < length; ++k)
                key += pieces[random.bounded(int(pieces.size()))];
            keys << key;
        } else if (value_type == 6) {
            keys << numbers[random.bounded(int(numbers.size()))];
        } else {
            keys << dates[random.bounded(int(dates.size()))];
        }
    }
    const QList<int> expected = reference_selection_sort(keys, ascending, case_sensitive, value_type);
    QStringList expected_positions;
    for (int row : expected)
        expected_positions << QString("r%1").arg(row);
    for (const bool model_backed : {false, true}) {
        auto list = keyed_list(keys, model_backed);
        QCOMPARE(sort_report_list(list.get(), 0, ascending, case_sensitive, value_type), QString("排序完成"));
        QCOMPARE(column_texts(list.get(), 1), expected_positions);
    }
}

void ListSortTest::texts_move_while_marks_and_selection_stay()
{
    std::unique_ptr<ReportListWidget> list(make_receipt_summary_list(nullptr, true));
    list->set_row_checked(0, true);
    list->set_row_checked(3, true);
    list->row_item(1)->setSelected(true);
    list->setCurrentItem(list->row_item(1));
    list->row_item(1)->setData(0, Qt::UserRole, "row one");

    // By 税票号码: the totals row (no number) first, then the numbers ascending with their leading zeros.
    QCOMPARE(sort_report_list(list.get(), 3), QString("排序完成"));
    QCOMPARE(column_texts(*list, 3), QStringList({"", "00012345", "00012346", "00012347", "00012348"}));
    QCOMPARE(list->cell_text(0, 6), QString("合   计 ( 4 份 )"));
    QCOMPARE(list->cell_text(0, 7), QString("1,334.50"));
    QCOMPARE(list->row_texts(2), receipt_summary_rows()[2]);
    QCOMPARE(list->selected_rows(), QList<int>({1}));
    QCOMPARE(list->current_row(), 1);
    QCOMPARE(list->row_texts(1), receipt_summary_rows()[1]);
    list->setCurrentItem(nullptr);
    QCOMPARE(list->row_item(1)->data(0, Qt::UserRole).toString(), QString("row one"));
    // Rows 0 and 3 were checked before the sort and must be the checked ones after it, whichever
    // texts have arrived there: the mark belongs to the position.
    QVERIFY(list->is_row_checked(0));
    QVERIFY(!list->is_row_checked(1));
    QVERIFY(!list->is_row_checked(2));
    QVERIFY(list->is_row_checked(3));
    QVERIFY(!list->is_row_checked(4));
    // Alignment stays with the column.
    QCOMPARE(list->row_item(0)->textAlignment(7) & Qt::AlignHorizontal_Mask, int(Qt::AlignRight));
}

void ListSortTest::a_model_backed_list_moves_its_rows_and_keeps_the_selection()
{
    std::unique_ptr<ReportListView> list(make_receipt_summary_list_view());
    list->select_row(1);
    // The spies are attached after the row is selected, so they count only what follows, the
    // sort's own signals. A model reset would make the view drop its selection, hence the demand
    // for no reset and one change.
    QSignalSpy reset(list->model(), &QAbstractItemModel::modelReset);
    QSignalSpy changed(list->model(), &QAbstractItemModel::dataChanged);

    QCOMPARE(sort_report_list(list.get(), 3), QString("排序完成"));
    QStringList numbers;
    for (int r = 0; r < list->row_count(); ++r)
        numbers << list->cell_text(r, 3);
    QCOMPARE(numbers, QStringList({"", "00012345", "00012346", "00012347", "00012348"}));
    QCOMPARE(list->cell_text(0, 7), QString("1,334.50"));
    for (const QStringList& row : receipt_summary_rows())
        QVERIFY(ReportList(list.get()).all_rows().contains(row)); // rows moved whole
    // The selection stays with the position, and the view learnt of the new texts without a reset.
    QCOMPARE(list->selected_rows(), QList<int>({1}));
    QCOMPARE(list->currentIndex().row(), 1);
    QCOMPARE(reset.count(), 0);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(list->model()->data(list->model()->index(1, 3)).toString(), QString("00012345"));
}

void ListSortTest::a_sorted_list_is_not_written_and_only_changed_cells_are()
{
    // A tree view over a standard model: every cell written signals on its own.
    QStandardItemModel model(3, 2);
    // Sorted by column 0 the order is a, b, c: rows 0 and 1 swap their keys, but both hold "same"
    // in column 1 and row 2 stays, so exactly two cells differ.
    const QList<QStringList> rows = {{"b", "same"}, {"a", "same"}, {"c", "other"}};
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < 2; ++c)
            model.setItem(r, c, new QStandardItem(rows[r][c]));
    QTreeView view;
    view.setModel(&model);
    QList<QModelIndex> written;
    connect(&model, &QAbstractItemModel::dataChanged, [&](const QModelIndex& from, const QModelIndex& to) {
        QCOMPARE(from, to);
        written << from;
    });
    QCOMPARE(sort_report_list(&view, 0), QString("排序完成"));
    QCOMPARE(written, QList<QModelIndex>({model.index(0, 0), model.index(1, 0)})); // column 1 held "same"
    QCOMPARE(model.item(0, 0)->text(), QString("a"));
    QCOMPARE(model.item(1, 0)->text(), QString("b"));
    written.clear();
    // Equal keys would swap again at each sort, since a tie goes to the later row; these keys are
    // all different, so the second sort has nothing to write.
    QCOMPARE(sort_report_list(&view, 0), QString("排序完成"));
    QCOMPARE(written, QList<QModelIndex>());

    // A report list signals one change of the rows written, once the rows are all written.
    std::unique_ptr<ReportListWidget> list(make_report_list({{"a", 40, 0}, {"b", 40, 0}},
                                                            {{"x", "1"}, {"c", "same"}, {"a", "same"}, {"d", "z"}}));
    QList<QPair<QModelIndex, QModelIndex>> changes;
    connect(list->model(), &QAbstractItemModel::dataChanged, [&](const QModelIndex& from, const QModelIndex& to) {
        changes.append({from, to});
        QCOMPARE(list->cell_text(0, 0), QString("a")); // all written already
        QCOMPARE(list->cell_text(3, 0), QString("x"));
    });
    QCOMPARE(sort_report_list(list.get(), 0), QString("排序完成"));
    QCOMPARE(column_texts(*list, 0), QStringList({"a", "c", "d", "x"}));
    QCOMPARE(column_texts(*list, 1), QStringList({"same", "same", "z", "1"}));
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes[0].first, list->model()->index(0, 0));
    // Row 1 holds "c" and "same" before and after, yet lies inside the signalled range: one range
    // runs from the first written row to the last, across both columns.
    QCOMPARE(changes[0].second, list->model()->index(3, 1));
    changes.clear();
    QCOMPARE(sort_report_list(list.get(), 0), QString("排序完成"));
    QCOMPARE(changes.size(), 0);
}

void ListSortTest::a_window_closed_during_the_sort_is_not_written()
{
    ListHostDialog host;
    auto* list = make_receipt_summary_list();
    host.hold(list);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    const QVector<QStringList> before = ReportList(list).all_rows();
    // The zero timer can fire only when events are processed, which after this line happens inside
    // the sort call, so the window closes while the sort is under way.
    QTimer::singleShot(0, &host, [&] { host.close(); });
    // An empty result, not an error text, tells the caller that the sort was given up, and no cell
    // may have changed by then.
    QCOMPARE(sort_report_list(list, 3), QString());
    QCOMPARE(ReportList(list).all_rows(), before);

    // Shown again, the same list sorts.
    host.show();
    QCOMPARE(sort_report_list(list, 3), QString("排序完成"));
    QCOMPARE(ReportList(list).text(0, 3), QString());
}

void ListSortTest::a_list_deleted_during_the_sort_ends_it()
{
    // On the heap, because the timer deletes it while the sort runs. The list goes with it, as the
    // check on watch shows, so nothing here may use list or host after the call.
    auto* host = new ListHostDialog;
    auto* list = make_receipt_summary_list();
    host->hold(list);
    // A QPointer becomes null when its object is destroyed, so it can still be tested when list
    // itself dangles.
    QPointer<ReportListWidget> watch(list);
    QTimer::singleShot(0, [host] { delete host; });
    QCOMPARE(sort_report_list(list, 3), QString());
    QVERIFY(watch.isNull());
}

void ListSortTest::date_keys_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date"); // invalid: the earliest date
    QTest::newRow("long") << "2026-12-21" << QDate(2026, 12, 21);
    QTest::newRow("short is 20yy") << "99-01-02" << QDate(2099, 1, 2);
    // This day exists in 2000 but not in 1900, so the century has to be settled before the date is
    // judged valid.
    QTest::newRow("short 00") << "00-02-29" << QDate(2000, 2, 29);
    QTest::newRow("no such day") << "2026-02-30" << QDate();
    QTest::newRow("not a date") << "合   计" << QDate();
    QTest::newRow("empty") << "" << QDate();
    QTest::newRow("single digits") << "2026-1-5" << QDate();
}

void ListSortTest::date_keys()
{
    QFETCH(QString, text);
    QFETCH(QDate, date);
    QCOMPARE(date_sort_key(text), date.isValid() ? date.toJulianDay() : std::numeric_limits<qint64>::min());
}

void ListSortTest::text_keys_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("case_sensitive");
    QTest::addColumn<QByteArray>("key");
    QTest::newRow("ASCII folded") << "AbZ_[" << false << QByteArray("abz_[");
    QTest::newRow("ASCII kept") << "AbZ_[" << true << QByteArray("AbZ_[");
    QTest::newRow("trail byte 0x41 stays") << "X丄" << false << QByteArray("x\x81\x41");
    QTest::newRow("trail byte 0x61 stays") << "乤Y" << true << QByteArray("\x81\x61Y");
    // The literal is split because "a" is a hex digit: written as one, \xC5a would be read as a
    // single escape.
    QTest::newRow("GBK bytes") << "张a" << false << QByteArray("\xD5\xC5" "a");
    QTest::newRow("GB18030 beyond GBK") << QString::fromUtf8("a\xF0\x9F\x98\x80") << false
                                        << QByteArray("a\x94\x39\xFC\x36");
    QTest::newRow("empty") << "" << false << QByteArray();
}

void ListSortTest::text_keys()
{
    QFETCH(QString, text);
    QFETCH(bool, case_sensitive);
    QFETCH(QByteArray, key);
    QCOMPARE(text_sort_key(text, case_sensitive), key);
}

QTEST_MAIN(ListSortTest)
#include "test_list_sort.moc"
