/*
 * Builds a one-sheet workbook in memory through libxlsxwriter and lets it reach the target only as
 * the last step of a save. The order is open(), then cell, size and merge calls, then save() or
 * discard(). Three pieces of state steer this: the workbook pointer, the name of the temporary
 * file and the error text. A non-empty error text closes the path for the rest of the object's
 * life, since discard() leaves it in place. Formats belong to the workbook, so the style lists are
 * emptied whenever it goes.
 */
#include "platform/workbook_writer.h"

#include "platform/xlsx_template.h"
#include "store/checked_file.h"

#include <QFile>
#include <QFileInfo>

#include <xlsxwriter.h>

#include <utility>

WorkbookWriter::WorkbookWriter(QString target_path) : target_(std::move(target_path)) {}

WorkbookWriter::~WorkbookWriter()
{
    discard();
}

bool WorkbookWriter::check(int result, const char* what)
{
    if (result == LXW_NO_ERROR)
        return true;
    // Keeps an earlier message, because later failures are often only its consequences. The
    // two-argument arg() fills both places in one pass, so a percent sign in the library's text is
    // not taken for a placeholder.
    if (error_.isEmpty())
        error_ = QStringLiteral("%1: %2").arg(QString::fromUtf8(what),
                                              QString::fromUtf8(lxw_strerror(lxw_error(result))));
    return false;
}

bool WorkbookWriter::open(const QString& sheet_name)
{
    // One workbook at a time: a second open() would lose the pointer to the first.
    if (workbook_ || !error_.isEmpty())
        return false;
    // A path ending in a slash, such as "out/", names a folder and has an empty file name.
    if (target_.isEmpty() || QFileInfo(target_).fileName().isEmpty()) {
        error_ = QStringLiteral("no target file");
        return false;
    }
    // The library writes the file only when the workbook is closed, under the name it is handed now.
    temporary_ = create_temporary_beside(target_, &error_);
    // workbook_ stays null here, so is_open() gives false although open() gave true.
    if (temporary_.isEmpty())
        return true; // the failure is kept: every later call reports it
    const QByteArray path = QFile::encodeName(temporary_);
    workbook_ = workbook_new(path.constData());
    if (!workbook_) {
        error_ = QStringLiteral("the workbook cannot be created");
        discard();
        return false;
    }
    const QByteArray name = sheet_name.toUtf8();
    sheet_ = workbook_add_worksheet(workbook_, name.constData());
    if (!sheet_) {
        error_ = QStringLiteral("the worksheet cannot be created");
        discard();
        return false;
    }
    return true;
}

lxw_format* WorkbookWriter::format_for(const CellStyle& style)
{
    // A linear search that compares every field of the style; callers with many cells avoid it by
    // holding an id.
    const qsizetype known = styles_.indexOf(style);
    if (known >= 0)
        return formats_[known];
    lxw_format* format = workbook_add_format(workbook_);
    if (!format)
        return nullptr;
    switch (style.horizontal) {
    case CellStyle::Align::Left:
        format_set_align(format, LXW_ALIGN_LEFT);
        break;
    case CellStyle::Align::Centre:
        format_set_align(format, LXW_ALIGN_CENTER);
        break;
    case CellStyle::Align::Right:
        format_set_align(format, LXW_ALIGN_RIGHT);
        break;
    case CellStyle::Align::General:
        break;
    }
    // The library stores horizontal and vertical alignment apart, so this does not undo the
    // alignment set above.
    if (style.vertical_centre)
        format_set_align(format, LXW_ALIGN_VERTICAL_CENTER);
    if (style.wrap)
        format_set_text_wrap(format);
    if (style.shrink)
        format_set_shrink(format);
    if (!style.font_name.isEmpty()) {
        const QByteArray font = style.font_name.toUtf8();
        format_set_font_name(format, font.constData());
    }
    if (style.font_size > 0)
        format_set_font_size(format, style.font_size);
    if (style.bold)
        format_set_bold(format);
    if (style.thin_border)
        format_set_border(format, LXW_BORDER_THIN);
    if (!style.number_format.isEmpty()) {
        const QByteArray number = style.number_format.toUtf8();
        format_set_num_format(format, number.constData());
    }
    // Both lists grow together and only at the end, so an index found in one is valid in the other
    // and earlier ids keep their meaning.
    styles_.append(style);
    formats_.append(format);
    return format;
}

int WorkbookWriter::style_id(const CellStyle& style)
{
    if (!workbook_ || !error_.isEmpty())
        return -1;
    if (style == CellStyle())
        return 0;
    if (!format_for(style)) {
        error_ = QStringLiteral("a format cannot be created");
        return -1;
    }
    // The first style made sits at index 0 and gets id 1, which leaves 0 free for "no format".
    return int(styles_.indexOf(style)) + 1;
}

bool WorkbookWriter::write_string(int row, int column, const QString& text, const CellStyle& style)
{
    // A negative id stops here, so the reason recorded by style_id() is not replaced by "no such
    // style".
    const int id = style_id(style);
    return id >= 0 && write_string(row, column, text, id);
}

bool WorkbookWriter::write_string(int row, int column, const QString& text, int style_id)
{
    if (!sheet_ || !error_.isEmpty())
        return false;
    // The upper bound is inclusive because ids start at 1: with three formats, 0 to 3 are valid.
    if (style_id < 0 || style_id > formats_.size()) {
        error_ = QStringLiteral("no such style");
        return false;
    }
    return write_cell(row, column, text, style_id == 0 ? nullptr : formats_[style_id - 1]);
}

bool WorkbookWriter::write_cell(int row, int column, const QString& text, lxw_format* format)
{
    // Must come before the casts below: the library's column type has 16 bits, so column 65536
    // would otherwise wrap to 0.
    if (row < 0 || column < 0 || row >= LXW_ROW_MAX || column >= LXW_COL_MAX) {
        error_ = QStringLiteral("cell outside the worksheet");
        return false;
    }
    const QByteArray utf8 = text.toUtf8();
    return check(worksheet_write_string(sheet_, lxw_row_t(row), lxw_col_t(column), utf8.constData(), format),
                 "write_string");
}

bool WorkbookWriter::set_column_width(int column, double width)
{
    if (!sheet_ || !error_.isEmpty())
        return false;
    if (column < 0 || column >= LXW_COL_MAX) {
        error_ = QStringLiteral("column outside the worksheet");
        return false;
    }
    return check(worksheet_set_column(sheet_, lxw_col_t(column), lxw_col_t(column), width, nullptr),
                 "set_column");
}

bool WorkbookWriter::set_row_height(int row, double height)
{
    if (!sheet_ || !error_.isEmpty())
        return false;
    if (row < 0 || row >= LXW_ROW_MAX) {
        error_ = QStringLiteral("row outside the worksheet");
        return false;
    }
    return check(worksheet_set_row(sheet_, lxw_row_t(row), height, nullptr), "set_row");
}

bool WorkbookWriter::merge_range(int first_row, int first_column, int last_row, int last_column,
                                 const QString& text, const CellStyle& style)
{
    if (!sheet_ || !error_.isEmpty())
        return false;
    // Four bounds are enough: with first not above last, a valid last row bounds the first row
    // too, and likewise for columns.
    if (first_row < 0 || first_column < 0 || last_row >= LXW_ROW_MAX || last_column >= LXW_COL_MAX
        || first_row > last_row || first_column > last_column) {
        error_ = QStringLiteral("range outside the worksheet");
        return false;
    }
    // Unlike style_id(), this makes a real format even for the default style, which then counts in
    // format_count().
    lxw_format* format = format_for(style);
    if (!format) {
        error_ = QStringLiteral("a format cannot be created");
        return false;
    }
    const QByteArray utf8 = text.toUtf8();
    return check(worksheet_merge_range(sheet_, lxw_row_t(first_row), lxw_col_t(first_column), lxw_row_t(last_row),
                                       lxw_col_t(last_column), utf8.constData(), format),
                 "merge_range");
}

bool WorkbookWriter::save()
{
    if (!workbook_ || !error_.isEmpty()) {
        discard();
        return false;
    }
    lxw_workbook* workbook = workbook_;
    // Cleared before the close, which frees the workbook even when it fails; otherwise discard()
    // would free it a second time.
    workbook_ = nullptr;
    sheet_ = nullptr;
    styles_.clear();
    formats_.clear();
    const lxw_error closed = workbook_close(workbook); // writes the file and frees the workbook
    // The read-back runs only after a successful close, so a close error keeps its own message.
    if (check(closed, "workbook_close") && !xlsx_archive_readable(temporary_))
        error_ = QStringLiteral("the written workbook does not read back");
    if (!error_.isEmpty()) {
        discard();
        return false;
    }
    // The commit removes the temporary file when it fails.
    const QString temporary = std::exchange(temporary_, QString());
    // temporary_ is already empty, so a later discard() or the destructor leaves the file alone.
    return commit_temporary_file(temporary, target_, &error_);
}

// Can be called repeatedly: each pointer and name is reset as it is released. Freeing the workbook
// also frees its sheet and formats, and writes nothing.
void WorkbookWriter::discard()
{
    if (workbook_) {
        lxw_workbook_free(workbook_);
        workbook_ = nullptr;
        sheet_ = nullptr;
        styles_.clear();
        formats_.clear();
    }
    if (!temporary_.isEmpty())
        QFile::remove(std::exchange(temporary_, QString()));
}
