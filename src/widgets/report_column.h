#pragma once

#include <QString>
#include <Qt>

// One column of a report list: its title, its width in pixels and the alignment of its title and cells.
struct ReportColumn {
    QString title;
    int width = 100;   // pixels
    int alignment = 0; // 0 left, 1 centre, 2 right
};

// The Qt alignment of an alignment code (0 left, 1 centre, 2 right), vertically centred.
inline Qt::Alignment report_column_alignment(int alignment)
{
    switch (alignment) {
    case 1:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    case 2:
        return Qt::AlignRight | Qt::AlignVCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}
