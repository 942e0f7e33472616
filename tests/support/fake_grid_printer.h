#pragma once

#include "platform/grid_printer.h"

#include <QList>

// Records every print and preview of a grid: the job with its title, title font and visible cells.
class FakeGridPrinter : public GridPrinter {
public:
    struct Call {
        bool preview = false;
        GridPrintJob job;
    };

    GridPrintResult print(QWidget* parent, const GridPrintJob& job) override;
    GridPrintResult preview(QWidget* parent, const GridPrintJob& job) override;

    const GridPrintJob& last_job() const { return calls.last().job; }

    QList<Call> calls;
    GridPrintResult result = GridPrintResult::Done; // what every call answers
};
