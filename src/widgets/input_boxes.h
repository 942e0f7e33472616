#pragma once

// Behaviours of input boxes that several windows share.

#include <QObject>

class QDateTimeEdit;
class QLineEdit;

// The box holds one line: a line break or another control character that is pasted or typed (or
// written by the program) becomes a blank at once, the cursor staying where it was. For boxes whose text
// is stored in one-line fields and items (a collecting authority, a taxpayer, a receipt number).
void keep_single_line(QLineEdit* box);

// A click on a section of the date box (year, month, day) selects that section, so digits typed next
// replace it, as the date picker of a desktop does.
void select_section_on_click(QDateTimeEdit* box);
