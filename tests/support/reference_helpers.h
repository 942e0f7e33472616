#pragma once

// Helpers of the reference-data window tests: controls found by their names, grid columns read as
// lists, menu items triggered by their captions, and actions run on the next modal window.

#include "widgets/reference_grid.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>

class QMenu;
class QWidget;

// The control named `name` inside `window`; warns when there is none.
template <typename T = QWidget>
T* named_child(const QWidget* window, const QString& name)
{
    T* found = window->findChild<T*>(name);
    if (!found)
        qWarning("no control %s", qPrintable(name));
    return found;
}

// Clicks the button named `name` as the operator does.
void click_button(const QWidget* window, const QString& name);
// Sets the text of the edit box named `name`.
void type_into(const QWidget* window, const QString& name, const QString& text);
QString box_text(const QWidget* window, const QString& name);

// The texts of one column over the data rows of a grid.
QStringList grid_column(const ReferenceGrid& grid, int column);
// The data row whose `column` holds `text`; -1 when there is none.
int grid_row_of(const ReferenceGrid& grid, int column, const QString& text);

// Triggers the item of `menu` with this caption; false when the menu has none.
bool trigger_menu_item(QMenu* menu, const QString& caption);

// Runs `action` on the next modal dialog as soon as it is open (it must close the dialog), or closes it
// when `action` is empty. A guard closes any modal left open after a few seconds.
void on_next_modal(std::function<void(QDialog*)> action = {});
