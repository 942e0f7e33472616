/*
 * Fills the margins from the column table; a column with no member pointer supplies the
 * orientation text instead.
 */
#include "print_margin_helpers.h"

PrintMargins default_print_margins()
{
    PrintMargins margins;
    for (const PrintMarginColumn& column : print_margin_columns()) {
        if (column.member)
            margins.*(column.member) = column.default_text.toInt();
        else
            margins.orientation = column.default_text;
    }
    return margins;
}
