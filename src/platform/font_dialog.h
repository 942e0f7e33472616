#pragma once

#include <QString>

#include <optional>

class QWidget;

// A font as the font dialog chooses it: family, size in points, weight and text colour 0x00BBGGRR.
// The family keeps the name the program uses ("宋体"); platform/fonts.h maps it onto an installed font.
struct ChosenFont {
    QString family = QStringLiteral("宋体");
    double point_size = 12;
    bool bold = false;
    int colour = 0;
    friend bool operator==(const ChosenFont&, const ChosenFont&) = default;
};

// Lets the operator choose a font together with its colour.
class FontDialogService {
public:
    virtual ~FontDialogService() = default;
    // The chosen font, or nothing when the operator cancels.
    virtual std::optional<ChosenFont> choose_font(QWidget* parent, const ChosenFont& initial) = 0;
};

// Qt's font dialog has no colour: this one shows it embedded in a dialog of its own with a colour button.
class QtFontDialogService : public FontDialogService {
public:
    std::optional<ChosenFont> choose_font(QWidget* parent, const ChosenFont& initial) override;
};
