#pragma once

#include "listkit/print_job.h"
#include "listkit/print_settings_choices.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>

class QAbstractItemView;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTreeWidget;
class ColourPickerButton;
struct AppContext;

// "打印预览设置": what a printout of a report list shows. Three pages in 选择夹1 ("基本设置", "行列设置",
// "统计/颜色"); 打印预览 checks the choices, stores them and hands one print job to the report builder.
// A top-level window parented to the list's window: usable while that window runs modally, closed when it
// closes, deleted later on close (so a close from its own handler is safe).
class PrintSettingsWindow : public QWidget {
    Q_OBJECT

public:
    // Receives the job of every accepted 打印预览.
    using ReportBuilder = std::function<void(const PrintJob&)>;

    PrintSettingsWindow(AppContext& context, QWidget* list_window, QAbstractItemView* list);

    void set_report_builder(ReportBuilder builder) { report_builder_ = std::move(builder); }

    // The choices as the controls hold them, and back into the controls (the statistics controls and the
    // colour pickers follow the totals choice and the colour mode).
    PrintChoices choices() const;
    void set_choices(const PrintChoices& choices);
    // The font of the 字体 button, kept for the window's life.
    const ChosenFont& title_font() const { return title_font_; }

    // Shows a page of 选择夹1 without it counting as the operator's page change (no statistics rebuild).
    void show_page_quietly(int page);
    // Shows the window again on page 0 (the report builder, after it hid the window).
    void show_again_on_first_page();
    void focus_title();

    // Empties 统计列表框 and fills it with the ticked print columns, then the custom column names, every item
    // ticked when 统计列全选 is ticked.
    void refresh_statistics_list();
    // Selects the colour mode's radio button and enables its pickers; the labels follow (black or grey).
    void apply_colour_mode(ColourMode mode);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build_controls();
    QWidget* build_basic_page();
    QWidget* build_columns_page();
    QWidget* build_statistics_page();
    void connect_controls();
    void run_creation_steps();

    void choose_title_font();
    void select_all_print_columns(bool ticked);
    void select_all_statistics(bool ticked);
    void enable_statistics(bool enabled);
    void page_changed(int page);
    void print_preview();
    void store_settings(const PrintChoices& choices);
    double list_font_points() const;

    void add_custom_column();
    void modify_custom_column();
    void delete_custom_column();
    void show_custom_column_menu(const QPoint& position);
    int selected_custom_row() const;
    QStringList ticked_print_column_texts() const;

    AppContext& context_;
    QPointer<QWidget> list_window_;
    QPointer<QAbstractItemView> list_;
    ReportBuilder report_builder_;
    ChosenFont title_font_;
    bool switching_quietly_ = false;

    QTabWidget* tabs_ = nullptr;
    // Page 0.
    QLineEdit* title_ = nullptr;
    QPushButton* font_button_ = nullptr;
    QLineEdit* header_ = nullptr;
    QLineEdit* footer_ = nullptr;
    QPlainTextEdit* remark_ = nullptr;
    QComboBox* paper_ = nullptr;
    QRadioButton* portrait_ = nullptr;
    QRadioButton* landscape_ = nullptr;
    std::array<QRadioButton*, 4> line_styles_{};
    QComboBox* page_number_ = nullptr;
    QLineEdit* rows_per_page_ = nullptr;
    QLineEdit* font_size_ = nullptr;
    QCheckBox* centre_ = nullptr;
    // Page 1.
    QCheckBox* print_select_all_ = nullptr;
    QListWidget* print_columns_ = nullptr;
    QCheckBox* serial_ = nullptr;
    QLineEdit* custom_decimals_ = nullptr;
    QCheckBox* custom_thousands_ = nullptr;
    QTreeWidget* custom_columns_ = nullptr;
    QPushButton* add_button_ = nullptr;
    QMenu* custom_menu_ = nullptr;
    // Page 2.
    QRadioButton* no_totals_ = nullptr;
    QRadioButton* sum_totals_ = nullptr;
    QRadioButton* statistics_totals_ = nullptr;
    QCheckBox* statistics_select_all_ = nullptr;
    QListWidget* statistics_columns_ = nullptr;
    QLineEdit* statistics_decimals_ = nullptr;
    QCheckBox* statistics_thousands_ = nullptr;
    std::array<QRadioButton*, 4> colour_modes_{};
    std::array<ColourPickerButton*, 3> row_pickers_{};
    std::array<ColourPickerButton*, 3> column_pickers_{};
    std::array<QLabel*, 3> row_labels_{};
    std::array<QLabel*, 3> column_labels_{};
    // Below the pages.
    QCheckBox* save_settings_ = nullptr;
    QPushButton* preview_button_ = nullptr;
    QPushButton* cancel_button_ = nullptr;
};
