#pragma once

class QComboBox;
class QLabel;
class QString;
class QWidget;

// The title label over a reference window's grid or list: 宋体 14 bold, centred.
QLabel* reference_title_label(const QString& text, QWidget* parent);

// The editable field drop-down 组合框1 of the tax item finds: the five find fields, none chosen.
QComboBox* tax_item_find_combo(QWidget* parent);
