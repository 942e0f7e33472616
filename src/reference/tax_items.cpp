#include "reference/tax_items.h"

#include "reference/row_updates.h"
#include "store/database.h"
#include "store/money.h"

namespace {

// Used in the find list and in the comparison that picks the numeric search, so the two cannot
// drift apart.
const QString rate_field = QStringLiteral("税率");

std::optional<QVector<TaxItemRecord>> read_items(Database& database, const QString& sql,
                                                  const QVariantList& parameters = {})
{
    const auto result = database.query(sql, parameters);
    if (!result)
        return std::nullopt;
    QVector<TaxItemRecord> items;
    items.reserve(result->row_count());
    for (int row = 0; row < result->row_count(); ++row) {
        // The values are listed in the member order of TaxItemRecord, with ID first. They are
        // fetched by column name, so the column order of "select *" does not matter.
        items.append({result->text(row, QStringLiteral("ID")), result->text(row, QStringLiteral("税种代码")),
                      result->text(row, QStringLiteral("税种名称")), result->text(row, QStringLiteral("品目代码")),
                      result->text(row, QStringLiteral("品目名称")), result->text(row, QStringLiteral("税率")),
                      result->text(row, QStringLiteral("状态")), result->text(row, QStringLiteral("类别")),
                      result->text(row, QStringLiteral("tf_01"))});
    }
    return items;
}

// The rate as stored: the typed number in plain ASCII digits, which the store's number check takes.
QVariant stored_rate(const QString& text)
{
    return plain_typed_number(text).value_or(text);
}

} // namespace

const QStringList& tax_item_find_fields()
{
    static const QStringList fields{QStringLiteral("税种代码"), QStringLiteral("税种名称"), QStringLiteral("品目代码"),
                                    QStringLiteral("品目名称"), rate_field};
    return fields;
}

std::optional<QVector<TaxItemRecord>> read_all_tax_items(Database& database)
{
    return read_items(database, QStringLiteral("select * from 税种品目税率表 order by 税种代码,品目代码"));
}

std::optional<QVector<TaxItemRecord>> read_tax_item_listing(Database& database, TaxItemListing listing)
{
    switch (listing) {
    case TaxItemListing::InUse:
        return read_items(database,
                          QStringLiteral("select * from 税种品目税率表 where 状态='1' order by 税种代码,品目代码"));
    case TaxItemListing::All:
        return read_items(database, QStringLiteral("select * from 税种品目税率表 order by 品目代码"));
    case TaxItemListing::NotInUse:
        return read_items(database, QStringLiteral("select * from 税种品目税率表 where 状态='0' order by 品目代码"));
    }
    // Reached only with a value outside the three enumerators.
    return std::nullopt;
}

std::optional<QVector<TaxItemRecord>> find_tax_items(Database& database, const QString& field,
                                                     const QString& keyword)
{
    // The column comes from the fixed list only, never from the text itself.
    const qsizetype index = tax_item_find_fields().indexOf(field);
    if (index < 0)
        return std::nullopt;
    const QString column = tax_item_find_fields().at(index);
    if (column == rate_field) {
        const std::optional<double> number = read_amount(keyword);
        if (!number)
            return QVector<TaxItemRecord>();
        return read_items(database,
                          QStringLiteral("select * from 税种品目税率表 where trim(税率) <> '' "
                                         "and CAST(税率 AS REAL) = ? order by 品目代码"),
                          {*number});
    }
    return read_items(database,
                      QStringLiteral("select * from 税种品目税率表 where \"%1\" = ? COLLATE BINARY order by 品目代码")
                          .arg(column),
                      {keyword});
}

bool is_rate_number(const QString& text)
{
    // The rule the certificate reads its rate cells with, so every rate the table takes reaches a
    // certificate as the same number.
    return read_amount(text).has_value();
}

std::optional<QString> check_new_tax_item(const NewTaxItem& item)
{
    if (item.state_choice != QStringLiteral("使用") && item.state_choice != QStringLiteral("停用"))
        return QStringLiteral("请在状态项中选择使用或停用状态！");
    if (item.item_code.trimmed().isEmpty() || item.rate.trimmed().isEmpty())
        return QStringLiteral("添加数据输入不完整，请核对！");
    if (!is_rate_number(item.rate))
        return QStringLiteral("税率必须是数字！");
    return std::nullopt;
}

bool insert_tax_item(Database& database, const NewTaxItem& item)
{
    return database.execute(
        QStringLiteral("insert into 税种品目税率表 (税种代码, 税种名称, 品目代码, 品目名称, 税率, 状态) "
                       "values (?, ?, ?, ?, ?, ?)"),
        {item.tax_code, item.tax_name.trimmed(), item.item_code.trimmed(), item.item_name, stored_rate(item.rate),
         item.state_choice == QStringLiteral("使用") ? QStringLiteral("1") : QStringLiteral("0")});
}

int save_tax_items(Database& database, const QVector<TaxItemRecord>& rows)
{
    QVector<RowUpdate> updates;
    updates.reserve(rows.size());
    for (const TaxItemRecord& row : rows) {
        updates.append({QStringLiteral("update 税种品目税率表 set 状态 = ?, 税种代码 = ?, 税种名称 = ?, 品目代码 = ?, "
                                       "品目名称 = ?, 税率 = ?, 类别 = ?, tf_01 = ? where ID = ?"),
                        {row.state, row.tax_code, row.tax_name, row.item_code, row.item_name, stored_rate(row.rate),
                         row.category, row.tf_01, row.id},
                        is_rate_number(row.rate)});
    }
    return store_row_updates(database, updates);
}

bool delete_tax_item(Database& database, const QString& id)
{
    // A delete that matches no row still succeeds as a statement, so the count of changed rows is
    // needed to notice an unknown ID. It is read only after a successful execute.
    return database.execute(QStringLiteral("delete from 税种品目税率表 where ID = ?"), {id})
           && database.changed_rows() > 0;
}

bool clear_tax_items(Database& database)
{
    // No row count is tested, so clearing a table that is already empty also succeeds.
    return database.execute(QStringLiteral("delete from 税种品目税率表"));
}
