#include "reference/taxpayer_entry.h"

#include "reference/taxpayer_columns.h"
#include "store/money.h"


namespace {

// The texts of the entry in the order of list columns 0 to 21; columns 14 to 16 hold no box.
QStringList entry_cells(const TaxpayerEntry& entry)
{
    return {entry.code,          entry.name,       entry.registration_type,  entry.address,
            entry.house_number,  entry.house_location, entry.house_structure, entry.area,
            entry.lessor,        entry.lessee,     entry.house_nature,       date_text(entry.registered),
            date_text(entry.valid_from), date_text(entry.valid_to), QString(), QString(), QString(),
            entry.phone,         entry.shop,       entry.rent,               entry.property_value,
            entry.turnover};
}

bool has_box(int column)
{
    return column != taxpayer_list::frequent && column != taxpayer_list::original_printed
           && column != taxpayer_list::copy_printed && column < taxpayer_list::id;
}

} // namespace

QVector<TaxpayerBox> taxpayer_boxes()
{
    return {
        {QStringLiteral("纳税人代码："), QStringLiteral("纳税人代码框"), 0},
        {QStringLiteral("纳税人名称："), QStringLiteral("纳税人名称框"), 1},
        {QStringLiteral("注册类型："), QStringLiteral("注册类型框"), 2},
        {QStringLiteral("纳税人地址："), QStringLiteral("地址框"), 3},
        {QStringLiteral("房屋租号："), QStringLiteral("房屋租号框"), 4},
        {QStringLiteral("房屋座落："), QStringLiteral("房屋座落框"), 5},
        {QStringLiteral("房屋结构："), QStringLiteral("房屋结构框"), 6},
        {QStringLiteral("面    积："), QStringLiteral("面积框"), 7},
        {QStringLiteral("出租人："), QStringLiteral("出租人框"), 8},
        {QStringLiteral("承租人："), QStringLiteral("承租人框"), 9},
        {QStringLiteral("房屋性质："), QStringLiteral("房屋性质框"), 10},
        {QStringLiteral("登记日期："), QStringLiteral("登记日期框"), 11},
        {QStringLiteral("有效日期："), QStringLiteral("有效日期框1"), 12},
        {QStringLiteral("至"), QStringLiteral("有效日期框2"), 13},
        {QStringLiteral("联系电话："), QStringLiteral("联系电话框"), 17},
        {QStringLiteral("店 铺 名："), QStringLiteral("店铺名框"), 18},
        {QStringLiteral("租金："), QStringLiteral("原产值框"), 19},
        {QStringLiteral("原产值："), QStringLiteral("原产值框1"), 20},
        {QStringLiteral("营业额："), QStringLiteral("营业额框"), 21},
        {QString(), QStringLiteral("记录号框"), 22},
    };
}

QDate list_date(const QString& text)
{
    return QDate::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd"));
}

TaxpayerEntry entry_from_list_row(const QStringList& cells)
{
    auto cell = [&cells](int column) { return cells.value(column); };
    TaxpayerEntry entry;
    entry.code = cell(0);
    entry.name = cell(1);
    entry.registration_type = cell(2);
    entry.address = cell(3);
    entry.house_number = cell(4);
    entry.house_location = cell(5);
    entry.house_structure = cell(6);
    entry.area = cell(7);
    entry.lessor = cell(8);
    entry.lessee = cell(9);
    entry.house_nature = cell(10);
    entry.registered = list_date(cell(11));
    entry.valid_from = list_date(cell(12));
    entry.valid_to = list_date(cell(13));
    entry.phone = cell(17);
    entry.shop = cell(18);
    entry.rent = cell(19);
    entry.property_value = cell(20);
    entry.turnover = cell(21);
    return entry;
}

QStringList new_list_row(const TaxpayerEntry& entry, const QString& id)
{
    QStringList cells = entry_cells(entry);
    cells << id;
    return cells;
}

QStringList updated_list_row(const QStringList& cells, const TaxpayerEntry& entry)
{
    QStringList row = cells;
    while (row.size() < taxpayer_list::column_count)
        row << QString();
    const QStringList boxes = entry_cells(entry);
    for (int column = 1; column < taxpayer_list::id; ++column) {
        if (has_box(column))
            row[column] = boxes[column];
    }
    return row;
}
