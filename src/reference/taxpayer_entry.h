#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

// What the edit boxes of the taxpayer register hold, as typed. A date box may be empty (an invalid
// QDate), which is stored as NULL.
struct TaxpayerEntry {
    QString code;               // 纳税人代码框
    QString name;               // 纳税人名称框
    QString registration_type;  // the text of 注册类型框
    QString address;            // 地址框
    QString house_number;       // 房屋租号框
    QString house_location;     // 房屋座落框
    QString house_structure;    // 房屋结构框
    QString area;               // 面积框
    QString lessor;             // 出租人框
    QString lessee;             // 承租人框
    QString house_nature;       // 房屋性质框
    QDate registered;           // 登记日期框
    QDate valid_from;           // 有效日期框1
    QDate valid_to;             // 有效日期框2
    QString phone;              // 联系电话框 (tf_01)
    QString shop;               // 店铺名框 (tf_02)
    QString rent;               // 原产值框 (tf_03, label 租金)
    QString property_value;     // 原产值框1 (tf_04, label 原产值)
    QString turnover;           // 营业额框

    bool operator==(const TaxpayerEntry&) const = default;
};

// A list row's text of a date: yyyy-MM-dd, or empty for no date.
QDate list_date(const QString& text);

// The boxes of the selected list row (columns 0 to 13 and 17 to 21).
TaxpayerEntry entry_from_list_row(const QStringList& cells);

// The list row of a new taxpayer: the code as typed, the boxes' texts (dates as date_text), columns 14 to
// 16 empty, and `id` in column 22.
QStringList new_list_row(const TaxpayerEntry& entry, const QString& id);

// A list row after an update: columns 1 to 13 and 17 to 21 from the boxes, the others as they were.
QStringList updated_list_row(const QStringList& cells, const TaxpayerEntry& entry);
