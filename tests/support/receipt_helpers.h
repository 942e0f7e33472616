#pragma once

// Helpers for the tests of the receipt stock windows: rows of the stock written straight into the
// database. The modal-window helpers they use are in modal_driver.h.

#include "modal_driver.h"

#include <QString>

#include <functional>
#include <memory>

class Database;

// One row of 票证管理表; an empty date, taxpayer or amount is stored as NULL.
struct StockRowValues {
    QString number;
    QString state = QStringLiteral("未使用");
    QString bought_date = QStringLiteral("2026-12-01");
    QString category = QStringLiteral("01");
    QString category_name = QStringLiteral("通用完税证");
    QString used_date;
    QString taxpayer_name;
    QString amount;
    QString remark;
};

// Inserts the row; false when the insert fails.
bool insert_stock_row(Database& database, const StockRowValues& row);

// 发票号码 of every stock row in ID order.
QStringList stock_numbers(Database& database);

// Every column of the stock row with this number but its ID, "|"-joined, a NULL shown as "<null>";
// "<none>" when the stock has no such row.
QString stock_row_text(Database& database, const QString& number);

