#include "certificates/certificate_void.h"

#include "store/database.h"
#include "store/indexes.h"

#include <QVariant>

namespace {

VoidResult refused(const QString& text, const QString& title = QString())
{
    return {false, {text, title, MessageIcon::None}};
}

VoidResult void_failed(Database& db)
{
    db.rollback();
    return refused(void_messages::failed, void_messages::title);
}

bool mark_receipt_form_voided(Database& db, const QString& receipt_number)
{
    return db.execute(QStringLiteral("UPDATE \"票证管理表\" SET \"发票状态\" = ? WHERE \"发票号码\" = ?"),
                      {certificate_states::receipt_voided, receipt_number});
}

} // namespace

QString void_question_text(const QString& receipt_number)
{
    return QStringLiteral("作废将不能恢复，是否真的要作废 ") + normalized_number(receipt_number)
           + QStringLiteral("号税票？");
}

QString not_your_certificate_text(const QString& issuer)
{
    return QStringLiteral("本税票非您开单，只能由 ") + issuer + QStringLiteral(" 本人才能进行此操作！");
}

VoidResult void_certificate(const CertificateDraft& draft, const QString& current_operator, Database& db)
{
    const QString receipt_number = normalized_number(draft.receipt_number);
    if (receipt_number.isEmpty())
        return refused(void_messages::receipt_number_missing);

    // The owner test and the updates run under one write lock, so what was tested is what changes.
    if (!db.begin())
        return refused(void_messages::failed, void_messages::title);
    const auto stored = db.query(
        QStringLiteral("SELECT \"开票人\" FROM \"通用完税证_二手车\" WHERE ") + receipt_number_match_sql
            + QStringLiteral(" ORDER BY \"凭证号\", \"行号\""),
        {receipt_number});
    if (!stored)
        return void_failed(db);

    if (stored->empty()) {
        // Nothing stored under this number: only a new certificate can be voided before its first
        // save, and then the issuer it shows is the one it will be stored with.
        if (!draft.editing) {
            db.rollback();
            return refused(void_messages::nothing_stored, void_messages::title);
        }
        if (draft.issuer != current_operator) {
            db.rollback();
            return refused(not_your_certificate_text(draft.issuer));
        }
    } else {
        // The issuer recorded on the stored lines decides, never the editable issuer box.
        for (int row = 0; row < stored->row_count(); ++row) {
            const QString issuer = stored->text(row, 0);
            if (issuer != current_operator) {
                db.rollback();
                return refused(not_your_certificate_text(issuer));
            }
        }
        if (!db.execute(QStringLiteral("UPDATE \"通用完税证_二手车\" SET \"状态\" = ? WHERE ") + receipt_number_match_sql,
                        {certificate_states::line_voided, receipt_number}))
            return void_failed(db);
    }

    // A receipt number that the stock does not hold changes no stock row; that is no failure.
    if (!mark_receipt_form_voided(db, receipt_number))
        return void_failed(db);
    // commit() rolls back itself when the COMMIT fails.
    if (!db.commit())
        return refused(void_messages::failed, void_messages::title);
    return {true, {void_messages::voided, void_messages::title, MessageIcon::None}};
}
