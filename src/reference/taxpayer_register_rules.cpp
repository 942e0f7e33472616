#include "reference/taxpayer_register_rules.h"

#include "reference/taxpayer_store.h"
#include "store/database.h"
#include "store/money.h"

namespace {

RegisterMessage insert_failed()
{
    return {QStringLiteral("添加常用纳税人库失败"), MessageIcon::Information, QStringLiteral("失败")};
}

RegisterMessage delete_failed()
{
    return {QStringLiteral("删除失败"), MessageIcon::Information, QString()};
}

} // namespace

std::optional<RegisterMessage> amount_box_refusal(const TaxpayerEntry& entry)
{
    const std::pair<const QString*, const char16_t*> boxes[] = {
        {&entry.rent, u"租金"}, {&entry.property_value, u"原产值"}, {&entry.turnover, u"营业额"}};
    for (const auto& [text, label] : boxes) {
        if (!text->trimmed().isEmpty() && !read_amount(*text))
            return RegisterMessage{QString::fromUtf16(label) + QStringLiteral("必须是数字！"), MessageIcon::None, QString()};
    }
    return std::nullopt;
}

TaxpayerSaveOutcome save_taxpayer(Database& own_connection, Database& window_database, const TaxpayerEntry& entry,
                                  const QString& record_number)
{
    TaxpayerSaveOutcome outcome;
    // A code of blanks only is no code.
    if (entry.code.trimmed().isEmpty()) {
        outcome.message = {QStringLiteral("纳税人代码不能为空！"), MessageIcon::None, QString()};
        return outcome;
    }
    if (const std::optional<RegisterMessage> refusal = amount_box_refusal(entry)) {
        outcome.message = *refusal;
        return outcome;
    }
    const QString code = entry.code.trimmed();
    const std::optional<int> registered = count_taxpayers_with_code(own_connection, code);
    if (!registered) {
        outcome.kind = TaxpayerSaveOutcome::CodeTestFailed;
        outcome.message = insert_failed();
        return outcome;
    }
    if (*registered < 1) {
        const std::optional<qint64> id = insert_taxpayer(window_database, entry);
        if (!id) {
            outcome.kind = TaxpayerSaveOutcome::InsertFailed;
            outcome.message = insert_failed();
            return outcome;
        }
        outcome.kind = TaxpayerSaveOutcome::Inserted;
        outcome.id = *id;
        outcome.message = {QStringLiteral("添加常用纳税人库成功"), MessageIcon::Information, QStringLiteral("成功")};
        return outcome;
    }
    bool numeric = false;
    const qint64 id = record_number.trimmed().toLongLong(&numeric);
    if (numeric && update_taxpayer(window_database, id, entry)) {
        outcome.kind = TaxpayerSaveOutcome::Updated;
        outcome.id = id;
        outcome.message = {QStringLiteral("修改常用纳税人库成功！"), MessageIcon::Information, QString()};
        return outcome;
    }
    outcome.kind = TaxpayerSaveOutcome::UpdateFailed;
    outcome.message = {QStringLiteral("修改常用纳税人库失败！"), MessageIcon::Error, QStringLiteral("错误")};
    return outcome;
}

QString delete_question()
{
    return QStringLiteral("删除后将不能恢复，你真的要删除吗？");
}

TaxpayerDeleteOutcome delete_selected_taxpayer(Database& shared_connection, Database& window_database,
                                               const QString& name, const QString& id_text,
                                               const std::function<bool()>& confirm)
{
    TaxpayerDeleteOutcome outcome;
    // Asked before the question, so the operator is not made to confirm a delete that would be
    // refused anyway.
    const std::optional<bool> named = taxpayer_named_on_certificates(shared_connection, name);
    if (!named) {
        outcome.message = delete_failed();
        return outcome;
    }
    if (*named) {
        outcome.message = {QStringLiteral("该纳税人在税票开单情况中使用过，不能删除！"), MessageIcon::None, QString()};
        return outcome;
    }
    outcome.asked = true;
    if (!confirm())
        return outcome;
    // An `id_text` that is no number, such as the empty one, fails here before any row is touched.
    if (!delete_taxpayer(window_database, id_text)) {
        outcome.message = delete_failed();
        return outcome;
    }
    outcome.deleted = true;
    outcome.message = {QStringLiteral("删除成功"), MessageIcon::Information, QString()};
    return outcome;
}
