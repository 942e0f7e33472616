/*
 * Logs the initial font before replying, so cancelled dialogs are logged too.
 */
#include "fake_font_dialog.h"

std::optional<ChosenFont> FakeFontDialog::choose_font(QWidget*, const ChosenFont& initial)
{
    opened_with << initial;
    return answers.isEmpty() ? std::nullopt : answers.dequeue();
}
