/*
 * Converts between packed 0x00BBGGRR integers and QColor, and wraps Qt's colour picker.
 */
#include "platform/colour_dialog.h"

#include <QColorDialog>

QColor colour_from_bgr(int bgr)
{
    // For example, 0x00FF8000 gives red 0, green 128 and blue 255.
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

int bgr_from_colour(const QColor& colour)
{
    return (colour.blue() << 16) | (colour.green() << 8) | colour.red();
}

std::optional<int> QtColourDialogService::choose_colour(QWidget* parent, int initial)
{
    const QColor chosen = QColorDialog::getColor(colour_from_bgr(initial), parent);
    if (!chosen.isValid())
        return std::nullopt;
    return bgr_from_colour(chosen);
}
