#pragma once

// A big program folder for the timing programs: the initial database built as the build builds it, then
// filled through the program's own Database with the history of an office (a year per 25,000 certificates).

#include <QString>

struct BigFolderSize {
    int certificates = 25000;     // four lines each, 行号 3 to 6
    int voided_every = 1000;      // every n-th certificate is voided (lines and receipt form)
    int returned_forms = 50;      // receipt forms given back, spread among the used ones
    int unused_forms = 5000;      // receipt forms still unused, numbered after the used ones
    int taxpayers = 5000;         // rows of 客户
};

// The number of the n-th receipt form (1-based), as the stock numbers them: six digits with zeros.
QString big_folder_receipt_number(int n);
// The invoice number stored with certificate `voucher` (1-based).
QString big_folder_invoice_number(int voucher);
// The operator recorded as issuer of every generated certificate.
QString big_folder_issuer();

// Makes program_folder/pz/date.mdb and program_folder/orvsoft.ini (with the database password) from the
// SQL of sql_folder, then fills it. Fails when the database exists already.
bool make_big_folder(const QString& sql_folder, const QString& program_folder, const QString& database_password,
                     const QString& operator_password, const BigFolderSize& size = {}, QString* error = nullptr);
