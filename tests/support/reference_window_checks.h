#pragma once

// Checks that several reference-data windows share: how their 退出 button and their close box end a
// pending tax-item pick.

#include "fixture.h"
#include "reference_helpers.h"

#include <QString>
#include <QtTest>

// The rows of the check below: closed through 退出 or through the close box.
inline void add_exit_or_close_box_rows()
{
    QTest::addColumn<bool>("exit_button");
    QTest::newRow("退出") << true;
    QTest::newRow("close box") << false;
}

// Opens a `Window` while a tax-item pick is pending and closes it through 退出 (the button 关闭按钮)
// when `exit_button`, else through the close box: 退出 ends the pending pick, the close box leaves it.
template <typename Window>
void verify_exit_ends_a_pending_pick(bool exit_button)
{
    TestProgram program;
    QVERIFY(program.valid());
    program.context->state.tax_item_pick_mode = true;
    Window window(*program.context);
    window.show();
    if (exit_button)
        click_button(&window, QStringLiteral("关闭按钮"));
    else
        window.close();
    QVERIFY(!window.isVisible());
    QCOMPARE(program.context->state.tax_item_pick_mode, !exit_button);
}
