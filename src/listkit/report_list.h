#pragma once

#include <QFont>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>

#include <vector>

class QAbstractItemModel;
class QAbstractItemView;
class QHeaderView;
class QModelIndex;
class QWidget;
class ReportRowModel;

// The list toolkit's one reader and writer of a report list. It works on any QAbstractItemView:
//  - report view: a QTreeView (and so a QTreeWidget / ReportListWidget, and a ReportListView) or a
//    QTableView; any other view (a QListView, QListWidget ...) is not in report view, and the toolkit
//    refuses it;
//  - columns: titles and alignment (0 left, 1 centre, 2 right) from the model's horizontal header data,
//    widths in pixels from the view (a hidden column has width 0);
//  - rows: the model's top-level rows under the view's root;
//  - check boxes: column-0 items that carry a check state;
//  - selection: the selected rows, ascending;
//  - font: the view's font, its size in points.
// Writing changes texts only: check marks, selection, focus and any other role stay with the row
// position. The reader holds the view through a QPointer, so a view deleted meanwhile reads as empty.
class ReportList {
public:
    explicit ReportList(QAbstractItemView* view);

    QAbstractItemView* view() const { return view_; }
    // False once the view is gone (or when none was given).
    bool is_valid() const { return !view_.isNull(); }
    // The window that holds the list (nullptr once the view is gone).
    QWidget* window() const;
    bool is_report_view() const;

    int column_count() const;
    QString column_title(int column) const;
    QStringList column_titles() const;
    int column_alignment(int column) const; // 0 left, 1 centre, 2 right
    int column_width(int column) const;     // pixels, 0 when hidden

    int row_count() const;
    QString text(int row, int column) const;
    QStringList row_texts(int row) const;
    // A copy of every cell text, row by row in list order.
    QVector<QStringList> all_rows() const;
    // The texts of one column, row by row.
    QStringList column_texts(int column) const;

    bool has_check_boxes() const; // some row's column-0 item carries a check state
    bool is_checked(int row) const;
    QList<int> selected_rows() const; // ascending

    QFont font() const;
    double font_point_size() const;

    // Writes one cell's text (display and edit role); false when the cell does not exist or the model
    // refused it. Only the text changes.
    bool set_text(int row, int column, const QString& text);
    // Writes the cells of one row whose texts differ from `texts`; the number of cells written.
    int set_row_texts(int row, const QStringList& texts);

    // Rewrites the rows in place: row k gets rows[k] (the list must hold rows.size() rows); only the cells
    // whose text differs are written. The number of cells written. On a QTreeWidget the per-cell change
    // signals are held back and one change of the rows written is signalled at the end, so the view
    // updates once instead of once per cell (the per-cell updates grow with the square of the rows).
    int set_all_row_texts(const QVector<QStringList>& rows);

    // Puts the rows into a new order: row k gets the texts that row order[k] holds now (`order` holds
    // each row once). Only texts move, as with set_all_row_texts; a list over a ReportRowModel moves its
    // rows without copying a text. False when `order` does not fit the rows.
    bool reorder_rows(const std::vector<int>& order);

    // Maps a Qt alignment onto 0 left, 1 centre, 2 right.
    static int alignment_code(Qt::Alignment alignment);

private:
    QAbstractItemModel* model() const;
    QModelIndex index(int row, int column) const;
    QHeaderView* header() const;
    // The view's model when it is a ReportRowModel shown from its root; nullptr otherwise.
    ReportRowModel* row_model() const;

    QPointer<QAbstractItemView> view_;
};
