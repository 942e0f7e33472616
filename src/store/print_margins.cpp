/*
 * Moves the print positions between their database row, the texts of the position window and the
 * numbers the print uses. One table of column descriptions drives all of it: its order fixes the
 * order of the SELECT list, of the UPDATE assignments and of each list of texts, so an index means
 * the same column everywhere. Texts become whole numbers only when loaded for the print; saving
 * and shifting work on texts.
 */
#include "store/print_margins.h"

#include "store/database.h"
#include "store/money.h"

#include <algorithm>
#include <cmath>

namespace {

// Bounds a position before it is converted to int.
constexpr double margin_number_limit = 100000;

std::vector<PrintMarginColumn> build_columns()
{
    // One printed field, which yields two columns that share a label; the member pointers say
    // where load_print_positions stores the numbers.
    struct Field {
        const char16_t* top;
        const char16_t* left;
        const char16_t* label;
        const char16_t* top_default;
        const char16_t* left_default;
        int PrintMargins::*top_member;
        int PrintMargins::*left_member;
    };
    using M = PrintMargins;
    const Field fields[] = {
        {u"上年", u"左年", u"年份", u"130", u"830", &M::top_year, &M::left_year},
        {u"上月", u"左月", u"月份", u"130", u"980", &M::top_month, &M::left_month},
        {u"上日", u"左日", u"日期", u"130", u"1130", &M::top_day, &M::left_day},
        {u"上注册类型", u"左注册类型", u"注册类型", u"130", u"350", &M::top_registration_type,
         &M::left_registration_type},
        {u"上征收机关", u"左征收机关", u"征收机关", u"130", u"1400", &M::top_collecting_authority,
         &M::left_collecting_authority},
        {u"上纳税人代码", u"左纳税人代码", u"纳税人代码", u"180", u"400", &M::top_taxpayer_code,
         &M::left_taxpayer_code},
        {u"上地址", u"左地址", u"地址", u"180", u"1100", &M::top_address, &M::left_address},
        {u"上纳税人名称", u"左纳税人名称", u"纳税人名称", u"240", u"400", &M::top_taxpayer_name,
         &M::left_taxpayer_name},
        {u"上税款所属日期", u"左税款所属日期", u"税款所属时间", u"250", u"1380", &M::top_tax_period,
         &M::left_tax_period},
        {u"上税种", u"左税种", u"税种", u"460", u"170", &M::top_tax_type, &M::left_tax_type},
        {u"上品目名称", u"左品目名称", u"品目名称", u"460", u"430", &M::top_item_name, &M::left_item_name},
        {u"上课税数量", u"左课税数量", u"课税数量", u"460", u"510", &M::top_quantity, &M::left_quantity},
        {u"上计税收入", u"左计税收入", u"计税金额", u"460", u"660", &M::top_taxable_amount,
         &M::left_taxable_amount},
        {u"上税率", u"左税率", u"税率", u"460", u"880", &M::top_tax_rate, &M::left_tax_rate},
        {u"上扣除数", u"左扣除数", u"扣除数", u"460", u"1080", &M::top_deduction, &M::left_deduction},
        {u"上实缴金额", u"左实缴金额", u"实缴金额", u"460", u"1450", &M::top_amount_paid, &M::left_amount_paid},
        {u"上大写金额", u"左大写金额", u"大写金额", u"820", u"450", &M::top_capital_total, &M::left_capital_total},
        {u"上小写金额", u"左小写金额", u"小写金额", u"820", u"1450", &M::top_total, &M::left_total},
        {u"上开票人", u"左开票人", u"开 票 人", u"1050", u"1000", &M::top_issuer, &M::left_issuer},
        {u"上备注", u"左备注", u"备 注", u"980", u"1400", &M::top_remark, &M::left_remark},
    };
    std::vector<PrintMarginColumn> columns;
    // Field n becomes columns 2n (top) and 2n + 1 (left), so the 20 fields fill indexes 0 to 39. A
    // new field also needs print_margin_column_count raised by two, since reading and saving rely
    // on that constant.
    for (const Field& field : fields) {
        const QString label = QString::fromUtf16(field.label);
        columns.push_back({QString::fromUtf16(field.top), label, QString::fromUtf16(field.top_default),
                           MarginKind::Top, field.top_member});
        columns.push_back({QString::fromUtf16(field.left), label, QString::fromUtf16(field.left_default),
                           MarginKind::Left, field.left_member});
    }
    // The options follow at indexes 40 to 43 and the orientation at 44; reordering these calls
    // shifts the meaning of lists already indexed by column.
    columns.push_back({QStringLiteral("备注打印分行字数"), QStringLiteral("备注打印分行字数："), QStringLiteral("20"),
                       MarginKind::Option, &M::remark_line_width});
    columns.push_back({QStringLiteral("打印字体大小"), QStringLiteral("打印字体大小："), QStringLiteral("12"),
                       MarginKind::Option, &M::font_size});
    columns.push_back({QStringLiteral("品目换行字符"), QStringLiteral("品目名称打印"), QStringLiteral("10"),
                       MarginKind::Option, &M::item_name_line_width});
    columns.push_back({QStringLiteral("品目行高"), QStringLiteral("品目名称行高"), QStringLiteral("50"),
                       MarginKind::Option, &M::item_row_height});
    // The orientation is a word, not a number, so it has no int member; the null pointer tells
    // load_print_positions to keep the text.
    columns.push_back({QStringLiteral("横纵向"), QStringLiteral("横纵向："), QStringLiteral("纵向"),
                       MarginKind::Orientation, nullptr});
    return columns;
}

QString column_list()
{
    QStringList names;
    // Column names are quoted as SQL identifiers and follow table order, which lets the reader
    // fetch results by index.
    for (const PrintMarginColumn& column : print_margin_columns())
        names << u'"' + column.name + u'"';
    return names.join(QStringLiteral(", "));
}

} // namespace

const std::vector<PrintMarginColumn>& print_margin_columns()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const std::vector<PrintMarginColumn> columns = build_columns();
    return columns;
}

namespace {

// The number a position box holds, exponent notation included: "1e20" is a large number rather than
// no number, as it would be for a typed amount. The print and the quick shift read a box alike.
double margin_text_value(const QString& text)
{
    bool ok = false;
    double number = text.trimmed().toDouble(&ok);
    // Text that is no number, or is out of range such as "1e999", ends as 0 through
    // text_to_number, so no NaN or infinity reaches the callers.
    if (!ok || !std::isfinite(number))
        number = text_to_number(text);
    return number;
}

} // namespace

int print_margin_number(const QString& text)
{
    // Clamping comes before the conversion because turning a double such as 1e20 into int is
    // undefined; "-12.7" passes the clamp and is cut to -12.
    const double value = std::clamp(margin_text_value(text), -margin_number_limit, margin_number_limit);
    return int(std::trunc(value));
}

std::optional<QStringList> read_print_margin_texts(Database& db)
{
    const auto result =
        db.query(QStringLiteral("SELECT %1 FROM \"完税证边距\" WHERE \"ID\" = ?").arg(column_list()), {1});
    // A failed query and a missing row look the same to the caller.
    if (!result || result->empty())
        return std::nullopt;
    QStringList texts;
    for (int column = 0; column < print_margin_column_count; ++column)
        texts << result->text(0, column);
    return texts;
}

bool load_print_positions(Database& db, PrintMargins& margins)
{
    const auto texts = read_print_margin_texts(db);
    // Returning before the loop is what leaves `margins` untouched on failure.
    if (!texts)
        return false;
    const auto& columns = print_margin_columns();
    for (size_t i = 0; i < columns.size(); ++i) {
        // Both lists share one order, so the text at i belongs to column i; at() needs the table
        // to be no longer than print_margin_column_count.
        if (columns[i].member)
            margins.*(columns[i].member) = print_margin_number(texts->at(qsizetype(i)));
        else
            margins.orientation = texts->at(qsizetype(i));
    }
    return true;
}

bool save_print_margin_texts(Database& db, const QStringList& texts)
{
    // Refuses a list of the wrong length before any SQL is built, so each assignment gets its own
    // value and the column lookup stays in range.
    if (texts.size() != print_margin_column_count)
        return false;
    QStringList assignments;
    QVariantList parameters;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        // Name and value are added in the same pass, which keeps the nth placeholder paired with
        // the nth parameter.
        assignments << u'"' + print_margin_columns()[size_t(i)].name + QStringLiteral("\" = ?");
        parameters << texts.at(i);
    }
    // The 45 texts are the statement's only parameters; the row is always ID = 1.
    const QString sql =
        QStringLiteral("UPDATE \"完税证边距\" SET %1 WHERE \"ID\" = 1").arg(assignments.join(QStringLiteral(", ")));
    // A statement that matches no row saved nothing: that is a failure, not "设置完毕！".
    return db.execute(sql, parameters) && db.changed_rows() > 0;
}

QStringList default_print_margin_texts()
{
    QStringList texts;
    for (const PrintMarginColumn& column : print_margin_columns())
        texts << column.default_text;
    return texts;
}

QStringList shifted_print_margin_texts(const QStringList& texts, MarginKind kind, int step)
{
    QStringList shifted = texts;
    const auto& columns = print_margin_columns();
    // Bounded by both lists, so a shorter or longer list of texts is accepted and surplus texts
    // stay as they are.
    for (qsizetype i = 0; i < shifted.size() && i < qsizetype(columns.size()); ++i) {
        if (columns[size_t(i)].kind == kind)
            shifted[i] = plain_number_text(margin_text_value(shifted.at(i)) + step);
    }
    return shifted;
}
