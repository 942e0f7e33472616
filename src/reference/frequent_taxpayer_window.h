#pragma once

#include "store/database.h"

#include <QDialog>

struct AppContext;
class QPushButton;
class ReferenceGrid;

// 常用纳税人设置: the frequent flag of every common taxpayer in one grid of check boxes. Only the
// column 常用否 can be changed; 保存设置 stores every row's flag at once.
class FrequentTaxpayerWindow : public QDialog {
    Q_OBJECT
public:
    explicit FrequentTaxpayerWindow(AppContext& context, QWidget* parent = nullptr);

    ReferenceGrid* grid() const { return grid_; }

public slots:
    void load();
    // 保存设置: '1' for a ticked 常用否, '0' otherwise, on the row of each 记录ID; one "失败" when any row
    // could not be stored. The grid is not reloaded.
    void save_flags();
    void preview();
    // 退出: ends a pending tax item pick and closes the window.
    void exit_window();

private:
    AppContext& context_;
    Database database_;
    ReferenceGrid* grid_ = nullptr;
    QPushButton* save_button_ = nullptr;
    QPushButton* preview_button_ = nullptr;
    QPushButton* exit_button_ = nullptr;
};
