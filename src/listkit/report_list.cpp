/*
 * Reads and writes the rows directly under a view's root index, whatever model stands behind the
 * view. Nothing but the view pointer is kept, so every call asks the view and its model afresh.
 * Cell reads go through index(), which ties them to that root. Two shortcuts avoid the path by
 * cell: a ReportRowModel hands out its own rows and reorders itself, and a QTreeWidget is reached
 * through its items. Any other reordering takes a snapshot with all_rows and writes it back with
 * set_all_row_texts.
 */
#include "listkit/report_list.h"

#include "widgets/report_list_view.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSignalBlocker>
#include <QTableView>
#include <QTreeView>
#include <QTreeWidget>

#include <algorithm>

ReportList::ReportList(QAbstractItemView* view) : view_(view) {}

QWidget* ReportList::window() const
{
    return view_ ? view_->window() : nullptr;
}

bool ReportList::is_report_view() const
{
    return qobject_cast<QTreeView*>(view_.data()) || qobject_cast<QTableView*>(view_.data());
}

QAbstractItemModel* ReportList::model() const
{
    return view_ ? view_->model() : nullptr;
}

// Stops negative positions only; the upper bounds are left to the model's own index(). A model
// that is not null also proves that view_ is still alive here.
QModelIndex ReportList::index(int row, int column) const
{
    QAbstractItemModel* m = model();
    if (!m || row < 0 || column < 0)
        return {};
    return m->index(row, column, view_->rootIndex());
}

// Trees and tables reach their horizontal header through different accessors. Other views give
// nullptr, which column_width turns into 0.
QHeaderView* ReportList::header() const
{
    if (auto* tree = qobject_cast<QTreeView*>(view_.data()))
        return tree->header();
    if (auto* table = qobject_cast<QTableView*>(view_.data()))
        return table->horizontalHeader();
    return nullptr;
}

int ReportList::column_count() const
{
    QAbstractItemModel* m = model();
    return m ? m->columnCount(view_->rootIndex()) : 0;
}

QString ReportList::column_title(int column) const
{
    QAbstractItemModel* m = model();
    if (!m || column < 0 || column >= column_count())
        return {};
    return m->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
}

QStringList ReportList::column_titles() const
{
    QStringList titles;
    for (int c = 0; c < column_count(); ++c)
        titles << column_title(c);
    return titles;
}

int ReportList::alignment_code(Qt::Alignment alignment)
{
    // The mask drops the vertical flags, so right combined with vertically centred still gives 2.
    // Left, justified and unset alignments all end as 0.
    const Qt::Alignment horizontal = alignment & Qt::AlignHorizontal_Mask;
    if (horizontal & Qt::AlignHCenter)
        return 1;
    if (horizontal & (Qt::AlignRight | Qt::AlignTrailing))
        return 2;
    return 0;
}

int ReportList::column_alignment(int column) const
{
    QAbstractItemModel* m = model();
    if (!m || column < 0 || column >= column_count())
        return 0;
    const QVariant value = m->headerData(column, Qt::Horizontal, Qt::TextAlignmentRole);
    return value.isValid() ? alignment_code(Qt::Alignment(value.toInt())) : 0;
}

// `column` is a logical index, so a column the user has dragged elsewhere keeps its own width.
int ReportList::column_width(int column) const
{
    QHeaderView* h = header();
    if (!h || column < 0 || column >= column_count())
        return 0;
    return h->isSectionHidden(column) ? 0 : h->sectionSize(column);
}

int ReportList::row_count() const
{
    QAbstractItemModel* m = model();
    return m ? m->rowCount(view_->rootIndex()) : 0;
}

QString ReportList::text(int row, int column) const
{
    const QModelIndex i = index(row, column);
    return i.isValid() ? i.data(Qt::DisplayRole).toString() : QString();
}

QStringList ReportList::row_texts(int row) const
{
    QStringList texts;
    const int columns = column_count();
    for (int c = 0; c < columns; ++c)
        texts << text(row, c);
    return texts;
}

// The root must be the model's top level, because under any other root the view's row numbers
// would not match the model's own rows.
ReportRowModel* ReportList::row_model() const
{
    return view_ && !view_->rootIndex().isValid() ? qobject_cast<ReportRowModel*>(view_->model()) : nullptr;
}

QStringList ReportList::column_texts(int column) const
{
    if (column < 0 || column >= column_count())
        return {};
    if (ReportRowModel* rows = row_model())
        return rows->column_texts(column);
    QStringList texts;
    const int count = row_count();
    texts.reserve(count);
    for (int r = 0; r < count; ++r)
        texts << text(r, column);
    return texts;
}

// For texts A, B, C the order {2, 0, 1} gives C, A, B. The snapshot is needed because writing in
// place would overwrite rows that are still to be read.
bool ReportList::reorder_rows(const std::vector<int>& order)
{
    if (ReportRowModel* rows = row_model())
        return rows->reorder_rows(order);
    const QVector<QStringList> snapshot = all_rows();
    if (order.size() != size_t(snapshot.size()))
        return false;
    // Equal size, every row in range and no row twice together make `order` a permutation. All of
    // this is checked before the first write, so a rejected order leaves the list unchanged.
    std::vector<char> seen(order.size(), 0);
    QVector<QStringList> sorted;
    sorted.reserve(snapshot.size());
    for (int row : order) {
        if (row < 0 || row >= snapshot.size() || seen[size_t(row)])
            return false;
        seen[size_t(row)] = 1;
        sorted << snapshot[row];
    }
    set_all_row_texts(sorted);
    return true;
}

QVector<QStringList> ReportList::all_rows() const
{
    QVector<QStringList> rows;
    if (ReportRowModel* model = row_model()) {
        const ReportRows& texts = model->rows();
        rows.reserve(texts.row_count());
        for (int r = 0; r < texts.row_count(); ++r)
            rows << texts.row_texts(r);
        return rows;
    }
    // A QTreeWidget is read through its items: the same texts, without a model index per cell.
    if (auto* tree = qobject_cast<QTreeWidget*>(view_.data()); tree && !tree->rootIndex().isValid()) {
        const int count = tree->topLevelItemCount();
        const int columns = tree->columnCount();
        rows.reserve(count);
        for (int r = 0; r < count; ++r) {
            const QTreeWidgetItem* item = tree->topLevelItem(r);
            QStringList texts;
            texts.reserve(columns);
            for (int c = 0; c < columns; ++c)
                texts << item->text(c);
            rows << texts;
        }
        return rows;
    }
    const int count = row_count();
    rows.reserve(count);
    for (int r = 0; r < count; ++r)
        rows << row_texts(r);
    return rows;
}

bool ReportList::has_check_boxes() const
{
    const int count = row_count();
    for (int r = 0; r < count; ++r)
        if (index(r, 0).data(Qt::CheckStateRole).isValid())
            return true;
    return false;
}

bool ReportList::is_checked(int row) const
{
    // A partially checked row counts as not checked, as does a row without a check state.
    const QVariant state = index(row, 0).data(Qt::CheckStateRole);
    return state.isValid() && Qt::CheckState(state.toInt()) == Qt::Checked;
}

QList<int> ReportList::selected_rows() const
{
    QList<int> rows;
    if (!view_ || !view_->selectionModel())
        return rows;
    const QModelIndex root = view_->rootIndex();
    // The selection lists cells, so a row selected across three columns appears three times. Child
    // items are skipped because their row numbers count within their own parent.
    for (const QModelIndex& i : view_->selectionModel()->selectedIndexes())
        if (i.parent() == root)
            rows << i.row();
    // unique removes only neighbouring duplicates, so the sort must come first.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

QFont ReportList::font() const
{
    return view_ ? view_->font() : QFont();
}

// Gives -1 when the font's size was set in pixels.
double ReportList::font_point_size() const
{
    return font().pointSizeF();
}

bool ReportList::set_text(int row, int column, const QString& text)
{
    if (auto* tree = qobject_cast<QTreeWidget*>(view_.data()); tree && !tree->rootIndex().isValid()) {
        QTreeWidgetItem* item = row >= 0 && row < tree->topLevelItemCount() ? tree->topLevelItem(row) : nullptr;
        // The column needs its own check, since an item would accept a text beyond the last
        // column.
        if (!item || column < 0 || column >= tree->columnCount())
            return false;
        item->setText(column, text);
        return true;
    }
    const QModelIndex i = index(row, column);
    // A valid index implies a live view and model, so model() can be used without another test.
    return i.isValid() && model()->setData(i, text, Qt::EditRole);
}

int ReportList::set_row_texts(int row, const QStringList& texts)
{
    int written = 0;
    const int columns = column_count();
    for (int c = 0; c < columns; ++c) {
        // A missing entry reads as empty, so a short list clears the rest of the row: {"a"}
        // written over a, b, c changes two cells. Entries beyond the last column are ignored.
        const QString wanted = texts.value(c);
        if (text(row, c) != wanted && set_text(row, c, wanted))
            ++written;
    }
    return written;
}

int ReportList::set_all_row_texts(const QVector<QStringList>& rows)
{
    // A different row count writes nothing at all, rather than part of the rows.
    if (rows.size() != row_count())
        return 0;
    auto* tree = qobject_cast<QTreeWidget*>(view_.data());
    if (!tree || tree->rootIndex().isValid()) {
        int written = 0;
        for (int r = 0; r < rows.size(); ++r)
            written += set_row_texts(r, rows[r]);
        return written;
    }
    QAbstractItemModel* m = tree->model();
    const int columns = tree->columnCount();
    int written = 0, first = -1, last = -1;
    {
        // The blocker silences the model completely, so its scope has to end before dataChanged is
        // emitted below; otherwise the view would never hear of the new texts.
        const QSignalBlocker blocker(m);
        for (int r = 0; r < rows.size(); ++r) {
            QTreeWidgetItem* item = tree->topLevelItem(r);
            bool changed = false;
            for (int c = 0; c < columns; ++c) {
                const QString wanted = rows[r].value(c);
                if (item->text(c) != wanted) {
                    item->setText(c, wanted);
                    changed = true;
                    ++written;
                }
            }
            if (changed) {
                // `first` and `last` span the changed rows: changes in rows 2 and 7 give one
                // signal for 2 to 7, including the untouched rows between. `first` stays -1 when
                // every text already matched, and then no signal is sent.
                if (first < 0)
                    first = r;
                last = r;
            }
        }
    }
    if (first >= 0)
        emit m->dataChanged(m->index(first, 0), m->index(last, columns - 1), {Qt::DisplayRole, Qt::EditRole});
    return written;
}
