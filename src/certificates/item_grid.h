#pragma once

#include "certificates/item_amounts.h"

#include <QPersistentModelIndex>
#include <QTableWidget>
#include <QTimer>

#include <functional>

struct AppState;

// The item grid 表格1 of the certificate form: two header rows, then one item row per tax item. The
// amount rules live in item_amounts; this widget copies its cells into an ItemGrid, runs the rules and
// writes the texts back. Its own writes never count as the operator's edits.
//
// Row menus and the header rows: the header rows are never deleted or moved. With the cursor in a
// header row (or no cursor), inserting at the cursor inserts before the first item row, and deleting
// deletes nothing, since no item row was pointed at.
class ItemGridWidget : public QTableWidget {
    Q_OBJECT
public:
    explicit ItemGridWidget(AppState& state, QWidget* parent = nullptr);

    // The source of the conversion rate (the form's 折算框), read afresh at every computation.
    void set_conversion_rate_source(std::function<QString()> source) { rate_source_ = std::move(source); }

    // Clears the grid and lays out the two header rows: merges, texts, widths and centring; the header
    // cells cannot be edited.
    void setup_item_grid_header();
    // Cuts the grid back to its two header rows, then gives it `item_rows` empty item rows.
    void reset_item_rows(int item_rows);

    // The cell texts, header rows included (a merged-away cell reads as "").
    ItemGrid cells() const;
    // Writes the texts of every item row of `grid` (the header rows are left alone); the grid gets
    // exactly as many rows as `grid` has (at least the two header rows).
    void set_cells(const ItemGrid& grid);
    QString cell_text(int row, int column) const;
    // A write of the program: never handled as an edit.
    void set_cell_text(int row, int column, const QString& text);
    int item_row_count() const { return qMax(0, rowCount() - first_item_row); }

    // The conversion rate was set: row 2 is recomputed.
    void apply_rate_change();

    // Row menus (edit state only; the form refuses them in the view state).
    void append_item_row();
    void insert_item_row_at_cursor();
    // Deletes the cursor row when it is an item row; answers whether a row was deleted.
    bool delete_cursor_row();

    // Never moves the cursor to a cell that starts with the typed text: a key typed while a cell is
    // current edits that cell.
    void keyboardSearch(const QString& search) override;

signals:
    // The amounts may have changed (an edit or a deleted row): the form recomputes its totals.
    void amounts_changed();
    // A double-click on an item row set the tax item pick request for that row.
    void tax_item_pick_requested(int row);
    // The grid got the input focus.
    void focus_received();
    // An edit was refused (see apply_cell_edit) and its cell got its former text back; the form shows
    // `message`. Emitted once the edit has been closed, so a message box never opens inside it.
    void edit_refused(const QString& message);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void on_cell_changed(int row, int column);
    void on_cell_double_clicked(int row, int column);
    QTableWidgetItem* ensure_item(int row, int column);
    void prepare_item_row(int row);
    QString conversion_rate() const { return rate_source_ ? rate_source_() : QString(); }

    AppState& state_;
    std::function<QString()> rate_source_;
    int program_writes_ = 0; // > 0 while the program itself writes cells
    // A click on the cell that was current already opens its editor once the double-click interval has
    // passed (a double-click belongs to the tax item pick); a key typed meanwhile opens it at once.
    QTimer* click_edit_timer_ = nullptr;
    QPersistentModelIndex pressed_current_; // the press was on the current, selected cell
};
