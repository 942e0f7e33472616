#pragma once

// The indexes that the certificate road's look-ups and the long lists need. pz/schema.sql creates them with
// the tables; Database::open adds the ones that a database installed earlier lacks.

#include <QString>
#include <QVector>

struct IndexDefinition {
    QString name;
    QString statement; // CREATE INDEX IF NOT EXISTS ...
};

// The receipt number of a stored line without the blanks around it (blank, tab, line feed, vertical
// tab, form feed, carriage return, no-break space and the ideographic space of a Chinese input method,
// as QString::trimmed() removes them from a typed number) and in lower case (SQLite's lower() folds
// ASCII letters only, so the match is ASCII case-insensitive as the column's NOCASE is; an index on an
// expression cannot carry a collation that queries match). The index on the receipt number is an index
// on exactly this expression, and every query that matches a receipt number compares exactly this
// expression, so the index serves it.
inline const QString trimmed_receipt_number_sql =
    QStringLiteral("lower(trim(\"票据号\", char(32, 9, 10, 11, 12, 13, 160, 12288)))");
// The condition "the stored receipt number is the bound number": the number bound is folded as well.
inline const QString receipt_number_match_sql = trimmed_receipt_number_sql + QStringLiteral(" = lower(?)");

const QVector<IndexDefinition>& schema_indexes();
