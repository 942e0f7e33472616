#include "certificates/item_grid.h"

#include "core/app_state.h"
#include "widgets/program_write.h"

#include <QApplication>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {

// One header cell: its place, its merge and its text.
struct HeaderCell {
    int row;
    int column;
    int row_span;
    int column_span;
    const char16_t* text;
};

constexpr HeaderCell header_cells[] = {
    {0, tax_type_column, 2, 1, u"税  种"},
    {0, item_name_column, 2, 1, u"品  目\n名  称"},
    {0, quantity_column, 2, 1, u"课  税\n数  量"},
    {0, transaction_amount_column, 1, 2, u"计税金额或销售收入"},
    {1, transaction_amount_column, 1, 1, u"交易额(不打印)"},
    {1, taxable_amount_column, 1, 1, u"计税额"},
    {0, tax_rate_column, 2, 1, u"税 率 或\n单位税额"},
    {0, already_paid_column, 2, 1, u"已缴或\n扣除额"},
    {0, amount_paid_column, 2, 1, u"实缴金额"},
};

// Widths of the columns that do not keep the grid's default width.
struct ColumnWidth {
    int column;
    int width;
};

// Every amount column shows an amount of 12 digits before the point, its sign and its fen whole; the
// longest tax type and item names of the installed tax items fit too, and all columns fit the grid.
constexpr ColumnWidth column_widths[] = {
    {tax_type_column, 96}, {item_name_column, 116}, {quantity_column, 46},
    {transaction_amount_column, 108}, {taxable_amount_column, 108}, {tax_rate_column, 58},
    {already_paid_column, 108}, {amount_paid_column, 108},
};

constexpr int default_column_width = 100;
constexpr int row_height = 22;

// Each item cell keeps the text it had before the operator's last edit, to be put back when the edit
// is refused.
constexpr int accepted_text_role = Qt::UserRole + 1;

} // namespace

ItemGridWidget::ItemGridWidget(AppState& state, QWidget* parent) : QTableWidget(parent), state_(state)
{
    setObjectName(QStringLiteral("表格1"));
    setAccessibleName(QStringLiteral("表格1"));
    setColumnCount(item_grid_column_count);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setDefaultSectionSize(default_column_width);
    verticalHeader()->setMinimumSectionSize(10);
    verticalHeader()->setDefaultSectionSize(row_height);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // A double-click belongs to the tax item pick; typing or F2 starts an edit, and so does a click on
    // the current cell once no double-click can follow (see mouseReleaseEvent). Qt's own delayed edit
    // on a click of the selected cell is not used: while its timer runs, typed keys are refused as
    // edits and go to the keyboard search instead.
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed);
    click_edit_timer_ = new QTimer(this);
    click_edit_timer_->setSingleShot(true);
    connect(click_edit_timer_, &QTimer::timeout, this, [this] {
        const QModelIndex current = currentIndex();
        if (current.isValid() && this->state() != QAbstractItemView::EditingState)
            edit(current);
    });

    connect(this, &QTableWidget::cellChanged, this, &ItemGridWidget::on_cell_changed);
    connect(this, &QTableWidget::cellDoubleClicked, this, &ItemGridWidget::on_cell_double_clicked);
}

void ItemGridWidget::setup_item_grid_header()
{
    ProgramWrite write(program_writes_);
    clearSpans();
    clearContents();
    setRowCount(0);
    setColumnCount(item_grid_column_count);
    setRowCount(first_item_row);
    for (int column = 0; column < item_grid_column_count; ++column)
        setColumnWidth(column, default_column_width);
    for (const ColumnWidth& width : column_widths)
        setColumnWidth(width.column, width.width);
    for (const HeaderCell& cell : header_cells) {
        auto* item = new QTableWidgetItem(QString::fromUtf16(cell.text));
        // Header cells are shown only: they are never edited as item rows.
        item->setFlags(Qt::ItemIsEnabled);
        item->setTextAlignment(Qt::AlignCenter);
        setItem(cell.row, cell.column, item);
        if (cell.row_span > 1 || cell.column_span > 1)
            setSpan(cell.row, cell.column, cell.row_span, cell.column_span);
    }
}

void ItemGridWidget::reset_item_rows(int item_rows)
{
    ProgramWrite write(program_writes_);
    setRowCount(first_item_row);
    setRowCount(first_item_row + qMax(0, item_rows));
    for (int row = first_item_row; row < rowCount(); ++row)
        prepare_item_row(row);
}

ItemGrid ItemGridWidget::cells() const
{
    ItemGrid grid;
    grid.reserve(rowCount());
    for (int row = 0; row < rowCount(); ++row) {
        QStringList texts;
        for (int column = 0; column < item_grid_column_count; ++column)
            texts.append(cell_text(row, column));
        grid.append(texts);
    }
    return grid;
}

void ItemGridWidget::set_cells(const ItemGrid& grid)
{
    ProgramWrite write(program_writes_);
    const int old_rows = rowCount();
    setRowCount(qMax(int(first_item_row), int(grid.size())));
    for (int row = old_rows; row < rowCount(); ++row)
        prepare_item_row(row);
    for (int row = first_item_row; row < grid.size(); ++row) {
        const QStringList& texts = grid.at(row);
        for (int column = 0; column < item_grid_column_count; ++column)
            set_cell_text(row, column, column < texts.size() ? texts.at(column) : QString());
    }
}

QString ItemGridWidget::cell_text(int row, int column) const
{
    const QTableWidgetItem* cell = item(row, column);
    return cell ? cell->text() : QString();
}

void ItemGridWidget::set_cell_text(int row, int column, const QString& text)
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= item_grid_column_count)
        return;
    ProgramWrite write(program_writes_);
    QTableWidgetItem* cell = ensure_item(row, column);
    if (cell->text() != text)
        cell->setText(text);
    cell->setData(accepted_text_role, text);
}

void ItemGridWidget::apply_rate_change()
{
    ItemGrid grid = cells();
    ::apply_rate_change(grid, conversion_rate());
    set_cells(grid);
}

void ItemGridWidget::append_item_row()
{
    ProgramWrite write(program_writes_);
    const int row = rowCount();
    insertRow(row);
    prepare_item_row(row);
}

void ItemGridWidget::insert_item_row_at_cursor()
{
    ProgramWrite write(program_writes_);
    // Rows before the first item row are the header: an insert there goes before the first item row.
    const int row = qBound(int(first_item_row), currentRow(), rowCount());
    insertRow(row);
    prepare_item_row(row);
}

bool ItemGridWidget::delete_cursor_row()
{
    const int row = currentRow();
    if (row < first_item_row || row >= rowCount())
        return false;
    {
        ProgramWrite write(program_writes_);
        removeRow(row);
    }
    emit amounts_changed();
    return true;
}

void ItemGridWidget::focusInEvent(QFocusEvent* event)
{
    QTableWidget::focusInEvent(event);
    emit focus_received();
}

void ItemGridWidget::keyboardSearch(const QString&)
{
}

void ItemGridWidget::keyPressEvent(QKeyEvent* event)
{
    // The key edits the current cell now (AnyKeyPressed), so the pending click edit is not needed.
    click_edit_timer_->stop();
    QTableWidget::keyPressEvent(event);
}

void ItemGridWidget::inputMethodEvent(QInputMethodEvent* event)
{
    // Text of an input method (a Chinese one in full-width mode commits every character without a
    // composition) edits the current cell as a key does.
    click_edit_timer_->stop();
    const bool was_editing = state() == QAbstractItemView::EditingState;
    QTableWidget::inputMethodEvent(event);
    // The item view opens the editor on a commit without a composition but does not hand it the
    // committed text, so the first characters would be lost: the editor gets them here.
    if (was_editing || state() != QAbstractItemView::EditingState || event->commitString().isEmpty()
        || !event->preeditString().isEmpty())
        return;
    QWidget* editor = QApplication::focusWidget();
    if (editor && editor != this && viewport()->isAncestorOf(editor))
        QCoreApplication::sendEvent(editor, event);
}

void ItemGridWidget::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex pressed = indexAt(event->position().toPoint());
    pressed_current_ = event->button() == Qt::LeftButton && pressed.isValid() && pressed == currentIndex()
                               && selectionModel()->isSelected(pressed)
                           ? QPersistentModelIndex(pressed)
                           : QPersistentModelIndex();
    click_edit_timer_->stop();
    QTableWidget::mousePressEvent(event);
}

void ItemGridWidget::mouseReleaseEvent(QMouseEvent* event)
{
    QTableWidget::mouseReleaseEvent(event);
    const QModelIndex released = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && pressed_current_.isValid() && released == pressed_current_
        && released == currentIndex() && state() != QAbstractItemView::EditingState
        && (released.flags() & Qt::ItemIsEditable))
        click_edit_timer_->start(QApplication::doubleClickInterval());
    pressed_current_ = QPersistentModelIndex();
}

void ItemGridWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    click_edit_timer_->stop();
    QTableWidget::mouseDoubleClickEvent(event);
}

void ItemGridWidget::on_cell_changed(int row, int column)
{
    if (program_writes_ > 0)
        return;
    ItemGrid grid = cells();
    if (const std::optional<QString> refusal = apply_cell_edit(grid, row, column, conversion_rate())) {
        const QTableWidgetItem* cell = item(row, column);
        set_cell_text(row, column, cell ? cell->data(accepted_text_role).toString() : QString());
        QMetaObject::invokeMethod(
            this, [this, message = *refusal] { emit edit_refused(message); }, Qt::QueuedConnection);
        return;
    }
    set_cells(grid);
    emit amounts_changed();
}

void ItemGridWidget::on_cell_double_clicked(int row, int)
{
    // Only an item row of the editable grid starts a pick; the header rows are no items.
    const int cursor_row = currentRow() >= 0 ? currentRow() : row;
    if (!isEnabled() || cursor_row < first_item_row || cursor_row >= rowCount())
        return;
    state_.tax_item_pick_row = cursor_row;
    state_.tax_item_pick_mode = true;
    emit tax_item_pick_requested(cursor_row);
}

QTableWidgetItem* ItemGridWidget::ensure_item(int row, int column)
{
    QTableWidgetItem* cell = item(row, column);
    if (!cell) {
        ProgramWrite write(program_writes_);
        cell = new QTableWidgetItem;
        if (row >= first_item_row) {
            cell->setTextAlignment(column <= item_name_column ? (Qt::AlignLeft | Qt::AlignVCenter)
                                                              : (Qt::AlignRight | Qt::AlignVCenter));
        }
        setItem(row, column, cell);
    }
    return cell;
}

void ItemGridWidget::prepare_item_row(int row)
{
    ProgramWrite write(program_writes_);
    for (int column = 0; column < item_grid_column_count; ++column)
        ensure_item(row, column);
}
