#include "reference/taxpayer_store.h"

#include "store/database.h"
#include "store/money.h"

#include <QVariantList>

namespace {

// An invalid QDate becomes a null QVariant, which is bound as NULL.
QVariant date_value(const QDate& date)
{
    return date.isValid() ? QVariant(date) : QVariant();
}

// The values of the columns an insert and an update both write, in the order of `shared_columns`.
QVariantList shared_values(const TaxpayerEntry& entry)
{
    return {entry.code.trimmed(), entry.name,           entry.registration_type,
            entry.address,        entry.house_number,   entry.house_location,
            entry.house_structure, entry.area,          entry.lessor,
            entry.lessee,         entry.house_nature,   entry.phone,
            entry.shop,           date_value(entry.registered), date_value(entry.valid_from),
            date_value(entry.valid_to), amount_cell_number(entry.turnover)};
}

// tf_03 and tf_04 are left out because the two statements bind them differently: the insert
// through number_text(), the update as typed.
const QStringList shared_columns{
    QStringLiteral("纳税人代码"), QStringLiteral("纳税人名称"), QStringLiteral("注册类型"),
    QStringLiteral("地址"),       QStringLiteral("房屋租号"),   QStringLiteral("房屋座落"),
    QStringLiteral("房屋结构"),   QStringLiteral("面积"),       QStringLiteral("出租人"),
    QStringLiteral("承租人"),     QStringLiteral("房屋性质"),   QStringLiteral("tf_01"),
    QStringLiteral("tf_02"),      QStringLiteral("登记日期"),   QStringLiteral("有效起始日期"),
    QStringLiteral("有效终止日期"), QStringLiteral("营业额")};

} // namespace

// No ORDER BY, so the row order is open until the window sorts its list by code.
std::optional<ResultSet> load_taxpayers(Database& database, TaxpayerListKind kind)
{
    return database.query(kind == TaxpayerListKind::Frequent ? QStringLiteral("SELECT * FROM 客户 WHERE 状态 = '1'")
                                                             : QStringLiteral("SELECT * FROM 客户"));
}

QStringList taxpayer_search_fields()
{
    // These texts are both the captions in the search box and the real column names, so rewording
    // one changes the SQL as well.
    return {QStringLiteral("纳税人代码"), QStringLiteral("纳税人名称"), QStringLiteral("注册类型")};
}

// Returns the entry of the fixed list and not the caller's text, so that no other text can reach
// the SQL as a column name.
std::optional<QString> taxpayer_search_column(const QString& field)
{
    const QString wanted = field.trimmed();
    for (const QString& column : taxpayer_search_fields()) {
        if (column == wanted)
            return column;
    }
    return std::nullopt;
}

std::optional<ResultSet> search_taxpayers(Database& database, const QString& field, const QString& keyword_box)
{
    const std::optional<QString> column = taxpayer_search_column(field);
    if (!column)
        return std::nullopt;
    // Tests the untrimmed text: an empty box lists the whole table, while blanks go on to the
    // pattern query with an empty keyword.
    if (keyword_box.isEmpty())
        return database.query(QStringLiteral("SELECT * FROM 客户"));
    // The column name comes from the fixed list of search fields.
    return database.query(QStringLiteral("SELECT * FROM 客户 WHERE \"%1\" LIKE ? ESCAPE '\\'").arg(*column),
                          {contains_pattern(keyword_box.trimmed())});
}

std::optional<int> count_taxpayers_with_code(Database& database, const QString& code)
{
    const auto rows = database.query(QStringLiteral("SELECT COUNT(*) FROM 客户 WHERE 纳税人代码 = ?"), {code});
    // A failed count must not look like 0, because save_taxpayer() would then insert a code that
    // may already be registered.
    if (!rows || rows->empty())
        return std::nullopt;
    return rows->integer(0, 0);
}

int proposed_record_number(Database& database)
{
    const auto rows = database.query(QStringLiteral("SELECT MAX(ID) FROM 客户"));
    // With 41 as the highest ID the result is 42; a failed query counts as 0 and gives 1.
    return (rows ? rows->integer(0, 0) : 0) + 1;
}

std::optional<qint64> insert_taxpayer(Database& database, const TaxpayerEntry& entry)
{
    QStringList columns = shared_columns;
    QVariantList values = shared_values(entry);
    // ID is not among the columns, so the database assigns it. 状态 is set to '1', the value the
    // frequent list filters on, so a new taxpayer appears there at once.
    columns << QStringLiteral("状态") << QStringLiteral("tf_03") << QStringLiteral("tf_04");
    values << QStringLiteral("1") << number_text(entry.rent) << number_text(entry.property_value);
    QStringList placeholders;
    for (int i = 0; i < columns.size(); ++i)
        placeholders << QStringLiteral("?");
    const QString sql = QStringLiteral("INSERT INTO 客户 (%1) VALUES (%2)")
                            .arg(columns.join(QStringLiteral(", ")), placeholders.join(QStringLiteral(", ")));
    if (!database.execute(sql, values) || database.changed_rows() != 1)
        return std::nullopt;
    // The key of the row just inserted on this handle.
    const auto key = database.query(QStringLiteral("SELECT last_insert_rowid()"));
    if (!key || key->empty())
        return std::nullopt;
    return key->value(0, 0).toLongLong();
}

bool update_taxpayer(Database& database, qint64 id, const TaxpayerEntry& entry)
{
    QStringList assignments;
    for (const QString& column : shared_columns)
        assignments << column + QStringLiteral(" = ?");
    assignments << QStringLiteral("tf_03 = ?") << QStringLiteral("tf_04 = ?");
    QVariantList values = shared_values(entry);
    // The order follows the question marks: 17 shared values, tf_03, tf_04, then ID and code for
    // the WHERE part, 21 in total.
    values << entry.rent << entry.property_value << id << entry.code.trimmed();
    // The code is part of the condition, so an ID that belongs to another code changes no row, and
    // an update cannot give a row a new code.
    const QString sql = QStringLiteral("UPDATE 客户 SET %1 WHERE ID = ? AND 纳税人代码 = ?")
                            .arg(assignments.join(QStringLiteral(", ")));
    // changed_rows() is read only after a successful statement; a statement that matched no row
    // counts as failure.
    return database.execute(sql, values) && database.changed_rows() > 0;
}

std::optional<bool> taxpayer_named_on_certificates(Database& database, const QString& name)
{
    // A closed connection gives no answer, which makes the caller fail the delete instead of
    // taking the name as unused.
    if (!database.is_open())
        return std::nullopt;
    const auto rows =
        database.query(QStringLiteral("SELECT COUNT(*) FROM 通用完税证_二手车 WHERE 纳税人名称 = ?"), {name});
    if (!rows || rows->empty())
        return std::nullopt;
    return rows->integer(0, 0) > 0;
}

// Text that is no number is rejected before the statement; a row that is already gone also returns
// false.
bool delete_taxpayer(Database& database, const QString& id_text)
{
    bool ok = false;
    const qint64 id = id_text.trimmed().toLongLong(&ok);
    if (!ok)
        return false;
    return database.execute(QStringLiteral("DELETE FROM 客户 WHERE ID = ?"), {id}) && database.changed_rows() > 0;
}

// An empty list means that no type is marked '1'; nullopt means that the query failed.
std::optional<QStringList> registration_types_in_use(Database& database)
{
    const auto rows = database.query(QStringLiteral("SELECT * FROM 注册类型表 WHERE 状态 = '1'"));
    if (!rows)
        return std::nullopt;
    QStringList types;
    for (int row = 0; row < rows->row_count(); ++row)
        types << rows->text(row, QStringLiteral("注册类型"));
    return types;
}

QString number_text(const QString& text)
{
    return shortest_number_text(amount_cell_number(text));
}
