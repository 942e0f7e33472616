#include "certificates/certificate_form.h"

#include "core/app_context.h"
#include "widgets/controls.h"
#include "widgets/input_boxes.h"
#include "certificates/item_grid.h"
#include "certificates/voucher_list.h"
#include "platform/clock.h"
#include "platform/fonts.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTableView>

// The construction of the form: its menus, its toolbar and the image of the paper form, every control at
// its place with its caption, font and frame. What the controls do lives in certificate_form.cpp.

namespace {

// A width of zero or less stands for the width the text needs. That width is measured with the
// font the label has at this moment, so a caption that gets a larger font afterwards needs an
// explicit width, as the title does.
QLabel* add_label(QWidget* parent, const QString& text, int x, int y, int width = -1, int height = 20)
{
    auto* label = new QLabel(text, parent);
    label->adjustSize();
    label->setGeometry(x, y, width > 0 ? width : label->width(), height);
    return label;
}

// One text serves as the object name, which findChild and style sheets go by, and as the
// accessible name, which screen readers and UI automation read. Changing it at a call site changes
// both.
void name_input(QWidget* widget, const QString& name)
{
    widget->setObjectName(name);
    widget->setAccessibleName(name);
}

QLineEdit* add_edit(QWidget* parent, const QString& name, int x, int y, int width, int height = 21)
{
    auto* edit = new QLineEdit(parent);
    name_input(edit, name);
    edit->setGeometry(x, y, width, height);
    return edit;
}

QComboBox* add_combo(QWidget* parent, const QString& name, int x, int y, int width, bool editable)
{
    auto* combo = new QComboBox(parent);
    name_input(combo, name);
    combo->setEditable(editable);
    // By default an editable combo box adds typed text to its list when Enter is pressed. NoInsert
    // keeps the list as it was filled, while the typed text stays in the box.
    if (editable)
        combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setGeometry(x, y, width, 21);
    return combo;
}

QDateEdit* add_date(QWidget* parent, const QString& name, int x, int y, int width)
{
    auto* date = new QDateEdit(parent);
    name_input(date, name);
    // The fixed format keeps the order of year, month and day whatever the locale: 5 March 2024
    // shows as 2024-03-05.
    date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    date->setCalendarPopup(true);
    date->setGeometry(x, y, width, 21);
    return date;
}

QPushButton* add_button(QWidget* parent, const QString& name, const QString& caption, int x, int y,
                        int width = 50, int height = 25)
{
    QPushButton* button = named_button(name, caption, parent);
    button->setGeometry(x, y, width, height);
    return button;
}

QFrame* add_frame(QWidget* parent, int x, int y, int width, int height)
{
    auto* frame = new QFrame(parent);
    // A frame draws its outline and by default no background, so one laid around a group of fields
    // leaves the sheet below it visible.
    frame->setFrameShape(QFrame::Box);
    frame->setGeometry(x, y, width, height);
    return frame;
}

// A caption written top to bottom, one character under the other, spread evenly over the label's height.
class VerticalLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    // Replaces QLabel's own painting without calling it, so the label's alignment, word wrap and
    // frame have no effect. Only its text, font, size and window text colour count.
    void paintEvent(QPaintEvent*) override
    {
        const QString caption = text();
        if (caption.isEmpty())
            return;
        QPainter painter(this);
        painter.setFont(font());
        painter.setPen(palette().color(QPalette::WindowText));
        // The pitch stays a fraction so that the cells fill the whole height. The copy label has
        // 186 pixels for 17 characters, about 10.94 each; cut down to 10, the text would end 16
        // pixels short.
        const double pitch = double(height()) / caption.size();
        // Each UTF-16 unit gets a cell of its own, so a blank in the caption leaves a gap of one
        // cell. The caption must keep to characters that take a single unit, since a surrogate
        // pair would be split over two cells.
        for (int i = 0; i < caption.size(); ++i) {
            const QRectF cell(0, i * pitch, width(), pitch);
            painter.drawText(cell, Qt::AlignCenter, QString(caption.at(i)));
        }
    }
};

// The rate caption: the text before its run of blanks at the left, the text after it at the right end,
// so the scheme box placed in the blanks covers neither and the caption ends where the label does,
// whatever the widths of the font's blanks.
class RateCaption : public QLabel {
public:
    using QLabel::QLabel;

    QString leading_text() const { return text().section(blank_run(), 0, 0); }
    QString trailing_text() const { return text().section(blank_run(), 1); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setFont(font());
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, leading_text());
        painter.drawText(rect(), Qt::AlignRight | Qt::AlignVCenter, trailing_text());
    }

private:
    static QRegularExpression blank_run() { return QRegularExpression(QStringLiteral(" {2,}")); }
};

} // namespace

QMenuBar* CertificateForm::build_menus()
{
    auto* bar = new QMenuBar(this);
    QMenu* settings = bar->addMenu(QStringLiteral("设 置"));
    // 常用纳税人 opens the taxpayer register without a pick.
    add_opener_item(settings, QStringLiteral("常用纳税人"), context_.openers.taxpayer_register);
    add_opener_item(settings, QStringLiteral("经济类型设置"), context_.openers.registration_types);
    add_opener_item(settings, QStringLiteral("税种品目设置"), context_.openers.tax_items);
    settings->addSeparator();
    connect(settings->addAction(QStringLiteral("打印边距定位")), &QAction::triggered, this,
            &CertificateForm::open_print_margins);

    QMenu* rows = bar->addMenu(QStringLiteral("增删行"));
    connect(rows->addAction(QStringLiteral("插入行到尾部")), &QAction::triggered, this,
            &CertificateForm::append_grid_row);
    connect(rows->addAction(QStringLiteral("插入行到指定位置")), &QAction::triggered, this,
            &CertificateForm::insert_grid_row);
    connect(rows->addAction(QStringLiteral("删除指定行")), &QAction::triggered, this,
            &CertificateForm::delete_grid_row);
    return bar;
}

void CertificateForm::build_toolbar(QWidget* area)
{
    constexpr int top = 4;
    save_button_ = add_button(area, QStringLiteral("保存按钮"), QStringLiteral("保存"), 8, top);
    add_button_ = add_button(area, QStringLiteral("添加通用完税证按钮"), QStringLiteral("添加"), 61, top);
    void_button_ = add_button(area, QStringLiteral("作废按钮"), QStringLiteral("作废"), 114, top);
    print_button_ = add_button(area, QStringLiteral("打印按钮"), QStringLiteral("打印"), 179, top);
    summary_button_ = add_button(area, QStringLiteral("汇总按钮"), QStringLiteral("汇总"), 247, top);
    first_button_ = add_button(area, QStringLiteral("到首按钮"), QStringLiteral("到首"), 300, top);
    previous_button_ = add_button(area, QStringLiteral("向前按钮"), QStringLiteral("向前"), 351, top);
    next_button_ = add_button(area, QStringLiteral("向后按钮"), QStringLiteral("向后"), 401, top);
    last_button_ = add_button(area, QStringLiteral("到尾按钮"), QStringLiteral("到尾"), 452, top);
    exit_button_ = add_button(area, QStringLiteral("退出按钮"), QStringLiteral("退出"), 507, top);

    // 汇总 opens the collection details where the program has them.
    summary_button_->setEnabled(bool(context_.openers.collection_details));

    connect(save_button_, &QPushButton::clicked, this, &CertificateForm::save);
    connect(add_button_, &QPushButton::clicked, this, &CertificateForm::start_new_certificate);
    connect(void_button_, &QPushButton::clicked, this, &CertificateForm::void_shown_certificate);
    connect(print_button_, &QPushButton::clicked, this, &CertificateForm::print);
    connect(first_button_, &QPushButton::clicked, this, &CertificateForm::show_first_certificate);
    connect(previous_button_, &QPushButton::clicked, this, &CertificateForm::show_previous_certificate);
    connect(next_button_, &QPushButton::clicked, this, &CertificateForm::show_next_certificate);
    connect(last_button_, &QPushButton::clicked, this, &CertificateForm::show_last_certificate);
    connect(exit_button_, &QPushButton::clicked, this, &CertificateForm::ask_exit);
    connect(summary_button_, &QPushButton::clicked, this, &CertificateForm::open_collection_details);
}

void CertificateForm::build_form(QWidget* area)
{
    // The form area: a frame drawn over three copies of it, offset down and right like a shadow.
    for (const int offset : {6, 4, 2})
        add_frame(area, 8 + offset, 32 + offset, 804, 500);
    QFrame* sheet = add_frame(area, 8, 32, 804, 500);
    sheet->setAutoFillBackground(true);

    // Title block.
    QLabel* title = add_label(area, QStringLiteral("中 华 人 民 共 和 国"), 192, 40, 400, 30);
    title->setObjectName(QStringLiteral("标签1"));
    title->setFont(mapped_font(QStringLiteral("宋体"), 18, true));
    QLabel* subtitle = add_label(area, QStringLiteral("税收缴款书(税务收现专用)"), 208, 72, 340, 30);
    subtitle->setObjectName(QStringLiteral("标签2"));
    subtitle->setFont(mapped_font(QStringLiteral("宋体"), 18, true));

    void_label_ = new QLabel(area);
    void_label_->setObjectName(QStringLiteral("作废标签"));
    // 30 high (not 32), so it ends above 凭证号编辑框 at top 67.
    void_label_->setGeometry(618, 37, 88, 30);
    QFont void_font = mapped_font(QStringLiteral("宋体"), -1, true);
    void_font.setPixelSize(29);
    void_label_->setFont(void_font);
    QPalette void_palette = void_label_->palette();
    void_palette.setColor(QPalette::WindowText, Qt::red);
    void_label_->setPalette(void_palette);

    add_label(area, QStringLiteral("流水号："), 636, 69, 50);
    voucher_edit_ = add_edit(area, QStringLiteral("凭证号编辑框"), 686, 67, 48);
    voucher_edit_->setEnabled(false);

    // The scheme box sits inside the blanks of this caption, which ends before the title.
    auto* rate_caption = new RateCaption(QStringLiteral("折算：交易额÷           =计税额"), area);
    rate_caption->setGeometry(16, 62, 174, 24);
    QFont rate_font = mapped_font(QStringLiteral("宋体"));
    rate_font.setPixelSize(11);
    rate_caption->setFont(rate_font);
    scheme_combo_ = add_combo(area, QStringLiteral("组合框2"), 103, 64, 46, false);
    scheme_combo_->addItems({QStringLiteral("1.03"), QStringLiteral("1.16")});
    scheme_combo_->setCurrentIndex(-1);
    connect(scheme_combo_, &QComboBox::activated, this, &CertificateForm::apply_conversion_scheme);

    add_label(area, QStringLiteral("税票号码："), 552, 87, 78);
    // Both end above the header row's boxes at top 110.
    receipt_edit_ = add_edit(area, QStringLiteral("票据号框"), 631, 89, 113);
    find_receipt_button_ = add_button(area, QStringLiteral("查找按钮2"), QString(), 764, 88, 24, 22);
    find_receipt_button_->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    connect(find_receipt_button_, &QPushButton::clicked, this, &CertificateForm::find_by_receipt_number);

    // Header row.
    add_label(area, QStringLiteral("经济类型："), 20, 110, 66);
    registration_combo_ = add_combo(area, QStringLiteral("注册类型框"), 86, 110, 190, true);
    add_label(area, QStringLiteral("填发日期："), 292, 110, 66);
    issue_date_edit_ = add_date(area, QStringLiteral("日期框1"), 358, 110, 120);
    add_label(area, QStringLiteral("征收机关："), 552, 110, 66);
    authority_edit_ = add_edit(area, QStringLiteral("征收机关框"), 618, 110, 186);

    // Hidden boxes: the conversion rate in use, tf_01 of the certificate shown, the end of the period.
    rate_edit_ = add_edit(area, QStringLiteral("折算框"), 240, 64, 40);
    rate_edit_->hide();
    tf01_combo_ = add_combo(area, QStringLiteral("组合框1"), 290, 64, 40, true);
    tf01_combo_->hide();

    // Taxpayer block.
    add_frame(area, 16, 132, 784, 56);
    add_label(area, QStringLiteral("纳税人代码"), 20, 133, 66);
    taxpayer_code_edit_ = add_edit(area, QStringLiteral("纳税人代码框"), 88, 133, 180);
    find_taxpayer_button_ = add_button(area, QStringLiteral("查找按钮"), QString(), 270, 133, 24, 25);
    find_taxpayer_button_->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    // The taxpayer pick, enabled in both states while the register is part of the program.
    find_taxpayer_button_->setEnabled(bool(context_.openers.pick_taxpayer));
    connect(find_taxpayer_button_, &QPushButton::clicked, this, &CertificateForm::pick_taxpayer);
    add_label(area, QStringLiteral("纳税人名称"), 306, 133, 66);
    taxpayer_name_edit_ = add_edit(area, QStringLiteral("纳税人名称框"), 374, 133, 420);

    add_label(area, QStringLiteral("地址"), 20, 162, 66);
    address_edit_ = add_edit(area, QStringLiteral("地址框"), 88, 162, 400);
    add_frame(area, 500, 158, 296, 28);
    add_label(area, QStringLiteral("税款所属时期："), 506, 162, 96);
    period_start_edit_ = add_date(area, QStringLiteral("日期框2"), 604, 162, 120);
    period_end_edit_ = add_date(area, QStringLiteral("日期框3"), 730, 162, 60);
    period_end_edit_->hide();

    // Item grid and the vertical copy label.
    add_frame(area, 18, 190, 764, 222);
    grid_ = new ItemGridWidget(context_.state, area);
    grid_->setGeometry(20, 192, 760, 218);
    grid_->set_conversion_rate_source([this] { return rate_edit_->text(); });
    connect(grid_, &ItemGridWidget::amounts_changed, this, &CertificateForm::update_totals);
    connect(grid_, &ItemGridWidget::focus_received, this, [this] { enter_moves_focus_ = false; });
    connect(grid_, &ItemGridWidget::tax_item_pick_requested, this, &CertificateForm::pick_tax_item);
    connect(grid_, &ItemGridWidget::edit_refused, this, [this](const QString& text) { show_message({text}); });

    QLabel* copy_label = new VerticalLabel(QStringLiteral("第一联 ：︵存根 ︶ 税务机关留存"), area);
    copy_label->setObjectName(QStringLiteral("透明标签30"));
    copy_label->setGeometry(792, 240, 15, 186);
    QFont copy_font = copy_label->font();
    copy_font.setPixelSize(11);
    copy_label->setFont(copy_font);

    // Total line.
    add_label(area, QStringLiteral("金额合计"), 20, 427, 60);
    add_frame(area, 84, 415, 560, 40);
    add_label(area, QStringLiteral("（大写）"), 90, 427, 58);
    capital_label_ = new QLabel(area);
    capital_label_->setObjectName(QStringLiteral("大写标簦"));
    capital_label_->setGeometry(150, 427, 459, 20);
    capital_label_->setFont(mapped_font(QStringLiteral("宋体"), 10, true));
    add_label(area, QStringLiteral("￥："), 648, 427, 20);
    total_label_ = new QLabel(QStringLiteral("0.00"), area);
    total_label_->setObjectName(QStringLiteral("合计标签"));
    // Wide enough for the total of amounts of 12 digits before the point, inside the form's frame.
    total_label_->setGeometry(668, 427, 140, 20);

    // Bottom block: the tax office, the collecting unit, the issuer, the invoice number and the remark.
    add_label(area, QStringLiteral("税 务 机 关"), 40, 470, 110);
    add_label(area, QStringLiteral("(盖章)"), 60, 495, 60);
    add_frame(area, 179, 454, 176, 73);
    add_label(area, QStringLiteral("委托代征代扣单位(人)"), 184, 458, 168);
    unit_edit_ = add_edit(area, QStringLiteral("代征单位框"), 184, 480, 166);
    unit_edit_->setEnabled(false);
    add_label(area, QStringLiteral("(盖章)"), 184, 504, 60);
    add_label(area, QStringLiteral("填票人（章）"), 361, 460, 90);
    issuer_edit_ = add_edit(area, QStringLiteral("开票人框"), 361, 484, 140);
    add_label(area, QStringLiteral("发票号："), 518, 460, 54);
    invoice_edit_ = add_edit(area, QStringLiteral("发票号框"), 572, 458, 210);
    remark_edit_ = add_edit(area, QStringLiteral("备注框"), 515, 484, 267, 39);

    // The hidden voucher list: the heading, then the stored voucher numbers in ascending order, read on
    // demand.
    voucher_list_model_ = new VoucherListModel(this);
    voucher_list_ = new QTableView(area);
    name_input(voucher_list_, QStringLiteral("表格2"));
    voucher_list_->setModel(voucher_list_model_);
    voucher_list_->hide();

    const QList<QWidget*> order = {registration_combo_, issue_date_edit_, authority_edit_, receipt_edit_,
                                   taxpayer_code_edit_, taxpayer_name_edit_, address_edit_, period_start_edit_,
                                   issuer_edit_, invoice_edit_, remark_edit_, grid_};
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));

    // Enter moves the focus between these inputs while the setting is on; the grid keeps its own keys.
    for (QWidget* input : order) {
        if (input == grid_)
            continue;
        input->installEventFilter(this);
        for (QLineEdit* inner : input->findChildren<QLineEdit*>())
            inner->installEventFilter(this);
    }

    // Boxes whose texts are stored as one line; 备注框 keeps its line breaks.
    for (QLineEdit* box : {authority_edit_, receipt_edit_, taxpayer_code_edit_, taxpayer_name_edit_, address_edit_,
                           invoice_edit_})
        keep_single_line(box);
    for (QDateEdit* box : {issue_date_edit_, period_start_edit_, period_end_edit_})
        select_section_on_click(box);

    const QDate today = context_.services.clock->today();
    issue_date_edit_->setDate(today);
    period_start_edit_->setDate(today);
    period_end_edit_->setDate(today);
}
