/*
 * Provides a button that shows its current colour as an icon and lets a colour dialog replace it
 * when clicked; both paths set the colour through one setter.
 */
#include "listkit/print_settings_colour_picker.h"

#include "platform/colour_dialog.h"

#include <QPixmap>

ColourPickerButton::ColourPickerButton(const QString& name, ColourDialogService* dialog, QWidget* parent)
    : QPushButton(parent), dialog_(dialog)
{
    setObjectName(name);
    setAccessibleName(name);
    setAutoDefault(false);
    setIconSize(QSize(48, 14));
    set_colour(0x00FFFFFF);
    connect(this, &QPushButton::clicked, this, &ColourPickerButton::choose);
}

void ColourPickerButton::set_colour(int colour)
{
    colour_ = colour & 0x00FFFFFF;
    QPixmap swatch(iconSize());
    swatch.fill(colour_from_bgr(colour_));
    setIcon(QIcon(swatch));
}

void ColourPickerButton::choose()
{
    if (!dialog_)
        return;
    // An empty result leaves colour and swatch as they were.
    if (const std::optional<int> chosen = dialog_->choose_colour(window(), colour_))
        set_colour(*chosen);
}
