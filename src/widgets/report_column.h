#pragma once

#include <QHeaderView>
#include <QString>
#include <QTreeView>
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

// The look and the behaviour every report list shares: a flat list of whole-row selections in a fixed
// column order, named `name` (object and accessible name), not editable, not sorted by the view itself.
inline void set_up_report_view(QTreeView& view, const QString& name)
{
    view.setObjectName(name);
    view.setAccessibleName(name);
    view.setRootIsDecorated(false);
    view.setItemsExpandable(false);
    view.setUniformRowHeights(true);
    view.setAllColumnsShowFocus(true);
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    view.setSelectionMode(QAbstractItemView::ExtendedSelection);
    view.setEditTriggers(QAbstractItemView::NoEditTriggers);
    view.setSortingEnabled(false);
    view.header()->setStretchLastSection(false);
    view.header()->setSectionsMovable(false);
}
