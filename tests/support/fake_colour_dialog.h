#pragma once

#include "platform/colour_dialog.h"

#include <QList>
#include <QQueue>

// Answers the colour dialog from a queue (nothing = cancelled; an empty queue cancels); records the colours
// it was opened with.
class FakeColourDialog : public ColourDialogService {
public:
    std::optional<int> choose_colour(QWidget* parent, int initial) override;

    QQueue<std::optional<int>> answers;
    QList<int> opened_with;
};
