#pragma once

#include <QString>

struct AppContext;
class QWidget;
class ReferenceGrid;

// The title printed above a reference grid; an empty text prints none.
struct GridPrintTitle {
    QString text;
    QString font_name;
    int font_size = 0;
    bool bold = false;
};

// Prints the grid's visible columns with every row (print dialog first) or shows them in a print
// preview titled caption + " - 预览". A job that cannot start is reported with "打印失败！".
void print_reference_grid(AppContext& context, QWidget* parent, const ReferenceGrid& grid,
                          const QString& caption, const GridPrintTitle& title, bool preview);
