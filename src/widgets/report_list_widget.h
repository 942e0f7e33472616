#pragma once

#include "widgets/report_column.h"

#include <QString>
#include <QStringList>
#include <QTreeWidget>
#include <QVector>

// The report list of the program's list windows: a QTreeWidget in report view (a flat list of rows with a
// header, no root decoration, full-row selection, uniform row heights). Each column's alignment is set on
// its header item, so a reader of the list (the list toolkit's ReportList) finds it in the header data,
// and every cell reports it as its own. Rows are added in one batch: adding them one by one makes the view lay out again for
// each of them.
//
// Usage:
//   auto* list = new ReportListWidget("超级列表框", this);
//   list->set_columns({{"领购日期", 110, 0}, {"税票状态", 60, 1}, {"金额", 80, 2}});
//   list->set_rows(rows); // QVector<QStringList>, one text per column
//
// The name is the widget's objectName and accessibleName. Selection is extended (several rows, with Ctrl
// and Shift) unless the window sets another mode.
class ReportListWidget : public QTreeWidget {
    Q_OBJECT

public:
    explicit ReportListWidget(const QString& name, QWidget* parent = nullptr);

    // Replaces the columns (titles, widths, alignments); the rows are removed.
    void set_columns(const QVector<ReportColumn>& columns);
    QVector<ReportColumn> columns() const;
    int column_count() const { return columnCount(); }

    // 0 left, 1 centre, 2 right.
    static Qt::Alignment qt_alignment(int alignment) { return report_column_alignment(alignment); }

    // When on, every row added afterwards carries a check box in column 0 (unticked). Default off.
    void set_check_boxes(bool on) { check_boxes_ = on; }
    bool has_check_boxes() const { return check_boxes_; }

    // Replaces all rows by `rows`, added in one batch.
    void set_rows(const QVector<QStringList>& rows);
    // Appends `rows` after the last row in one batch. A row with fewer texts than columns leaves the
    // remaining cells empty; texts beyond the last column are ignored.
    void append_rows(const QVector<QStringList>& rows);
    // Appends one row (for a single row a save adds; prefer append_rows for many).
    void append_row(const QStringList& row) { append_rows({row}); }
    // Removes every row; the columns stay.
    void clear_rows();

    int row_count() const { return topLevelItemCount(); }
    // The item of a row, nullptr outside 0 .. row_count() - 1.
    QTreeWidgetItem* row_item(int row) const;
    // A cell's text; "" outside the list.
    QString cell_text(int row, int column) const;
    QStringList row_texts(int row) const;
    // Replaces a row's texts in place; its check mark, selection and other data stay.
    void set_row_texts(int row, const QStringList& texts);

    bool is_row_checked(int row) const;
    void set_row_checked(int row, bool checked);

    // The selected rows, ascending; -1 when none is selected for current_row().
    QList<int> selected_rows() const;
    int current_row() const;
    void select_row(int row); // makes `row` the current and only selected row

private:
    QTreeWidgetItem* make_item(const QStringList& texts) const;

    QVector<int> alignments_;
    bool check_boxes_ = false;
};
