#pragma once

#include "reference/unit_info.h"

#include <QList>
#include <QMainWindow>
#include <QMap>

#include <functional>

class QAbstractButton;
class QAction;
class QLabel;
class QMenu;
class QToolBar;
class NavigationPanel;
struct AppContext;

// The first window of the program; closing it ends the program. Its creation sizes it to the screen,
// opens the shared connection, runs the login and loads the collecting unit's details. Every function is
// reached from a menu item, a toolbar button and/or a page button of the navigation panel; the three
// places of one function are enabled and disabled together.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    enum class Function {
        Certificates,
        CollectionDetails,
        ReceiptStock,
        CollectingUnit,
        Taxpayers,
        RegistrationTypes,
        TaxItems,
        PrintPositions,
        Relogin,
        Operators,
        Password,
        Backup,
        Restore,
        Initialisation,
        ShowNavigation,
        HideNavigation,
        About,
        Help,
        Version,
        BasicSettings,
        Exit,
    };
    Q_ENUM(Function)

    static constexpr int status_pane_count = 5;

    explicit MainWindow(AppContext& context, QWidget* parent = nullptr);

    static QList<Function> all_functions();

    // The places of a function; nullptr where it has none.
    QAction* menu_action(Function function) const { return menu_actions_.value(function); }
    QAction* toolbar_action(Function function) const { return toolbar_actions_.value(function); }
    QAbstractButton* page_button(Function function) const { return page_buttons_.value(function); }
    bool is_function_enabled(Function function) const { return enabled_.value(function, false); }

    QString status_pane_text(int pane) const;
    NavigationPanel* navigation_panel() const { return navigation_; }
    QMenu* basic_settings_menu() const { return basic_settings_menu_; }
    QLabel* site_label() const { return site_label_; }
    // Whether the shared connection is open (at start-up, and again after a restore).
    bool connected() const { return connected_; }

    // Runs the login again as at start-up (取消 and the close box end the program) and shows the operator
    // in the status bar; used after the operator table may have changed under the program.
    bool require_login();

public slots:
    // The handler of every function, whichever of its places started it.
    void run_function(MainWindow::Function function);
    // A toolbar button reports its position (0 to 9; 3, 5 and 8 are separators).
    void toolbar_clicked(int position);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void build_menus();
    void build_toolbar();
    void build_status_bar();
    void build_central_area();
    void connect_page_buttons();
    void apply_function_states();
    void place_site_label();

    // What a function opens or does; empty while its window is not yet part of the program, which keeps
    // the function disabled.
    std::function<void()> action_of(Function function);
    // Runs the collecting-unit dialog for the menu, its page button and load_unit_info; empty while the
    // dialog is not part of the program.
    CollectingUnitLauncher::Runner collecting_unit_runner();
    bool run_login();
    void relogin();
    void restore();
    void ask_exit();
    void ask_exit_from_label();
    void show_version();
    void set_status_pane(int pane, const QString& text);

    AppContext& context_;
    NavigationPanel* navigation_ = nullptr;
    QLabel* product_label_ = nullptr;
    QLabel* site_label_ = nullptr;
    QToolBar* toolbar_ = nullptr;
    QMenu* basic_settings_menu_ = nullptr;
    QList<QLabel*> status_panes_;
    QMap<Function, QAction*> menu_actions_;
    QMap<Function, QAction*> toolbar_actions_;
    QMap<Function, QAbstractButton*> page_buttons_;
    QMap<Function, bool> enabled_;
    CollectingUnitLauncher collecting_unit_;
    bool connected_ = false;
};
