#pragma once

#include "certificates/item_amounts.h"

#include <QDate>
#include <QString>

// The contents of the certificate form as the save, the void and the print read them: the texts of its
// controls, copied out of the window so the rules run without one.
struct CertificateDraft {
    int voucher_number = 0;          // 凭证号编辑框
    QDate issue_date;                // 日期框1
    QString receipt_number;          // 票据号框, as typed
    QString invoice_number;          // 发票号框, as typed
    QString registration_type;       // 注册类型框 (its text)
    QString collecting_authority;    // 征收机关框
    QString taxpayer_code;           // 纳税人代码框
    QString taxpayer_name;           // 纳税人名称框
    QString taxpayer_address;        // 地址框
    QDate period_start;              // 日期框2
    QDate period_end;                // 日期框3
    QString tf_01;                   // 组合框1 (its text)
    QString conversion_rate;         // 折算框
    ItemGrid rows;                   // 表格1: the two header rows, then the item rows
    QString total;                   // 合计标签
    QString capital_total;           // 大写标簦
    QString issuer;                  // 开票人框
    QString remark;                  // 备注框
    QString collecting_unit;         // 代征单位框
    bool voided = false;             // 作废标签 reads "作废"

    // The form's state: false while it shows a stored certificate (or none), true while a new one is
    // entered after 添加.
    bool editing = false;
    // The stored voucher that the form loaded and shows; 0 for a new certificate or none.
    int loaded_voucher_number = 0;
};
