/*
 * Keeps a table whose row 0 shows titles while columns_ describes how the cells of each column are
 * created, edited and read back. The grid's own writes run under a ProgramWrite, so the two slots
 * can tell them from the operator's actions by looking at program_writes_. A check box and its
 * item's text are kept in step from both sides: the writers set both, and on_item_changed corrects
 * the text after a tick. set_columns has to come before append_rows, because cells are built from
 * the column descriptions.
 */
#include "widgets/reference_grid.h"

#include "widgets/program_write.h"

#include <QComboBox>
#include <QHeaderView>
#include <QStyledItemDelegate>

const QString ReferenceGrid::ticked_text = QStringLiteral("真");
const QString ReferenceGrid::unticked_text = QStringLiteral("假");

namespace {

// Shows check-box cells as their box only (their "真"/"假" text stays in the item for the readers) and
// edits drop-down cells with an editable combo box, so a text outside the choices is kept as it is.
class ReferenceGridDelegate : public QStyledItemDelegate {
public:
    explicit ReferenceGridDelegate(ReferenceGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        const ReferenceGridColumn* column = column_of(index);
        // Row 0 is excluded because a drop-down column has a title cell there as well.
        if (!column || column->kind != ReferenceGridColumn::Kind::DropDown || index.row() == 0)
            return QStyledItemDelegate::createEditor(parent, option, index);
        auto* combo = new QComboBox(parent);
        combo->setEditable(true);
        combo->addItems(column->choices);
        return combo;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        // The cast recognises the combo box that createEditor made; the editors of other cells go
        // to the base class.
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            combo->setCurrentText(index.data(Qt::EditRole).toString());
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            model->setData(index, combo->currentText(), Qt::EditRole);
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const ReferenceGridColumn* column = column_of(index);
        if (column && column->kind == ReferenceGridColumn::Kind::Check && index.row() > 0)
            option->text.clear();
    }

private:
    // The pointer leads into the grid's own column list, so it must not be kept beyond a
    // set_columns call. Callers test for nullptr, the result for a column without a description.
    const ReferenceGridColumn* column_of(const QModelIndex& index) const
    {
        const int column = index.column();
        return column >= 0 && column < grid_->columns().size() ? &grid_->columns().at(column) : nullptr;
    }

    const ReferenceGrid* grid_;
};

} // namespace

ReferenceGrid::ReferenceGrid(QWidget* parent) : QTableWidget(parent)
{
    setObjectName(QStringLiteral("表格1"));
    setAccessibleName(QStringLiteral("表格1"));
    // Row 0 carries the titles, so the view's own headers are not shown.
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(22);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSortingEnabled(false);
    setItemDelegate(new ReferenceGridDelegate(this));
    connect(this, &QTableWidget::itemChanged, this, &ReferenceGrid::on_item_changed);
    connect(this, &QTableWidget::currentCellChanged, this, &ReferenceGrid::on_current_cell_changed);
}

void ReferenceGrid::set_columns(const QVector<ReferenceGridColumn>& columns)
{
    const ProgramWrite write(program_writes_);
    clear();
    columns_ = columns;
    setColumnCount(int(columns.size()));
    setRowCount(1);
    QFont title_font = font();
    title_font.setBold(true);
    for (int column = 0; column < columns.size(); ++column) {
        const ReferenceGridColumn& spec = columns.at(column);
        auto* title = new QTableWidgetItem(spec.title);
        // The title row is shown but never edited, checked or selected.
        title->setFlags(Qt::ItemIsEnabled);
        title->setTextAlignment(Qt::AlignCenter);
        title->setFont(title_font);
        title->setBackground(palette().button());
        setItem(0, column, title);
        setColumnWidth(column, spec.width);
        // Set in both directions, since a column hidden by an earlier layout would otherwise stay
        // hidden under its new description.
        setColumnHidden(column, spec.width == 0);
    }
}

void ReferenceGrid::clear_to_title_row()
{
    const ProgramWrite write(program_writes_);
    // Leaves no current cell behind, so current_data_row gives -1 until a cell becomes current
    // again.
    setCurrentCell(-1, -1);
    setRowCount(columns_.isEmpty() ? 0 : 1);
}

void ReferenceGrid::append_rows(const QVector<QStringList>& rows)
{
    const ProgramWrite write(program_writes_);
    setUpdatesEnabled(false);
    // With just the title row present, first is 1; three new rows raise the count to 4 and fill
    // rows 1 to 3. Missing texts of a short row are filled as empty cells.
    const int first = rowCount();
    setRowCount(first + int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        const QStringList& cells = rows.at(i);
        for (int column = 0; column < columns_.size(); ++column)
            fill_cell(first + i, column, column < cells.size() ? cells.at(column) : QString());
    }
    setUpdatesEnabled(true);
}

// Builds a new item and hands it to the table, which owns it from then on. setItem fires
// itemChanged, so callers hold a ProgramWrite around this call.
void ReferenceGrid::fill_cell(int row, int column, const QString& text)
{
    const ReferenceGridColumn& spec = columns_.at(column);
    auto* cell = new QTableWidgetItem;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (spec.kind == ReferenceGridColumn::Kind::Check) {
        if (!spec.read_only)
            flags |= Qt::ItemIsUserCheckable;
        cell->setFlags(flags);
        // An exact match ticks the box; another text, or none, leaves it unticked and is replaced
        // by 假.
        const bool ticked = text == ticked_text;
        cell->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
        cell->setText(check_text(ticked));
    } else {
        if (!spec.read_only)
            flags |= Qt::ItemIsEditable;
        cell->setFlags(flags);
        cell->setText(text);
    }
    setItem(row, column, cell);
}

void ReferenceGrid::remove_data_row(int row)
{
    if (row < 1 || row >= rowCount())
        return;
    const ProgramWrite write(program_writes_);
    removeRow(row);
}

// For a check cell the box decides, not the item's text, so a reader gets the right answer even
// between a tick and its handling by on_item_changed. Row 0 is read as plain text because it holds
// titles.
QString ReferenceGrid::cell_text(int row, int column) const
{
    const QTableWidgetItem* cell = item(row, column);
    if (!cell)
        return QString();
    if (row > 0 && is_check_column(column))
        return check_text(cell->checkState() == Qt::Checked);
    return cell->text();
}

void ReferenceGrid::set_cell_text(int row, int column, const QString& text)
{
    if (row < 1 || row >= rowCount() || column < 0 || column >= columns_.size())
        return;
    const ProgramWrite write(program_writes_);
    // Box and text change under the one guard, so on_item_changed does not react to the state in
    // between. A check cell without an item falls through to fill_cell, which creates both.
    if (QTableWidgetItem* cell = item(row, column); cell && is_check_column(column)) {
        const bool ticked = text == ticked_text;
        cell->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
        cell->setText(check_text(ticked));
        return;
    }
    if (QTableWidgetItem* cell = item(row, column))
        cell->setText(text);
    else
        fill_cell(row, column, text);
}

int ReferenceGrid::current_data_row() const
{
    const int row = currentRow();
    return row >= 1 && row < rowCount() ? row : -1;
}

bool ReferenceGrid::is_check_column(int column) const
{
    return column >= 0 && column < columns_.size() && columns_.at(column).kind == ReferenceGridColumn::Kind::Check;
}

void ReferenceGrid::on_item_changed(QTableWidgetItem* cell)
{
    // A tick or untick by the operator: the item's text follows its box.
    if (program_writes_ > 0 || !cell || cell->row() < 1 || !is_check_column(cell->column()))
        return;
    const QString text = check_text(cell->checkState() == Qt::Checked);
    if (cell->text() != text) {
        // setText fires itemChanged again; with the counter raised, that nested call returns at
        // once.
        const ProgramWrite write(program_writes_);
        cell->setText(text);
    }
}

// The previous position is not compared, so a move between two cells of the same data row emits
// row_selected again.
void ReferenceGrid::on_current_cell_changed(int row, int, int, int)
{
    if (program_writes_ > 0 || row < 1 || row >= rowCount())
        return;
    emit row_selected(row);
}

// Picks the visible columns first and then reads those same columns from each row, titles
// included, so widths, check marks and cells line up by index. With four columns and the second
// hidden, visible is 0, 2, 3 and each row gets three cells.
GridPrintJob ReferenceGrid::print_job(const QString& caption) const
{
    GridPrintJob job;
    job.caption = caption;
    QVector<int> visible;
    for (int column = 0; column < columnCount(); ++column) {
        if (isColumnHidden(column))
            continue;
        visible << column;
        job.column_widths << columnWidth(column);
        job.check_columns << is_check_column(column);
    }
    for (int row = 0; row < rowCount(); ++row) {
        QStringList cells;
        for (const int column : visible)
            cells << cell_text(row, column);
        job.rows << cells;
    }
    return job;
}
