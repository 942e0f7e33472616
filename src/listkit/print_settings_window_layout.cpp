// The controls of the print settings window and where they stand.

#include "listkit/print_settings_window.h"

#include "core/app_context.h"
#include "listkit/print_settings_colour_picker.h"
#include "widgets/controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The buddy has to exist already, which is why the page builders create the controls before their
// labels. The link also lets accessibility tools find the label that belongs to a control.
QLabel* label_for(const QString& text, QWidget* buddy, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

// The object name is what findChild() looks for in print_preview(). It doubles as the accessible
// name because visible texts repeat: two boxes on different pages both read "全选".
QCheckBox* named_check_box(const QString& name, const QString& text, QWidget* parent)
{
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(name);
    box->setAccessibleName(name);
    return box;
}

// Radio buttons with the same parent exclude each other, so the parent passed here decides the
// group. Orientation, line style, totals and colour mode each need a group box of their own; under
// a shared parent, one choice would clear another.
QRadioButton* named_radio(const QString& name, const QString& text, QWidget* parent)
{
    auto* radio = new QRadioButton(text, parent);
    radio->setObjectName(name);
    return radio;
}

// Adding items to an empty combo box selects the first, so index 0 is current unless the caller
// sets another.
QComboBox* named_combo(const QString& name, const QStringList& items, QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setAccessibleName(name);
    combo->addItems(items);
    return combo;
}

// The list starts empty; fill_check_list() supplies the items together with their tick boxes.
QListWidget* named_check_list(const QString& name, QWidget* parent)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    list->setAccessibleName(name);
    return list;
}

// An edit box for a small integer: at most two characters of integer text, shown centred.
QLineEdit* two_character_edit(const QString& name, const QString& text, QWidget* parent)
{
    QLineEdit* edit = named_edit(name, parent);
    // The limit holds for setText() as well as for typing: "-3" fits, while "120" would be cut to
    // "12".
    edit->setMaxLength(2);
    edit->setAlignment(Qt::AlignCenter);
    // Checks the form of the text, not its range: an empty box, a lone "-" and a value such as "9"
    // all pass, although the hint beside the decimals boxes says -3 to 3. The edit box owns the
    // validator and deletes it with itself.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*")), edit));
    edit->setText(text);
    edit->setFixedWidth(40);
    return edit;
}

// The picture of a line style: a small table (a title row over two data rows) with the lines that style
// prints. 1: every line; 2: the frame, the line under the title row and column lines in the title row only;
// 3: the frame and the column lines; 4: the frame and the row lines.
QIcon line_style_picture(int style)
{
    QPixmap picture(44, 26);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setPen(QPen(Qt::black, 1));
    // drawRect() draws one pixel beyond width and height, so the border runs from 2 to 41 across
    // and from 2 to 23 down. The inner lines at y 9 and 16 and at x 15 and 28 then split it into
    // three rows 7 high and three columns 13 wide.
    const QRect frame(2, 2, 39, 21);
    const int title_bottom = frame.top() + 7;
    const int row_bottom = frame.top() + 14;
    const int columns[2] = {frame.left() + 13, frame.left() + 26};
    painter.drawRect(frame);
    const bool row_lines = style == 1 || style == 4;
    const bool column_lines = style == 1 || style == 3;
    // Style 2 gets this line although it has no row lines, because its title row is closed off
    // from the data.
    if (row_lines || style == 2)
        painter.drawLine(frame.left(), title_bottom, frame.right(), title_bottom);
    if (row_lines)
        painter.drawLine(frame.left(), row_bottom, frame.right(), row_bottom);
    // In style 2 a column line ends at the title line, y 9; in styles 1 and 3 it runs down through
    // the data rows.
    for (const int x : columns) {
        if (column_lines)
            painter.drawLine(x, frame.top(), x, frame.bottom());
        else if (style == 2)
            painter.drawLine(x, frame.top(), x, title_bottom);
    }
    return QIcon(picture);
}

QLabel* hint(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setEnabled(true);
    return label;
}

} // namespace

// Needs to run before any other method that touches the controls, since the member pointers are
// null until the page builders have set them.
void PrintSettingsWindow::build_controls()
{
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("选择夹1"));
    // The order of the addTab() calls fixes the page numbers: 0 basic, 1 columns, 2 statistics.
    // page_changed(), show_page_quietly() and the page of a refusal depend on them. The builders
    // return pages without a parent, and the tab widget takes them over here.
    tabs_->addTab(build_basic_page(), QStringLiteral("基本设置"));
    tabs_->addTab(build_columns_page(), QStringLiteral("行列设置"));
    tabs_->addTab(build_statistics_page(), QStringLiteral("统计/颜色"));

    save_settings_ = named_check_box(QStringLiteral("保存配置"), QStringLiteral("保存配置"), this);
    // StoredPrintSettings has no field for this tick, so the default given here is where an
    // opening starts.
    save_settings_->setChecked(true);
    preview_button_ = named_button(QStringLiteral("打印预览"), QStringLiteral("打印预览"), this);
    cancel_button_ = named_button(QStringLiteral("取消"), QStringLiteral("取消"), this);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(save_settings_);
    // The stretch keeps the save box at the left edge and pushes the two buttons to the right.
    buttons->addStretch();
    buttons->addWidget(preview_button_);
    buttons->addWidget(cancel_button_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    layout->addLayout(buttons);
}

// The controls are created in the order they are read on the page, because Qt's default tab order
// follows creation; moving a line here also moves the control in the tab order.
QWidget* PrintSettingsWindow::build_basic_page()
{
    auto* page = new QWidget;
    title_ = named_edit(QStringLiteral("标题"), page);
    font_button_ = named_button(QStringLiteral("字体"), QStringLiteral("字体"), page);
    header_ = named_edit(QStringLiteral("页眉"), page);
    footer_ = named_edit(QStringLiteral("页脚"), page);
    remark_ = new QPlainTextEdit(page);
    remark_->setObjectName(QStringLiteral("备注"));
    remark_->setAccessibleName(QStringLiteral("备注"));
    // The Tab key moves on to the next control instead of putting a tab character into the remark.
    remark_->setTabChangesFocus(true);
    remark_->setFixedHeight(60);

    auto* texts = new QGridLayout;
    texts->addWidget(label_for(QStringLiteral("打印标题："), title_, page), 0, 0);
    texts->addWidget(title_, 0, 1);
    texts->addWidget(font_button_, 0, 2);
    texts->addWidget(label_for(QStringLiteral("页眉文字："), header_, page), 1, 0);
    // Spans two columns, so the box ends level with the font button in the title row above.
    texts->addWidget(header_, 1, 1, 1, 2);
    texts->addWidget(label_for(QStringLiteral("页脚文字："), footer_, page), 2, 0);
    texts->addWidget(footer_, 2, 1, 1, 2);
    // Aligned to the top because the remark box is several lines high and the label would
    // otherwise sit at its middle.
    texts->addWidget(label_for(QStringLiteral("备注文字："), remark_, page), 3, 0, Qt::AlignTop);
    texts->addWidget(remark_, 3, 1, 1, 2);

    auto* paper_group = new QGroupBox(QStringLiteral("纸张设置:"), page);
    paper_ = named_combo(QStringLiteral("纸张"), paper_items, paper_group);
    // Index 1 here and landscape below equal the defaults of StoredPrintSettings, so an opening
    // without a stored set starts from the same values; change them together.
    paper_->setCurrentIndex(1);
    portrait_ = named_radio(QStringLiteral("纸张方向0"), QStringLiteral("纵向"), paper_group);
    landscape_ = named_radio(QStringLiteral("纸张方向1"), QStringLiteral("横向"), paper_group);
    landscape_->setChecked(true);
    auto* paper_layout = new QGridLayout(paper_group);
    paper_layout->addWidget(label_for(QStringLiteral("纸张:"), paper_, paper_group), 0, 0);
    paper_layout->addWidget(paper_, 0, 1, 1, 2);
    paper_layout->addWidget(portrait_, 1, 1);
    paper_layout->addWidget(landscape_, 1, 2);

    auto* line_group = new QGroupBox(QStringLiteral("线条类别:"), page);
    auto* line_layout = new QGridLayout(line_group);
    // These are object names and accessible names at once. The second follows another pattern than
    // the rest, and a lookup by name has to use it exactly so.
    const QStringList line_names{QStringLiteral("线型1"), QStringLiteral("类别2"), QStringLiteral("线型3"),
                                 QStringLiteral("线型4")};
    for (int i = 0; i < 4; ++i) {
        // Picture-only buttons: the name also serves as the accessible name.
        auto* radio = named_radio(line_names[i], QString(), line_group);
        radio->setAccessibleName(line_names[i]);
        // Button index 0 shows style 1, the same shift by one that choices() and set_choices()
        // use.
        radio->setIcon(line_style_picture(i + 1));
        // Equals the size of the drawn picture; a smaller icon size would shrink it and blur lines
        // that are one pixel wide.
        radio->setIconSize(QSize(44, 26));
        line_styles_[i] = radio;
        // Fills two columns row by row: index 2, style 3, goes to row 1, column 0.
        line_layout->addWidget(radio, i / 2, i % 2);
    }
    line_styles_[0]->setChecked(true);

    auto* groups = new QHBoxLayout;
    groups->addWidget(paper_group);
    groups->addWidget(line_group);

    page_number_ = named_combo(QStringLiteral("页号位置"), page_number_items, page);
    // The object name is "行数", while the stored value and the label say "每页行数". The box starts
    // empty, which stands for automatic paging.
    rows_per_page_ = two_character_edit(QStringLiteral("行数"), QString(), page);
    // Starts at 30, the default that StoredPrintSettings has for the font size.
    font_size_ = two_character_edit(QStringLiteral("字体大小"), QStringLiteral("30"), page);
    centre_ = named_check_box(QStringLiteral("居中打印"), QStringLiteral("居中打印"), page);

    auto* numbers = new QGridLayout;
    numbers->addWidget(label_for(QStringLiteral("页号位置："), page_number_, page), 0, 0);
    numbers->addWidget(page_number_, 0, 1, 1, 2);
    numbers->addWidget(centre_, 0, 3);
    numbers->addWidget(label_for(QStringLiteral("每页行数："), rows_per_page_, page), 1, 0);
    numbers->addWidget(rows_per_page_, 1, 1);
    numbers->addWidget(hint(QStringLiteral("(空为自动分页)"), page), 1, 2);
    numbers->addWidget(label_for(QStringLiteral("字体大小："), font_size_, page), 2, 0);
    numbers->addWidget(font_size_, 2, 1);
    numbers->addWidget(hint(QStringLiteral("(可空)"), page), 2, 2);
    // Column 4 holds nothing and takes the spare width, which keeps the small boxes close to their
    // labels.
    numbers->setColumnStretch(4, 1);

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(texts);
    layout->addLayout(groups);
    layout->addLayout(numbers);
    layout->addStretch();
    return page;
}

QWidget* PrintSettingsWindow::build_columns_page()
{
    auto* page = new QWidget;

    auto* print_group = new QGroupBox(QStringLiteral("选择打印列"), page);
    print_select_all_ = named_check_box(QStringLiteral("打印列全选"), QStringLiteral("全选"), print_group);
    // Agrees with run_creation_steps(), which fills the list below with each column ticked.
    print_select_all_->setChecked(true);
    print_columns_ = named_check_list(QStringLiteral("显示列表框"), print_group);
    serial_ = named_check_box(QStringLiteral("序号"), QStringLiteral("增加序号列"), print_group);
    auto* print_layout = new QVBoxLayout(print_group);
    print_layout->addWidget(print_select_all_);
    print_layout->addWidget(print_columns_);
    print_layout->addWidget(serial_);

    auto* custom_group = new QGroupBox(QStringLiteral("自定义列"), page);
    custom_decimals_ = two_character_edit(QStringLiteral("新增列保留位数"), QStringLiteral("2"), custom_group);
    custom_thousands_ = named_check_box(QStringLiteral("列千分符选择框"), QStringLiteral("千分位分隔"), custom_group);
    custom_columns_ = new QTreeWidget(custom_group);
    custom_columns_->setObjectName(QStringLiteral("自定义列表框"));
    custom_columns_->setAccessibleName(QStringLiteral("自定义列表框"));
    custom_columns_->setHeaderLabels({QStringLiteral("列名"), QStringLiteral("公式")});
    // The entries are all top-level items, so there is nothing to expand; their position is the
    // row number used for the store.
    custom_columns_->setRootIsDecorated(false);
    custom_columns_->setUniformRowHeights(true);
    // selected_custom_row() takes the first selected item, which is the whole selection only in
    // this mode.
    custom_columns_->setSelectionMode(QAbstractItemView::SingleSelection);
    // With this policy the tree emits customContextMenuRequested, which connect_controls() ties to
    // the menu; with the default policy the signal would not come and the menu would not open.
    custom_columns_->setContextMenuPolicy(Qt::CustomContextMenu);
    add_button_ = named_button(QStringLiteral("添加"), QStringLiteral("添加"), custom_group);

    // Owned by the window and kept as a member, because show_custom_column_menu() pops the same
    // menu up each time.
    custom_menu_ = new QMenu(this);
    custom_menu_->setObjectName(QStringLiteral("右键菜单"));
    QAction* modify = custom_menu_->addAction(QStringLiteral("修改"));
    modify->setObjectName(QStringLiteral("修改"));
    QAction* remove = custom_menu_->addAction(QStringLiteral("删除"));
    remove->setObjectName(QStringLiteral("删除"));
    // Connected here and not in connect_controls(), since the two actions are local variables and
    // are not kept as members.
    connect(modify, &QAction::triggered, this, &PrintSettingsWindow::modify_custom_column);
    connect(remove, &QAction::triggered, this, &PrintSettingsWindow::delete_custom_column);

    auto* decimals = new QHBoxLayout;
    decimals->addWidget(label_for(QStringLiteral("保留位数："), custom_decimals_, custom_group));
    decimals->addWidget(custom_decimals_);
    decimals->addWidget(hint(QStringLiteral("( -3至3 )"), custom_group));
    decimals->addWidget(custom_thousands_);
    decimals->addStretch();
    decimals->addWidget(add_button_);
    auto* custom_layout = new QVBoxLayout(custom_group);
    custom_layout->addLayout(decimals);
    custom_layout->addWidget(custom_columns_);
    custom_layout->addWidget(hint(QStringLiteral("提示：右键选择进行修改、删除操作。"), custom_group));

    auto* layout = new QHBoxLayout(page);
    // The factors share spare width 2 to 3, giving the custom columns more room for their
    // formulas.
    layout->addWidget(print_group, 2);
    layout->addWidget(custom_group, 3);
    return page;
}

QWidget* PrintSettingsWindow::build_statistics_page()
{
    auto* page = new QWidget;

    auto* totals_group = new QGroupBox(QStringLiteral("合计/统计行"), page);
    no_totals_ = named_radio(QStringLiteral("不打合计"), QStringLiteral("不打印"), totals_group);
    sum_totals_ = named_radio(QStringLiteral("打合计"), QStringLiteral("打印合计"), totals_group);
    statistics_totals_ = named_radio(QStringLiteral("打统计"), QStringLiteral("打印统计"), totals_group);
    // Goes with enable_statistics(false) in run_creation_steps(): without statistics chosen, their
    // column list starts out disabled.
    no_totals_->setChecked(true);
    statistics_select_all_ = named_check_box(QStringLiteral("统计列全选"), QStringLiteral("全选"), totals_group);
    auto* statistics_group = new QGroupBox(QStringLiteral("选择统计列"), totals_group);
    // Holds the names that decide which columns get statistics; refresh_statistics_list() refills
    // it when the operator opens this page.
    statistics_columns_ = named_check_list(QStringLiteral("统计列表框"), statistics_group);
    auto* statistics_layout = new QVBoxLayout(statistics_group);
    statistics_layout->addWidget(statistics_columns_);
    statistics_decimals_ = two_character_edit(QStringLiteral("统计行保留位数"), QStringLiteral("2"), totals_group);
    statistics_thousands_ =
        named_check_box(QStringLiteral("统计千分符选择框"), QStringLiteral("千分位分隔"), totals_group);

    auto* choice_row = new QHBoxLayout;
    choice_row->addWidget(no_totals_);
    choice_row->addWidget(sum_totals_);
    choice_row->addWidget(statistics_totals_);
    choice_row->addStretch();
    choice_row->addWidget(statistics_select_all_);
    auto* decimals_row = new QHBoxLayout;
    decimals_row->addWidget(label_for(QStringLiteral("保留位数:"), statistics_decimals_, totals_group));
    decimals_row->addWidget(statistics_decimals_);
    decimals_row->addWidget(hint(QStringLiteral("( -3至3 )"), totals_group));
    decimals_row->addWidget(statistics_thousands_);
    decimals_row->addStretch();
    auto* totals_layout = new QVBoxLayout(totals_group);
    totals_layout->addLayout(choice_row);
    totals_layout->addWidget(statistics_group);
    totals_layout->addLayout(decimals_row);

    auto* colour_group = new QGroupBox(QStringLiteral("背景颜色设置"), page);
    // The order Default, Builtin, CustomRows, CustomColumns must match the modes arrays of the
    // window code, which pair button and mode by index alone. A swap here would make a button
    // apply another mode.
    const QStringList mode_names{QStringLiteral("默认色"), QStringLiteral("自配色"), QStringLiteral("自定义行"),
                                 QStringLiteral("自定义列")};
    // Visible texts, separate from the object names above: the second mode is named "自配色" but
    // reads "自带配色".
    const QStringList mode_texts{QStringLiteral("默认色"), QStringLiteral("自带配色"), QStringLiteral("自定义行"),
                                 QStringLiteral("自定义列")};
    auto* colour_layout = new QGridLayout(colour_group);
    for (int i = 0; i < 4; ++i) {
        colour_modes_[i] = named_radio(mode_names[i], mode_texts[i], colour_group);
        colour_layout->addWidget(colour_modes_[i], i / 2, i % 2);
    }
    colour_modes_[0]->setChecked(true);

    ColourDialogService* dialog = context_.services.colour_dialog;
    const QStringList row_names{QStringLiteral("标题颜色"), QStringLiteral("奇行色"), QStringLiteral("偶行色")};
    const QStringList row_texts{QStringLiteral("标题行颜色："), QStringLiteral("奇数行颜色："),
                                QStringLiteral("偶数行颜色：")};
    // The heading picker is called "标题颜色1" because "标题颜色" is already the one for the rows. Both
    // show the same label text, so the object name is what tells them apart.
    const QStringList column_names{QStringLiteral("标题颜色1"), QStringLiteral("奇列色"), QStringLiteral("偶列色")};
    const QStringList column_texts{QStringLiteral("标题行颜色："), QStringLiteral("奇数列颜色："),
                                   QStringLiteral("偶数列颜色：")};
    // Grid rows 0 and 1 hold the mode buttons, 2 this heading, 3 to 5 the row pickers, 6 the
    // second heading and 7 to 9 the column pickers. With i = 2 the even pickers land in rows 5 and
    // 9. Another picker in the first block would have to shift the second one down.
    colour_layout->addWidget(new QLabel(QStringLiteral("---- [自定义行] ----"), colour_group), 2, 0, 1, 2);
    for (int i = 0; i < 3; ++i) {
        // Index 0 is the heading, 1 the odd and 2 the even colour, the order in which choices()
        // and set_choices() pass them on.
        row_pickers_[i] = new ColourPickerButton(row_names[i], dialog, colour_group);
        // Kept as a member, unlike the labels of the other pages, because apply_colour_mode()
        // recolours it when the pickers are switched on or off.
        row_labels_[i] = label_for(row_texts[i], row_pickers_[i], colour_group);
        colour_layout->addWidget(row_labels_[i], 3 + i, 0);
        colour_layout->addWidget(row_pickers_[i], 3 + i, 1);
    }
    colour_layout->addWidget(new QLabel(QStringLiteral("---- [自定义列] ----"), colour_group), 6, 0, 1, 2);
    for (int i = 0; i < 3; ++i) {
        column_pickers_[i] = new ColourPickerButton(column_names[i], dialog, colour_group);
        column_labels_[i] = label_for(column_texts[i], column_pickers_[i], colour_group);
        colour_layout->addWidget(column_labels_[i], 7 + i, 0);
        colour_layout->addWidget(column_pickers_[i], 7 + i, 1);
    }

    auto* layout = new QHBoxLayout(page);
    layout->addWidget(totals_group, 3);
    layout->addWidget(colour_group, 2);
    return page;
}
