#include "platform/window_list.h"

#include <QApplication>

QString WindowList::front_title() const
{
    const QList<ListedWindow> windows = visible_windows();
    return windows.isEmpty() ? QString() : windows.first().title;
}

bool WindowList::has_window_titled(const QString& title) const
{
    for (const ListedWindow& entry : visible_windows()) {
        if (entry.title == title)
            return true;
    }
    return false;
}

QList<ListedWindow> QtWindowList::visible_windows() const
{
    // The active window leads; without one, the active modal window (it is in front of its opener).
    QWidget* front = QApplication::activeWindow();
    if (!front)
        front = QApplication::activeModalWidget();
    QList<ListedWindow> result;
    if (front && front->isVisible())
        result.append({front, front->windowTitle()});
    const QWidgetList top_level = QApplication::topLevelWidgets();
    for (QWidget* widget : top_level) {
        if (widget == front || !widget->isVisible() || !widget->isWindow())
            continue;
        // Menus, tool tips and other pop-ups are not windows of their own.
        if (widget->windowType() == Qt::Popup || widget->windowType() == Qt::ToolTip
            || widget->windowType() == Qt::Desktop)
            continue;
        result.append({widget, widget->windowTitle()});
    }
    return result;
}
