#pragma once

#include "store/database.h"

#include <QDialog>
#include <QStringList>
#include <QVector>

struct AppContext;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;

// 通用完税证边距设置窗口: the print positions of the certificate, one box per column of the row ID = 1
// of 完税证边距, edited as texts. Its creation reads the row through a database handle of its own;
// 修 改 writes every box back with one statement, 默认值 fills in the defaults, the four shift buttons
// move every top or every left position by 1 cm or 1 mm, and 退 出 closes without saving.
class PrintMarginWindow : public QDialog {
    Q_OBJECT
public:
    explicit PrintMarginWindow(AppContext& context, QWidget* parent = nullptr);

    // The 45 texts of the boxes in the column order of 完税证边距 (the combo box's text for 横纵向).
    QStringList texts() const;
    void set_texts(const QStringList& texts);

    QLabel* help_label() const { return help_label_; }
    QTimer* blink_timer() const { return blink_timer_; }

public slots:
    // 修 改: "设置完毕！" or "单设置失败！", title "提示信息".
    void save_margins();
    // 默认值: the defaults into the boxes; nothing is saved.
    void restore_default_margins();
    // 上移, 下移, 左移, 右移: every box of the kind moves by the step of the chosen radio button.
    void shift_margins(int kind, int direction);

private:
    int step() const;

    AppContext& context_;
    Database database_;
    QVector<QLineEdit*> boxes_;  // column order; nullptr at the place of 横纵向
    QComboBox* orientation_ = nullptr;
    QRadioButton* centimetre_ = nullptr;
    QRadioButton* millimetre_ = nullptr;
    QPushButton* save_button_ = nullptr;
    QLabel* help_label_ = nullptr;
    QTimer* blink_timer_ = nullptr;
};
