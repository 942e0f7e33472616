#pragma once

#include <QPushButton>

class ColourDialogService;

// A colour picker of the print settings window: a button showing its colour 0x00BBGGRR, which opens the
// colour dialog when pressed. Named like the picker (objectName and accessibleName).
class ColourPickerButton : public QPushButton {
    Q_OBJECT

public:
    ColourPickerButton(const QString& name, ColourDialogService* dialog, QWidget* parent);

    int colour() const { return colour_; }
    void set_colour(int colour);

private:
    void choose();

    ColourDialogService* dialog_;
    int colour_ = 0x00FFFFFF;
};
