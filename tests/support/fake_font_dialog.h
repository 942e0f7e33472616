#pragma once

#include "platform/font_dialog.h"

#include <QList>
#include <QQueue>

// Answers the font dialog from a queue (nothing = cancelled; an empty queue cancels); records the fonts it
// was opened with.
class FakeFontDialog : public FontDialogService {
public:
    std::optional<ChosenFont> choose_font(QWidget* parent, const ChosenFont& initial) override;

    QQueue<std::optional<ChosenFont>> answers;
    QList<ChosenFont> opened_with;
};
