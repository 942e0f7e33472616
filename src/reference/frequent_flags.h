#pragma once

#include <QString>
#include <QVector>

class Database;

// The frequent flag 状态 of the common taxpayers (table 客户).

struct FrequentFlagRow {
    QString code;              // 纳税人代码
    QString name;              // 纳税人名称
    QString registration_type; // 注册类型
    bool frequent = false;     // 状态 reads "1"
    QString id;                // ID
};

// Every taxpayer ordered by 纳税人代码; empty when the query fails.
QVector<FrequentFlagRow> read_frequent_flags(Database& database);

// Stores '1' or '0' on the row of each ID, every row whether it changed or not, in one transaction. A
// row whose update fails or changes no row fails alone. Answers the number of failed rows.
int save_frequent_flags(Database& database, const QVector<FrequentFlagRow>& rows);
