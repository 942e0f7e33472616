#include "reference/taxpayer_register_window.h"

#include "core/app_context.h"
#include "platform/clock.h"
#include "reference/optional_date_edit.h"
#include "reference/taxpayer_columns.h"
#include "widgets/controls.h"
#include "widgets/report_list_widget.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

// The construction of the register: the list, the edit boxes in 分组框1, the search group and the
// buttons. What they do lives in taxpayer_register_window.cpp.

namespace {

// The width a push button needs to show its caption whole: the caption, the style's margins on both
// sides and its frame.
int caption_width(const QPushButton* button)
{
    const QStyle* style = button->style();
    return button->fontMetrics().horizontalAdvance(button->text())
           + 2 * (style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button)
                  + style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button));
}

} // namespace

void TaxpayerRegisterWindow::build()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);

    auto* heading = new QHBoxLayout;
    auto* title = new QLabel(QStringLiteral(" 纳 税 人 情 况 信 息 设 置"), this);
    title->setObjectName(QStringLiteral("标题标签"));
    QFont title_font = title->font();
    title_font.setPixelSize(16);
    title_font.setBold(true);
    title->setFont(title_font);
    heading->addWidget(title);
    status_label_ = new QLabel(this);
    status_label_->setObjectName(QStringLiteral("状态标签"));
    heading->addWidget(status_label_, 1);
    layout->addLayout(heading);

    list_ = new ReportListWidget(QStringLiteral("超级列表框1"), this);
    QVector<ReportColumn> columns;
    for (const TaxpayerListColumn& column : taxpayer_list_columns())
        columns.append({column.title, column.width, 0});
    list_->set_columns(columns);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(list_, 1);

    // The edit boxes, three pairs of label and box a row.
    entry_group_ = new QGroupBox(this);
    entry_group_->setObjectName(QStringLiteral("分组框1"));
    auto* grid = new QGridLayout(entry_group_);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setVerticalSpacing(3);
    const auto today = [this] { return context_.services.clock->today(); };
    int place = 0;
    auto add_pair = [&](const QString& label, QWidget* box) {
        grid->addWidget(new QLabel(label, entry_group_), place / 3, (place % 3) * 2);
        grid->addWidget(box, place / 3, (place % 3) * 2 + 1);
        ++place;
    };
    auto add_edit = [&](const QString& label, const QString& name) {
        QLineEdit* edit = named_edit(name, entry_group_);
        add_pair(label, edit);
        return edit;
    };
    auto add_date = [&](const QString& label, const QString& name) {
        auto* date = new OptionalDateEdit(name, today, entry_group_);
        add_pair(label, date);
        return date;
    };
    code_edit_ = add_edit(QStringLiteral("纳税人代码："), QStringLiteral("纳税人代码框"));
    name_edit_ = add_edit(QStringLiteral("纳税人名称："), QStringLiteral("纳税人名称框"));
    registration_combo_ = new RefilledComboBox(entry_group_);
    registration_combo_->setObjectName(QStringLiteral("注册类型框"));
    registration_combo_->setAccessibleName(QStringLiteral("注册类型框"));
    registration_combo_->setEditable(true);
    registration_combo_->setInsertPolicy(QComboBox::NoInsert);
    registration_combo_->before_drop_down = [this] { refill_registration_types(); };
    add_pair(QStringLiteral("注册类型："), registration_combo_);
    address_edit_ = add_edit(QStringLiteral("纳税人地址："), QStringLiteral("地址框"));
    house_number_edit_ = add_edit(QStringLiteral("房屋租号："), QStringLiteral("房屋租号框"));
    house_location_edit_ = add_edit(QStringLiteral("房屋座落："), QStringLiteral("房屋座落框"));
    house_structure_edit_ = add_edit(QStringLiteral("房屋结构："), QStringLiteral("房屋结构框"));
    area_edit_ = add_edit(QStringLiteral("面    积："), QStringLiteral("面积框"));
    lessor_edit_ = add_edit(QStringLiteral("出租人："), QStringLiteral("出租人框"));
    lessee_edit_ = add_edit(QStringLiteral("承租人："), QStringLiteral("承租人框"));
    house_nature_edit_ = add_edit(QStringLiteral("房屋性质："), QStringLiteral("房屋性质框"));
    registered_edit_ = add_date(QStringLiteral("登记日期："), QStringLiteral("登记日期框"));
    valid_from_edit_ = add_date(QStringLiteral("有效日期："), QStringLiteral("有效日期框1"));
    valid_to_edit_ = add_date(QStringLiteral("至"), QStringLiteral("有效日期框2"));
    phone_edit_ = add_edit(QStringLiteral("联系电话："), QStringLiteral("联系电话框"));
    shop_edit_ = add_edit(QStringLiteral("店 铺 名："), QStringLiteral("店铺名框"));
    rent_edit_ = add_edit(QStringLiteral("租金："), QStringLiteral("原产值框"));
    property_value_edit_ = add_edit(QStringLiteral("原产值："), QStringLiteral("原产值框1"));
    turnover_edit_ = add_edit(QStringLiteral("营业额："), QStringLiteral("营业额框"));
    layout->addWidget(entry_group_);

    // The search group and the record number.
    auto* lower = new QHBoxLayout;
    auto* search_group = new QGroupBox(QStringLiteral("快速智能查询"), this);
    search_group->setObjectName(QStringLiteral("快速智能查询"));
    auto* search_row = new QHBoxLayout(search_group);
    search_row->setContentsMargins(6, 2, 6, 2);
    search_row->addWidget(new QLabel(QStringLiteral("选择要查询的项目："), search_group));
    field_combo_ = new QComboBox(search_group);
    field_combo_->setObjectName(QStringLiteral("组合框1"));
    field_combo_->setAccessibleName(QStringLiteral("组合框1"));
    field_combo_->setEditable(false);
    field_combo_->addItems(taxpayer_search_fields());
    field_combo_->setCurrentIndex(0);
    search_row->addWidget(field_combo_);
    search_row->addWidget(new QLabel(QStringLiteral("输入查询的关键字："), search_group));
    keyword_edit_ = named_edit(QStringLiteral("查找内容框"), search_group);
    search_row->addWidget(keyword_edit_, 1);
    search_button_ = named_button(QStringLiteral("查找按钮"), QStringLiteral("查询"), search_group);
    search_button_->setToolTip(QStringLiteral("查询包含关键字内容"));
    search_row->addWidget(search_button_);
    lower->addWidget(search_group, 1);
    record_number_edit_ = named_edit(QStringLiteral("记录号框"), this);
    record_number_edit_->setEnabled(false);
    record_number_edit_->setFixedWidth(70);
    lower->addWidget(record_number_edit_);
    layout->addLayout(lower);

    auto* buttons = new QHBoxLayout;
    // Eleven buttons share the row: each may shrink to its caption, but never below it, so that the long
    // caption 是否为常用纳税人设置 shows whole while the short ones give up their spare width.
    auto add_button = [&](const QString& name, const QString& caption) {
        QPushButton* button = named_button(name, caption, this);
        button->setMinimumWidth(caption_width(button));
        buttons->addWidget(button);
        return button;
    };
    pick_button_ = add_button(QStringLiteral("确认修改"), QStringLiteral("确定"));
    frequent_button_ = add_button(QStringLiteral("编辑"), QStringLiteral("常用"));
    all_button_ = add_button(QStringLiteral("全部钮"), QStringLiteral("全部"));
    add_button_ = add_button(QStringLiteral("添加按钮1"), QStringLiteral("添 加"));
    save_button_ = add_button(QStringLiteral("保存按钮"), QStringLiteral("保 存"));
    delete_button_ = add_button(QStringLiteral("删除"), QStringLiteral("删除"));
    print_button_ = add_button(QStringLiteral("打印按钮"), QStringLiteral("打印"));
    export_button_ = add_button(QStringLiteral("导出EXCEL格式按钮"), QStringLiteral("导出"));
    export_button_->setToolTip(QStringLiteral("导出Excel格式再编辑"));
    frequent_flags_button_ = add_button(QStringLiteral("客户保存"), QStringLiteral("是否为常用纳税人设置"));
    exit_button_ = add_button(QStringLiteral("超级按钮2"), QStringLiteral("退出"));
    layout->addLayout(buttons);
}
