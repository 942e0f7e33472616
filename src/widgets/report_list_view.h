#pragma once

#include "widgets/report_column.h"
#include "widgets/report_rows.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <QTreeView>
#include <QVector>

#include <vector>

// The rows of a long report list as a table model: the texts live in one ReportRows, titles and
// alignments in the horizontal header data, each cell reports its column's alignment. The view asks for
// the texts of the rows it paints only, so no item exists per row or cell. A text written through
// setData replaces that cell's text; a new order of the rows (the list sort) moves texts only, so the
// selection stays with the row position.
class ReportRowModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ReportRowModel(QObject* parent = nullptr);

    // Replaces the columns; the rows are removed.
    void set_columns(const QVector<ReportColumn>& columns);
    const QVector<ReportColumn>& columns() const { return columns_; }

    const ReportRows& rows() const { return rows_; }
    // Replaces every row by `rows` (their column count is taken as this model's); the old rows are freed.
    void replace_rows(ReportRows&& rows);
    void clear_rows();
    // The texts of one column, row by row (the keys of a sort).
    QStringList column_texts(int column) const;
    // Position k gets the texts of the row that stood at order[k]; false when `order` is no permutation
    // of the rows.
    bool reorder_rows(const std::vector<int>& order);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QVector<ReportColumn> columns_;
    ReportRows rows_;
};

// The report list of the windows that list many rows (the collection details, the receipt summary): a
// QTreeView in report view (a flat list of rows with a header, no root decoration, full-row selection,
// uniform row heights) over a ReportRowModel. The list toolkit reads and writes it through ReportList as
// any item view; the rows are freed when the list is emptied or destroyed.
//
// Usage:
//   auto* list = new ReportListView("超级列表框", this);
//   list->set_columns({{"领购日期", 110, 0}, {"税票状态", 60, 1}, {"金额", 80, 2}});
//   list->set_rows(std::move(rows)); // ReportRows, or QVector<QStringList>
//
// The name is the widget's objectName and accessibleName. Selection is extended (several rows, with Ctrl
// and Shift) unless the window sets another mode.
class ReportListView : public QTreeView {
    Q_OBJECT
public:
    explicit ReportListView(const QString& name, QWidget* parent = nullptr);

    ReportRowModel* rows_model() const { return model_; }

    // Replaces the columns (titles, widths, alignments); the rows are removed.
    void set_columns(const QVector<ReportColumn>& columns);
    QVector<ReportColumn> columns() const;
    int column_count() const { return model_->columnCount(); }

    // Replaces all rows. A row with fewer texts than columns leaves the remaining cells empty; texts
    // beyond the last column are ignored.
    void set_rows(ReportRows&& rows);
    void set_rows(const QVector<QStringList>& rows);
    // Removes every row and frees their texts; the columns stay.
    void clear_rows();

    int row_count() const { return model_->rowCount(); }
    // A cell's text; "" outside the list.
    QString cell_text(int row, int column) const;
    QStringList row_texts(int row) const;

    // The selected rows, ascending.
    QList<int> selected_rows() const;
    void select_row(int row); // makes `row` the current and only selected row

signals:
    // A row was double-clicked.
    void row_double_clicked(int row);

private:
    ReportRowModel* model_ = nullptr;
};
