#include "widgets/report_list_widget.h"

#include <QHeaderView>

#include <algorithm>

namespace {

// A row of the list. It holds its texts as one list instead of one item value per cell, and a cell
// without an alignment of its own is aligned as its column's header item: that keeps filling and emptying
// tens of thousands of rows quick (a fill of 100,000 rows of 14 columns would otherwise make 2.8 million
// cell values). A text written through the item or the model (the list sort writes its texts back so)
// replaces the row's text and reaches the view as any item's change does.
class ReportListItem : public QTreeWidgetItem {
public:
    explicit ReportListItem(QStringList texts) : texts_(std::move(texts)) {}

    QVariant data(int column, int role) const override
    {
        if (column >= 0 && column < texts_.size() && (role == Qt::DisplayRole || role == Qt::EditRole))
            return texts_.at(column);
        QVariant value = QTreeWidgetItem::data(column, role);
        // The header is consulted just for cells without their own alignment, and after the item
        // has joined a tree; before that treeWidget() is null.
        if (role == Qt::TextAlignmentRole && !value.isValid() && treeWidget())
            return treeWidget()->headerItem()->data(column, role);
        return value;
    }

    void setData(int column, int role, const QVariant& value) override
    {
        // The list takes the text first, because data() answers from it as soon as the base class
        // announces the change.
        if (column >= 0 && column < texts_.size() && (role == Qt::DisplayRole || role == Qt::EditRole))
            texts_[column] = value.toString();
        // The base keeps it too and tells the model, so the view shows the new text.
        QTreeWidgetItem::setData(column, role, value);
    }

private:
    QStringList texts_;
};

} // namespace

ReportListWidget::ReportListWidget(const QString& name, QWidget* parent) : QTreeWidget(parent)
{
    set_up_report_view(*this, name);
}

void ReportListWidget::set_columns(const QVector<ReportColumn>& columns)
{
    clear();
    alignments_.clear();
    // setHeaderLabels can add columns but does not remove them, so the count is set first to
    // shrink a wider earlier layout.
    setColumnCount(int(columns.size()));
    QStringList titles;
    for (const ReportColumn& column : columns)
        titles << column.title;
    setHeaderLabels(titles);
    QTreeWidgetItem* head = headerItem();
    for (int c = 0; c < columns.size(); ++c) {
        alignments_ << columns[c].alignment;
        head->setTextAlignment(c, qt_alignment(columns[c].alignment));
        setColumnWidth(c, std::max(0, columns[c].width));
        // A width of 0 or less hides the column; a positive one shows it again if an earlier
        // layout had hidden it.
        setColumnHidden(c, columns[c].width <= 0);
    }
}

// Widths are read from the view, so a column the operator resized reports its present width. A
// hidden one reports 0, which hides it again if the result is passed to set_columns.
QVector<ReportColumn> ReportListWidget::columns() const
{
    QVector<ReportColumn> result;
    const QTreeWidgetItem* head = headerItem();
    for (int c = 0; c < columnCount(); ++c)
        result.append({head->text(c), isColumnHidden(c) ? 0 : columnWidth(c), alignments_.value(c, 0)});
    return result;
}

// With four columns, a row of two texts gets two empty ones and a row of six loses its last two.
// The padding matters because ReportListItem answers from its list just for columns the list
// covers. The item has no owner until append_rows adds it to the tree.
QTreeWidgetItem* ReportListWidget::make_item(const QStringList& texts) const
{
    const int count = columnCount();
    QStringList cells = texts.size() > count ? texts.mid(0, count) : texts;
    while (cells.size() < count)
        cells.append(QString());
    auto* item = new ReportListItem(std::move(cells));
    if (check_boxes_) {
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // The flag alone shows no box: the view draws one when the cell has a check state.
        item->setCheckState(0, Qt::Unchecked);
    }
    return item;
}

void ReportListWidget::set_rows(const QVector<QStringList>& rows)
{
    clear_rows();
    append_rows(rows);
}

void ReportListWidget::append_rows(const QVector<QStringList>& rows)
{
    if (rows.isEmpty())
        return;
    QList<QTreeWidgetItem*> items;
    items.reserve(rows.size());
    for (const QStringList& row : rows)
        items << make_item(row);
    addTopLevelItems(items);
}

void ReportListWidget::clear_rows()
{
    clear();
}

QTreeWidgetItem* ReportListWidget::row_item(int row) const
{
    return row >= 0 && row < topLevelItemCount() ? topLevelItem(row) : nullptr;
}

QString ReportListWidget::cell_text(int row, int column) const
{
    const QTreeWidgetItem* item = row_item(row);
    return item && column >= 0 && column < columnCount() ? item->text(column) : QString();
}

QStringList ReportListWidget::row_texts(int row) const
{
    QStringList texts;
    const QTreeWidgetItem* item = row_item(row);
    if (!item)
        return texts;
    for (int c = 0; c < columnCount(); ++c)
        texts << item->text(c);
    return texts;
}

void ReportListWidget::set_row_texts(int row, const QStringList& texts)
{
    QTreeWidgetItem* item = row_item(row);
    if (!item)
        return;
    for (int c = 0; c < columnCount(); ++c) {
        const QString text = texts.value(c);
        // Cells whose text is unchanged are skipped, so they announce no change. A list shorter
        // than the columns empties the remaining cells.
        if (item->text(c) != text)
            item->setText(c, text);
    }
}

bool ReportListWidget::is_row_checked(int row) const
{
    const QTreeWidgetItem* item = row_item(row);
    return item && item->checkState(0) == Qt::Checked;
}

void ReportListWidget::set_row_checked(int row, bool checked)
{
    if (QTreeWidgetItem* item = row_item(row)) {
        // Also gives a box to a row that was created while check boxes were off.
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    }
}

QList<int> ReportListWidget::selected_rows() const
{
    QList<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedRows(0))
        if (!index.parent().isValid())
            rows << index.row();
    // The selection model lists rows in the order of its selection ranges, not from top to bottom.
    std::sort(rows.begin(), rows.end());
    return rows;
}

int ReportListWidget::current_row() const
{
    const QModelIndex index = currentIndex();
    return index.isValid() && !index.parent().isValid() ? index.row() : -1;
}

void ReportListWidget::select_row(int row)
{
    if (QTreeWidgetItem* item = row_item(row)) {
        // The explicit flags replace an extended selection with this one row, whatever was
        // selected before.
        setCurrentItem(item, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
}
