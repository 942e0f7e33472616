#pragma once

#include <QAbstractItemView>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

// The report list a printout is made from: the window that holds it and the list's view, which the toolkit
// reads through ReportList (listkit/report_list.h). Both are guarded pointers, so a list whose window has
// closed reads as null instead of dangling.
struct PrintSourceList {
    QPointer<QWidget> window;
    QPointer<QAbstractItemView> list;
};

// Background colours of the report: the colour scheme and up to three colours 0x00BBGGRR.
//   mode 0 (默认色)  : no colours, c1 = c2 = c3 = 0
//   mode 1 (自配色)  : title row 0x00CEDFDE, alternate rows 0x00DEEFEF, c3 = 0
//   mode 2 (自定义行): title row, odd rows, even rows as the row pickers hold them
//   mode 3 (自定义列): title row, odd columns, even columns as the column pickers hold them
struct PrintColourRecord {
    int mode = 0;
    int c1 = 0;
    int c2 = 0;
    int c3 = 0;
    friend bool operator==(const PrintColourRecord&, const PrintColourRecord&) = default;
};

// The colours of the built-in scheme (自配色).
inline constexpr int builtin_title_colour = 0x00CEDFDE; // red 222, green 223, blue 206
inline constexpr int builtin_row_colour = 0x00DEEFEF;   // red 239, green 239, blue 222

// First element of a totals marker: which closing row the report gets.
inline const QString totals_none = QStringLiteral("零");       // no closing row
inline const QString totals_sum = QStringLiteral("一");        // a totals row
inline const QString totals_statistics = QStringLiteral("二"); // a statistics row over the columns that follow

// Everything the report builder needs for one printout, collected from the print settings window when its
// 打印预览 button is pressed. Nothing of it outlives that call.
struct PrintJob {
    // The list whose columns and rows are printed; read again by the builder.
    PrintSourceList source_list;
    // Text of the title row.
    QString title;
    // Font of the title row, four texts: family name, colour 0x00BBGGRR as a decimal number, "1" bold or
    // "0", and the point size times 3.3 as a decimal number (not truncated), e.g. {"宋体", "0", "0", "39.6"}.
    QStringList title_font;
    // The header line split at every "|"; always at least one part (one empty part for an empty header).
    QStringList header_parts;
    // Row 2 (the header line) is filled when this is not 0; always 1.
    int header_on = 1;
    // The footer split at every "|"; no part at all for an empty footer.
    QStringList footer_parts;
    // Always 1; the builder does not read it.
    int footer_on = 1;
    // 0-based positions of the list columns to print, ascending.
    QList<int> print_columns;
    // 1 puts a serial-number column in front of the list columns.
    int serial_column = 0;
    // 0 = automatic paging, else the data rows per page.
    int rows_per_page = 0;
    // Border style 1 to 4.
    int line_style = 1;
    // Paper 0 to 7: A3, A4, A5, B4, B5, 四开, 十六开, 三十二开.
    int paper = 1;
    // 0 portrait, 1 landscape.
    int orientation = 1;
    // Font size of the column-title row, the data rows and the closing row, in points times 3.3; at least 1.
    int font_size = 30;
    // The closing row: {"零"}, {"一"} or {"二", statistics column titles in list order...}.
    QStringList totals;
    // Decimals (-3 to 3) and thousands separators (0 or 1) of the statistics sums.
    int statistics_decimals = 2;
    int statistics_thousands = 0;
    // Decimals (-3 to 3) and thousands separators (0 or 1) of the custom formula columns.
    int custom_decimals = 2;
    int custom_thousands = 0;
    // Page-number position 0 to 6: none, top left/centre/right, bottom left/centre/right.
    int page_number_position = 0;
    // Background colours.
    PrintColourRecord colours;
    // The remark block at the end of the report; none when empty.
    QString remark;
    // The live custom column store (name, formula, name, formula, ...), not a copy; owned by the run-wide
    // state and valid while the print settings window is open.
    const QStringList* custom_columns = nullptr;
    // 1 centres the table on the page.
    int centre_on_page = 0;
};
