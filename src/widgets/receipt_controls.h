#pragma once

// Small builders for the controls that the receipt and collection windows place by hand.

#include <QString>

class QDateEdit;
class QLabel;
class QWidget;

// A date box named `name` (object and accessible name), shown as yyyy-MM-dd with a calendar pop-up.
QDateEdit* receipt_date_box(const QString& name, QWidget* parent);

// A label with `text` at (x, y), `width` wide and one line high.
QLabel* receipt_label(QWidget* parent, const QString& text, int x, int y, int width);
