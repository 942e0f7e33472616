/*
 * Fills the computed cells of a report grid whose list data already stands from row 4 under the
 * titles in row 3. A formula gets its bracketed titles replaced by the row's cell texts, is
 * evaluated, and its result goes back into the grid as formatted text. The closing row sums such
 * texts, so custom columns must be in place before it is filled.
 */
#include "listkit/report_totals.h"

#include "listkit/arithmetic.h"
#include "listkit/print_job.h"
#include "listkit/report_numbers.h"
#include "store/money.h"

namespace {

bool ascii_caseless_equal(QChar a, QChar b)
{
    if (a == b)
        return true;
    const char16_t x = a.unicode();
    const char16_t y = b.unicode();
    auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
    return x < 128 && y < 128 && lower(x) == lower(y);
}

// Every occurrence of `needle` in `text` replaced by `replacement`, from left to right; what is put in
// is not searched again.
QString replace_ascii_caseless(const QString& text, const QString& needle, const QString& replacement)
{
    if (needle.isEmpty() || text.size() < needle.size())
        return text;
    QString result;
    qsizetype i = 0;
    const qsizetype last_start = text.size() - needle.size();
    while (i < text.size()) {
        // Past last_start the needle no longer fits, so the tail is copied without comparing; this
        // also keeps text.at(i + k) in range.
        bool match = i <= last_start;
        for (qsizetype k = 0; match && k < needle.size(); ++k)
            match = ascii_caseless_equal(text.at(i + k), needle.at(k));
        if (match) {
            result += replacement;
            i += needle.size();
        } else {
            result += text.at(i);
            ++i;
        }
    }
    return result;
}

} // namespace

QString substitute_row_values(const ReportGrid& grid, const QString& formula, int column_count, int grid_row)
{
    QString text = formula;
    // Each pass works on the previous result, so a cell text containing a later column's bracketed
    // title is replaced too. With titles A and B and cells 2 and 3, "[A]*[b]" becomes "2*[b]",
    // then "2*3".
    for (int column = 1; column <= column_count; ++column) {
        const QString reference = u'[' + grid.cell_text(3, column) + u']';
        text = replace_ascii_caseless(text, reference, grid.cell_text(grid_row, column));
    }
    return text;
}

void add_custom_columns(ReportGrid& grid, const QStringList& store, int data_rows, int decimals, bool thousands)
{
    const int spare = grid.column_count();
    const int m = int(store.size() / 2);
    if (m == 0) {
        grid.delete_columns(spare, 1);
        return;
    }
    const int before = spare - 1;
    // With 4 columns and m = 2, the new columns become 4 and 5, and the spare moves to 6, where it
    // is deleted as the last.
    grid.insert_columns(before + 1, m);
    for (int j = 1; j <= m; ++j)
        grid.set_cell_text(3, before + j, store.at(2 * (j - 1)));
    grid.delete_columns(grid.column_count(), 1);

    grid.unbind_view();
    for (int j = 1; j <= m; ++j) {
        const QString& formula = store.at(2 * (j - 1) + 1);
        for (int r = 1; r <= data_rows; ++r) {
            // The lookup ends at `before`, so custom columns are not offered to each other's
            // formulas.
            const QString text = substitute_row_values(grid, formula, before, r + 3);
            const double value = evaluate_arithmetic(text).value_or(0.0);
            grid.set_cell_text(r + 3, before + j, report_number_text(value, decimals, thousands));
        }
    }
    grid.bind_view(QStringLiteral("数据源1"));
    if (data_rows > 0)
        grid.set_alignment(GridRange{4, before + 1, data_rows, m}, alignment_code(1, 1));
}

QList<int> statistics_columns(const ReportGrid& grid, const QStringList& titles)
{
    QList<int> columns;
    for (const QString& title : titles) {
        for (int c = 1; c <= grid.column_count(); ++c) {
            if (grid.cell_text(3, c) == title)
                columns << c;
        }
    }
    return columns;
}

bool has_closing_row(const QStringList& totals)
{
    const QString kind = totals.value(0);
    return kind == totals_sum || kind == totals_statistics;
}

void add_closing_row(ReportGrid& grid, const QStringList& totals, int data_rows, int decimals, bool thousands)
{
    // Five data rows fill rows 4 to 8, which puts the closing row at 9.
    const int row = data_rows + 4;
    const QString kind = totals.value(0);
    if (kind == totals_sum) {
        grid.set_cell_text(row, 1, QStringLiteral(" 合计共 ") + QString::number(data_rows) + QStringLiteral(" 条记录"));
        grid.merge(GridRange{row, 1, 1, grid.column_count()});
        return;
    }
    if (kind != totals_statistics)
        return;
    const QList<int> columns = statistics_columns(grid, totals.mid(1));
    grid.set_cell_text(row, 1, QStringLiteral("统计"));
    for (int c = 2; c <= grid.column_count(); ++c)
        grid.set_cell_text(row, c, QStringLiteral("-----"));
    // Sums are written last so that they replace the dashes, or the label when column 1 is summed.
    // A column listed twice gets the same value again, because the closing row lies outside the
    // summed range.
    for (int column : columns) {
        double sum = 0;
        for (int r = 4; r <= data_rows + 3; ++r)
            sum += amount_cell_number(grid.cell_text(r, column));
        grid.set_cell_text(row, column, report_number_text(sum, decimals, thousands));
    }
}
