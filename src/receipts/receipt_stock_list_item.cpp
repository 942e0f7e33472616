#include "receipts/receipt_stock_list_item.h"

#include "widgets/report_list_widget.h"

#include <QTreeWidget>

ReceiptStockListItem::ReceiptStockListItem(const QStringList& texts, const QVector<int>& alignments)
    : texts_(texts), alignments_(alignments)
{
    if (texts_.size() != alignments_.size())
        texts_.resize(alignments_.size());
}

QVariant ReceiptStockListItem::data(int column, int role) const
{
    if (column >= 0 && column < texts_.size()) {
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return texts_[column];
        if (role == Qt::TextAlignmentRole)
            return int(ReportListWidget::qt_alignment(alignments_[column]));
    }
    return QTreeWidgetItem::data(column, role);
}

void ReceiptStockListItem::setData(int column, int role, const QVariant& value)
{
    if (column >= 0 && column < texts_.size() && (role == Qt::DisplayRole || role == Qt::EditRole))
        texts_[column] = value.toString();
    // The base stores it too and tells the model, so the view shows the new text.
    QTreeWidgetItem::setData(column, role, value);
}

void fill_receipt_stock_list(QTreeWidget* list, const QVector<QStringList>& rows, const QVector<int>& alignments)
{
    list->clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(rows.size());
    for (const QStringList& row : rows)
        items << new ReceiptStockListItem(row, alignments);
    // One batch: added one by one, the view would lay itself out again for each row.
    list->addTopLevelItems(items);
}
