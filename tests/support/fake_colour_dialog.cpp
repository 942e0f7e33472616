/*
 * Logs the initial colour before replying, so cancelled dialogs are logged too.
 */
#include "fake_colour_dialog.h"

std::optional<int> FakeColourDialog::choose_colour(QWidget*, int initial)
{
    opened_with << initial;
    return answers.isEmpty() ? std::nullopt : answers.dequeue();
}
