#pragma once

// A reader of .xlsx workbooks for tests: it unzips the file with libzip and reads, for every worksheet, the
// cells (shared strings, inline strings, formula strings, numbers and booleans), their styles (alignment,
// wrapping, shrink to fit, font, borders, number format), merged ranges, column widths and row heights.
//
// Rows and columns count from 1, as in the A1 names: cell(1, 1) is "A1".

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

struct XlsxFont {
    QString name;
    double size = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QString colour; // the rgb attribute, e.g. "FF000000"; empty when none
};

struct XlsxBorder {
    QString left, right, top, bottom; // border style names ("thin", "medium" ...); empty when none
    bool all(const QString& style) const
    {
        return left == style && right == style && top == style && bottom == style;
    }
};

struct XlsxStyle {
    QString horizontal; // "", "left", "center", "right", ...
    QString vertical;   // "", "top", "center", "bottom"
    bool wrap = false;
    bool shrink = false;
    int number_format_id = 0;
    QString number_format; // the format code ("General", "@", "#,##0.00_ " ...)
    XlsxFont font;
    XlsxBorder border;
};

struct XlsxCell {
    int row = 0;
    int column = 0;
    QString type;     // the t attribute: "s", "inlineStr", "str", "b", "e" or "" (a number or a blank)
    QString text;     // the text shown: the string, or the number as written in the file
    bool has_value = false; // false for a blank (styled) cell
    int style_index = 0;
    bool is_string() const { return type == "s" || type == "inlineStr" || type == "str"; }
};

struct XlsxSheet {
    QString name;
    QMap<QPair<int, int>, XlsxCell> cells; // by (row, column)
    QMap<int, double> column_widths;       // by column, from <cols>
    QMap<int, bool> hidden_columns;
    QMap<int, double> row_heights;         // by row, from <row ht=...>
    QStringList merges;                    // "A1:N1", ...
    QString dimension;                     // the <dimension ref>, e.g. "A1:N5441"; empty when none
    // <pageMargins> in inches: left, right, top, bottom, header, footer; empty when the sheet has none.
    QMap<QString, double> page_margins;
    int max_row() const;                   // of cells present, 0 when none
    int max_column() const;
};

class XlsxWorkbook {
public:
    // Reads the whole workbook; false (with `error`) when the file is no readable workbook.
    bool load(const QString& path, QString* error = nullptr);

    int sheet_count() const { return int(sheets_.size()); }
    QStringList sheet_names() const;
    const XlsxSheet& sheet(int index = 0) const { return sheets_.at(index); }
    // The index of the sheet named `name`, -1 when there is none.
    int sheet_index(const QString& name) const { return int(sheet_names().indexOf(name)); }

    // Cells of sheet `sheet_index`. A missing cell reads as "" / no value.
    std::optional<XlsxCell> cell(int row, int column, int sheet_index = 0) const;
    std::optional<XlsxCell> cell(const QString& a1, int sheet_index = 0) const;
    QString text(int row, int column, int sheet_index = 0) const;
    QString text(const QString& a1, int sheet_index = 0) const;
    bool has_cell(const QString& a1, int sheet_index = 0) const { return cell(a1, sheet_index).has_value(); }
    // The style of a cell (the default style for a missing cell).
    XlsxStyle style(const QString& a1, int sheet_index = 0) const;
    XlsxStyle style_at(int style_index) const;
    // The texts of one row, columns 1 .. max_column of the sheet.
    QStringList row_texts(int row, int sheet_index = 0) const;
    // Width of a column (1-based) from <cols>; no value when the column has no width of its own.
    std::optional<double> column_width(int column, int sheet_index = 0) const;
    // The same width as Excel shows it (characters of the default 11-point font, 7 pixels per digit and
    // 5 pixels of padding), to two decimals: a column set to width 15 is stored as 15.7109375 and shown as 15.
    std::optional<double> shown_column_width(int column, int sheet_index = 0) const;
    static double shown_width(double stored_width);

    QStringList shared_strings() const { return shared_strings_; }

    // "A1" from (1, 1); (row, column) from "B12"; false for no valid name.
    static QString a1_name(int row, int column);
    static bool parse_a1(const QString& a1, int* row, int* column);

private:
    QStringList shared_strings_;
    QList<XlsxStyle> styles_;
    QList<XlsxSheet> sheets_;
};
