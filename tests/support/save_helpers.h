#pragma once

// Certificates as the form hands them to the save and the void, and reads of what those stored.

#include "certificates/certificate_draft.h"

#include <QString>
#include <QStringList>
#include <QVector>

class Database;

// The item grid's two header rows, as the form lays them out.
ItemGrid item_grid_header();

// One item row of the grid: tax type and the amount cells as the grid holds them.
QStringList item_row(const QString& tax_type, const QString& transaction_amount, const QString& taxable_amount,
                     const QString& rate, const QString& amount_paid);

// The header rows followed by the given item rows.
ItemGrid item_grid(const QVector<QStringList>& item_rows);

// A new certificate as an operator leaves it after 添加 and typing: scheme "1.16", taxpayer code and
// name filled, a 增值税 row (paid 1000.00), a 个人所得税 row (paid 1000.00) and a 城市维护建设税 row with
// nothing paid; the total is filled from the grid.
CertificateDraft new_certificate_draft(int voucher_number, const QString& receipt_number,
                                       const QString& invoice_number, const QString& issuer);

// The same certificate shown read-only after the form loaded the stored voucher `voucher_number`.
CertificateDraft loaded_certificate_draft(int voucher_number, const QString& receipt_number,
                                          const QString& invoice_number, const QString& issuer);

// Sets the total from the grid's paid column, as the form's update of the totals does.
void refresh_total(CertificateDraft& draft);

// 发票状态 of the stock's receipt form `number`; "<none>" when the stock does not hold it, "<failed>"
// when the query fails.
QString receipt_form_state(Database& db, const QString& number);

// Every column of the stock's rows as one text per row, in ID order: for checking that nothing changed.
QStringList receipt_stock_snapshot(Database& db);

// 状态 of every stored line of the voucher, in 行号 order.
QStringList line_states_of_voucher(Database& db, int voucher_number);

// 行号 of every stored line of the voucher, in order.
QVector<int> line_numbers_of_voucher(Database& db, int voucher_number);

// The number of stored lines; -1 when the query fails.
int line_count(Database& db);

// Every column of every stored line as one text per line, ordered by voucher and line number.
QStringList certificate_lines_snapshot(Database& db);
