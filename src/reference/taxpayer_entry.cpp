/*
 * Converts between the texts of a taxpayer list row and the entry with its typed dates. Reading
 * picks cells by position; writing goes through entry_cells, which lays the entry out in list
 * order for both a new row and an updated one. The three columns without a box get empty
 * placeholders there, and an update leaves their old texts alone.
 */
#include "reference/taxpayer_entry.h"

#include "reference/taxpayer_columns.h"
#include "store/money.h"


namespace {

// The texts of the entry in the order of list columns 0 to 21; columns 14 to 16 hold no box.
QStringList entry_cells(const TaxpayerEntry& entry)
{
    // The three empty strings hold positions 14 to 16; without them the phone would land at 14 and
    // not at 17.
    return {entry.code,          entry.name,       entry.registration_type,  entry.address,
            entry.house_number,  entry.house_location, entry.house_structure, entry.area,
            entry.lessor,        entry.lessee,     entry.house_nature,       date_text(entry.registered),
            date_text(entry.valid_from), date_text(entry.valid_to), QString(), QString(), QString(),
            entry.phone,         entry.shop,       entry.rent,               entry.property_value,
            entry.turnover};
}

bool has_box(int column)
{
    // The last test excludes the ID at 22, for which entry_cells has no text.
    return column != taxpayer_list::frequent && column != taxpayer_list::original_printed
           && column != taxpayer_list::copy_printed && column < taxpayer_list::id;
}

} // namespace

QDate list_date(const QString& text)
{
    // Empty or malformed text, such as "2024-02-30", gives an invalid QDate.
    return QDate::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd"));
}

TaxpayerEntry entry_from_list_row(const QStringList& cells)
{
    // value() returns an empty string for a position past the end, so a short row leaves fields
    // empty and does not fail.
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
    // The 22 entry texts fill positions 0 to 21, so the ID lands at 22.
    cells << id;
    return cells;
}

QStringList updated_list_row(const QStringList& cells, const TaxpayerEntry& entry)
{
    QStringList row = cells;
    // A short row is padded to 23 cells, because the assignments below need each position to
    // exist.
    while (row.size() < taxpayer_list::column_count)
        row << QString();
    const QStringList boxes = entry_cells(entry);
    // Starts at 1, so the code in column 0 stays as it was even if the entry holds another one.
    for (int column = 1; column < taxpayer_list::id; ++column) {
        if (has_box(column))
            row[column] = boxes[column];
    }
    return row;
}
