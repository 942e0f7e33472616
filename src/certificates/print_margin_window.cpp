/*
 * Builds the modal window that edits the print margins as plain texts and stores them back. Texts
 * travel between the database row and the boxes in one fixed column order, through set_texts() on
 * the way in and texts() on the way out. The constructor must create every box before it reads the
 * row, since filling them relies on that order being complete. Shifts and defaults change only the
 * boxes; the row is written when save_margins() runs.
 */
#include "certificates/print_margin_window.h"

#include "core/app_context.h"
#include "platform/fonts.h"
#include "platform/message_box.h"
#include "store/print_margins.h"
#include "widgets/controls.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString message_title = QStringLiteral("提示信息");
const QString help_text = QStringLiteral(
    "    可根据实际套打效果，用快速整体移位调整或分别直接调整相关项目边距数值大小(边距设置可用“负数”,打印准确度精确到0.01毫米。)");

// Both steps count tenths of a millimetre: 100 is the 1厘米 choice and 10 the 1毫米 choice.
// shift_margins() multiplies the chosen one by a direction of -1 or 1.
constexpr int centimetre_step = 100;
constexpr int millimetre_step = 10;
constexpr int blink_interval = 600;
// Rows of position fields in each of the two blocks.
constexpr int fields_per_block = 10;

QLineEdit* margin_box(const QString& name, QWidget* parent)
{
    QLineEdit* box = named_edit(name, parent);
    box->setFixedWidth(70);
    return box;
}

} // namespace

PrintMarginWindow::PrintMarginWindow(AppContext& context, QWidget* parent) : QDialog(parent), context_(context)
{
    setObjectName(QStringLiteral("PrintMarginWindow"));
    setWindowTitle(QStringLiteral("通用完税证边距设置窗口"));
    setModal(true);
    setFont(mapped_font(QStringLiteral("宋体"), 9));

    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(QStringLiteral("通用完税证打印边距设置"), this);
    heading->setObjectName(QStringLiteral("标题标签"));
    heading->setFont(mapped_font(QStringLiteral("宋体"), 16, true));
    heading->setAlignment(Qt::AlignCenter);
    layout->addWidget(heading);

    const auto& columns = print_margin_columns();
    // resize() fills the new places with nullptr. The place of 横纵向 stays that way, and texts() and
    // set_texts() take a null entry as the sign to use the combo box instead.
    boxes_.resize(int(columns.size()));
    // Finds an option's place by its column name, so the options may be laid out in another order
    // than the columns. The name must match a column exactly, because add_option uses the result
    // directly as an index into boxes_.
    auto box_index = [&columns](const QString& name) {
        for (size_t i = 0; i < columns.size(); ++i) {
            if (columns[i].name == name)
                return int(i);
        }
        return -1;
    };

    // The positions: two blocks of ten fields, each row a label, its left box and its top box.
    auto* fields = new QHBoxLayout;
    for (int block = 0; block < 2; ++block) {
        auto* grid = new QGridLayout;
        grid->addWidget(new QLabel(QStringLiteral("左边距"), this), 0, 1, Qt::AlignCenter);
        grid->addWidget(new QLabel(QStringLiteral("上边距"), this), 0, 2, Qt::AlignCenter);
        for (int row = 0; row < fields_per_block; ++row) {
            // The position columns come in pairs, top before left, from index 0. For block 1, row
            // 3: field = 13, top = 26, left = 27. The two blocks thus take indexes 0 to 39, and
            // the label text is taken from the top column of the pair. A change to the column
            // order must keep these pairs together.
            const int field = block * fields_per_block + row;
            const int top = 2 * field;
            const int left = top + 1;
            grid->addWidget(new QLabel(columns[size_t(top)].label, this), row + 1, 0);
            boxes_[left] = margin_box(columns[size_t(left)].name, this);
            boxes_[top] = margin_box(columns[size_t(top)].name, this);
            grid->addWidget(boxes_[left], row + 1, 1);
            grid->addWidget(boxes_[top], row + 1, 2);
        }
        fields->addLayout(grid);
    }
    layout->addLayout(fields);

    // The options, with the names of their boxes.
    auto* options = new QHBoxLayout;
    // `column` decides where the box stands in boxes_, while `box_name` is only the name given to
    // the widget; the two differ for 品目换行字符 and 品目行高.
    auto add_option = [&](const QString& column, const QString& box_name, const QString& before, const QString& after) {
        options->addWidget(new QLabel(before, this));
        const int index = box_index(column);
        boxes_[index] = margin_box(box_name, this);
        options->addWidget(boxes_[index]);
        if (!after.isEmpty())
            options->addWidget(new QLabel(after, this));
    };
    add_option(QStringLiteral("备注打印分行字数"), QStringLiteral("备注打印分行字数"), QStringLiteral("备注打印分行字数："), {});
    add_option(QStringLiteral("打印字体大小"), QStringLiteral("打印字体大小"), QStringLiteral("打印字体大小："), {});
    add_option(QStringLiteral("品目换行字符"), QStringLiteral("品目换行字符框"), QStringLiteral("品目名称打印"),
               QStringLiteral("字符换行"));
    add_option(QStringLiteral("品目行高"), QStringLiteral("品目行高框"), QStringLiteral("品目名称行高"), {});
    options->addStretch();
    layout->addLayout(options);

    // Orientation, quick shift and its step.
    auto* groups = new QHBoxLayout;
    auto* direction_group = new QGroupBox(QStringLiteral("票据打印方向"), this);
    auto* direction_layout = new QHBoxLayout(direction_group);
    direction_layout->addWidget(new QLabel(QStringLiteral("横纵向："), direction_group));
    orientation_ = new QComboBox(direction_group);
    orientation_->setObjectName(QStringLiteral("横纵向"));
    orientation_->setAccessibleName(QStringLiteral("横纵向"));
    orientation_->addItems({QStringLiteral("横向"), QStringLiteral("纵向")});
    // Editable, so a stored text that is neither word comes back unchanged.
    orientation_->setEditable(true);
    orientation_->setInsertPolicy(QComboBox::NoInsert);
    // Adding items to an empty combo box selects the first one. Clearing the text keeps 横向 from
    // appearing as a stored value when the row cannot be read.
    orientation_->setCurrentText(QString());
    direction_layout->addWidget(orientation_);
    groups->addWidget(direction_group);

    auto* shift_group = new QGroupBox(QStringLiteral("快速整体移位"), this);
    auto* shift_layout = new QHBoxLayout(shift_group);
    const struct {
        const char16_t* caption;
        MarginKind kind;
        int direction;
    } shifts[] = {{u"上移", MarginKind::Top, -1}, {u"下移", MarginKind::Top, 1},
                  {u"左移", MarginKind::Left, -1}, {u"右移", MarginKind::Left, 1}};
    for (const auto& shift : shifts) {
        QPushButton* button = caption_button(QString::fromUtf16(shift.caption), shift_group);
        // Kind and direction are copied into the lambda, because the `shifts` array is gone once
        // the constructor returns, while the buttons are clicked later.
        const int kind = int(shift.kind);
        const int direction = shift.direction;
        connect(button, &QPushButton::clicked, this, [this, kind, direction] { shift_margins(kind, direction); });
        shift_layout->addWidget(button);
    }
    groups->addWidget(shift_group);

    auto* step_group = new QGroupBox(QStringLiteral("整体位移数值大小"), this);
    auto* step_layout = new QHBoxLayout(step_group);
    centimetre_ = new QRadioButton(QStringLiteral("1厘米"), step_group);
    centimetre_->setObjectName(QStringLiteral("1厘米"));
    millimetre_ = new QRadioButton(QStringLiteral("1毫米"), step_group);
    millimetre_->setObjectName(QStringLiteral("1毫米"));
    step_layout->addWidget(centimetre_);
    step_layout->addWidget(millimetre_);
    groups->addWidget(step_group);
    layout->addLayout(groups);

    help_label_ = new QLabel(help_text, this);
    help_label_->setObjectName(QStringLiteral("说明标签"));
    help_label_->setWordWrap(true);
    // The blink hides the text but keeps its place, so the window does not jump.
    QSizePolicy help_policy = help_label_->sizePolicy();
    help_policy.setRetainSizeWhenHidden(true);
    help_label_->setSizePolicy(help_policy);
    QPalette help_palette = help_label_->palette();
    help_palette.setColor(QPalette::WindowText, Qt::red);
    help_label_->setPalette(help_palette);
    layout->addWidget(help_label_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    save_button_ = caption_button(QStringLiteral("修 改"), this);
    QPushButton* defaults = caption_button(QStringLiteral("默认值"), this);
    QPushButton* exit = caption_button(QStringLiteral("退 出"), this);
    for (QPushButton* button : {save_button_, defaults, exit})
        buttons->addWidget(button);
    layout->addLayout(buttons);
    connect(save_button_, &QPushButton::clicked, this, &PrintMarginWindow::save_margins);
    connect(defaults, &QPushButton::clicked, this, &PrintMarginWindow::restore_default_margins);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);

    blink_timer_ = new QTimer(this);
    blink_timer_->setInterval(blink_interval);
    // isHidden() tells whether the label itself was hidden, whatever the state of the window.
    // isVisible() would also be false while the window is not shown, so it could not drive the
    // toggle reliably.
    connect(blink_timer_, &QTimer::timeout, this, [this] { help_label_->setHidden(!help_label_->isHidden()); });
    blink_timer_->start();

    // The row as it stands. When it cannot be read the boxes stay empty and 修 改 stays off until
    // 默认值 fills them, so empty texts never overwrite the stored positions.
    context_.open_window_database(database_);
    const auto stored = read_print_margin_texts(database_);
    if (stored) {
        set_texts(*stored);
    } else {
        context_.services.messages->show(this, QStringLiteral("查询边距库失败！"));
        save_button_->setEnabled(false);
    }
    // The two radio buttons share a parent and so exclude each other. Checking one here means
    // step() has a definite choice from the start.
    centimetre_->setChecked(true);
}

QStringList PrintMarginWindow::texts() const
{
    // Gives one text per entry of boxes_, exactly as typed, with the combo box's text at the null
    // place. The result can therefore go back through set_texts() or on to the save without
    // reordering.
    QStringList result;
    for (QLineEdit* box : boxes_)
        result << (box ? box->text() : orientation_->currentText());
    return result;
}

void PrintMarginWindow::set_texts(const QStringList& texts)
{
    // Stops at the shorter of the two lists: surplus texts are ignored, and boxes without a text
    // keep what they hold.
    for (qsizetype i = 0; i < texts.size() && i < boxes_.size(); ++i) {
        if (boxes_[i])
            boxes_[i]->setText(texts.at(i));
        else
            orientation_->setCurrentText(texts.at(i));
    }
}

void PrintMarginWindow::save_margins()
{
    // The window stays open after either result, so the texts are still there to correct or save
    // again.
    const bool saved = save_print_margin_texts(database_, texts());
    context_.services.messages->show(this, saved ? QStringLiteral("设置完毕！") : QStringLiteral("单设置失败！"),
                                     MessageButtons::Ok, MessageIcon::None, message_title);
}

void PrintMarginWindow::restore_default_margins()
{
    set_texts(default_print_margin_texts());
    // The boxes now hold a full set of values, so saving is allowed again even when the first read
    // failed.
    save_button_->setEnabled(true);
}

int PrintMarginWindow::step() const
{
    return centimetre_->isChecked() ? centimetre_step : millimetre_step;
}

void PrintMarginWindow::shift_margins(int kind, int direction)
{
    // All texts make the round trip, and the boxes are refilled from the result. 上移 with 1厘米
    // chosen passes -1 * 100 = -100 for the top positions; 右移 with 1毫米 passes 10 for the left
    // ones. `kind` must be the integer value of a MarginKind.
    set_texts(shifted_print_margin_texts(texts(), MarginKind(kind), direction * step()));
}
