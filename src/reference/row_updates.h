#pragma once

#include <QString>
#include <QVariantList>
#include <QVector>

class Database;

// One statement aimed at one row of a table, from one row of a grid. A row whose cells cannot be
// stored (a number that is no number) is not run and counts as failed.
struct RowUpdate {
    QString sql;
    QVariantList parameters;
    bool valid = true;
};

// Runs the updates of a grid's rows inside one transaction of `database`, so that thousands of rows
// store at once. A row whose statement fails or changes no row counts as failed and is skipped; the
// others are stored. Answers the number of failed rows: every row when the transaction cannot be
// started or committed.
int store_row_updates(Database& database, const QVector<RowUpdate>& updates);
