#pragma once

// The steps that the certificate form's save and print tests take before they save or print: the program
// started as after a login, a receipt form in stock, and a new certificate begun.

#include "certificate_form_driver.h"
#include "fixture.h"

#include <QString>

// The program valid and its shared connection open, `operator_name` signed in (the installed operator
// by default) and the unit's name loaded.
void start_signed_in(TestProgram& program, const QString& operator_name = QStringLiteral("系统管理员"));

// One unused receipt form numbered `number` added to the stock; false when it cannot be stored.
bool stock_receipt_form(TestProgram& program, const QString& number);

// 添加, then the receipt number (unless it is null: the one 添加 proposes stays), the invoice number and
// the taxpayer's code and name typed in.
void begin_new_certificate(Form& form, const QString& receipt_number, const QString& invoice_number,
                           const QString& taxpayer = QStringLiteral("李四"));
