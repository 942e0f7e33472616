/*
 * Creates push buttons and line edits that belong to the parent passed in; autoDefault has to be
 * cleared explicitly, because Qt turns it on for buttons inside a QDialog.
 */
#include "widgets/controls.h"

#include <QLineEdit>
#include <QPushButton>

QPushButton* named_button(const QString& name, const QString& caption, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

QLineEdit* named_edit(const QString& name, QWidget* parent, bool masked)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setAccessibleName(name);
    if (masked)
        edit->setEchoMode(QLineEdit::Password);
    return edit;
}
