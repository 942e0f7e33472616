#pragma once

#include "core/window_openers.h"
#include "platform/message_box.h"
#include "reference/taxpayer_entry.h"
#include "reference/taxpayer_store.h"

#include <QComboBox>
#include <QDialog>

#include <functional>
#include <memory>
#include <optional>

class Database;
class OptionalDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class ReportListWidget;
struct AppContext;

// An editable drop-down that asks for its entries each time its list is about to drop down.
class RefilledComboBox : public QComboBox {
public:
    using QComboBox::QComboBox;
    std::function<void()> before_drop_down;

    void showPopup() override
    {
        if (before_drop_down)
            before_drop_down();
        QComboBox::showPopup();
    }
};

// The register of common taxpayers (table 客户): lists the frequent taxpayers or all of them, searches
// them by one field, shows the selected one in the edit boxes, adds, saves and deletes taxpayers, and
// hands its list to the print and export toolkit. On opening it adds to 客户 the columns it lacks.
//
// It is also the taxpayer picker: while taxpayer_pick_mode is set, 确定 or a double-click on a row
// closes it with that row's registration type, code, name and address as pick(); the window that asked
// writes them into its own controls. The mode is cleared on every close.
//
// Handles: its window database (lists, search, drop-down, insert, update, delete), a connection of its
// own (upgrade, code test, proposed number) and the shared connection for the delete guard.
class TaxpayerRegisterWindow : public QDialog {
    Q_OBJECT
public:
    explicit TaxpayerRegisterWindow(AppContext& context, QWidget* parent = nullptr);
    ~TaxpayerRegisterWindow() override;

    // What a pick chose; nothing unless the window was closed by a pick.
    std::optional<TaxpayerPick> pick() const { return pick_; }

    ReportListWidget* list() const { return list_; }
    // The boxes as they stand.
    TaxpayerEntry entry() const;
    void set_entry(const TaxpayerEntry& entry);

public slots:
    void load_frequent_list();
    void load_all_list();
    // 添 加: empties the taxpayer's boxes (house details and dates stay), enables code and name and
    // proposes the next record number.
    void prepare_new_entry();
    void save();
    // 查询 (and the first part of Enter in the keyword box).
    void search();
    void delete_selected();
    // 确定 and a double-click on a row.
    void confirm_pick();
    void double_click_pick();
    void print_list();
    void export_list();
    void open_frequent_taxpayers();
    // Refills the registration types of 注册类型框; a typed text stays.
    void refill_registration_types();

    void done(int result) override;

private:
    void build();
    void load_list(TaxpayerListKind kind);
    void show_rows(const ResultSet& rows);
    void sort_list();
    void search_by_enter();
    void copy_selected_row();
    void take_pick();
    void show_message(const QString& text, MessageIcon icon = MessageIcon::None, const QString& title = QString());
    int row_with_id(const QString& id) const;

    AppContext& context_;
    std::unique_ptr<Database> window_database_;
    std::unique_ptr<Database> own_connection_;
    std::optional<TaxpayerPick> pick_;

    QLabel* status_label_ = nullptr;
    ReportListWidget* list_ = nullptr;
    QGroupBox* entry_group_ = nullptr;
    QLineEdit* code_edit_ = nullptr;
    QLineEdit* name_edit_ = nullptr;
    RefilledComboBox* registration_combo_ = nullptr;
    QLineEdit* address_edit_ = nullptr;
    QLineEdit* house_number_edit_ = nullptr;
    QLineEdit* house_location_edit_ = nullptr;
    QLineEdit* house_structure_edit_ = nullptr;
    QLineEdit* area_edit_ = nullptr;
    QLineEdit* lessor_edit_ = nullptr;
    QLineEdit* lessee_edit_ = nullptr;
    QLineEdit* house_nature_edit_ = nullptr;
    OptionalDateEdit* registered_edit_ = nullptr;
    OptionalDateEdit* valid_from_edit_ = nullptr;
    OptionalDateEdit* valid_to_edit_ = nullptr;
    QLineEdit* phone_edit_ = nullptr;
    QLineEdit* shop_edit_ = nullptr;
    QLineEdit* rent_edit_ = nullptr;
    QLineEdit* property_value_edit_ = nullptr;
    QLineEdit* turnover_edit_ = nullptr;
    QLineEdit* record_number_edit_ = nullptr;
    QComboBox* field_combo_ = nullptr;
    QLineEdit* keyword_edit_ = nullptr;

    QPushButton* pick_button_ = nullptr;
    QPushButton* frequent_button_ = nullptr;
    QPushButton* all_button_ = nullptr;
    QPushButton* print_button_ = nullptr;
    QPushButton* delete_button_ = nullptr;
    QPushButton* export_button_ = nullptr;
    QPushButton* exit_button_ = nullptr;
    QPushButton* search_button_ = nullptr;
    QPushButton* add_button_ = nullptr;
    QPushButton* save_button_ = nullptr;
    QPushButton* frequent_flags_button_ = nullptr;
};
