#pragma once

#include <QDialog>

// 关于...: a static window with the product name, its version and its purpose.
class AboutBox : public QDialog {
    Q_OBJECT
public:
    explicit AboutBox(QWidget* parent = nullptr);
};
