/*
 * Builds certificate drafts for the save tests and reads the stock and certificate tables back as
 * comparable texts. A draft gets two header rows followed by item rows, and its totals are derived
 * from those rows, so a test that edits the rows has to refresh the totals itself. The snapshots
 * join the cells of a row with bars and fix the row order, so one taken before a save can be
 * compared directly with one taken after.
 */
#include "save_helpers.h"

#include "certificates/item_amounts.h"
#include "store/database.h"
#include "store/money.h"

namespace {

QStringList texts_of_rows(Database& db, const QString& sql, const QVariantList& parameters = {})
{
    QStringList rows;
    const auto result = db.query(sql, parameters);
    // A one-element marker list keeps a failed query apart from one that found no rows, which
    // returns an empty list.
    if (!result)
        return {QStringLiteral("<failed>")};
    for (int row = 0; row < result->row_count(); ++row) {
        QStringList cells;
        for (int column = 0; column < result->columns.size(); ++column)
            cells << result->text(row, column);
        rows << cells.join(u'|');
    }
    return rows;
}

} // namespace

ItemGrid item_grid_header()
{
    const QStringList row0{QStringLiteral("税  种"), QStringLiteral("品  目\n名  称"), QStringLiteral("课  税\n数  量"),
                           QStringLiteral("计税金额或销售收入"), QStringLiteral("计税金额或销售收入"),
                           QStringLiteral("税 率 或\n单位税额"), QStringLiteral("已缴或\n扣除额"),
                           QStringLiteral("实缴金额")};
    // The second header row repeats the first except over the two amount columns, where the shared
    // caption splits into transaction amount and taxable amount.
    QStringList row1 = row0;
    row1[transaction_amount_column] = QStringLiteral("交易额(不打印)");
    row1[taxable_amount_column] = QStringLiteral("计税额");
    return {row0, row1};
}

QStringList item_row(const QString& tax_type, const QString& transaction_amount, const QString& taxable_amount,
                     const QString& rate, const QString& amount_paid)
{
    // The row starts at full width with empty cells, so the columns not assigned below stay blank.
    QStringList row(item_grid_column_count);
    row[tax_type_column] = tax_type;
    row[item_name_column] = QStringLiteral("二手车");
    row[transaction_amount_column] = transaction_amount;
    row[taxable_amount_column] = taxable_amount;
    row[tax_rate_column] = rate;
    row[amount_paid_column] = amount_paid;
    return row;
}

ItemGrid item_grid(const QVector<QStringList>& item_rows)
{
    ItemGrid grid = item_grid_header();
    grid += item_rows;
    return grid;
}

void refresh_total(CertificateDraft& draft)
{
    // Both texts come from one sum, so the figures and the capitals describe the same amount.
    const double total = grid_total(draft.rows);
    draft.total = money_text(total);
    draft.capital_total = capital_money_text(total);
}

CertificateDraft new_certificate_draft(int voucher_number, const QString& receipt_number,
                                       const QString& invoice_number, const QString& issuer)
{
    CertificateDraft draft;
    draft.voucher_number = voucher_number;
    draft.issue_date = QDate(2026, 12, 21);
    draft.receipt_number = receipt_number;
    draft.invoice_number = invoice_number;
    draft.registration_type = QStringLiteral("个人");
    draft.collecting_authority = QStringLiteral("示范市税务局第一分局");
    draft.taxpayer_code = QStringLiteral("330102199001011234");
    draft.taxpayer_name = QStringLiteral("王小明");
    draft.taxpayer_address = QStringLiteral("示范市交易路8号");
    draft.period_start = QDate(2026, 12, 1);
    draft.period_end = QDate(2026, 12, 31);
    draft.conversion_rate = QStringLiteral("1.16");
    // The amounts fit together: 116000.00 / 1.16 = 100000.00, and 100000.00 x 0.0100 = 1000.00 for
    // the first two items. The third has a rate but no amounts.
    draft.rows = item_grid({item_row(QStringLiteral("增值税"), QStringLiteral("116000.00"), QStringLiteral("100000.00"),
                                     QStringLiteral("0.0100"), QStringLiteral("1000.00")),
                            item_row(QStringLiteral("个人所得税"), QStringLiteral("116000.00"),
                                     QStringLiteral("100000.00"), QStringLiteral("0.0100"), QStringLiteral("1000.00")),
                            item_row(QStringLiteral("城市维护建设税"), QString(), QString(), QStringLiteral("0.0700"),
                                     QString())});
    // Has to follow the rows, since the totals are taken from them.
    refresh_total(draft);
    draft.issuer = issuer;
    draft.collecting_unit = QStringLiteral("示范二手车交易市场");
    draft.editing = true;
    return draft;
}

CertificateDraft loaded_certificate_draft(int voucher_number, const QString& receipt_number,
                                          const QString& invoice_number, const QString& issuer)
{
    // Same content as a new draft; only the editing flag and the remembered voucher number differ.
    CertificateDraft draft = new_certificate_draft(voucher_number, receipt_number, invoice_number, issuer);
    draft.editing = false;
    draft.loaded_voucher_number = voucher_number;
    return draft;
}

QString receipt_form_state(Database& db, const QString& number)
{
    const auto result =
        db.query(QStringLiteral("SELECT \"发票状态\" FROM \"票证管理表\" WHERE \"发票号码\" = ?"), {number});
    // The markers separate a failed query and a number not in stock from a real state.
    if (!result)
        return QStringLiteral("<failed>");
    if (result->empty())
        return QStringLiteral("<none>");
    return result->text(0, 0);
}

QStringList receipt_stock_snapshot(Database& db)
{
    return texts_of_rows(db, QStringLiteral("SELECT * FROM \"票证管理表\" ORDER BY \"ID\""));
}

QStringList line_states_of_voucher(Database& db, int voucher_number)
{
    return texts_of_rows(
        db, QStringLiteral("SELECT \"状态\" FROM \"通用完税证_二手车\" WHERE \"凭证号\" = ? ORDER BY \"行号\""),
        {voucher_number});
}

QVector<int> line_numbers_of_voucher(Database& db, int voucher_number)
{
    QVector<int> numbers;
    const auto result = db.query(
        QStringLiteral("SELECT \"行号\" FROM \"通用完税证_二手车\" WHERE \"凭证号\" = ? ORDER BY \"行号\""),
        {voucher_number});
    // -1 marks a failed query; a voucher without lines gives an empty vector.
    if (!result)
        return {-1};
    for (int row = 0; row < result->row_count(); ++row)
        numbers << result->integer(row, QStringLiteral("行号"));
    return numbers;
}

int line_count(Database& db)
{
    // count(*) returns one row even for an empty table, so row 0 exists whenever the query
    // succeeds.
    const auto result = db.query(QStringLiteral("SELECT count(*) AS n FROM \"通用完税证_二手车\""));
    return result ? result->integer(0, QStringLiteral("n")) : -1;
}

QStringList certificate_lines_snapshot(Database& db)
{
    // SELECT * covers columns a test does not name, and sorting by voucher and then line keeps the
    // order repeatable.
    return texts_of_rows(db,
                         QStringLiteral("SELECT * FROM \"通用完税证_二手车\" ORDER BY \"凭证号\", \"行号\""));
}
