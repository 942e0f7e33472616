/*
 * Both calls log a copy of the job, told apart by the preview flag.
 */
#include "fake_grid_printer.h"

GridPrintResult FakeGridPrinter::print(QWidget*, const GridPrintJob& job)
{
    calls.append({false, job});
    return result;
}

GridPrintResult FakeGridPrinter::preview(QWidget*, const GridPrintJob& job)
{
    calls.append({true, job});
    return result;
}
