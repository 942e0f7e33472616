#pragma once

// Rows of 客户 and certificate lines for the tests of the taxpayer register.

#include <QDate>
#include <QString>
#include <QVariant>

class Database;
class TestProgram;

// One 客户 row as a test stores it; unset values stay NULL.
struct StoredTaxpayer {
    QString code;
    QString name;
    QString registration_type;
    QString address;
    QString status = QStringLiteral("1");
    QVariant registered;  // a QDate or NULL
    QVariant turnover;    // a double or NULL
    QString phone;
};

// Inserts the row and answers its ID (0 on failure).
qint64 store_taxpayer(TestProgram& program, const StoredTaxpayer& taxpayer);
// A few taxpayers: two frequent ones, one not frequent, codes out of order, one with 营业额 and a date.
void store_sample_taxpayers(TestProgram& program);
// A certificate line naming the taxpayer, "正常" or "作废".
void store_certificate_line(TestProgram& program, const QString& taxpayer_name, const QString& state = QStringLiteral("正常"));
// The value of one column of the 客户 row `id`, as the store holds it (a null QVariant for NULL).
QVariant taxpayer_value(TestProgram& program, qint64 id, const QString& column);
int taxpayer_count(TestProgram& program);
