/*
 * Checks, reads and writes the row ID = 1 of 单位信息, and adds the column 主管税务机关 to a table that
 * lacks it. The functions keep no state: each database function works on the handle its caller
 * passes in. A caller runs the upgrade first, because its outcome decides whether
 * write_collecting_unit may name that column. The checks are not part of the write, so they have
 * to pass before it is called.
 */
#include "reference/collecting_unit.h"

#include "platform/gbk.h"
#include "store/database.h"

namespace {

const QString authority_column = QStringLiteral("主管税务机关");

} // namespace

// The length is counted in GBK bytes, so a digit or hyphen counts as one and a Chinese character
// as two. "010-1234567" has 11 bytes and passes; "01234567" has 8 and is refused. An empty text
// already fails the test for the leading "0".
bool phone_number_valid(const QString& phone)
{
    if (!phone.startsWith(u'0'))
        return false;
    const int bytes = gbk_byte_count(phone);
    return bytes >= 9 && bytes <= 13;
}

QString collecting_unit_check_message(const CollectingUnit& unit)
{
    // Emptiness is tested first, so a missing phone gets the message about incomplete input and
    // not the one about a wrong number.
    if (unit.name.isEmpty() || unit.head_phone.isEmpty() || unit.office_phone.isEmpty())
        return QStringLiteral("输入不完整(单位名称及电话必须真写)！");
    if (!phone_number_valid(unit.head_phone))
        return QStringLiteral("您填写的第一个电话不正确！请认真填写，相关报表多处调用！");
    if (!phone_number_valid(unit.office_phone))
        return QStringLiteral("您填写的另一个电话不正确！请认真填写，相关报表多处调用！");
    return QString();
}

std::optional<bool> unit_info_has_authority_column(Database& database)
{
    // SQLite answers with one row per column, its name under "name". For a table that does not
    // exist it gives no rows and no error, so the answer is false and the ALTER TABLE of the
    // upgrade then fails.
    const auto info = database.query(QStringLiteral("PRAGMA table_info(\"单位信息\")"));
    if (!info)
        return std::nullopt;
    for (int row = 0; row < info->row_count(); ++row) {
        if (info->text(row, QStringLiteral("name")).compare(authority_column, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

AuthorityColumnUpgrade upgrade_unit_info_table(Database& database)
{
    const std::optional<bool> present = unit_info_has_authority_column(database);
    if (!present)
        return AuthorityColumnUpgrade::Failed;
    // SQLite refuses to add a column that exists already, so running the upgrade on every opening
    // depends on this return.
    if (*present)
        return AuthorityColumnUpgrade::Present;
    return database.execute(QStringLiteral("ALTER TABLE \"单位信息\" ADD COLUMN \"主管税务机关\" TEXT COLLATE NOCASE"))
               ? AuthorityColumnUpgrade::Added
               : AuthorityColumnUpgrade::Failed;
}

QString upgrade_message(AuthorityColumnUpgrade upgrade)
{
    switch (upgrade) {
    case AuthorityColumnUpgrade::Present: return QString();
    case AuthorityColumnUpgrade::Added: return QStringLiteral("单位信息表升级成功！");
    case AuthorityColumnUpgrade::Failed: return QStringLiteral("单位信息表升级失败！");
    }
    return QString();
}

std::optional<CollectingUnit> read_collecting_unit(Database& database)
{
    // With * the query also works on a table without 主管税务机关; naming a missing column would make
    // the whole query fail.
    const auto rows = database.query(QStringLiteral("SELECT * FROM 单位信息 WHERE ID = 1"));
    if (!rows)
        return std::nullopt;
    // Without the row (or without a column) a value reads as "".
    auto text = [&rows](const char16_t* column) { return rows->text(0, QString::fromUtf16(column)); };
    CollectingUnit unit;
    unit.name = text(u"单位名称");
    unit.address = text(u"单位地址");
    unit.bank = text(u"开户行");
    unit.account = text(u"账号");
    unit.head = text(u"单位负责人");
    unit.head_phone = text(u"负责人电话");
    unit.accountant = text(u"会计");
    unit.office_phone = text(u"办公电话");
    unit.fax = text(u"传真");
    unit.authority = text(u"主管税务机关");
    return unit;
}

bool write_collecting_unit(Database& database, const CollectingUnit& unit, bool with_authority)
{
    QString sql = QStringLiteral("UPDATE 单位信息 SET 单位名称 = ?, 单位地址 = ?, 开户行 = ?, 账号 = ?, 单位负责人 = ?, "
                                 "负责人电话 = ?, 会计 = ?, 办公电话 = ?, 传真 = ?");
    // The values are bound by position, so they must stay in the order of the placeholders above.
    QVariantList values{unit.name,       unit.address,    unit.bank,         unit.account, unit.head,
                        unit.head_phone, unit.accountant, unit.office_phone, unit.fax};
    // The column and its value are added together: nine placeholders with nine values, or ten with
    // ten.
    if (with_authority) {
        sql += QStringLiteral(", 主管税务机关 = ?");
        values << unit.authority;
    }
    sql += QStringLiteral(" WHERE ID = 1");
    // An UPDATE that finds no row still succeeds, hence the second test. SQLite counts a matched
    // row even when its values stay the same, so saving unchanged data is not a failure.
    return database.execute(sql, values) && database.changed_rows() > 0;
}
