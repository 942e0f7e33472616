#include "certificates/certificate_save.h"

#include "certificates/item_amounts.h"
#include "store/database.h"
#include "store/indexes.h"
#include "store/ini_file.h"
#include "store/money.h"

#include <QVariant>


namespace {

CertificateMessage plain(const QString& text)
{
    return {text, QString(), MessageIcon::None};
}

CertificateMessage error_titled(const QString& text)
{
    return {text, save_messages::error_title, MessageIcon::None};
}

CertificateMessage database_error(const QString& text)
{
    return {text, save_messages::error_title, MessageIcon::Error};
}

InputRefusal refuse(CertificateMessage message, bool focus_invoice_number = false)
{
    return {std::move(message), focus_invoice_number};
}

QString cell(const QStringList& row, int column)
{
    return column < row.size() ? row[column] : QString();
}

// The number of stored lines that a "SELECT count(*) AS line_count ..." query counted; none when it
// failed.
std::optional<int> count_of(Database& db, const QString& sql, const QVariantList& parameters)
{
    const auto result = db.query(sql, parameters);
    if (!result)
        return std::nullopt;
    return result->integer(0, QStringLiteral("line_count"));
}

// True when the stock holds the receipt form as returned or voided; none when the query failed.
std::optional<bool> receipt_form_withdrawn(Database& db, const QString& receipt_number)
{
    const auto result = db.query(QStringLiteral("SELECT \"发票状态\" FROM \"票证管理表\" WHERE \"发票号码\" = ?"),
                                 {receipt_number});
    if (!result)
        return std::nullopt;
    for (int row = 0; row < result->row_count(); ++row) {
        const QString state = result->text(row, 0).trimmed();
        if (state == certificate_states::receipt_returned || state == certificate_states::receipt_voided)
            return true;
    }
    return false;
}

bool has_paid_row(const ItemGrid& rows)
{
    for (int r = first_item_row; r < rows.size(); ++r) {
        if (is_paid_item_row(rows[r]))
            return true;
    }
    return false;
}

const QString insert_line_sql = QStringLiteral(
    "INSERT INTO \"通用完税证_二手车\" (\"日期\", \"tf_01\", \"票据号\", \"注册类型\", \"征收机关\", \"纳税人代码\", "
    "\"地址\", \"纳税人名称\", \"税款所属时期\", \"税款所属时期2\", \"税种\", \"品目名称\", \"课税数量\", "
    "\"扣前总收入\", \"计税金额或销售收入\", \"税率或单位税额\", \"已缴或扣除数\", \"实缴金额\", \"金额合计\", "
    "\"开票人\", \"备注\", \"凭证号\", \"行号\", \"状态\", \"发票号\", \"折算\", \"tf_05\") "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");

// The quantity as stored: a quantity that reads as a number ("1,000", "１２") is stored as that number
// in plain digits (the shortest that read back as it, never exponent notation, which the form reads as
// no number), so the store's number check accepts it; any other text ("两辆") is stored as typed and
// fails that check.
QString stored_quantity(const QString& typed)
{
    if (typed.trimmed().isEmpty())
        return typed;
    const std::optional<double> number = read_amount(typed);
    return number ? shortest_number_text(*number) : typed;
}

// The 27 values of one stored line, in the column order of insert_line_sql.
QVariantList line_values(const CertificateDraft& draft, const QStringList& row, int row_index, int voucher_number)
{
    return {
        draft.issue_date,
        draft.tf_01,
        normalized_number(draft.receipt_number),
        draft.registration_type,
        draft.collecting_authority,
        draft.taxpayer_code,
        draft.taxpayer_address,
        draft.taxpayer_name,
        draft.period_start,
        draft.period_end,
        cell(row, tax_type_column),
        cell(row, item_name_column),
        stored_quantity(cell(row, quantity_column)),
        cell(row, transaction_amount_column),
        cell(row, taxable_amount_column),
        cell(row, tax_rate_column),
        cell(row, already_paid_column),
        cell(row, amount_paid_column),
        draft.total,
        draft.issuer,
        draft.remark,
        voucher_number,
        row_index + 1,
        draft.voided ? certificate_states::line_voided : certificate_states::line_normal,
        normalized_number(draft.invoice_number),
        draft.conversion_rate,
        draft.collecting_unit,
    };
}

StoreResult failed(Database& db, CertificateMessage message)
{
    db.rollback();
    StoreResult result;
    result.failure = std::move(message);
    return result;
}

} // namespace

QString normalized_number(const QString& typed)
{
    return typed.trimmed();
}

bool is_paid_item_row(const QStringList& row)
{
    return !is_zero_amount(amount_cell_number(cell(row, amount_paid_column)));
}

std::optional<InputRefusal> check_certificate_input(const CertificateDraft& draft, Database& db)
{
    if (is_zero_amount(conversion_rate_number(draft.conversion_rate)))
        return refuse(plain(save_messages::no_conversion_rate));

    const QString receipt_number = normalized_number(draft.receipt_number);
    if (receipt_number.isEmpty())
        return refuse(error_titled(save_messages::receipt_number_missing));

    const QString invoice_number = normalized_number(draft.invoice_number);
    if (invoice_number.isEmpty())
        return refuse(error_titled(save_messages::invoice_number_missing), true);

    // Every line counts, voided ones too: a receipt form is used once.
    const auto receipt_lines = count_of(
        db, QStringLiteral("SELECT count(*) AS line_count FROM \"通用完税证_二手车\" WHERE ") + receipt_number_match_sql,
        {receipt_number});
    if (!receipt_lines)
        return refuse(database_error(save_messages::receipt_query_failed));
    if (*receipt_lines > 0)
        return refuse(plain(save_messages::receipt_number_duplicate));

    // A voided certificate frees its sale: only lines that are not voided hold the invoice number.
    const auto invoice_lines = count_of(
        db,
        QStringLiteral("SELECT count(*) AS line_count FROM \"通用完税证_二手车\" WHERE \"发票号\" = ? "
                       "AND coalesce(\"状态\", '') <> ?"),
        {invoice_number, certificate_states::line_voided});
    if (!invoice_lines)
        return refuse(database_error(save_messages::invoice_query_failed));
    if (*invoice_lines > 0)
        return refuse(plain(save_messages::invoice_number_duplicate));

    if (draft.taxpayer_code.isEmpty() || draft.taxpayer_name.isEmpty())
        return refuse(error_titled(save_messages::input_incomplete));

    // A voided certificate may use a voided form (it was voided before its first save, which marked
    // its form); a normal one may not use a form that was voided or given back.
    if (!draft.voided) {
        const auto withdrawn = receipt_form_withdrawn(db, receipt_number);
        if (!withdrawn)
            return refuse(database_error(save_messages::receipt_state_query_failed));
        if (*withdrawn)
            return refuse(error_titled(save_messages::receipt_form_unusable));
    }

    if (!has_paid_row(draft.rows))
        return refuse(error_titled(save_messages::no_amount_paid));

    return std::nullopt;
}

std::optional<int> read_max_voucher_number(Database& db)
{
    const auto result =
        db.query(QStringLiteral("SELECT max(\"凭证号\") AS highest FROM \"通用完税证_二手车\""));
    if (!result)
        return std::nullopt;
    return result->integer(0, QStringLiteral("highest"));
}

StoreResult store_certificate(const CertificateDraft& draft, Database& db)
{
    const CertificateMessage insert_failure =
        plain(draft.voided ? save_messages::insert_failed_voided : save_messages::insert_failed_normal);

    // A failed BEGIN opened no transaction of this save's: there is nothing to roll back.
    if (!db.begin()) {
        StoreResult result;
        result.failure = insert_failure;
        return result;
    }

    const bool replace = !draft.editing && draft.loaded_voucher_number != 0
                         && draft.loaded_voucher_number == draft.voucher_number;
    int voucher_number = draft.voucher_number;
    if (replace) {
        if (!db.execute(QStringLiteral("DELETE FROM \"通用完税证_二手车\" WHERE \"凭证号\" = ?"), {voucher_number}))
            return failed(db, plain(save_messages::delete_failed));
    } else {
        // Read again under the write lock that BEGIN IMMEDIATE holds: another window may have stored
        // the proposed number since it was proposed.
        const auto highest = read_max_voucher_number(db);
        if (!highest)
            return failed(db, insert_failure);
        if (voucher_number <= *highest)
            voucher_number = *highest + 1;
    }

    for (int r = first_item_row; r < draft.rows.size(); ++r) {
        const QStringList& row = draft.rows[r];
        if (!is_paid_item_row(row))
            continue;
        if (!db.execute(insert_line_sql, line_values(draft, row, r, voucher_number)))
            return failed(db, insert_failure);
    }

    const bool receipt_updated = db.execute(
        QStringLiteral("UPDATE \"票证管理表\" SET \"发票状态\" = ?, \"纳税人名称\" = ?, \"金额\" = ?, \"开单日期\" = ? "
                       "WHERE \"发票号码\" = ?"),
        {draft.voided ? certificate_states::receipt_voided : certificate_states::receipt_used,
         draft.taxpayer_name.trimmed(), draft.total.trimmed(), draft.issue_date,
         normalized_number(draft.receipt_number)});
    if (!receipt_updated)
        return failed(db, database_error(save_messages::receipt_update_failed));

    // commit() rolls back itself when the COMMIT fails.
    if (!db.commit()) {
        StoreResult result;
        result.failure = insert_failure;
        return result;
    }

    StoreResult result;
    result.stored = true;
    result.voucher_number = voucher_number;
    result.new_voucher = !replace;
    return result;
}

bool remember_collecting_authority(const QString& program_ini_file, const QString& collecting_authority)
{
    return write_ini_item(program_ini_file, collecting_authority_section, collecting_authority_key,
                          collecting_authority);
}

CertificateMessage authority_not_remembered_message(const QString& program_ini_file)
{
    return {save_messages::authority_not_remembered + program_ini_file, save_messages::warning_title,
            MessageIcon::Warning};
}

SaveOutcome save_certificate(const CertificateDraft& draft, Database& db, const QString& program_ini_file)
{
    SaveOutcome outcome;
    outcome.refusal = check_certificate_input(draft, db);
    if (outcome.refusal)
        return outcome;
    outcome.store = store_certificate(draft, db);
    const bool written = remember_collecting_authority(program_ini_file, draft.collecting_authority);
    outcome.authority_remembered = written || !outcome.store.stored;
    return outcome;
}
