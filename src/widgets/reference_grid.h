#pragma once

#include "platform/grid_printer.h"

#include <QStringList>
#include <QTableWidget>
#include <QVector>

// One column of a reference grid.
struct ReferenceGridColumn {
    enum class Kind { Text, Check, DropDown };

    QString title;
    int width = 0;          // 0 hides the column
    Kind kind = Kind::Text;
    bool read_only = false; // the operator cannot change its cells
    QStringList choices;    // offered by a drop-down column, which keeps any text its cell holds
};

// The editable check-box grid 表格1 of the reference windows: row 0 holds the column titles and is
// never edited nor counted as a data row; rows 1 and on hold one record each. A check-box cell reads
// "真" when ticked and "假" when not, also through its item's text, so whoever reads the cells (print,
// export) sees the same texts.
//
// Only the operator's moves of the current cell to a data row are reported as a selection
// (row_selected); the program's own loads and writes never are.
class ReferenceGrid : public QTableWidget {
    Q_OBJECT
public:
    static const QString ticked_text;   // "真"
    static const QString unticked_text; // "假"
    static QString check_text(bool ticked) { return ticked ? ticked_text : unticked_text; }

    explicit ReferenceGrid(QWidget* parent = nullptr);

    // Lays out the columns: titles in row 0, widths, hidden columns; the grid is cut to its title row.
    void set_columns(const QVector<ReferenceGridColumn>& columns);
    const QVector<ReferenceGridColumn>& columns() const { return columns_; }

    // Removes every data row.
    void clear_to_title_row();
    // Appends data rows in one batch; a check-box cell is ticked when its text is "真".
    void append_rows(const QVector<QStringList>& rows);
    void remove_data_row(int row);
    int data_row_count() const { return qMax(0, rowCount() - 1); }

    // The text of a cell as the operator sees it ("真"/"假" for check boxes); "" for a missing cell.
    QString cell_text(int row, int column) const;
    bool is_checked(int row, int column) const { return cell_text(row, column) == ticked_text; }
    // A write of the program (never reported as a selection).
    void set_cell_text(int row, int column, const QString& text);
    void set_checked(int row, int column, bool ticked) { set_cell_text(row, column, check_text(ticked)); }

    // The current row when it is a data row, else -1.
    int current_data_row() const;
    // The operator moves the current cell (as a click or a key would).
    void move_current_cell(int row, int column) { setCurrentCell(row, column); }

    // The visible columns of every row, for the grid printer.
    GridPrintJob print_job(const QString& caption) const;

signals:
    // The operator moved the current cell onto data row `row`.
    void row_selected(int row);

private:
    void fill_cell(int row, int column, const QString& text);
    void on_item_changed(QTableWidgetItem* item);
    void on_current_cell_changed(int row, int column, int previous_row, int previous_column);
    bool is_check_column(int column) const;

    QVector<ReferenceGridColumn> columns_;
    int program_writes_ = 0; // > 0 while the program itself changes the grid
};
