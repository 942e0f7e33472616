#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

class QPrinter;
class QWidget;

// What a reference grid hands to the printer: its visible columns only (hidden ones are left out), the
// title row first, every cell as its text; a check-box cell holds "真" when ticked, "假" otherwise.
struct GridPrintJob {
    QString caption;              // the grid window's caption; the preview is titled caption + " - 预览"
    QString title;                // printed above the grid; empty for none
    QString title_font_name;      // a Windows font name such as "宋体", mapped onto an installed font
    int title_font_size = 0;      // points
    bool title_bold = false;
    QVector<int> column_widths;   // widths of the visible columns in the grid's pixels
    QVector<bool> check_columns;  // which visible columns are check boxes
    QVector<QStringList> rows;    // the visible cells, row 0 holding the column titles
};

enum class GridPrintResult { Done, Cancelled, Failed };

// Prints a grid after the print dialog, or shows it in a print preview; the pages carry every row with
// the title row on top of each page. Failed: the job could not start.
class GridPrinter {
public:
    virtual ~GridPrinter() = default;
    virtual GridPrintResult print(QWidget* parent, const GridPrintJob& job) = 0;
    virtual GridPrintResult preview(QWidget* parent, const GridPrintJob& job) = 0;
};

// The title of a grid's print preview.
QString grid_preview_title(const QString& caption);

// Lays the grid onto the printer's pages: the optional title on top of the first page, the grid's title
// row on top of every page, then as many data rows as fit; the columns keep their proportions and shrink
// to the page's width when the grid is wider. Answers the number of pages, 0 when the job cannot start.
int paint_grid_pages(QPrinter& printer, const GridPrintJob& job);

class QtGridPrinter : public GridPrinter {
public:
    GridPrintResult print(QWidget* parent, const GridPrintJob& job) override;
    GridPrintResult preview(QWidget* parent, const GridPrintJob& job) override;
};
