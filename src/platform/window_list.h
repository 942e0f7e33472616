#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

// One visible top-level window of the program and its title.
struct ListedWindow {
    QPointer<QWidget> window; // may be null in a test's scripted list
    QString title;
};

// The program's visible top-level windows with their titles, the active (front-most) one first. The print
// settings window asks which window is in front when it is created; the report preview's watch asks
// whether a window titled "打印预览" is still open.
class WindowList {
public:
    virtual ~WindowList() = default;
    virtual QList<ListedWindow> visible_windows() const = 0;

    // The title of the front-most window, or an empty text when no window is visible.
    QString front_title() const;
    // Whether a visible window carries exactly this title.
    bool has_window_titled(const QString& title) const;
};

// Reads the top-level widgets of the running application.
class QtWindowList : public WindowList {
public:
    QList<ListedWindow> visible_windows() const override;
};
