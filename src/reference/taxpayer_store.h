#pragma once

#include "reference/taxpayer_entry.h"

#include <QString>
#include <QStringList>

#include <optional>

class Database;
class ResultSet;

// The queries and statements of the taxpayer register on 客户. Every value is a bound parameter; the
// only column name that comes from a choice is taken from the fixed map of the search fields.

enum class TaxpayerListKind { Frequent, All };

// The frequent taxpayers (状态 '1') or all of them, in the order the store returns them.
std::optional<ResultSet> load_taxpayers(Database& database, TaxpayerListKind kind);

// The entries of the search field drop-down, in their order.
QStringList taxpayer_search_fields();
// The 客户 column of a search field (its text trimmed); no value for any other text.
std::optional<QString> taxpayer_search_column(const QString& field);
// With an empty keyword box every taxpayer; otherwise the taxpayers whose chosen column contains the
// keyword trimmed at both ends (a keyword of blanks finds every row whose column holds a value). No value
// when the query fails or the field is none of the search fields.
std::optional<ResultSet> search_taxpayers(Database& database, const QString& field, const QString& keyword_box);

// How many 客户 rows have this code (trimmed by the caller); no value when the query fails.
std::optional<int> count_taxpayers_with_code(Database& database, const QString& code);

// The proposed record number: the highest ID + 1 (1 for an empty table or a failed query).
int proposed_record_number(Database& database);

// Inserts a frequent taxpayer: the code trimmed, the other texts as typed, 状态 '1', the dates (NULL for
// an empty box), tf_03 and tf_04 as the text of their number, 营业额 as its number (each number read by
// the number rule; the caller has refused boxes that hold no number). Answers the new row's ID, or
// nothing when the insert fails.
std::optional<qint64> insert_taxpayer(Database& database, const TaxpayerEntry& entry);

// Updates the row `id` with the entry's values (状态 untouched, tf_03 and tf_04 as typed), only when that
// row holds the trimmed code. False when the statement fails or changes no row.
bool update_taxpayer(Database& database, qint64 id, const TaxpayerEntry& entry);

// Whether a certificate line, voided ones included, names this taxpayer; no value when the handle is
// closed or the query fails.
std::optional<bool> taxpayer_named_on_certificates(Database& database, const QString& name);

// Deletes the row whose ID is the number in `id_text`; false when the text holds no number, the statement
// fails or no row was deleted.
bool delete_taxpayer(Database& database, const QString& id_text);

// The registration types in use (注册类型表 状态 '1') in the store's order; no value when the query fails.
std::optional<QStringList> registration_types_in_use(Database& database);

// The number of a text (by the number rule) written as plain digits: "" gives "0", "12.50" gives "12.5",
// "1,000" gives "1000".
QString number_text(const QString& text);
