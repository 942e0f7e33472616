#pragma once

#include <QColor>

#include <optional>

class QWidget;

// Colours are kept as 0x00BBGGRR values (red in the low byte); these convert to and from QColor.
QColor colour_from_bgr(int bgr);
int bgr_from_colour(const QColor& colour);

// Lets the operator choose a colour.
class ColourDialogService {
public:
    virtual ~ColourDialogService() = default;
    // The chosen colour 0x00BBGGRR, or nothing when the operator cancels.
    virtual std::optional<int> choose_colour(QWidget* parent, int initial) = 0;
};

class QtColourDialogService : public ColourDialogService {
public:
    std::optional<int> choose_colour(QWidget* parent, int initial) override;
};
