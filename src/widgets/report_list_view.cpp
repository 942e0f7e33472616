#include "widgets/report_list_view.h"

#include <QHeaderView>
#include <QItemSelectionModel>

#include <algorithm>

ReportRowModel::ReportRowModel(QObject* parent) : QAbstractTableModel(parent) {}

void ReportRowModel::set_columns(const QVector<ReportColumn>& columns)
{
    beginResetModel();
    columns_ = columns;
    rows_ = ReportRows(int(columns.size()));
    endResetModel();
}

void ReportRowModel::replace_rows(ReportRows&& rows)
{
    beginResetModel();
    ReportRows old = std::move(rows_);
    rows_ = std::move(rows);
    if (rows_.column_count() != columns_.size()) {
        // Rows of another width are copied into this model's columns.
        ReportRows fitted(int(columns_.size()));
        fitted.reserve(rows_.row_count());
        for (int r = 0; r < rows_.row_count(); ++r)
            fitted.append(rows_.row_texts(r));
        rows_ = std::move(fitted);
    }
    endResetModel();
}

void ReportRowModel::clear_rows()
{
    beginResetModel();
    rows_.clear();
    endResetModel();
}

QStringList ReportRowModel::column_texts(int column) const
{
    QStringList texts;
    texts.reserve(rows_.row_count());
    for (int r = 0; r < rows_.row_count(); ++r)
        texts << rows_.text(r, column).toString();
    return texts;
}

bool ReportRowModel::reorder_rows(const std::vector<int>& order)
{
    if (!rows_.reorder(order))
        return false;
    if (rows_.row_count() > 0)
        emit dataChanged(index(0, 0), index(rows_.row_count() - 1, int(columns_.size()) - 1),
                         {Qt::DisplayRole, Qt::EditRole});
    return true;
}

int ReportRowModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rows_.row_count();
}

int ReportRowModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant ReportRowModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return rows_.text(index.row(), index.column()).toString();
    case Qt::TextAlignmentRole:
        return int(report_column_alignment(columns_.value(index.column()).alignment));
    default:
        return {};
    }
}

bool ReportRowModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || (role != Qt::EditRole && role != Qt::DisplayRole))
        return false;
    const QString text = value.toString();
    if (rows_.text(index.row(), index.column()) != text) {
        rows_.set_text(index.row(), index.column(), text);
        emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    }
    return true;
}

QVariant ReportRowModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columns_.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return columns_.at(section).title;
    if (role == Qt::TextAlignmentRole)
        return int(report_column_alignment(columns_.at(section).alignment));
    return {};
}

Qt::ItemFlags ReportRowModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
}

ReportListView::ReportListView(const QString& name, QWidget* parent) : QTreeView(parent)
{
    set_up_report_view(*this, name);
    model_ = new ReportRowModel(this);
    setModel(model_);
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            emit row_double_clicked(index.row());
    });
}

void ReportListView::set_columns(const QVector<ReportColumn>& columns)
{
    model_->set_columns(columns);
    for (int c = 0; c < columns.size(); ++c) {
        setColumnWidth(c, std::max(0, columns[c].width));
        setColumnHidden(c, columns[c].width <= 0);
    }
}

QVector<ReportColumn> ReportListView::columns() const
{
    QVector<ReportColumn> result = model_->columns();
    for (int c = 0; c < result.size(); ++c)
        result[c].width = isColumnHidden(c) ? 0 : columnWidth(c);
    return result;
}

void ReportListView::set_rows(ReportRows&& rows)
{
    model_->replace_rows(std::move(rows));
}

void ReportListView::set_rows(const QVector<QStringList>& rows)
{
    ReportRows fresh(model_->columnCount());
    fresh.reserve(int(rows.size()));
    fresh.append(rows);
    set_rows(std::move(fresh));
}

void ReportListView::clear_rows()
{
    model_->clear_rows();
}

QString ReportListView::cell_text(int row, int column) const
{
    return model_->rows().text(row, column).toString();
}

QStringList ReportListView::row_texts(int row) const
{
    return model_->rows().row_texts(row);
}

QList<int> ReportListView::selected_rows() const
{
    QList<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedRows(0))
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

void ReportListView::select_row(int row)
{
    if (row < 0 || row >= row_count())
        return;
    const QModelIndex index = model_->index(row, 0);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}
