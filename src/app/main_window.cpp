/*
 * Builds the main window from one table, function_places, whose rows say where a function appears,
 * what it writes to the status bar and whether it needs the shared connection. Menu items, toolbar
 * buttons and page buttons all lead to run_function, which writes the status text and runs the
 * closure that action_of returns. apply_function_states combines the same closures with connected_
 * to enable or disable the places, so it runs again after connected_ changes. The constructor
 * depends on its order: openers and widgets first, then the connection, the login and the unit's
 * details. A restore repeats the later part of that sequence.
 */
#include "app/main_window.h"

#include "app/about_box.h"
#include "core/app_context.h"
#include "app/navigation_panel.h"
#include "app/window_openers.h"
#include "certificates/print_margin_window.h"
#include "maintenance/backup_dialog.h"
#include "maintenance/restore_dialog.h"
#include "maintenance/system_initialisation.h"
#include "operators/login_dialog.h"
#include "operators/password_change_dialog.h"
#include "operators/user_management_dialog.h"
#include "reference/collecting_unit_dialog.h"
#include "receipts/receipt_stock_summary_window.h"
#include "platform/fonts.h"
#include "platform/message_box.h"
#include "platform/program_exit.h"
#include "platform/shell.h"
#include "widgets/pictures.h"

#include <QAbstractButton>
#include <QAction>
#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QStackedWidget>
#include <QToolBar>

namespace {

using Function = MainWindow::Function;

// Where each function appears and what it writes into status-bar pane 3 before it opens.
struct FunctionPlaces {
    Function function;
    const char16_t* menu_text;       // item of its menu, or nullptr
    int toolbar_position;            // -1 when it has no toolbar button
    const char16_t* toolbar_caption;
    const char16_t* page_caption;    // page button of the navigation panel, or nullptr
    const char16_t* status_text;     // nullptr: pane 3 unchanged
    bool needs_connection;           // disabled while the shared connection is closed
};

// One row for a function, because places_of stops at the first match. A toolbar button is created
// from its row alone, but a menu text creates no item by itself: build_menus names its items one
// by one.
const FunctionPlaces function_places[] = {
    {Function::Certificates, u"打 印 [通用完税证]", 0, u"税票打印", u"缴款书打印", u"通用完税证录入、打印！", true},
    {Function::CollectionDetails, u"汇 总 [通用完税证]", 1, u"税票汇总", u"缴款书汇总", u"通用完税证汇总查询！", true},
    {Function::ReceiptStock, u"税票管理 [通用完税证]", 2, u"税票领用管理", u"缴款书领用", nullptr, true},
    {Function::CollectingUnit, u"代征单位", -1, nullptr, u"代征单位信息", nullptr, true},
    {Function::Taxpayers, u"常用纳税人", -1, nullptr, u"常用纳税人", u"纳税单位设置！", true},
    {Function::RegistrationTypes, u"经济类型", -1, nullptr, u"经济类型设置", nullptr, true},
    {Function::TaxItems, u"税种品目", -1, nullptr, u"税种品目税率", u"税种品目税率设置！", true},
    {Function::PrintPositions, u"打印定位", -1, nullptr, u"票据打印边距", u"通用完税证边距设置！", true},
    {Function::Relogin, u"重新登入", -1, nullptr, u"重新登录", nullptr, true},
    {Function::Operators, u"用户管理", -1, nullptr, u"用户管理", nullptr, true},
    {Function::Password, u"密码修改", -1, nullptr, nullptr, nullptr, true},
    {Function::Backup, u"系统备份", -1, nullptr, u"系统备份", nullptr, true},
    // Without a working database the restore is the one way to put the last backup back; no login is
    // possible then, and a restore that validates its archive first cannot lose anything.
    {Function::Restore, u"系统恢复", -1, nullptr, u"系统恢复", nullptr, false},
    {Function::Initialisation, u"系统初始化", -1, nullptr, u"系统初始化", nullptr, true},
    {Function::ShowNavigation, u"开启", 6, u"导航开启", nullptr, nullptr, false},
    // Its page button is the close button of the banner.
    {Function::HideNavigation, u"关闭", 7, u"导航关闭", nullptr, nullptr, false},
    {Function::About, u"关于...", -1, nullptr, u"关于软件", nullptr, false},
    {Function::Help, u"操作说明", -1, nullptr, u"使用帮助", nullptr, false},
    {Function::Version, nullptr, -1, nullptr, u"版本信息", nullptr, false},
    {Function::BasicSettings, nullptr, 4, u"基础设置", nullptr, nullptr, false},
    // The menu item 退 出 of 【业务办理】 asks and closes the window as the toolbar's exit button does.
    {Function::Exit, u"退 出", 9, u"退出系统", nullptr, nullptr, false},
};

// A Function value without a row reaches Q_UNREACHABLE, which is undefined behaviour, so a new
// enumerator needs its row in function_places at the same time.
const FunctionPlaces& places_of(Function function)
{
    for (const FunctionPlaces& places : function_places) {
        if (places.function == function)
            return places;
    }
    Q_UNREACHABLE();
}

QString text_of(const char16_t* text)
{
    return text ? QString::fromUtf16(text) : QString();
}

// Position 9, the exit button, takes the default picture; 3, 5 and 8 are separators and never ask
// for one. A button at a new position gets the close picture until it has a case.
QStyle::StandardPixmap toolbar_picture(int position)
{
    switch (position) {
    case 0: return QStyle::SP_FileIcon;
    case 1: return QStyle::SP_FileDialogInfoView;
    case 2: return QStyle::SP_DriveFDIcon;
    case 4: return QStyle::SP_FileDialogDetailedView;
    case 6: return QStyle::SP_ArrowDown;
    case 7: return QStyle::SP_ArrowUp;
    default: return QStyle::SP_DialogCloseButton;
    }
}

// The name of the site where the program is installed, shown near the bottom right corner.
const QString site_name = QStringLiteral("二手车交易市场税款代征点");

// Widths in pixels of panes 0 to 3. Pane 4 has no entry because it stretches over the rest of the
// bar.
const int status_pane_widths[] = {300, 120, 50, 400};

// "连接失败", then what happened to which database file and, where a backup can help, the way out.
QString connection_failure_text(Database::OpenFailure failure, const QString& file)
{
    QString reason;
    // The hint about 系统恢复 is added for Missing and NotReadable alone. It can be followed at once,
    // since the Restore row does not need the connection and stays enabled after a failed open.
    bool restore_helps = false;
    switch (failure) {
    case Database::OpenFailure::Missing:
        reason = QStringLiteral("数据库文件不存在：");
        restore_helps = true;
        break;
    case Database::OpenFailure::NotReadable:
        reason = QStringLiteral("数据库文件无法用设定的密码读取（密码错误或文件已损坏）：");
        restore_helps = true;
        break;
    case Database::OpenFailure::ReadOnly:
        reason = QStringLiteral("数据库文件只能读取，不能写入：");
        break;
    case Database::OpenFailure::None:
    case Database::OpenFailure::CannotOpen:
        reason = QStringLiteral("数据库文件无法打开：");
        break;
    }
    // For Missing and D:/tax/data.db the text is 连接失败, a blank line, the reason, the path on its
    // own line (with backslashes on Windows) and, after another blank line, the hint.
    QString text = QStringLiteral("连接失败\n\n") + reason + u'\n' + QDir::toNativeSeparators(file);
    if (restore_helps)
        text += QStringLiteral("\n\n可用“系统恢复”从最近的备份恢复数据。");
    return text;
}

} // namespace

MainWindow::MainWindow(AppContext& context, QWidget* parent)
    : QMainWindow(parent), context_(context), collecting_unit_(collecting_unit_runner())
{
    setWindowTitle(QStringLiteral("Velmora"));
    // Must precede apply_function_states: action_of tests the openers for taxpayers, registration
    // types and tax items, and one still empty there would leave its function disabled.
    install_window_openers(context_);
    build_menus();
    build_toolbar();
    build_status_bar();
    build_central_area();
    connect_page_buttons();

    // The navigation panel is shown at its size; the window takes the screen's width and its height less
    // 30 pixels at the top left corner; the site label sits near the bottom right corner.
    navigation_->setFixedSize(NavigationPanel::panel_width, NavigationPanel::panel_height);
    navigation_->show();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(0, 0);
        resize(area.width(), area.height() - 30);
    }
    place_site_label();
    // Label and page are set as a pair, as press() does, because the panel has no tabs and the
    // highlighted label is what names the shown page.
    navigation_->highlight(NavigationPanel::BusinessLabel);
    navigation_->pages()->setCurrentIndex(NavigationPanel::AccountsPage);

    connected_ = context_.shared_connection.open(context_.paths.database_file(), context_.database_password);
    apply_function_states();
    if (!connected_) {
        // No login without the connection: the functions that reach data or operators stay disabled, but
        // for the restore.
        context_.services.messages->show(
            this, connection_failure_text(context_.shared_connection.open_failure(), context_.paths.database_file()));
        return;
    }
    // The program ends inside the login unless an operator logs in.
    if (!run_login())
        return;
    load_unit_info(context_, this, &collecting_unit_);
    set_status_pane(0, QStringLiteral("征收单位：") + context_.state.unit_name);
    set_status_pane(1, QStringLiteral("操作员：") + context_.state.current_operator);
}

QList<MainWindow::Function> MainWindow::all_functions()
{
    QList<Function> functions;
    for (const FunctionPlaces& places : function_places)
        functions << places.function;
    return functions;
}

void MainWindow::build_menus()
{
    // The closure captures function by value because it outlives this call. menu_actions_ holds
    // one action per function: adding a function twice would replace the entry, and
    // apply_function_states would then miss the first item. Version and BasicSettings have no menu
    // text and are not added.
    auto add_item = [this](QMenu* menu, Function function) {
        QAction* action = menu->addAction(text_of(places_of(function).menu_text));
        action->setObjectName(action->text());
        connect(action, &QAction::triggered, this, [this, function] { run_function(function); });
        menu_actions_.insert(function, action);
    };
    QMenu* business = menuBar()->addMenu(QStringLiteral("【业务办理】"));
    add_item(business, Function::Certificates);
    add_item(business, Function::CollectionDetails);
    add_item(business, Function::ReceiptStock);
    business->addSeparator();
    add_item(business, Function::Exit);

    basic_settings_menu_ = menuBar()->addMenu(QStringLiteral("【基础设置】"));
    add_item(basic_settings_menu_, Function::CollectingUnit);
    add_item(basic_settings_menu_, Function::Taxpayers);
    add_item(basic_settings_menu_, Function::RegistrationTypes);
    add_item(basic_settings_menu_, Function::TaxItems);
    add_item(basic_settings_menu_, Function::PrintPositions);

    QMenu* maintenance = menuBar()->addMenu(QStringLiteral("【系统维护】"));
    add_item(maintenance, Function::Relogin);
    add_item(maintenance, Function::Operators);
    add_item(maintenance, Function::Password);
    maintenance->addSeparator();
    add_item(maintenance, Function::Backup);
    add_item(maintenance, Function::Restore);
    maintenance->addSeparator();
    add_item(maintenance, Function::Initialisation);
    maintenance->addSeparator();
    QMenu* navigation = maintenance->addMenu(QStringLiteral("图形导航"));
    add_item(navigation, Function::ShowNavigation);
    add_item(navigation, Function::HideNavigation);

    QMenu* help = menuBar()->addMenu(QStringLiteral("【帮  助】"));
    add_item(help, Function::About);
    add_item(help, Function::Help);
}

void MainWindow::build_toolbar()
{
    toolbar_ = addToolBar(QStringLiteral("工具条1"));
    toolbar_->setObjectName(QStringLiteral("工具条1"));
    toolbar_->setMovable(false);
    toolbar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // Walks positions and not table rows, because the table is in another order: BasicSettings
    // with position 4 stands after ShowNavigation with 6. A row given position 3, 5 or 8 would get
    // no button, as those become separators.
    for (int position = 0; position < 10; ++position) {
        if (position == 3 || position == 5 || position == 8) {
            toolbar_->addSeparator();
            continue;
        }
        for (const FunctionPlaces& places : function_places) {
            if (places.toolbar_position != position)
                continue;
            // Every picture of the toolbar at the toolbar's one size.
            QAction* action = toolbar_->addAction(
                picture_of_size(style()->standardIcon(toolbar_picture(position)), toolbar_->iconSize()),
                text_of(places.toolbar_caption));
            action->setObjectName(action->text());
            connect(action, &QAction::triggered, this, [this, position] { toolbar_clicked(position); });
            toolbar_actions_.insert(places.function, action);
        }
    }
}

void MainWindow::build_status_bar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("状态条1"));
    const QStringList initial{QStringLiteral("征收机关："), QStringLiteral("操作员："), QStringLiteral("状态"),
                              QString(), QString()};
    // Appending in pane order makes the index in status_panes_ the pane number used elsewhere.
    // Raising status_pane_count needs another entry in initial, which is read at the same index.
    for (int pane = 0; pane < status_pane_count; ++pane) {
        auto* label = new QLabel(initial[pane], bar);
        label->setObjectName(QStringLiteral("状态条1_%1").arg(pane));
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        if (pane < 4) {
            label->setFixedWidth(status_pane_widths[pane]);
            bar->addWidget(label);
        } else {
            bar->addWidget(label, 1);
        }
        status_panes_ << label;
    }
}

void MainWindow::build_central_area()
{
    auto* area = new QWidget(this);
    setCentralWidget(area);
    product_label_ = new QLabel(QStringLiteral("Velmora"), area);
    product_label_->setFont(mapped_font(QStringLiteral("华文彩云"), 28, true));
    product_label_->move(10, 10);
    product_label_->adjustSize();
    // The panel is raised over the product label: the label starts at 10,10, inside the panel's
    // 700 by 520 area, and comes into view when HideNavigation hides the panel.
    navigation_ = new NavigationPanel(area);
    navigation_->move(0, 0);
    navigation_->raise();
    connect(navigation_, &NavigationPanel::exit_label_pressed, this, &MainWindow::ask_exit_from_label);

    // A child of the window and not of area, so its position is in the window coordinates that
    // place_site_label computes with.
    site_label_ = new QLabel(site_name, this);
    site_label_->setObjectName(QStringLiteral("站点标签"));
    site_label_->adjustSize();
}

void MainWindow::connect_page_buttons()
{
    for (const FunctionPlaces& places : function_places) {
        QAbstractButton* button = places.function == Function::HideNavigation
                                      ? navigation_->close_button()
                                      : navigation_->page_button(text_of(places.page_caption));
        // A function without a page button stays out of page_buttons_, so page_button answers
        // nullptr for it. A caption that differs from the panel's ends here too, without a
        // message.
        if (!button)
            continue;
        const Function function = places.function;
        connect(button, &QAbstractButton::clicked, this, [this, function] { run_function(function); });
        page_buttons_.insert(function, button);
    }
}

void MainWindow::apply_function_states()
{
    for (const FunctionPlaces& places : function_places) {
        // Enabled means that action_of has something to run and that the connection is open or not
        // needed. With the connection closed, Backup is disabled and Restore stays enabled. The
        // closure is built and tested here, not run.
        const bool enabled = bool(action_of(places.function)) && (connected_ || !places.needs_connection);
        enabled_.insert(places.function, enabled);
        if (QAction* action = menu_action(places.function))
            action->setEnabled(enabled);
        if (QAction* action = toolbar_action(places.function))
            action->setEnabled(enabled);
        if (QAbstractButton* button = page_button(places.function))
            button->setEnabled(enabled);
    }
}

void MainWindow::place_site_label()
{
    // Leaves 100 pixels to the right of the label and puts its top 150 above the bottom edge. In a
    // window of 1920 by 1050, a label 200 wide goes to 1620, 900. In a window narrower than the
    // label plus 100, x turns negative.
    site_label_->move(width() - site_label_->width() - 100, height() - 150);
    site_label_->raise();
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    place_site_label();
}

// Answers an empty text for a pane number outside the list, whereas set_status_pane indexes
// without a test and relies on its callers, which pass 0, 1 and 3.
QString MainWindow::status_pane_text(int pane) const
{
    return pane >= 0 && pane < status_panes_.size() ? status_panes_[pane]->text() : QString();
}

void MainWindow::set_status_pane(int pane, const QString& text)
{
    status_panes_[pane]->setText(text);
}

// Does not consult enabled_: the disabled widgets are what keep a function from being started, so
// a direct caller can ask is_function_enabled first.
void MainWindow::run_function(Function function)
{
    const FunctionPlaces& places = places_of(function);
    // Written before the action because an action that runs a modal window returns after it
    // closes. A null text leaves the former one: Backup after Certificates still shows the
    // certificate text.
    if (places.status_text)
        set_status_pane(3, text_of(places.status_text));
    // The tax item table opened from here is never a pick for the certificate form.
    if (function == Function::TaxItems)
        context_.state.tax_item_pick_mode = false;
    if (const std::function<void()> action = action_of(function))
        action();
}

void MainWindow::toolbar_clicked(int position)
{
    for (const FunctionPlaces& places : function_places) {
        if (places.toolbar_position == position) {
            run_function(places.function);
            return;
        }
    }
}

// Returns a closure instead of acting, because apply_function_states asks whether there is one and
// run_function runs it. The dialogs are local to their closures: exec blocks until they close, and
// they are destroyed before the closure returns.
std::function<void()> MainWindow::action_of(Function function)
{
    switch (function) {
    case Function::CollectionDetails: return [this] { context_.openers.collection_details(this); };
    case Function::ReceiptStock: return [this] { ReceiptStockSummaryWindow window(context_, this); window.exec(); };
    case Function::Taxpayers:
        if (!context_.openers.taxpayer_register)
            return {};
        return [this] { context_.openers.taxpayer_register(this); };
    case Function::RegistrationTypes:
        if (!context_.openers.registration_types)
            return {};
        return [this] { context_.openers.registration_types(this); };
    case Function::TaxItems:
        if (!context_.openers.tax_items)
            return {};
        return [this] { context_.openers.tax_items(this); };
    case Function::PrintPositions:
        return [this] {
            PrintMarginWindow window(context_, this);
            window.exec();
        };
    case Function::Certificates: return [this] { context_.openers.certificate_form(this); };
    case Function::Backup:
        return [this] {
            BackupDialog dialog(context_, this);
            dialog.exec();
        };
    case Function::Restore: return [this] { restore(); };

    case Function::CollectingUnit:
        if (!collecting_unit_.available())
            return {};
        return [this] { collecting_unit_.open(this); };
    case Function::Relogin: return [this] { relogin(); };
    case Function::Operators:
        return [this] {
            UserManagementDialog dialog(context_, this);
            dialog.exec();
        };
    case Function::Password:
        return [this] {
            PasswordChangeDialog dialog(context_, this);
            dialog.exec();
        };
    case Function::Initialisation: return [this] { initialise_system(context_, this); };
    case Function::ShowNavigation: return [this] { navigation_->show(); };
    case Function::HideNavigation: return [this] { navigation_->hide(); };
    case Function::About:
        return [this] {
            AboutBox box(this);
            box.exec();
        };
    case Function::Help:
        // Whether a viewer opened is not checked: a missing help file shows no message.
        return [this] { context_.services.shell->open_document(context_.paths.help_file()); };
    case Function::Version: return [this] { show_version(); };
    case Function::BasicSettings: return [this] { basic_settings_menu_->popup(QCursor::pos()); };
    case Function::Exit: return [this] { ask_exit(); };
    }
    return {};
}

// Called from the constructor's initialiser list, while collecting_unit_ is not yet constructed,
// so it may do no more than build the closure. collecting_unit_ is used when the closure runs
// later.
CollectingUnitLauncher::Runner MainWindow::collecting_unit_runner()
{
    // The launcher that runs this dialog is handed to it, so the load_unit_info of its save asks for no
    // second one.
    return [this](QWidget* parent) {
        CollectingUnitDialog dialog(context_, &collecting_unit_, parent);
        dialog.exec();
    };
}

bool MainWindow::run_login()
{
    // The first login runs inside the constructor, before run_program shows the window, so the
    // window is shown here to stand behind the dialog.
    show();
    LoginDialog dialog(context_, this);
    const bool logged_in = dialog.exec() == QDialog::Accepted;
    set_status_pane(1, QStringLiteral("操作员：") + context_.state.current_operator);
    return logged_in;
}

void MainWindow::relogin()
{
    // The flag must be set before run_login creates the dialog. It is not reset here afterwards,
    // which is why require_login clears it. The answer of run_login is not needed, as pane 1 is
    // already refreshed.
    context_.state.relogin_mode = true;
    run_login();
}

bool MainWindow::require_login()
{
    context_.state.relogin_mode = false;
    return run_login();
}

void MainWindow::restore()
{
    RestoreDialog dialog(context_, this);
    dialog.exec();
    // Read again before the restored() test, so the functions match the connection even when the
    // dialog ends without a restore. After a failed open at start-up, this is what enables the
    // other functions once the connection is open.
    connected_ = context_.shared_connection.is_open();
    apply_function_states();
    if (!dialog.restored())
        return;
    // The restored database is another office's state: its operators must log in afresh, and the unit's
    // details are read again as at start-up.
    if (!require_login())
        return;
    load_unit_info(context_, this, &collecting_unit_);
    set_status_pane(0, QStringLiteral("征收单位：") + context_.state.unit_name);
}

// Ends by closing the window, which lets the message loop in run_program finish and the clean-up
// after it run.
void MainWindow::ask_exit()
{
    if (context_.services.messages->show(this, QStringLiteral("确认退出？"), MessageButtons::OkCancel)
        == MessageAnswer::Ok)
        close();
}

// Reached from the panel's exit label. Unlike ask_exit, it hands over to the exit service instead
// of closing the window.
void MainWindow::ask_exit_from_label()
{
    if (context_.services.messages->show(this, QStringLiteral("您真的退出系统吗？"), MessageButtons::YesNo,
                                         MessageIcon::None, QStringLiteral("退出提示"))
        == MessageAnswer::Yes) {
        context_.services.exit->end_program();
        return;
    }
}

void MainWindow::show_version()
{
    context_.services.messages->show(this,
                                     QStringLiteral("您现在使用的Velmora ") + QStringLiteral(VELMORA_VERSION),
                                     MessageButtons::Ok, MessageIcon::None, QStringLiteral("当前版本信息"));
}
