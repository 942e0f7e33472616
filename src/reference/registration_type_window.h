#pragma once

#include "store/database.h"

#include <QDialog>

struct AppContext;
class QLabel;
class QLineEdit;
class QPushButton;
class ReferenceGrid;

// 经济类型库设置: the registration (economic) types in a grid with their in-use flags; a type is
// proposed, inserted or updated through two edit boxes, all grid rows are stored at once, one type is
// deleted; the grid prints, previews and exports to a workbook.
class RegistrationTypeWindow : public QDialog {
    Q_OBJECT
public:
    static const QString print_title; // " 注册类型一览表"

    explicit RegistrationTypeWindow(AppContext& context, QWidget* parent = nullptr);

    ReferenceGrid* grid() const { return grid_; }

public slots:
    void load();
    // The operator moved onto a data row: its number, name and ID go into the edit boxes.
    void select_row(int row);
    // 新增: proposes the next number.
    void propose_new_type();
    // 保存修改注册类型.
    void save_edit_boxes();
    // 保存是否使用状态.
    void save_all_rows();
    // 删除.
    void delete_type();
    void print_grid();
    void preview_grid();
    // 导出: the grid, title row and hidden columns included, into a workbook the operator names.
    void export_grid();

private:
    AppContext& context_;
    Database database_;
    ReferenceGrid* grid_ = nullptr;
    QLabel* count_label_ = nullptr;
    QLineEdit* number_box_ = nullptr;
    QLineEdit* name_box_ = nullptr;
    QLineEdit* record_id_box_ = nullptr;
};
