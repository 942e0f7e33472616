/*
 * Shows one modal dialog that picks a font and a colour together, by embedding Qt's font dialog as
 * a plain widget above a colour row. The colour lives in a local variable that the colour button
 * updates, while the font is read from the embedded widget only after OK. Cancelling returns no
 * value and discards both.
 */
#include "platform/font_dialog.h"

#include "platform/colour_dialog.h"
#include "platform/fonts.h"

#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

void show_colour(QLabel* swatch, int bgr)
{
    // The style sheet needs the #rrggbb form, so 0x000000FF becomes #ff0000.
    swatch->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid gray;")
                              .arg(colour_from_bgr(bgr).name()));
}

} // namespace

std::optional<ChosenFont> QtFontDialogService::choose_font(QWidget* parent, const ChosenFont& initial)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("字体"));

    auto* fonts = new QFontDialog(&dialog);
    // The embedded dialog must be Qt's own, without its buttons, because the outer dialog supplies
    // OK and Cancel.
    fonts->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    // Without this flag the font dialog would remain a separate window instead of taking its place
    // in the layout.
    fonts->setWindowFlags(Qt::Widget);
    QFont start = mapped_font(initial.family);
    start.setPointSizeF(initial.point_size > 0 ? initial.point_size : 12);
    start.setBold(initial.bold);
    fonts->setCurrentFont(start);

    // The top byte is dropped, leaving only the three colour channels.
    int colour = initial.colour & 0x00FFFFFF;
    auto* swatch = new QLabel(&dialog);
    swatch->setFixedSize(40, 20);
    show_colour(swatch, colour);
    auto* colour_button = new QPushButton(QStringLiteral("颜色..."), &dialog);
    // Capturing locals by reference works because the dialog runs and ends inside this function.
    QObject::connect(colour_button, &QPushButton::clicked, &dialog, [&] {
        const QColor chosen = QColorDialog::getColor(colour_from_bgr(colour), &dialog);
        // An invalid colour means the picker was cancelled, so the earlier choice stays.
        if (chosen.isValid()) {
            colour = bgr_from_colour(chosen);
            show_colour(swatch, colour);
        }
    });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);

    auto* colour_row = new QHBoxLayout;
    colour_row->addWidget(new QLabel(QStringLiteral("颜色:"), &dialog));
    colour_row->addWidget(swatch);
    colour_row->addWidget(colour_button);
    colour_row->addStretch();
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(fonts);
    layout->addLayout(colour_row);
    layout->addWidget(buttons);

    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QFont font = fonts->currentFont();
    ChosenFont chosen;
    // An unchanged family keeps the program's own name of it.
    chosen.family = font.family() == start.family() ? initial.family : font.family();
    // Qt reports -1 when a font's size is set in pixels; the initial size is returned then.
    chosen.point_size = font.pointSizeF() > 0 ? font.pointSizeF() : initial.point_size;
    chosen.bold = font.bold();
    chosen.colour = colour;
    return chosen;
}
