#pragma once

// A small writer of .xlsx workbooks over libxlsxwriter: one worksheet, string cells only (every text is
// written as an explicit UTF-8 string, so nothing is ever taken for a number or a formula), column widths
// and cell styles (alignment, wrapping, shrink to fit, font, border, number format), each distinct style
// made once and reused.
//
// The workbook goes to a temporary file beside the target (store/checked_file.h) and is committed over the
// target only when the library has written it whole and it reads back as a ZIP archive, so a failed or
// cancelled export never leaves a half file and never damages an existing target. A new file gets the
// usual mode, a replaced one keeps its mode. Every libxlsxwriter result is checked; the first failure is
// kept and every later call fails too.

#include <QList>
#include <QString>

#include <cstdint>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

// How a cell looks. Default: Excel's general alignment, no wrap, the default font, no border.
struct CellStyle {
    enum class Align { General, Left, Centre, Right };
    Align horizontal = Align::General;
    bool vertical_centre = false;
    bool wrap = false;
    bool shrink = false; // shrink the text to fit the cell (Excel ignores it in a wrapped cell)
    QString font_name;   // empty: the workbook's default font
    double font_size = 0; // points; 0: the default size
    bool bold = false;
    bool thin_border = false; // a thin border on all four sides
    QString number_format;    // empty: general

    bool operator==(const CellStyle&) const = default;
};

class WorkbookWriter {
public:
    // Nothing is created yet; call open().
    explicit WorkbookWriter(QString target_path);
    // Discards the workbook when it was neither saved nor discarded.
    ~WorkbookWriter();
    WorkbookWriter(const WorkbookWriter&) = delete;
    WorkbookWriter& operator=(const WorkbookWriter&) = delete;

    // Creates the workbook with one worksheet named `sheet_name`, and its temporary file beside the target.
    // False when there is no target name or the library refuses. A temporary file that cannot be created
    // (the folder cannot be written) is the first failure: every later call and save() report it.
    bool open(const QString& sheet_name = QStringLiteral("Sheet1"));
    bool is_open() const { return workbook_ != nullptr; }

    // Writes `text` as a string cell at 0-based `row`, `column`. An empty text with a style gives a styled
    // blank cell, without a style no cell.
    bool write_string(int row, int column, const QString& text, const CellStyle& style = CellStyle());
    // The same with a style made once by style_id(): for many cells of one style.
    bool write_string(int row, int column, const QString& text, int style_id);
    // A number for `style` (0 for the default style, which needs no format); -1 when no format can be made.
    int style_id(const CellStyle& style);
    // Width of one column in Excel's character units.
    bool set_column_width(int column, double width);
    // Height of one row in points.
    bool set_row_height(int row, double height);
    // Merges a range and writes `text` into it.
    bool merge_range(int first_row, int first_column, int last_row, int last_column, const QString& text,
                     const CellStyle& style = CellStyle());

    // Writes the workbook into its temporary file, reads that back and commits it over the target. False on
    // any failure; the temporary file is removed and an existing target stays as it was.
    bool save();
    // Drops the workbook and its temporary file.
    void discard();

    QString target_path() const { return target_; }
    // The first failure, in words (empty when none).
    QString error() const { return error_; }
    // The number of distinct formats made so far.
    int format_count() const { return int(styles_.size()); }

private:
    lxw_format* format_for(const CellStyle& style);
    bool write_cell(int row, int column, const QString& text, lxw_format* format);
    bool check(int result, const char* what);

    QString target_;
    QString temporary_;
    QString error_;
    lxw_workbook* workbook_ = nullptr;
    lxw_worksheet* sheet_ = nullptr;
    // The distinct styles made so far and their formats; style id n is entry n - 1.
    QList<CellStyle> styles_;
    QList<lxw_format*> formats_;
};
