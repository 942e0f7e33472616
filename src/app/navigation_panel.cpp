/*
 * Builds a fixed-size panel with a banner, five text labels and a stack of four button pages, and
 * turns mouse presses on the labels into page changes. make_page registers each button under its
 * caption in page_buttons_, where the owner of the panel finds it to connect it. A plain label has
 * no click signal, so eventFilter catches the presses and hands the label's index to press, which
 * highlights the label and then switches the stack or emits exit_label_pressed. Indexes double as
 * Label and Page values, so the lists in the constructor must keep the order of those enums.
 */
#include "app/navigation_panel.h"

#include "platform/fonts.h"
#include "widgets/pictures.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>
#include <QStackedWidget>
#include <QToolButton>

namespace {

constexpr int label_width = 160;
constexpr int label_height = 55;
constexpr int banner_height = 64;
constexpr QSize page_picture_size(48, 48);

QStyle::StandardPixmap page_button_picture(const QString& caption)
{
    // Built once, on the first call. The keys repeat the button captions of the constructor; a
    // caption not found here still gets a picture, the plain file icon.
    static const QMap<QString, QStyle::StandardPixmap> pictures{
        {QStringLiteral("代征单位信息"), QStyle::SP_DirHomeIcon},
        {QStringLiteral("经济类型设置"), QStyle::SP_FileDialogListView},
        {QStringLiteral("税种品目税率"), QStyle::SP_FileDialogDetailedView},
        {QStringLiteral("常用纳税人"), QStyle::SP_DirOpenIcon},
        {QStringLiteral("票据打印边距"), QStyle::SP_FileDialogContentsView},
        {QStringLiteral("缴款书打印"), QStyle::SP_FileIcon},
        {QStringLiteral("缴款书汇总"), QStyle::SP_FileDialogInfoView},
        {QStringLiteral("缴款书领用"), QStyle::SP_DriveFDIcon},
        {QStringLiteral("系统备份"), QStyle::SP_DialogSaveButton},
        {QStringLiteral("系统恢复"), QStyle::SP_BrowserReload},
        {QStringLiteral("重新登录"), QStyle::SP_DialogYesButton},
        {QStringLiteral("系统初始化"), QStyle::SP_TrashIcon},
        {QStringLiteral("用户管理"), QStyle::SP_FileDialogNewFolder},
        {QStringLiteral("使用帮助"), QStyle::SP_DialogHelpButton},
        {QStringLiteral("关于软件"), QStyle::SP_MessageBoxInformation},
        {QStringLiteral("版本信息"), QStyle::SP_MessageBoxQuestion},
    };
    return pictures.value(caption, QStyle::SP_FileIcon);
}

// Changes a copy of the label's font and sets it back, so the family and size from mapped_font
// survive and only weight and colour differ from the highlighted look.
void set_normal(QLabel* label)
{
    QFont font = label->font();
    font.setBold(false);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 0, 0));
    label->setPalette(palette);
}

void set_highlighted(QLabel* label)
{
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(255, 0, 0));
    label->setPalette(palette);
}

} // namespace

NavigationPanel::NavigationPanel(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("图片框1"));
    setFixedSize(panel_width, panel_height);
    setFrameShape(QFrame::StyledPanel);
    // Makes the panel paint its own background, so that a widget lying beneath it in the parent
    // does not show through.
    setAutoFillBackground(true);

    // Banner: product name, version text and the close button at its right end.
    auto* banner = new QWidget(this);
    banner->setGeometry(0, 0, panel_width, banner_height);
    auto* product = new QLabel(QStringLiteral("Velmora"), banner);
    product->setFont(mapped_font(QStringLiteral("华文彩云"), 26, true));
    version_label_ = new QLabel(QStringLiteral(VELMORA_VERSION), banner);
    version_label_->setObjectName(QStringLiteral("版本号标签"));
    close_button_ = new QToolButton(banner);
    close_button_->setObjectName(QStringLiteral("导航关闭按钮"));
    close_button_->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    close_button_->setToolTip(QStringLiteral("关闭"));
    close_button_->setAutoRaise(true);
    auto* banner_layout = new QHBoxLayout(banner);
    banner_layout->addWidget(product);
    banner_layout->addWidget(version_label_, 0, Qt::AlignBottom);
    banner_layout->addStretch();
    banner_layout->addWidget(close_button_, 0, Qt::AlignTop);

    // Captions and object names run in parallel, and both follow the order of Label, because the
    // position in labels_ is later cast to that enum.
    const QStringList captions{QStringLiteral("基础设置"), QStringLiteral("业务办理"), QStringLiteral("系统维护"),
                               QStringLiteral("软件帮助"), QStringLiteral("退出系统")};
    const QStringList names{QStringLiteral("标签001"), QStringLiteral("标签004"), QStringLiteral("标签007"),
                            QStringLiteral("标签008"), QStringLiteral("标签009")};
    QFont label_font = mapped_font(QStringLiteral("宋体"), 16);
    for (int i = 0; i < captions.size(); ++i) {
        auto* label = new QLabel(captions[i], this);
        label->setObjectName(names[i]);
        label->setFont(label_font);
        label->setAlignment(Qt::AlignCenter);
        // The tops come out at 84, 159, 234, 309 and 384: the banner's 64, a margin of 20, then 75
        // for each label before. The last one ends at 439, inside the panel's 520.
        label->setGeometry(10, banner_height + 20 + i * (label_height + 20), label_width, label_height);
        label->setCursor(Qt::PointingHandCursor);
        label->installEventFilter(this);
        set_normal(label);
        labels_ << label;
    }

    pages_ = new QStackedWidget(this);
    pages_->setObjectName(QStringLiteral("高级选择夹"));
    pages_->setFrameShape(QFrame::StyledPanel);
    // Works out as x 190, y 74, 500 wide and 436 high, which leaves 10 pixels to the panel's right
    // and bottom edges and 20 to the labels.
    pages_->setGeometry(label_width + 30, banner_height + 10, panel_width - label_width - 40,
                        panel_height - banner_height - 20);
    // Indexed by Page, then by row, then by position in the row. The main window looks the buttons
    // up by these very captions, so a change here has to be made there and in page_button_picture
    // too.
    const QList<QList<QStringList>> pages{
        {{QStringLiteral("代征单位信息"), QStringLiteral("经济类型设置"), QStringLiteral("税种品目税率")},
         {QStringLiteral("常用纳税人"), QStringLiteral("票据打印边距"), QString()}},
        {{QStringLiteral("缴款书打印"), QStringLiteral("缴款书汇总"), QStringLiteral("缴款书领用")}},
        {{QStringLiteral("系统备份"), QStringLiteral("系统恢复"), QStringLiteral("重新登录")},
         {QString(), QStringLiteral("系统初始化"), QStringLiteral("用户管理")}},
        {{QStringLiteral("使用帮助"), QString(), QStringLiteral("关于软件")},
         {QStringLiteral("版本信息"), QString(), QString()}},
    };
    for (int page = SettingsPage; page <= HelpPage; ++page) {
        QWidget* widget = make_page(pages[page]);
        // Inside the stack no title bar appears; the title just names the page for code that asks
        // the widget.
        widget->setWindowTitle(page_title(Page(page)));
        pages_->addWidget(widget);
    }
}

QString NavigationPanel::page_title(Page page)
{
    switch (page) {
    case SettingsPage: return QStringLiteral("设置");
    case AccountsPage: return QStringLiteral("账务");
    case MaintenancePage: return QStringLiteral("维护");
    case HelpPage: return QStringLiteral("帮助");
    }
    return QString();
}

QAbstractButton* NavigationPanel::close_button() const
{
    return close_button_;
}

// A page of picture buttons in rows of three positions (left, middle, right); an empty caption leaves
// its position free.
QWidget* NavigationPanel::make_page(const QList<QStringList>& rows)
{
    // Made without a parent, because adding it to pages_ hands it over to the stack.
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    for (int row = 0; row < rows.size(); ++row) {
        for (int column = 0; column < rows[row].size(); ++column) {
            const QString& caption = rows[row][column];
            if (caption.isEmpty())
                continue;
            auto* button = new QToolButton(page);
            button->setObjectName(caption);
            button->setText(caption);
            // One picture size on every page, so the captions of a row stand on one line.
            button->setIconSize(page_picture_size);
            button->setIcon(picture_of_size(style()->standardIcon(page_button_picture(caption)), page_picture_size));
            button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
            button->setAutoRaise(true);
            button->setFixedSize(120, 100);
            grid->addWidget(button, row, column, Qt::AlignCenter);
            // The caption is the key, so it has to be unique over all pages: a second button with
            // the same caption would take the first one's place in the map.
            page_buttons_.insert(caption, button);
        }
    }
    // No page has more than two rows, so the empty row 2 takes up the spare height and the buttons
    // stay at the top.
    grid->setRowStretch(2, 1);
    for (int column = 0; column < 3; ++column)
        grid->setColumnStretch(column, 1);
    return page;
}

// Resets every label first, so the result does not depend on which one was highlighted before. The
// page is left alone, and the argument must be a real label, since at() accepts no -1.
void NavigationPanel::highlight(Label which)
{
    for (QLabel* label : labels_)
        set_normal(label);
    set_highlighted(labels_.at(which));
    highlighted_ = which;
}

void NavigationPanel::press(Label which)
{
    // Comes before the switch because emit returns only after directly connected slots have run:
    // the exit label is already red while the main window asks its question. The page shown stays
    // as it was in that case.
    highlight(which);
    switch (which) {
    case BasicSettingsLabel: pages_->setCurrentIndex(SettingsPage); break;
    case BusinessLabel: pages_->setCurrentIndex(AccountsPage); break;
    case MaintenanceLabel: pages_->setCurrentIndex(MaintenancePage); break;
    case HelpLabel: pages_->setCurrentIndex(HelpPage); break;
    case ExitLabel: emit exit_label_pressed(); break;
    }
}

bool NavigationPanel::eventFilter(QObject* watched, QEvent* event)
{
    // The type is tested first, as the cast is valid for mouse events alone.
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // A watched object that is no label casts to nullptr, which is not in the list, so the
        // index is -1 and the event goes on to QFrame. Returning true for a label ends the press
        // here.
        const int index = labels_.indexOf(qobject_cast<QLabel*>(watched));
        if (index >= 0) {
            press(Label(index));
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}
