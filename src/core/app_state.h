#pragma once

#include "store/print_margins.h"

#include <QAbstractItemView>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>

// The run-wide values that the windows share. Created before the first window with every member zero or
// empty, released by the exit clean-up.
struct AppState {
    // Shared between the parts of the program.
    QString unit_name;             // 单位名称 of the collecting unit
    QString current_operator;      // 用户名 of the operator logged in
    QString unit_head_phone;       // 负责人电话
    QString unit_office_phone;     // 办公电话
    bool relogin_mode = false;     // the login dialog runs as a re-login
    bool taxpayer_pick_mode = false;
    bool tax_item_pick_mode = false;
    int tax_item_pick_row = 0;
    bool lookup_mode = false;      // open the certificate form on lookup_voucher_number
    QString lookup_voucher_number;
    bool certificate_form_open = false;    // a CertificateForm exists (it opens once at a time)
    bool collection_details_open = false;  // a CollectionDetailsWindow exists
    bool dialog_add_mode = false;  // the opened edit dialog adds a record (else edits the selected row)
    QStringList custom_column_store; // custom formula columns: name, formula, name, formula, ...
    QPointer<QWidget> print_source_window;         // the window that holds the list handed to the print toolkit
    QPointer<QAbstractItemView> print_source_list; // that list
    QPointer<QWidget> print_settings_window;       // the open print settings window, if any
    int settings_storage_mode = 0;
    QString settings_ini_path;
    QString settings_registry_subkey;
    bool export_running = false;
    bool export_cancel_requested = false;

    // Kept by the certificate form between its openings.
    std::optional<int> voucher_list_position; // the voucher the navigation last showed; none: no certificate
    int current_voucher_number = 0;
    int max_voucher_number = 0;
    QString first_unused_receipt_number;
    PrintMargins print_margins;        // the print positions as the last good load read them
    bool print_margins_loaded = false; // a load of the print positions succeeded in this run

    // Kept by the receipt stock dialog.
    int range_count = 0;
    int range_digits = 0;
    int range_number = 0;
    QString range_zero_prefix;

    int max_registration_number = 0;
    QString editing_column_old_name;

    // Releases every text and list (the exit clean-up).
    void release() { *this = AppState(); }
};
