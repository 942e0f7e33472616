#include "reference/taxpayer_columns.h"

#include "store/database.h"
#include "store/money.h"

namespace {

// Title and column are kept apart because they can differ: the heading 联系电话 shows tf_01, and 常用否
// shows 状态.
struct ColumnSource {
    const char16_t* title;
    int width;
    const char16_t* column;  // the 客户 column the cell shows
};

// The index in this array is the list position, so it must agree with the constants in
// taxpayer_list; 营业额 stands at 21, for example, which is taxpayer_list::turnover.
const ColumnSource list_columns[] = {
    {u"纳税人代码", 90, u"纳税人代码"},   {u"纳税人名称", 205, u"纳税人名称"}, {u"注册类型", 140, u"注册类型"},
    {u"地 址", 150, u"地址"},             {u"房租租号", 80, u"房屋租号"},     {u"房屋座落", 80, u"房屋座落"},
    {u"房屋结构", 80, u"房屋结构"},       {u"面积", 50, u"面积"},             {u"出租人", 50, u"出租人"},
    {u"承租人", 50, u"承租人"},           {u"房屋性质", 80, u"房屋性质"},     {u"登记日期", 100, u"登记日期"},
    {u"有效起始日期", 100, u"有效起始日期"}, {u"有效终止日期", 100, u"有效终止日期"}, {u"常用否", 50, u"状态"},
    {u"正本打印", 60, u"正本打印"},       {u"副本打印", 60, u"副本打印"},     {u"联系电话", 100, u"tf_01"},
    {u"店铺名", 80, u"tf_02"},            {u"租金", 80, u"tf_03"},            {u"原产值", 80, u"tf_04"},
    {u"营业额", 80, u"营业额"},           {u"ID", 50, u"ID"},
};
// Catches an added or removed entry at compile time, but not two entries that changed places.
static_assert(std::size(list_columns) == taxpayer_list::column_count);

const char16_t* const upgrade_columns[] = {
    u"ID",       u"纳税人代码", u"纳税人名称", u"注册类型",     u"地址",         u"状态",
    u"房屋租号", u"房屋座落",   u"房屋结构",   u"面积",         u"出租人",       u"承租人",
    u"房屋性质", u"登记日期",   u"有效起始日期", u"有效终止日期", u"正本打印",     u"副本打印",
    u"tf_01",    u"tf_02",      u"tf_03",      u"tf_04",        u"tf_05",        u"营业额",
};

} // namespace

QVector<TaxpayerListColumn> taxpayer_list_columns()
{
    QVector<TaxpayerListColumn> columns;
    for (const ColumnSource& source : list_columns)
        columns.append({QString::fromUtf16(source.title), source.width});
    return columns;
}

QStringList taxpayer_list_row(const ResultSet& rows, int row)
{
    QStringList cells;
    for (int position = 0; position < taxpayer_list::column_count; ++position) {
        const QString column = QString::fromUtf16(list_columns[position].column);
        switch (position) {
        case taxpayer_list::registered:
        case taxpayer_list::valid_from:
        case taxpayer_list::valid_to:
            cells << date_text(rows.date(row, column));
            break;
        case taxpayer_list::frequent:
            cells << (rows.text(row, column) == QLatin1String("1") ? QStringLiteral("常用") : QStringLiteral("否"));
            break;
        case taxpayer_list::original_printed:
        case taxpayer_list::copy_printed:
            cells << (rows.text(row, column) == QLatin1String("1") ? QStringLiteral("打印") : QString());
            break;
        case taxpayer_list::turnover: {
            // A REAL is taken as stored: its text form may be in exponent notation.
            const QVariant value = rows.value(row, column);
            const double turnover = value.typeId() == QMetaType::Double ? value.toDouble()
                                                                        : amount_cell_number(rows.text(row, column));
            cells << (is_zero_amount(turnover) ? QString() : money_text(turnover));
            break;
        }
        default:
            cells << rows.text(row, column);
        }
    }
    return cells;
}

QStringList taxpayer_upgrade_columns()
{
    QStringList names;
    for (const char16_t* name : upgrade_columns)
        names << QString::fromUtf16(name);
    return names;
}

// The type is used only when a column is added; a column already in the table keeps the type it
// has.
QString taxpayer_column_type(const QString& column)
{
    if (column == QStringLiteral("登记日期") || column == QStringLiteral("有效起始日期")
        || column == QStringLiteral("有效终止日期"))
        return QStringLiteral("TEXT");  // dates are stored as yyyy-MM-dd
    if (column == QStringLiteral("正本打印") || column == QStringLiteral("副本打印"))
        return QStringLiteral("INTEGER");
    if (column == QStringLiteral("营业额"))
        return QStringLiteral("REAL");
    // Everything else is text that SQLite compares without regard to the case of ASCII letters, so
    // "ab1" equals "AB1". This includes 面积 and the rent in tf_03.
    return QStringLiteral("TEXT COLLATE NOCASE");
}

QStringList upgrade_taxpayer_table(Database& database)
{
    QStringList added;
    const auto info = database.query(QStringLiteral("PRAGMA table_info(\"客户\")"));
    // SQLite answers table_info for an unknown table with no rows, so a missing 客户 table ends here
    // as well as a failed query.
    if (!info || info->empty())
        return added;
    QStringList present;
    for (int row = 0; row < info->row_count(); ++row)
        present << info->text(row, QStringLiteral("name"));
    // SQLite ignores case in column names, so an existing TF_01 counts as tf_01; adding it again
    // would fail as a duplicate.
    for (const QString& column : taxpayer_upgrade_columns()) {
        // No key can be added to an existing table.
        if (column == QStringLiteral("ID") || present.contains(column, Qt::CaseInsensitive))
            continue;
        // The name comes from the fixed list above, never from input.
        const QString sql = QStringLiteral("ALTER TABLE \"客户\" ADD COLUMN \"%1\" %2").arg(column, taxpayer_column_type(column));
        // Each column is added by its own statement, and a failure does not stop the rest. A
        // missing tf_05, for instance, is added as TEXT COLLATE NOCASE.
        if (database.execute(sql))
            added << column;
    }
    return added;
}
