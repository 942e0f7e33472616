// The list of the program's visible top-level windows, front-most first.

#include "platform/window_list.h"

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QtTest>

// Opens real widgets and compares them with what QtWindowList reports at that moment. The list
// depends on the window system's state, so the tests wait for activation or exposure before they
// read it.
class WindowListTest : public QObject {
    Q_OBJECT

private slots:
    void lists_visible_windows_with_the_active_one_first();
    void hidden_windows_and_pop_ups_are_not_listed();
};

void WindowListTest::lists_visible_windows_with_the_active_one_first()
{
    QWidget first;
    first.setWindowTitle("主窗口");
    QWidget second;
    second.setWindowTitle("打印预览");
    first.show();
    second.show();
    QtWindowList list;

    // Returning to the first window shows that the order follows activation, not the order of
    // creation.
    for (QWidget* front : {&first, &second, &first}) {
        front->activateWindow();
        QApplication::setActiveWindow(front);
        // Activation may arrive later than the call, and reading the list before it would give the
        // old order.
        QVERIFY(QTest::qWaitForWindowActive(front));
        const QList<ListedWindow> windows = list.visible_windows();
        QCOMPARE(windows.size(), 2);
        QCOMPARE(windows.first().window.data(), front);
        QCOMPARE(list.front_title(), front->windowTitle());
        QVERIFY(windows[0].window != windows[1].window);
    }
    QVERIFY(list.has_window_titled("打印预览"));
    // This is only the start of an open window's title; titles must match as a whole.
    QVERIFY(!list.has_window_titled("打印"));
}

void WindowListTest::hidden_windows_and_pop_ups_are_not_listed()
{
    QWidget shown;
    shown.setWindowTitle("列表");
    shown.show();
    QWidget hidden;
    hidden.setWindowTitle("打印预览");
    QMenu menu;
    menu.addAction("修改");
    menu.popup(QPoint(10, 10));
    // The menu must really be on screen, or its absence from the list would prove nothing.
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    QtWindowList list;
    QStringList titles;
    for (const ListedWindow& entry : list.visible_windows())
        titles << entry.title;
    QCOMPARE(titles, QStringList{"列表"});
    QVERIFY(!list.has_window_titled("打印预览"));
    menu.close();
    shown.close();
    QCOMPARE(list.visible_windows().size(), 0);
    // With no window left, the front title is empty.
    QCOMPARE(list.front_title(), QString());
}

QTEST_MAIN(WindowListTest)
#include "test_window_list.moc"
