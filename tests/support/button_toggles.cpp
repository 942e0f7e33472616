#include "button_toggles.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QtTest>

void toggle_by(QAbstractButton* button, const QString& how)
{
    if (how == "setChecked") {
        button->setChecked(!button->isChecked());
    } else if (how == "Space") {
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Space);
    } else {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
        QVERIFY(accessible && accessible->actionInterface());
        accessible->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    }
}
