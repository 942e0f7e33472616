#pragma once

#include <QStringList>
#include <QTreeWidgetItem>
#include <QVector>

class QTreeWidget;

// A row of a report list that holds its texts as one list and takes each cell's alignment from its
// column (0 left, 1 centre, 2 right), instead of storing text and alignment as item data cell by cell:
// that keeps filling and emptying tens of thousands of rows quick. A text written through the model (the
// list sort writes sorted texts back this way) replaces the row's text and reaches the view as any
// item's change does.
class ReceiptStockListItem : public QTreeWidgetItem {
public:
    // `alignments` holds one code per column; the row has as many cells.
    ReceiptStockListItem(const QStringList& texts, const QVector<int>& alignments);

    QVariant data(int column, int role) const override;
    void setData(int column, int role, const QVariant& value) override;

private:
    QStringList texts_;
    QVector<int> alignments_;
};

// Replaces the rows of `list` by `rows`, added in one batch, each cell aligned as its column.
void fill_receipt_stock_list(QTreeWidget* list, const QVector<QStringList>& rows, const QVector<int>& alignments);
