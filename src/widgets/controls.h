#pragma once

#include <QString>

class QLineEdit;
class QPushButton;
class QWidget;

// Builders of the controls every window uses: each carries its name as objectName (inputs also as
// accessibleName), so tests and assistive technology find it.

// A button that never becomes the dialog's default, so Enter in a box does not press it.
QPushButton* named_button(const QString& name, const QString& caption, QWidget* parent);
inline QPushButton* caption_button(const QString& caption, QWidget* parent)
{
    return named_button(caption, caption, parent);
}

// An edit box; `masked` shows its characters as dots (password boxes).
QLineEdit* named_edit(const QString& name, QWidget* parent, bool masked = false);
