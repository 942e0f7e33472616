/*
 * Serves the scripted list and counts reads; prepending keeps the front-most window first.
 */
#include "fake_window_list.h"

QList<ListedWindow> FakeWindowList::visible_windows() const
{
    ++reads;
    return windows;
}

void FakeWindowList::bring_to_front(const QString& title, QWidget* window)
{
    windows.prepend({window, title});
}
