#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;

// What the taxpayer register hands back to the window that asked for a pick: columns 2, 0, 1 and 3 of the
// chosen list row.
struct TaxpayerPick {
    QString registration_type;
    QString code;
    QString name;
    QString address;
};

// What the tax-item picker hands back: the chosen item's 税种名称, 品目名称 and 税率.
struct TaxItemPick {
    QString tax_name;
    QString item_name;
    QString rate;
};

// The windows that one feature opens in another. The main window fills these when it is built, so a
// feature never includes a window of another feature; an empty opener means the window is not available
// and its control stays disabled. Each runs its window modally over `parent` and returns when it closes.
struct WindowOpeners {
    std::function<void(QWidget* parent)> certificate_form;
    std::function<void(QWidget* parent)> collection_details;
    std::function<void(QWidget* parent)> taxpayer_register;
    std::function<void(QWidget* parent)> frequent_taxpayers;
    std::function<void(QWidget* parent)> registration_types;
    std::function<void(QWidget* parent)> tax_items;
    // Pickers: the chosen values, or nothing when the operator picked nothing.
    std::function<std::optional<TaxpayerPick>(QWidget* parent)> pick_taxpayer;
    std::function<std::optional<TaxItemPick>(QWidget* parent)> pick_tax_item;
};
