/*
 * Puts rows straight into the test program's database with SQL and reads single values back, so a
 * test can set up its data and check the outcome apart from the code under test. The helpers that
 * insert or read a column open the database for that one call, and what they store is found again
 * by the ID that the insert answers.
 */
#include "taxpayer_helpers.h"

#include "fixture.h"

qint64 store_taxpayer(TestProgram& program, const StoredTaxpayer& taxpayer)
{
    const auto db = program.open_database();
    if (!db)
        return 0;
    if (!db->execute(QStringLiteral("INSERT INTO 客户 (纳税人代码, 纳税人名称, 注册类型, 地址, 状态, 登记日期, 营业额, tf_01) "
                                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                     {taxpayer.code, taxpayer.name, taxpayer.registration_type, taxpayer.address, taxpayer.status,
                      taxpayer.registered, taxpayer.turnover, taxpayer.phone}))
        return 0;
    // last_insert_rowid() belongs to the connection, so it has to be asked of the same db, before
    // any further insert.
    const auto key = db->query(QStringLiteral("SELECT last_insert_rowid()"));
    return key ? key->value(0, 0).toLongLong() : 0;
}

// B200, a100, C300 are neither in binary order (B200, C300, a100) nor in case-blind order (a100,
// B200, C300), so a missing sort shows. C300 has a turnover of 0.0, which differs from the NULL of
// a100.
void store_sample_taxpayers(TestProgram& program)
{
    store_taxpayer(program, {QStringLiteral("B200"), QStringLiteral("乙公司"), QStringLiteral("私营企业"),
                             QStringLiteral("乙路2号"), QStringLiteral("1"), QDate(2026, 3, 1), 1234.5,
                             QStringLiteral("0571-2")});
    store_taxpayer(program, {QStringLiteral("a100"), QStringLiteral("甲公司"), QStringLiteral("国有企业"),
                             QStringLiteral("甲路1号"), QStringLiteral("1"), QVariant(), QVariant(), QString()});
    store_taxpayer(program, {QStringLiteral("C300"), QStringLiteral("丙个体户"), QStringLiteral("个体工商户"),
                             QStringLiteral("丙路3号"), QStringLiteral("0"), QVariant(), 0.0, QString()});
}

void store_certificate_line(TestProgram& program, const QString& taxpayer_name, const QString& state)
{
    const auto db = program.open_database();
    if (!db)
        return;
    db->execute(QStringLiteral("INSERT INTO 通用完税证_二手车 (纳税人名称, 状态, 凭证号, 行号, 票据号) VALUES (?, ?, 1, 1, '0001')"),
                {taxpayer_name, state});
}

QVariant taxpayer_value(TestProgram& program, qint64 id, const QString& column)
{
    const auto db = program.open_database();
    if (!db)
        return QVariant();
    // SQLite reads a double-quoted name that matches no column as a text literal, so a misspelt
    // column would answer its own name. The check turns that into a visible marker.
    const auto columns = db->table_columns(QStringLiteral("客户"));
    if (!columns.contains(column))
        return QStringLiteral("<no column %1>").arg(column);
    const auto rows = db->query(QStringLiteral("SELECT \"%1\" FROM 客户 WHERE ID = ?").arg(column), {id});
    if (!rows || rows->empty())
        return QStringLiteral("<no row %1>").arg(id);
    return rows->value(0, 0);
}

int taxpayer_count(TestProgram& program)
{
    return program.scalar(QStringLiteral("SELECT COUNT(*) FROM 客户")).toInt();
}
