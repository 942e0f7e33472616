#include "reference_helpers.h"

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
    QTimer::singleShot(0, qApp, [action] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            qWarning("no modal dialog is open");
            return;
        }
        // Should the action leave this dialog open, it is closed after a while: no test waits forever.
        const QPointer<QDialog> opened(dialog);
        QTimer::singleShot(5000, qApp, [opened] {
            if (opened && opened->isVisible()) {
                qWarning("closing a modal window left open: %s", opened->metaObject()->className());
                opened->done(QDialog::Rejected);
            }
        });
        if (action)
            action(dialog);
        else
            dialog->done(QDialog::Rejected);
    });
}
