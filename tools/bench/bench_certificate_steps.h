#pragma once

// The steps on the certificate form that the timing programs of the save and of the print share: the
// receipt stock filled beforehand and a new certificate typed as the operator types it.

#include "certificates/certificate_form.h"
#include "store/database.h"

#include <QLatin1Char>
#include <QLineEdit>
#include <QString>
#include <QTableWidget>

namespace bench {

// `count` unused receipt forms numbered `prefix` and five digits (00001, 00002, ...), in one transaction,
// so that every timed save or print has one.
inline void stock_receipt_forms(Database& db, const QString& prefix, int count)
{
    db.begin();
    for (int i = 1; i <= count; ++i) {
        db.execute(QStringLiteral("INSERT INTO \"票证管理表\" (\"发票号码\", \"发票状态\") VALUES (?, '未使用')"),
                   {prefix + QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0'))});
    }
    db.commit();
}

// 添加, then what the operator types: the taxpayer, the invoice number and the sale amount.
inline void type_new_certificate(CertificateForm& form, const QString& invoice_number)
{
    form.start_new_certificate();
    form.findChild<QLineEdit*>(QStringLiteral("纳税人代码框"))->setText(QStringLiteral("330100199001019999"));
    form.findChild<QLineEdit*>(QStringLiteral("纳税人名称框"))->setText(QStringLiteral("计时"));
    form.findChild<QLineEdit*>(QStringLiteral("发票号框"))->setText(invoice_number);
    auto* grid = form.findChild<QTableWidget*>(QStringLiteral("表格1"));
    grid->setCurrentCell(2, 3);
    grid->item(2, 3)->setText(QStringLiteral("116000"));
}

} // namespace bench
