/*
 * Builds the program's own details workbook with libxlsxwriter and commits it to a given path. The
 * column table drives both the heading row and the formats of the prepared rows, so its order is
 * the column order of the sheet. write_details_template obtains a temporary file, lets
 * write_layout fill it, reads it back as an archive and only then commits it over the path.
 */
#include "collection/details_template.h"

#include "platform/xlsx_template.h"
#include "store/checked_file.h"
#include "store/paths.h"

#include <QFile>

#include <xlsxwriter.h>

namespace {

// Excel stores a column width in 1/256 of a character; libxlsxwriter takes a width in characters and
// rounds it through whole pixels (7 pixels a digit, 5 of padding). A width of p/7 characters lands on the
// stored width (p + 5) / 7 exactly, so each column is given by its pixel count.
struct TemplateColumn {
    const char* heading;
    int pixels; // stored width = (pixels + 5) / 7 characters
    enum { Left, Right, General } alignment;
};

// 日  期 shows the sum: (121 + 5) / 7 = 18 characters, and 18 * 256 = 4608. 税票号 gives 120 / 7 =
// 17.14, which cut to whole 256ths is 4388.
const TemplateColumn template_columns[details_columns] = {
    {"日  期", 121, TemplateColumn::Left},      // 4608 / 256
    {"税票号", 115, TemplateColumn::Left},      // 4388 / 256
    {"发票号码", 100, TemplateColumn::Left},    // 3840 / 256
    {"纳税人代码", 165, TemplateColumn::Left},  // 6217 / 256
    {"纳税人名称", 145, TemplateColumn::Left},  // 5485 / 256
    {"税种", 142, TemplateColumn::Left},        // 5376 / 256
    {"品目名称", 137, TemplateColumn::Left},    // 5193 / 256
    {"计税额", 96, TemplateColumn::Right},      // 3693 / 256
    {"税率", 96, TemplateColumn::Right},        // 3693 / 256
    {"实缴金额", 95, TemplateColumn::Right},    // 3657 / 256
    {"状态", 59, TemplateColumn::General},      // 2340 / 256, the sheet's standard width
    {"开票人", 59, TemplateColumn::Left},       // 2340 / 256
    {"代征单位", 201, TemplateColumn::Left},    // 7533 / 256
    {"税务机关", 179, TemplateColumn::Left},    // 6729 / 256
};

// Row heights in points (twips / 20).
constexpr double title_row_height = 499 / 20.0;
constexpr double unit_row_height = 240 / 20.0;
// The divisor must stay a double: 402 / 20.0 is 20.1 points, while 402 / 20 would give 20.
constexpr double body_row_height = 402 / 20.0;

// A fixed document time, so that every write of the layout gives the same bytes.
constexpr time_t document_time = 1262304000; // 2010-01-01 00:00 UTC

// The workbook owns the format and workbook_close frees it, so callers never do.
lxw_format* font_format(lxw_workbook* workbook, double size)
{
    lxw_format* format = workbook_add_format(workbook);
    format_set_font_name(format, "宋体");
    format_set_font_size(format, size);
    return format;
}

// Each call makes a new format, so an alignment set on one leaves the others alone.
lxw_format* bordered_format(lxw_workbook* workbook)
{
    lxw_format* format = font_format(workbook, 10);
    format_set_border(format, LXW_BORDER_THIN);
    return format;
}

// True only when each checked step and the final close succeed. A failure can leave a partial
// file, which the caller removes.
bool write_layout(const QByteArray& file)
{
    lxw_workbook_options options = {};
    // Keeps the sheet in memory until the close. Constant-memory mode needs rows in ascending
    // order, but here the heights of rows 0 to 2 are set before the merge goes back to row 0.
    options.constant_memory = LXW_FALSE;
    lxw_workbook* workbook = workbook_new_opt(file.constData(), &options);
    if (!workbook)
        return false;
    lxw_doc_properties properties = {};
    // Without a creation time libxlsxwriter stores the current time, and two writes would differ.
    properties.created = document_time;
    workbook_set_properties(workbook, &properties);

    lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Sheet1");
    // Failures are carried in this flag instead of returning early, so that control always reaches
    // workbook_close.
    bool ok = sheet != nullptr;
    if (ok) {
        lxw_format* title = font_format(workbook, 20);
        format_set_bold(title);
        format_set_align(title, LXW_ALIGN_CENTER);
        format_set_align(title, LXW_ALIGN_VERTICAL_CENTER);
        lxw_format* unit = font_format(workbook, 10);
        format_set_align(unit, LXW_ALIGN_RIGHT);
        lxw_format* heading = bordered_format(workbook);
        format_set_align(heading, LXW_ALIGN_CENTER);
        lxw_format* left = bordered_format(workbook);
        format_set_align(left, LXW_ALIGN_LEFT);
        lxw_format* right = bordered_format(workbook);
        format_set_align(right, LXW_ALIGN_RIGHT);
        // Takes effect once a number is put into the prepared cell: 1234.5 then shows as 1,234.50
        // with a space's width after it.
        format_set_num_format(right, "#,##0.00_ ");
        lxw_format* general = bordered_format(workbook);

        // Stops at the first failing call. Indexes count from 0, so the unit text spans the last
        // two columns, 12 and 13.
        ok = worksheet_set_row(sheet, 0, title_row_height, nullptr) == LXW_NO_ERROR
             && worksheet_set_row(sheet, 1, unit_row_height, nullptr) == LXW_NO_ERROR
             && worksheet_set_row(sheet, 2, body_row_height, nullptr) == LXW_NO_ERROR
             && worksheet_merge_range(sheet, 0, 0, 0, details_columns - 1, "税收缴款书明细表", title)
                    == LXW_NO_ERROR
             && worksheet_merge_range(sheet, 1, 12, 1, 13, "单位：元", unit) == LXW_NO_ERROR;
        for (int column = 0; ok && column < details_columns; ++column) {
            const TemplateColumn& spec = template_columns[column];
            // Dividing by 7.0 keeps the pixel count: 121 / 7 would be 17 characters, or 119
            // pixels.
            ok = worksheet_set_column(sheet, column, column, spec.pixels / 7.0, nullptr) == LXW_NO_ERROR
                 && worksheet_write_string(sheet, 2, column, spec.heading, heading) == LXW_NO_ERROR;
        }
        // An exclusive bound: 3 + 5438 = 5441, so the indexes run from 3 to 5440.
        const int last_row = details_heading_rows + details_prepared_rows;
        for (int row = details_heading_rows; ok && row < last_row; ++row) {
            ok = worksheet_set_row(sheet, row, body_row_height, nullptr) == LXW_NO_ERROR;
            for (int column = 0; ok && column < details_columns; ++column) {
                const auto alignment = template_columns[column].alignment;
                lxw_format* format = alignment == TemplateColumn::Left    ? left
                                     : alignment == TemplateColumn::Right ? right
                                                                          : general;
                // libxlsxwriter drops a blank cell that has no format; the format is what puts the
                // border into the file.
                ok = worksheet_write_blank(sheet, row, column, format) == LXW_NO_ERROR;
            }
        }
        worksheet_set_margins(sheet, 0.75, 0.75, 1.0, 1.0);
    }
    // workbook_close writes the file and frees the workbook whatever happened before.
    const bool closed = workbook_close(workbook) == LXW_NO_ERROR;
    return ok && closed;
}

} // namespace

QString details_template_path(const ProgramPaths& paths)
{
    return paths.program_folder + QStringLiteral("/明细EXCEL.xlsx");
}

bool write_details_template(const QString& path)
{
    const QString temporary = create_temporary_beside(path);
    if (temporary.isEmpty())
        return false;
    // The archive check runs only after a successful write and close; either failure removes the
    // temporary file.
    if (!write_layout(QFile::encodeName(temporary)) || !xlsx_archive_readable(temporary)) {
        QFile::remove(temporary);
        return false;
    }
    return commit_temporary_file(temporary, path);
}
