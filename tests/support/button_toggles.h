#pragma once

// Changes a check box's or radio button's state the way `how` names: "setChecked" (the program), "Space"
// (the keyboard) or "accessibility" (an accessibility client's toggle action), so that a test can show
// that what depends on the button follows every one of them.

#include <QString>

class QAbstractButton;

void toggle_by(QAbstractButton* button, const QString& how);
