// The report grid: the empty table and its strict reader, the grid's conventions (alignment codes,
// border bits, new rows and columns, print settings and paper sizes) and the moves of cells, sizes,
// merges and borders when rows or columns are inserted or deleted.

#include "report_fixtures.h"

#include "listkit/report_grid.h"
#include "listkit/table_template.h"

#include <QStringEncoder>
#include <QTest>

namespace {

// Drives a report grid through its public calls and compares what the grid then reports about
// itself. Two sources feed it: the 244 bytes of the table template, whole or with one spot
// altered, and a labelled grid whose cell texts tell where each cell began. A typical check builds
// a new grid, applies one operation and reads back texts, sizes, merges, lines or print settings.
// Positions count from 1, and a range is given as first row, first column, number of rows, number
// of columns. No grid is shared between tests, so their order does not matter.
void put32(QByteArray& bytes, int offset, quint32 value)
{
    // Lowest byte first, whatever the byte order of the machine: 200000 is 0x00030D40 and is
    // stored as 40 0D 03 00. The four bytes must already exist, since this overwrites them and
    // does not extend the array.
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = char((value >> (8 * i)) & 0xFF);
}

// Texts of a grid row by row, "|" between the cells.
QStringList grid_texts(const ReportGrid& grid)
{
    // Empty cells still get their separators, so an empty row of three columns reads "||" and an
    // empty column shows up as two bars side by side.
    QStringList rows;
    for (int r = 1; r <= grid.row_count(); ++r) {
        QStringList cells;
        for (int c = 1; c <= grid.column_count(); ++c)
            cells << grid.cell_text(r, c);
        rows << cells.join(u'|');
    }
    return rows;
}

// A grid of `rows` x `columns` whose cells say "rc".
ReportGrid labelled_grid(int rows, int columns)
{
    // The empty grid already has 3 rows and 2 columns, so only the difference is added, and
    // callers must ask for at least that size. For 4 x 3 this appends one row and inserts one
    // column after the last.
    ReportGrid grid = empty_report_grid();
    grid.append_rows(rows - grid.row_count());
    grid.insert_columns(grid.column_count() + 1, columns - grid.column_count());
    // Row and column numbers are joined as text, so "23" is row 2, column 3. The labels stay
    // unambiguous only while both numbers have one digit.
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= columns; ++c)
            grid.set_cell_text(r, c, QString::number(r) + QString::number(c));
    return grid;
}

} // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data fills the table for
// the slot of the same name without the suffix. That slot then runs once per row, and its QFETCH
// names and types must match the addColumn calls.
class TestReportGrid : public QObject {
    Q_OBJECT

private slots:
    void template_bytes_as_laid_down()
    {
        const QByteArray bytes = table_template();
        // The size follows from the layout: 40 bytes ahead of the cells, 3 x 2 cell records of 28
        // bytes (168) up to offset 208, then a closing block of 36 bytes.
        QCOMPARE(bytes.size(), 244);
        QCOMPARE(bytes.left(4), QByteArray("SDTW"));
        // The first cell record starts at 40: style 5, the name length at 40 + 16, the name at 40 + 20.
        QCOMPARE(quint8(bytes.at(40)), quint8(5));
        QCOMPARE(quint8(bytes.at(56)), quint8(4));
        // Two characters of two GBK bytes each, which gives the name length of 4 checked above.
        QCOMPARE(bytes.mid(60, 4), QStringEncoder("GBK").encode(QStringLiteral("宋体")));
        // Row 2's records start at 40 + 2 x 28 with style 133, row 3's with 245.
        QCOMPARE(quint8(bytes.at(96)), quint8(133));
        QCOMPARE(quint8(bytes.at(152)), quint8(245));
        // The closing block: 100, 50, 100, 100.
        QCOMPARE(quint8(bytes.at(208)), quint8(100));
        QCOMPARE(quint8(bytes.at(212)), quint8(50));
    }

    // Loads the template into a grid whose print settings were changed beforehand; on an untouched
    // grid the defaults would be found even if loading left the settings alone.
    void template_loads_an_empty_table_in_song_typeface()
    {
        ReportGrid grid;
        GridPrintSettings changed;
        changed.paper = 0;
        changed.orientation = 1;
        changed.left_margin = 185;
        changed.page_number_position = 5;
        changed.rows_per_page = 12;
        changed.scale = -1;
        grid.apply_print_settings(changed);
        QVERIFY(grid.load_table(table_template()));
        QCOMPARE(grid.row_count(), 3);
        QCOMPARE(grid.column_count(), 2);
        for (int r = 1; r <= 3; ++r) {
            QCOMPARE(grid.row_height(r), 59);
            for (int c = 1; c <= 2; ++c) {
                QCOMPARE(grid.cell(r, c).font_name, QStringLiteral("宋体"));
                QCOMPARE(grid.cell_text(r, c), QString());
                QCOMPARE(grid.cell(r, c).borders, 0);
            }
        }
        QCOMPARE(grid.column_width(1), 312);
        QCOMPARE(grid.column_width(2), 312);
        QCOMPARE(grid.heading_rows(), 0);
        // The print settings are back to A4 portrait, margins 100, no page number, automatic, full size.
        const GridPrintSettings reset = grid.print_settings();
        // The comparison with a default-constructed object shows that loading resets the settings;
        // the literal values after it pin the defaults themselves, so changing a default in the
        // struct fails here too.
        QCOMPARE(reset, GridPrintSettings());
        QCOMPARE(reset.paper, 1);
        QCOMPARE(reset.orientation, 0);
        QCOMPARE(reset.left_margin, 100);
        QCOMPARE(reset.bottom_margin, 100);
        QCOMPARE(reset.page_number_position, 0);
        QCOMPARE(reset.rows_per_page, 0);
        QCOMPARE(reset.scale, 100);
    }

    // Gives the grid more rows and columns than the template, plus a merge, borders and heading
    // rows, so that anything left over from the old table would show after the load.
    void loading_replaces_an_earlier_table()
    {
        ReportGrid grid = labelled_grid(6, 5);
        grid.merge(GridRange{1, 1, 1, 5});
        grid.set_borders(GridRange{1, 1, 6, 5}, border_mask::all);
        grid.set_heading_rows(3);
        QVERIFY(grid.load_table(table_template()));
        QCOMPARE(grid.row_count(), 3);
        QCOMPARE(grid.column_count(), 2);
        QVERIFY(grid.merges().isEmpty());
        QCOMPARE(grid.cell_text(1, 1), QString());
        QVERIFY(!grid.has_line_left(1, 1));
        QCOMPARE(grid.heading_rows(), 0);
    }

    void malformed_tables_are_refused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray good = table_template();
        // Works on a copy of the good table, so each row of test data differs from it in one
        // 32-bit word only and the cases do not add up.
        auto changed = [&](int offset, quint32 value) {
            QByteArray bytes = good;
            put32(bytes, offset, value);
            return bytes;
        };
        QByteArray signature = good;
        signature[3] = 'X';
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("signature") << signature;
        QTest::newRow("no rows") << changed(4, 0);
        // The row count must agree with the length of the data: 4 rows of 2 columns would need
        // eight cell records, 56 bytes more than the six that are there.
        QTest::newRow("more rows than bytes") << changed(4, 4);
        // The opposite mismatch: 3 rows of 1 column use three cell records, so bytes would be left
        // over.
        QTest::newRow("fewer columns than bytes") << changed(8, 1);
        QTest::newRow("reserved word") << changed(12, 7);
        QTest::newRow("row height out of range") << changed(20, 200000);
        QTest::newRow("font name length 0") << changed(56, 0);
        QTest::newRow("font name length 5") << changed(56, 5);
        // One byte less and one byte more than 244 are both refused: the reader wants the exact
        // length and does not ignore a tail.
        QTest::newRow("one byte short") << good.left(243);
        QTest::newRow("one byte more") << good + QByteArray(1, '\0');
        QByteArray not_gbk = good;
        not_gbk[61] = char(0x20); // a lead byte without its trail byte
        QTest::newRow("font name not GBK") << not_gbk;
        QByteArray zero_name = good;
        zero_name[60] = 0;
        QTest::newRow("font name with a zero byte") << zero_name;
    }

    // A refused table must leave the grid as it was. The 5 x 4 grid differs from the template in
    // both dimensions, and the text of its last cell shows that the contents survived as well.
    void malformed_tables_are_refused()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(!read_table_template(bytes));
        ReportGrid grid = labelled_grid(5, 4);
        QVERIFY(!grid.load_table(bytes));
        QCOMPARE(grid.row_count(), 5);
        QCOMPARE(grid.column_count(), 4);
        QCOMPARE(grid.cell_text(5, 4), QStringLiteral("54"));
    }

    void alignment_codes()
    {
        // The arguments are vertical, then horizontal position, each 0 to 2, and the code is 1 + 3
        // x vertical + horizontal: middle right is 1 + 3 + 2 = 6.
        QCOMPARE(alignment_code(0, 0), 1); // top left
        QCOMPARE(alignment_code(1, 0), 4); // middle left
        QCOMPARE(alignment_code(1, 1), 5); // middle centre
        QCOMPARE(alignment_code(1, 2), 6); // middle right
        QCOMPARE(alignment_code(2, 0), 7); // bottom left
        QCOMPARE(alignment_code(2, 2), 9);
    }

    void border_bits_on_a_three_by_three_range_data()
    {
        QTest::addColumn<int>("mask");
        // Expected lines of the 3 x 3 range at rows 2-4, columns 2-4 of a 5 x 5 grid: for each of the
        // nine cells "L T R B" as 1/0.
        QTest::addColumn<QStringList>("lines");
        // The bits are 1 left, 2 top, 4 right and 8 bottom edge of the range as a whole, 16 and 32
        // the lines between its cells. With 1, only the first cell of each of the three rows gets
        // a left line.
        QTest::newRow("left edge") << 1
                                   << QStringList{"1000", "0000", "0000", "1000", "0000", "0000", "1000", "0000", "0000"};
        QTest::newRow("top edge") << 2
                                  << QStringList{"0100", "0100", "0100", "0000", "0000", "0000", "0000", "0000", "0000"};
        QTest::newRow("right edge") << 4
                                    << QStringList{"0000", "0000", "0010", "0000", "0000", "0010", "0000", "0000", "0010"};
        QTest::newRow("bottom edge") << 8
                                     << QStringList{"0000", "0000", "0000", "0000", "0000", "0000", "0001", "0001", "0001"};
        // A line between two cells is reported by both of them, so the middle column shows it on
        // its left and on its right, while the outer columns show it only on the side facing
        // inwards.
        QTest::newRow("inner vertical") << 16
                                        << QStringList{"0010", "1010", "1000", "0010", "1010", "1000", "0010", "1010", "1000"};
        QTest::newRow("inner horizontal") << 32
                                          << QStringList{"0001", "0001", "0001", "0101", "0101", "0101", "0100", "0100", "0100"};
        // Bits can be added up: 13 = 1 + 4 + 8, so the top cells have no top line and the bottom
        // corners have two lines each.
        QTest::newRow("frame (13 without top)") << 13
                                                << QStringList{"1000", "0000", "0010", "1000", "0000", "0010", "1001", "0001", "0011"};
    }

    void border_bits_on_a_three_by_three_range()
    {
        QFETCH(int, mask);
        QFETCH(QStringList, lines);
        // The 5 x 5 grid leaves a ring of cells around the range, which lets the test look at the
        // edges from outside too.
        ReportGrid grid = labelled_grid(5, 5);
        grid.set_borders(GridRange{2, 2, 3, 3}, mask);
        QStringList drawn;
        for (int r = 2; r <= 4; ++r)
            for (int c = 2; c <= 4; ++c)
                drawn << QString("%1%2%3%4")
                             .arg(int(grid.has_line_left(r, c)))
                             .arg(int(grid.has_line_top(r, c)))
                             .arg(int(grid.has_line_right(r, c)))
                             .arg(int(grid.has_line_bottom(r, c)));
        QCOMPARE(drawn, lines);
        // Outside the range only the facing edges show: the row above sees the top line as its bottom.
        QCOMPARE(grid.has_line_bottom(1, 3), bool(mask & 2));
        // Cell (3,1) lies left of the range's middle row, so the range's left line appears as its
        // right line.
        QCOMPARE(grid.has_line_right(3, 1), bool(mask & 1));
        // Removing every bit takes them all away again.
        grid.remove_borders(GridRange{2, 2, 3, 3}, border_mask::all);
        // Goes over the whole grid, not just the range, because a leftover edge would also show in
        // the neighbouring cells.
        for (int r = 1; r <= 5; ++r)
            for (int c = 1; c <= 5; ++c)
                QVERIFY(!grid.has_line_left(r, c) && !grid.has_line_top(r, c) && !grid.has_line_right(r, c)
                        && !grid.has_line_bottom(r, c));
    }

    void new_rows_and_columns()
    {
        ReportGrid grid = empty_report_grid();
        grid.set_borders(GridRange{1, 1, 3, 2}, border_mask::all);
        // The old column 2 moves to column 4, with the new columns at 2 and 3. After the next two
        // calls the inserted row is row 2, the old rows 2 and 3 are rows 3 and 4, and the appended
        // row is row 5.
        grid.insert_columns(2, 2);
        grid.append_rows(1);
        grid.insert_row(2);
        QCOMPARE(grid.row_count(), 5);
        QCOMPARE(grid.column_count(), 4);
        QCOMPARE(grid.column_width(2), 312);
        QCOMPARE(grid.column_width(3), 312);
        QCOMPARE(grid.row_height(2), 59);
        QCOMPARE(grid.row_height(5), 59);
        // One cell from each kind of addition: the inserted row, an inserted column and the
        // appended row. They take the typeface of the empty table but not the borders of the cells
        // beside them.
        for (const auto& [r, c] : {std::pair{2, 1}, {1, 2}, {5, 4}}) {
            QCOMPARE(grid.cell(r, c).font_name, QStringLiteral("宋体"));
            QCOMPARE(grid.cell(r, c).borders, 0);
        }
        // The new row's neighbours keep their lines; the new row has none of its own.
        QVERIFY(grid.has_line_bottom(1, 1));
        // Row 3 is the old row 2 and brought its top line along, since borders belong to cells and
        // move with them.
        QVERIFY(grid.has_line_top(3, 1));
        QVERIFY(!grid.has_line_left(2, 1));
    }

    void insertions_and_deletions_move_everything_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QList<int>>("heights");
        QTest::addColumn<QList<int>>("widths");
        QTest::addColumn<QList<GridRange>>("merges");
        QTest::addColumn<QString>("framed"); // the cell that holds the framed cell "22" now, "r,c"
        // The starting grid is 4 x 3 with heights 10, 20, 30, 40, widths 100, 200, 300, the merges
        // (1,1,1,3) and (2,2,2,2) and a frame around cell (2,2).
        QTest::newRow("insert row 2") << "insert row 2"
                                      << QStringList{"11|12|13", "||", "21|22|23", "31|32|33", "41|42|43"}
                                      << QList<int>{10, 59, 20, 30, 40} << QList<int>{100, 200, 300}
                                      << QList<GridRange>{{1, 1, 1, 3}, {3, 2, 2, 2}} << "3,2";
        // The merge covers rows 2 and 3, so a row put in at 3 falls inside it and the merge grows
        // to three rows. A row put in at 2, as in the case before, lies ahead of it and only
        // pushes it down.
        QTest::newRow("insert row 3 cuts a merge") << "insert row 3"
                                                   << QStringList{"11|12|13", "21|22|23", "||", "31|32|33", "41|42|43"}
                                                   << QList<int>{10, 20, 59, 30, 40} << QList<int>{100, 200, 300}
                                                   << QList<GridRange>{{1, 1, 1, 3}, {2, 2, 3, 2}} << "2,2";
        // The merge that lay wholly in the deleted row disappears with it; the other one moves up
        // from row 2 to row 1 at its full size.
        QTest::newRow("delete row 1") << "delete rows 1 1"
                                      << QStringList{"21|22|23", "31|32|33", "41|42|43"} << QList<int>{20, 30, 40}
                                      << QList<int>{100, 200, 300} << QList<GridRange>{{1, 2, 2, 2}} << "1,2";
        QTest::newRow("delete row 3 shrinks a merge") << "delete rows 3 1"
                                                      << QStringList{"11|12|13", "21|22|23", "41|42|43"}
                                                      << QList<int>{10, 20, 40} << QList<int>{100, 200, 300}
                                                      << QList<GridRange>{{1, 1, 1, 3}, {2, 2, 1, 2}} << "2,2";
        QTest::newRow("insert 2 columns at 1") << "insert columns 1 2"
                                               << QStringList{"||11|12|13", "||21|22|23", "||31|32|33", "||41|42|43"}
                                               << QList<int>{10, 20, 30, 40} << QList<int>{312, 312, 100, 200, 300}
                                               << QList<GridRange>{{1, 3, 1, 3}, {2, 4, 2, 2}} << "2,4";
        // Column 3 lies inside both merges, so both widen by one: the first from 3 to 4 columns,
        // the second from 2 to 3. The new column has the default width of 312.
        QTest::newRow("insert a column at 3 cuts merges") << "insert columns 3 1"
                                                          << QStringList{"11|12||13", "21|22||23", "31|32||33", "41|42||43"}
                                                          << QList<int>{10, 20, 30, 40} << QList<int>{100, 200, 312, 300}
                                                          << QList<GridRange>{{1, 1, 1, 4}, {2, 2, 2, 3}} << "2,2";
        // The second merge loses its first column but still spans two rows, so it stays as a 2 x 1
        // merge beginning at the column that moved up. The framed cell is gone, hence the empty
        // last field.
        QTest::newRow("delete column 2 leaves a single-column merge") << "delete columns 2 1"
                                                                      << QStringList{"11|13", "21|23", "31|33", "41|43"}
                                                                      << QList<int>{10, 20, 30, 40} << QList<int>{100, 300}
                                                                      << QList<GridRange>{{1, 1, 1, 2}, {2, 2, 2, 1}} << "";
        // Only column 1 of the first merge is left, a single cell, so that merge is dropped; the
        // second one is deleted entirely. The list of merges must end up empty.
        QTest::newRow("delete columns 2 and 3") << "delete columns 2 2"
                                                << QStringList{"11", "21", "31", "41"} << QList<int>{10, 20, 30, 40}
                                                << QList<int>{100} << QList<GridRange>{} << "";
    }

    void insertions_and_deletions_move_everything()
    {
        QFETCH(QString, change);
        QFETCH(QStringList, texts);
        QFETCH(QList<int>, heights);
        QFETCH(QList<int>, widths);
        QFETCH(QList<GridRange>, merges);
        QFETCH(QString, framed);

        ReportGrid grid = labelled_grid(4, 3);
        // The arguments are first row, number of rows, height. The heights differ from each other
        // and from the default of 59, so a size that stays behind or lands on the wrong row is
        // noticed.
        for (int r = 1; r <= 4; ++r)
            grid.set_row_height(r, 1, 10 * r);
        for (int c = 1; c <= 3; ++c)
            grid.set_column_width(c, 1, 100 * c);
        grid.merge(GridRange{1, 1, 1, 3});
        grid.merge(GridRange{2, 2, 2, 2});
        grid.set_borders(GridRange{2, 2, 1, 1}, border_mask::left | border_mask::top | border_mask::right | border_mask::bottom);

        // The words are operation, kind, position and, except for "insert row", a count. The "row"
        // case must be tested before the bare "insert", which would read a fourth word that is not
        // there.
        const QStringList words = change.split(u' ');
        if (words.at(0) == "insert" && words.at(1) == "row")
            grid.insert_row(words.at(2).toInt());
        else if (words.at(0) == "delete" && words.at(1) == "rows")
            grid.delete_rows(words.at(2).toInt(), words.at(3).toInt());
        else if (words.at(0) == "insert")
            grid.insert_columns(words.at(2).toInt(), words.at(3).toInt());
        else
            grid.delete_columns(words.at(2).toInt(), words.at(3).toInt());

        // Reads each cell's own text, also under a merge: row 1 is merged across its columns and
        // still gives "11|12|13", so merging must not clear the cells it covers.
        QCOMPARE(grid_texts(grid), texts);
        QList<int> actual_heights;
        for (int r = 1; r <= grid.row_count(); ++r)
            actual_heights << grid.row_height(r);
        QCOMPARE(actual_heights, heights);
        QList<int> actual_widths;
        for (int c = 1; c <= grid.column_count(); ++c)
            actual_widths << grid.column_width(c);
        QCOMPARE(actual_widths, widths);
        // Copied into a QList to compare with the expected one. Order counts in that comparison:
        // the merges must keep the order in which they were made.
        QList<GridRange> actual_merges(grid.merges().begin(), grid.merges().end());
        QCOMPARE(actual_merges, merges);
        // The framed cell's borders went with it.
        for (int r = 1; r <= grid.row_count(); ++r)
            for (int c = 1; c <= grid.column_count(); ++c) {
                // An empty `framed` equals no "r,c" text, so after the framed cell is deleted no
                // cell may have all four edges, 1 + 2 + 4 + 8 = 15.
                const bool expected = framed == QString("%1,%2").arg(r).arg(c);
                QCOMPARE(grid.cell(r, c).borders == 15, expected);
            }
    }

    void merging_a_range()
    {
        ReportGrid grid = labelled_grid(4, 4);
        grid.merge(GridRange{2, 2, 2, 2});
        // Any cell of a merge leads to the whole range, here asked from its bottom right cell; a
        // cell outside gives an empty optional.
        QCOMPARE(grid.merge_at(3, 3), std::optional<GridRange>(GridRange{2, 2, 2, 2}));
        QVERIFY(!grid.merge_at(1, 1));
        // A merge that overlaps an earlier one replaces it; a single cell is not merged.
        grid.merge(GridRange{3, 1, 1, 4});
        // Both merges cover cells (3,2) and (3,3). The earlier one is removed as a whole, not
        // trimmed, so (2,2) is no longer merged either.
        QCOMPARE(grid.merges().size(), 1);
        QVERIFY(!grid.merge_at(2, 2));
        QCOMPARE(grid.merge_at(3, 4)->columns, 4);
        grid.merge(GridRange{1, 1, 1, 1});
        QCOMPARE(grid.merges().size(), 1);
        // A range past the grid acts on what exists.
        grid.merge(GridRange{4, 3, 5, 9});
        // Clipped to the 4 x 4 grid: of rows 4 to 8 only row 4 exists, of columns 3 to 11 only 3
        // and 4, which leaves one row by two columns.
        QCOMPARE(grid.merge_at(4, 4), std::optional<GridRange>(GridRange{4, 3, 1, 2}));
    }

    void formats_apply_to_every_cell_of_a_range()
    {
        ReportGrid grid = labelled_grid(3, 3);
        // Rows 2 and 3, columns 1 and 2. That leaves row 1 and column 3 outside to show that the
        // setters stop at the range.
        const GridRange range{2, 1, 2, 2};
        grid.set_font_name(range, QStringLiteral("仿宋_GB2312"));
        grid.set_font_size(range, 99);
        grid.set_bold(range, true);
        grid.set_text_colour(range, 0x00112233);
        grid.set_background(range, 0x00CEDFDE);
        grid.set_alignment(range, 6);
        for (int r = 1; r <= 3; ++r)
            for (int c = 1; c <= 3; ++c) {
                const bool inside = range.contains(r, c);
                const GridCell& cell = grid.cell(r, c);
                // Comparing the test result with `inside` checks both directions at once: cells in
                // the range must have the new value and cells outside must not.
                QCOMPARE(cell.font_name == QStringLiteral("仿宋_GB2312"), inside);
                QCOMPARE(grid.font_size(r, c) == 99, inside);
                QCOMPARE(cell.bold, inside);
                QCOMPARE(cell.text_colour == 0x00112233u, inside);
                QCOMPARE(cell.has_background, inside);
                QCOMPARE(cell.alignment == 6, inside);
            }
        // The loop only checks that a background is present, so its colour is checked here.
        QCOMPARE(grid.cell(2, 1).background, 0x00CEDFDEu);
    }

    void paper_and_printable_sizes_data()
    {
        QTest::addColumn<int>("paper");
        QTest::addColumn<int>("orientation");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        // Margins 100 on every side: printable = paper - 200 each way.
        QTest::newRow("A3") << 0 << 0 << 2770 << 4000;
        QTest::newRow("A4") << 1 << 0 << 1900 << 2770;
        // Landscape swaps width and height. A4 is 2100 x 2970 in tenths of a millimetre: upright
        // 1900 x 2770 remain after the margins, on its side 2770 x 1900.
        QTest::newRow("A4 landscape") << 1 << 1 << 2770 << 1900;
        QTest::newRow("A5") << 2 << 0 << 1280 << 1900;
        QTest::newRow("B4") << 3 << 0 << 2300 << 3340;
        QTest::newRow("B5") << 4 << 0 << 1620 << 2370;
        QTest::newRow("四开") << 5 << 0 << 1950 << 2550;
        QTest::newRow("十六开") << 6 << 0 << 1260 << 1950;
        QTest::newRow("三十二开 landscape") << 7 << 1 << 1310 << 770;
    }

    void paper_and_printable_sizes()
    {
        QFETCH(int, paper);
        QFETCH(int, orientation);
        QFETCH(int, width);
        QFETCH(int, height);
        ReportGrid grid = empty_report_grid();
        GridPrintSettings settings = grid.print_settings();
        settings.paper = paper;
        settings.orientation = orientation;
        grid.apply_print_settings(settings);
        QCOMPARE(grid.page_width(), width);
        QCOMPARE(grid.page_height(), height);
        // Left and top margin go from 100 to 180 while right and bottom stay, so each direction
        // loses 80: upright A4 falls from 1900 x 2770 to 1820 x 2690.
        settings.left_margin = 180;
        settings.top_margin = 180;
        grid.apply_print_settings(settings);
        QCOMPARE(grid.page_width(), width - 80);
        QCOMPARE(grid.page_height(), height - 80);
    }

    // Changing one setting means reading the current settings, altering the copy and applying it
    // whole. The fields known only by number must come through that round trip unchanged.
    void print_settings_keep_the_fields_the_builder_does_not_name()
    {
        ReportGrid grid = empty_report_grid();
        GridPrintSettings settings = grid.print_settings();
        settings.fields_8_to_10 = {1, 2, 3};
        settings.field_11 = QStringLiteral("grid text");
        settings.fields_12_to_17 = {4, 5, 6, 7, 8, 9};
        grid.apply_print_settings(settings);
        GridPrintSettings again = grid.print_settings();
        again.scale = -1;
        grid.apply_print_settings(again);
        QCOMPARE(grid.print_settings().field_11, QStringLiteral("grid text"));
        // Index 5 is field 17, the last of the six.
        QCOMPARE(grid.print_settings().fields_12_to_17[5], 9);
        QCOMPARE(grid.print_settings().scale, -1);
    }
};

// The guiless main creates a QCoreApplication, so the tests run without a display. The moc include
// below is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestReportGrid)
#include "test_report_grid.moc"
