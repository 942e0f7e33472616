/*
 * Lets a test operate reference windows by control name, grid text and menu caption. A control
 * that is not found costs a warning, not a crash: clicks and typing are skipped, and the text
 * reader returns a marker.
 */
#include "reference_helpers.h"

#include "modal_driver.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

void click_button(const QWidget* window, const QString& name)
{
    if (auto* button = named_child<QPushButton>(window, name))
        QTest::mouseClick(button, Qt::LeftButton);
}

void type_into(const QWidget* window, const QString& name, const QString& text)
{
    if (auto* edit = named_child<QLineEdit>(window, name))
        edit->setText(text);
}

QString box_text(const QWidget* window, const QString& name)
{
    auto* edit = named_child<QLineEdit>(window, name);
    return edit ? edit->text() : QStringLiteral("<no box %1>").arg(name);
}

QStringList grid_column(const ReferenceGrid& grid, int column)
{
    QStringList texts;
    // Row 0 is not data, so reading starts at row 1; the text of grid row 1 becomes element 0 of
    // the list.
    for (int row = 1; row < grid.rowCount(); ++row)
        texts << grid.cell_text(row, column);
    return texts;
}

int grid_row_of(const ReferenceGrid& grid, int column, const QString& text)
{
    for (int row = 1; row < grid.rowCount(); ++row) {
        if (grid.cell_text(row, column) == text)
            return row;
    }
    return -1;
}

bool trigger_menu_item(QMenu* menu, const QString& caption)
{
    for (QAction* action : menu->actions()) {
        if (action->text() == caption) {
            action->trigger();
            return true;
        }
    }
    return false;
}

void on_next_modal(std::function<void(QDialog*)> action)
{
    // The explicit template argument selects the polling template rather than this overload.
    on_next_modal<QDialog>([action](QDialog& dialog) {
        // Calling an empty std::function would throw, so it is tested first.
        if (action)
            action(&dialog);
        else
            dialog.done(QDialog::Rejected);
    });
}
