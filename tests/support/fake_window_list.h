#pragma once

#include "platform/window_list.h"

// A scripted window list: the test fills `windows`, front-most first.
class FakeWindowList : public WindowList {
public:
    QList<ListedWindow> visible_windows() const override;

    // Puts a window with this title in front of the others.
    void bring_to_front(const QString& title, QWidget* window = nullptr);

    QList<ListedWindow> windows;
    mutable int reads = 0; // how often the list was read
};
