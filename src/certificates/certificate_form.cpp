#include "certificates/certificate_form.h"

#include "app/app_context.h"
#include "app/controls.h"
#include "certificates/certificate_queries.h"
#include "certificates/certificate_save.h"
#include "certificates/certificate_void.h"
#include "certificates/item_grid.h"
#include "platform/clock.h"
#include "platform/fonts.h"
#include "platform/message_box.h"
#include "store/ini_file.h"
#include "store/money.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include <utility>

namespace {

const QColor view_background(236, 236, 236);
const QColor edit_background(255, 255, 255);
const QColor missing_background(255, 255, 0);

const QString void_mark_text = QStringLiteral("作废");

// Item rows of a loaded certificate and of a rebuilt scheme, before any growth for more lines.
constexpr int loaded_item_rows = 5;
constexpr int scheme_item_rows = 7;

void set_background(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, colour);
    widget->setPalette(palette);
}

QLabel* add_label(QWidget* parent, const QString& text, int x, int y, int width = -1, int height = 20)
{
    auto* label = new QLabel(text, parent);
    label->adjustSize();
    label->setGeometry(x, y, width > 0 ? width : label->width(), height);
    return label;
}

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
    if (editable)
        combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setGeometry(x, y, width, 21);
    return combo;
}

QDateEdit* add_date(QWidget* parent, const QString& name, int x, int y, int width)
{
    auto* date = new QDateEdit(parent);
    name_input(date, name);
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
    frame->setFrameShape(QFrame::Box);
    frame->setGeometry(x, y, width, height);
    return frame;
}

// A caption written top to bottom, one character under the other, spread evenly over the label's height.
class VerticalLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent*) override
    {
        const QString caption = text();
        if (caption.isEmpty())
            return;
        QPainter painter(this);
        painter.setFont(font());
        painter.setPen(palette().color(QPalette::WindowText));
        const double pitch = double(height()) / caption.size();
        for (int i = 0; i < caption.size(); ++i) {
            const QRectF cell(0, i * pitch, width(), pitch);
            painter.drawText(cell, Qt::AlignCenter, QString(caption.at(i)));
        }
    }
};

} // namespace

CertificateForm::CertificateForm(AppContext& context, QWidget* parent) : QDialog(parent), context_(context)
{
    setObjectName(QStringLiteral("CertificateForm"));
    setWindowTitle(QStringLiteral("中华人民共和国税收缴款书(税务收现专用)"));
    setModal(true);
    setFont(mapped_font(QStringLiteral("宋体"), 9));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(build_menus());
    auto* area = new QWidget(this);
    area->setMinimumSize(831, 545);
    layout->addWidget(area);
    build_toolbar(area);
    build_form(area);
    setFixedSize(831, 596);

    // 1. The heading of the voucher list.
    voucher_list_->setRowCount(1);
    voucher_list_->setItem(0, 0, new QTableWidgetItem(QStringLiteral("凭证号")));
    // 2. The header rows of the item grid.
    grid_->setup_item_grid_header();
    // 3, 4. The record sets on the shared connection; both attach to the same connection.
    if (!context_.shared_connection.is_open()) {
        context_.services.messages->show(this, QStringLiteral("连接失败1"));
    } else {
        attached_ = true;
        load_voucher_list();
        fill_registration_types();
    }
    // 5. A certificate_lookup request opens the named voucher; otherwise the newest is shown.
    if (context_.state.lookup_mode) {
        context_.state.lookup_mode = false;
        context_.state.current_voucher_number = context_.state.lookup_voucher_number.trimmed().toInt();
        load_certificate();
    } else {
        show_last_certificate();
    }
}

QMenuBar* CertificateForm::build_menus()
{
    auto* bar = new QMenuBar(this);
    QMenu* settings = bar->addMenu(QStringLiteral("设 置"));
    // The windows these items open come with the reference data; until then the items stay disabled.
    for (const QString& caption : {QStringLiteral("常用纳税人"), QStringLiteral("经济类型设置"),
                                   QStringLiteral("税种品目设置")}) {
        settings->addAction(caption)->setEnabled(false);
    }
    settings->addSeparator();
    settings->addAction(QStringLiteral("打印边距定位"))->setEnabled(false);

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

    // The print and the collection details are not part of this window yet.
    print_button_->setEnabled(false);
    summary_button_->setEnabled(false);

    connect(save_button_, &QPushButton::clicked, this, &CertificateForm::save);
    connect(add_button_, &QPushButton::clicked, this, &CertificateForm::start_new_certificate);
    connect(void_button_, &QPushButton::clicked, this, &CertificateForm::void_shown_certificate);
    connect(first_button_, &QPushButton::clicked, this, &CertificateForm::show_first_certificate);
    connect(previous_button_, &QPushButton::clicked, this, &CertificateForm::show_previous_certificate);
    connect(next_button_, &QPushButton::clicked, this, &CertificateForm::show_next_certificate);
    connect(last_button_, &QPushButton::clicked, this, &CertificateForm::show_last_certificate);
    connect(exit_button_, &QPushButton::clicked, this, &CertificateForm::ask_exit);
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
    void_label_->setGeometry(618, 37, 88, 32);
    QFont void_font = mapped_font(QStringLiteral("宋体"), -1, true);
    void_font.setPixelSize(29);
    void_label_->setFont(void_font);
    QPalette void_palette = void_label_->palette();
    void_palette.setColor(QPalette::WindowText, Qt::red);
    void_label_->setPalette(void_palette);

    add_label(area, QStringLiteral("流水号："), 636, 69, 50);
    voucher_edit_ = add_edit(area, QStringLiteral("凭证号编辑框"), 686, 67, 48);
    voucher_edit_->setEnabled(false);

    // The scheme box sits inside the blanks of this caption; half-width blanks (as in 宋体) leave it
    // room, so the caption is set in the monospaced CJK family.
    QLabel* rate_caption = add_label(area, QStringLiteral("折算：交易额÷           =计税额"), 16, 62, 200, 24);
    QFont rate_font(QStringLiteral("Noto Sans Mono CJK SC"));
    rate_font.setFamilies({QStringLiteral("Noto Sans Mono CJK SC"), mapped_font_family(QStringLiteral("宋体"))});
    rate_font.setPixelSize(12);
    rate_caption->setFont(rate_font);
    scheme_combo_ = add_combo(area, QStringLiteral("组合框2"), 107, 64, 56, false);
    scheme_combo_->addItems({QStringLiteral("1.03"), QStringLiteral("1.16")});
    scheme_combo_->setCurrentIndex(-1);
    connect(scheme_combo_, &QComboBox::activated, this, &CertificateForm::apply_conversion_scheme);

    add_label(area, QStringLiteral("税票号码："), 552, 87, 78);
    receipt_edit_ = add_edit(area, QStringLiteral("票据号框"), 631, 91, 113);
    find_receipt_button_ = add_button(area, QStringLiteral("查找按钮2"), QString(), 764, 89, 24, 25);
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
    // The taxpayer register comes with the reference data; until then the pick stays disabled.
    find_taxpayer_button_->setEnabled(false);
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
    total_label_->setGeometry(668, 427, 120, 20);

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

    // The hidden voucher list: the heading, then the stored voucher numbers in ascending order.
    voucher_list_ = new QTableWidget(1, 1, area);
    name_input(voucher_list_, QStringLiteral("表格2"));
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

    const QDate today = context_.services.clock->today();
    issue_date_edit_->setDate(today);
    period_start_edit_->setDate(today);
    period_end_edit_->setDate(today);
}

void CertificateForm::fill_registration_types()
{
    registration_combo_->clear();
    registration_combo_->addItems(read_registration_types_in_use(context_.shared_connection));
}

CertificateDraft CertificateForm::draft() const
{
    CertificateDraft draft;
    draft.voucher_number = voucher_edit_->text().trimmed().toInt();
    draft.issue_date = issue_date_edit_->date();
    draft.receipt_number = receipt_edit_->text();
    draft.invoice_number = invoice_edit_->text();
    draft.registration_type = registration_combo_->currentText();
    draft.collecting_authority = authority_edit_->text();
    draft.taxpayer_code = taxpayer_code_edit_->text();
    draft.taxpayer_name = taxpayer_name_edit_->text();
    draft.taxpayer_address = address_edit_->text();
    draft.period_start = period_start_edit_->date();
    draft.period_end = period_end_edit_->date();
    draft.tf_01 = tf01_combo_->currentText();
    draft.conversion_rate = rate_edit_->text();
    draft.rows = grid_->cells();
    draft.total = total_label_->text();
    draft.capital_total = capital_label_->text();
    draft.issuer = issuer_edit_->text();
    draft.remark = remark_edit_->text();
    draft.collecting_unit = unit_edit_->text();
    draft.voided = void_label_->text() == void_mark_text;
    draft.editing = is_editing();
    draft.loaded_voucher_number = loaded_voucher_number_;
    return draft;
}

bool CertificateForm::is_editing() const
{
    // The grid is enabled in the edit state only.
    return grid_->isEnabled();
}

void CertificateForm::load_voucher_list()
{
    const auto numbers = attached_ ? read_voucher_numbers(context_.shared_connection) : std::nullopt;
    voucher_numbers_ = numbers.value_or(QVector<int>());
    voucher_list_->setRowCount(1);
    voucher_list_->setRowCount(int(voucher_numbers_.size()) + 1);
    for (int i = 0; i < voucher_numbers_.size(); ++i)
        voucher_list_->setItem(i + 1, 0, new QTableWidgetItem(QString::number(voucher_numbers_.at(i))));
    // The list may have shrunk since the index was set: it never points past the list.
    int& index = context_.state.voucher_list_index;
    index = qBound(0, index, int(voucher_numbers_.size()));
}

int CertificateForm::voucher_number_at(int index) const
{
    // Row 0 is the heading, which counts as voucher 0.
    if (index < 1 || index > voucher_numbers_.size())
        return 0;
    return voucher_numbers_.at(index - 1);
}

void CertificateForm::show_voucher_at_index()
{
    context_.state.current_voucher_number = voucher_number_at(context_.state.voucher_list_index);
    load_certificate();
}

void CertificateForm::show_last_certificate()
{
    context_.state.voucher_list_index = int(voucher_numbers_.size());
    show_voucher_at_index();
}

void CertificateForm::show_first_certificate()
{
    // On an empty list there is no first entry: the heading (no certificate) is shown, as 到尾 does.
    context_.state.voucher_list_index = voucher_numbers_.isEmpty() ? 0 : 1;
    show_voucher_at_index();
}

void CertificateForm::show_previous_certificate()
{
    int& index = context_.state.voucher_list_index;
    if (index <= 1)
        return;
    index = qMin(index - 1, int(voucher_numbers_.size()));
    show_voucher_at_index();
}

void CertificateForm::show_next_certificate()
{
    int& index = context_.state.voucher_list_index;
    if (index >= voucher_numbers_.size())
        return;
    index = qMax(index + 1, 1);
    show_voucher_at_index();
}

void CertificateForm::find_by_receipt_number()
{
    context_.state.current_voucher_number =
        attached_ ? voucher_of_receipt(context_.shared_connection, receipt_edit_->text()) : 0;
    load_certificate();
}

void CertificateForm::clear_header()
{
    receipt_edit_->clear();
    tf01_combo_->setCurrentText(QString());
    registration_combo_->setCurrentText(QString());
    authority_edit_->clear();
    unit_edit_->clear();
    taxpayer_code_edit_->clear();
    address_edit_->clear();
    taxpayer_name_edit_->clear();
    issuer_edit_->clear();
    remark_edit_->clear();
    invoice_edit_->clear();
    set_void_mark(false);
}

void CertificateForm::load_certificate()
{
    const int voucher = context_.state.current_voucher_number;
    grid_->reset_item_rows(loaded_item_rows);
    const QVector<StoredCertificateLine> lines =
        attached_ ? read_certificate_lines(context_.shared_connection, voucher) : QVector<StoredCertificateLine>();
    // Every stored line gets a row of its own, so none is lost on display or on a later save.
    if (lines.size() > loaded_item_rows)
        grid_->reset_item_rows(int(lines.size()));

    voucher_edit_->setText(QString::number(voucher));
    if (lines.isEmpty()) {
        // No certificate: the header and the void mark are emptied; the dates stay as they were. The
        // rate is emptied without a rate change, so the item rows stay empty.
        clear_header();
        rate_edit_->clear();
        loaded_voucher_number_ = 0;
    } else {
        const StoredCertificateLine& first = lines.first();
        if (first.date.isValid())
            issue_date_edit_->setDate(first.date);
        receipt_edit_->setText(first.receipt_number);
        tf01_combo_->setCurrentText(first.tf_01);
        registration_combo_->setCurrentText(first.registration_type);
        authority_edit_->setText(first.collecting_authority);
        unit_edit_->setText(first.collecting_unit);
        taxpayer_code_edit_->setText(first.taxpayer_code);
        address_edit_->setText(first.taxpayer_address);
        taxpayer_name_edit_->setText(first.taxpayer_name);
        if (first.period_start.isValid())
            period_start_edit_->setDate(first.period_start);
        if (first.period_end.isValid())
            period_end_edit_->setDate(first.period_end);
        issuer_edit_->setText(first.issuer);
        remark_edit_->setText(first.remark);
        set_void_mark(first.state == void_mark_text);
        invoice_edit_->setText(first.invoice_number);
        set_conversion_rate(first.conversion_rate.isEmpty() ? QStringLiteral("1.03") : first.conversion_rate);
        loaded_voucher_number_ = voucher;
    }

    set_view_state();
    save_button_->setEnabled(!remark_edit_->text().endsWith(u'*'));

    ItemGrid grid = grid_->cells();
    for (int i = 0; i < lines.size(); ++i) {
        const StoredCertificateLine& line = lines.at(i);
        QStringList& cells = grid[first_item_row + i];
        cells[tax_type_column] = line.tax_type;
        cells[item_name_column] = line.item_name;
        if (!is_zero_amount(amount_cell_number(line.quantity)))
            cells[quantity_column] = line.quantity;
        const std::pair<int, const QString*> amounts[] = {{transaction_amount_column, &line.transaction_amount},
                                                           {taxable_amount_column, &line.taxable_amount},
                                                           {already_paid_column, &line.already_paid},
                                                           {amount_paid_column, &line.amount_paid}};
        for (const auto& [column, text] : amounts) {
            const double value = amount_cell_number(*text);
            if (!is_zero_amount(value))
                cells[column] = money_text(value);
        }
        if (!line.tax_rate.isEmpty())
            cells[tax_rate_column] = rate_text(amount_cell_number(line.tax_rate));
    }
    grid_->set_cells(grid);
    update_totals();
}

void CertificateForm::start_new_certificate()
{
    Database& database = context_.shared_connection;
    // 1. The next voucher number.
    // Without the connection nothing is stored that could be found; a failed read keeps the last value.
    if (!attached_)
        context_.state.max_voucher_number = 0;
    else if (const auto highest = read_max_voucher_number(database))
        context_.state.max_voucher_number = *highest;
    voucher_edit_->setText(QString::number(context_.state.max_voucher_number + 1));
    // 2, 3. The taxpayer, the invoice number and the issue date.
    taxpayer_code_edit_->clear();
    taxpayer_name_edit_->clear();
    address_edit_->clear();
    invoice_edit_->clear();
    issue_date_edit_->setDate(context_.services.clock->today());
    // 4. An empty grid with its header.
    grid_->setup_item_grid_header();
    update_totals();
    // 5. The first unused receipt form of the stock.
    context_.state.first_unused_receipt_number = attached_ ? read_first_unused_receipt(database) : QString();
    receipt_edit_->setText(context_.state.first_unused_receipt_number);
    // 6 to 11.
    set_void_mark(false);
    set_edit_state();
    tf01_combo_->setCurrentText(QString());
    registration_combo_->setCurrentText(QString());
    issuer_edit_->setText(context_.state.current_operator);
    enter_moves_focus_ = true;
    remark_edit_->clear();
    loaded_voucher_number_ = 0;
    // 12. The default scheme "1.16" and its item rows.
    apply_conversion_scheme(1);
    // 13, 14. The collecting unit and the collecting authority saved last.
    unit_edit_->setText(context_.state.unit_name);
    authority_edit_->setText(read_ini_item(context_.paths.program_ini_file(), collecting_authority_section,
                                           collecting_authority_key));
}

void CertificateForm::ask_exit()
{
    if (is_editing()) {
        const MessageAnswer answer = context_.services.messages->show(
            this, QStringLiteral("是否真的要退出开票窗口？"), MessageButtons::YesNo);
        if (answer != MessageAnswer::Yes)
            return;
    }
    close();
}

void CertificateForm::show_message(const CertificateMessage& message)
{
    context_.services.messages->show(this, message.text, MessageButtons::Ok, message.icon, message.title);
}

void CertificateForm::save()
{
    const SaveOutcome outcome =
        save_certificate(draft(), context_.shared_connection, context_.paths.program_ini_file());
    if (outcome.refusal) {
        show_message(outcome.refusal->message);
        if (outcome.refusal->focus_invoice_number)
            mark_invoice_number_missing();
        return;
    }
    // After a failure the certificate stays as entered, and 保存 stays enabled for another try.
    if (!outcome.store.stored) {
        show_message(outcome.store.failure);
        return;
    }
    load_voucher_list();
    show_last_certificate();
    if (outcome.store.new_voucher)
        save_button_->setEnabled(false);
}

void CertificateForm::void_shown_certificate()
{
    const CertificateDraft shown = draft();
    // Without a receipt number there is nothing to ask about: the void refuses it at once.
    if (!normalized_number(shown.receipt_number).isEmpty()
        && context_.services.messages->show(this, void_question_text(shown.receipt_number), MessageButtons::YesNo)
               != MessageAnswer::Yes)
        return;
    const VoidResult result = void_certificate(shown, context_.state.current_operator, context_.shared_connection);
    show_message(result.message);
    if (result.voided)
        set_void_mark(true);
}

void CertificateForm::set_void_mark(bool voided)
{
    void_label_->setText(voided ? void_mark_text : QString());
}

void CertificateForm::mark_invoice_number_missing()
{
    invoice_edit_->setFocus();
    set_background(invoice_edit_, missing_background);
}

bool CertificateForm::focus_control(const QString& object_name)
{
    QWidget* control = findChild<QWidget*>(object_name);
    if (!control)
        return false;
    control->setFocus();
    return true;
}

void CertificateForm::lock_inputs()
{
    set_view_state();
    save_button_->setEnabled(false);
}

void CertificateForm::apply_conversion_scheme(int index)
{
    if (index < 0 || index >= scheme_combo_->count())
        return;
    if (scheme_combo_->currentIndex() != index)
        scheme_combo_->setCurrentIndex(index);
    // 1. The rate of the scheme.
    set_conversion_rate(scheme_combo_->itemText(index));
    // 2 to 4. One item row per tax item of the scheme, at least seven.
    const QVector<SchemeTaxItem> items = attached_ ? read_scheme_tax_items(context_.shared_connection,
                                                                           QString::number(index))
                                                   : QVector<SchemeTaxItem>();
    grid_->reset_item_rows(qMax(scheme_item_rows, int(items.size())));
    ItemGrid grid = grid_->cells();
    for (int i = 0; i < items.size(); ++i) {
        QStringList& cells = grid[first_item_row + i];
        cells[tax_type_column] = items.at(i).tax_type_name;
        cells[item_name_column] = items.at(i).item_name;
        cells[tax_rate_column] = items.at(i).rate;
    }
    grid_->set_cells(grid);
    // 5.
    update_totals();
}

void CertificateForm::set_conversion_rate(const QString& rate)
{
    // Every setting of the rate recomputes the first item row and the totals.
    rate_edit_->setText(rate);
    grid_->apply_rate_change();
    update_totals();
}

void CertificateForm::update_totals()
{
    const double total = grid_total(grid_->cells());
    total_label_->setText(money_text(total));
    capital_label_->setText(capital_money_text(total));
}

void CertificateForm::append_grid_row()
{
    if (!is_editing()) {
        context_.services.messages->show(this, QStringLiteral("该税票已保存，不能插入行！"));
        return;
    }
    grid_->append_item_row();
}

void CertificateForm::insert_grid_row()
{
    if (!is_editing()) {
        context_.services.messages->show(this, QStringLiteral("该税票已保存，不能插入行！"));
        return;
    }
    grid_->insert_item_row_at_cursor();
}

void CertificateForm::delete_grid_row()
{
    if (!is_editing()) {
        context_.services.messages->show(this, QStringLiteral("该税票已保存，不能删除行！"));
        return;
    }
    if (grid_->delete_cursor_row())
        update_totals();
}

void CertificateForm::set_inputs_enabled(bool enabled)
{
    const QList<QWidget*> inputs = {issue_date_edit_, receipt_edit_, registration_combo_, taxpayer_code_edit_,
                                    address_edit_, taxpayer_name_edit_, period_start_edit_, period_end_edit_,
                                    grid_, issuer_edit_, remark_edit_, tf01_combo_, authority_edit_,
                                    invoice_edit_};
    for (QWidget* input : inputs)
        input->setEnabled(enabled);
    const QList<QWidget*> coloured = {receipt_edit_, registration_combo_, taxpayer_code_edit_, address_edit_,
                                      taxpayer_name_edit_, issuer_edit_, remark_edit_, authority_edit_,
                                      invoice_edit_};
    for (QWidget* box : coloured)
        set_background(box, enabled ? edit_background : view_background);
}

void CertificateForm::set_view_state()
{
    set_inputs_enabled(false);
}

void CertificateForm::set_edit_state()
{
    set_inputs_enabled(true);
    save_button_->setEnabled(true);
}

bool CertificateForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && enter_moves_focus_) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    if (event->type() == QEvent::FocusOut && watched == invoice_edit_ && !invoice_edit_->text().isEmpty())
        set_background(invoice_edit_, edit_background);
    return QDialog::eventFilter(watched, event);
}

void CertificateForm::keyPressEvent(QKeyEvent* event)
{
    // Neither Enter nor Escape closes the form or presses a button: the form closes through 退出 (which
    // asks while a certificate is entered) or its close box only.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
