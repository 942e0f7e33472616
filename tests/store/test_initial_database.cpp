// The initial database as the builder makes it: exactly the schema and rows the program relies on, and
// readable only with its password.

#include "fixture.h"
#include "store/password.h"
#include "platform/gbk.h"
#include "store/initial_database.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Collects one column in row order. A failed query gives an empty list, so the caller's comparison
// fails instead of the test reading a result that is not there.
QStringList names(const std::optional<ResultSet>& result, const QString& column)
{
    QStringList list;
    for (int row = 0; result && row < result->row_count(); ++row)
        list << result->text(row, column);
    return list;
}

} // namespace

// Checks the finished database file from three sides: its tables and columns, its starting rows,
// and its protection by the password. TestProgram supplies a freshly built file for each test, so
// a count of 0 here means that the builder put nothing in. Changing the SQL that builds the
// database means changing the expected lists below as well.
class InitialDatabaseTest : public QObject {
    Q_OBJECT

private slots:
    void schema_has_every_column_data();
    void schema_has_every_column();
    void installed_rows();
    void tax_items_of_both_schemes();
    void opens_only_with_its_password();
    void building_again_never_replaces_the_file();
};

// One row for each of the eight tables. The lists are compared in order, so moving a column fails
// as surely as dropping or renaming it.
void InitialDatabaseTest::schema_has_every_column_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("columns");
    QTest::newRow("certificate lines") << "通用完税证_二手车"
        << QStringList{"日期", "tf_01", "票据号", "注册类型", "征收机关", "纳税人代码", "地址", "纳税人名称",
                       "税款所属时期", "税款所属时期2", "税种", "品目名称", "课税数量", "扣前总收入",
                       "计税金额或销售收入", "税率或单位税额", "已缴或扣除数", "实缴金额", "金额合计", "开票人",
                       "备注", "凭证号", "行号", "状态", "发票号", "折算", "tf_05", "打印"};
    QTest::newRow("receipt stock") << "票证管理表"
        << QStringList{"ID", "领购日期", "发票类别", "类别名称", "发票号码", "发票状态", "开单日期", "纳税人名称",
                       "金额", "说明"};
    // Positions come in pairs, 上 (top) before 左 (left), for each printed field; the general
    // settings stand at the end.
    QTest::newRow("print margins") << "完税证边距"
        << QStringList{"ID", "上年", "左年", "上月", "左月", "上日", "左日", "上注册类型", "左注册类型",
                       "上征收机关", "左征收机关", "上纳税人代码", "左纳税人代码", "上地址", "左地址",
                       "上纳税人名称", "左纳税人名称", "上税款所属日期", "左税款所属日期", "上税种", "左税种",
                       "上品目名称", "左品目名称", "上课税数量", "左课税数量", "上计税收入", "左计税收入",
                       "上税率", "左税率", "上扣除数", "左扣除数", "上实缴金额", "左实缴金额", "上大写金额",
                       "左大写金额", "上小写金额", "左小写金额", "上开票人", "左开票人", "上备注", "左备注",
                       "备注打印分行字数", "打印字体大小", "品目换行字符", "品目行高", "横纵向"};
    QTest::newRow("taxpayers") << "客户"
        << QStringList{"ID", "纳税人代码", "纳税人名称", "注册类型", "地址", "状态", "房屋租号", "房屋座落",
                       "房屋结构", "面积", "出租人", "承租人", "房屋性质", "登记日期", "有效起始日期",
                       "有效终止日期", "正本打印", "副本打印", "tf_01", "tf_02", "tf_03", "tf_04", "tf_05", "营业额"};
    QTest::newRow("collecting unit") << "单位信息"
        << QStringList{"ID", "单位名称", "单位地址", "开户行", "账号", "单位负责人", "负责人电话", "会计", "办公电话",
                       "传真", "主管税务机关"};
    QTest::newRow("registration types") << "注册类型表" << QStringList{"ID", "编号", "注册类型", "状态"};
    QTest::newRow("tax items") << "税种品目税率表"
        << QStringList{"ID", "税种代码", "税种名称", "品目代码", "品目名称", "税率", "状态", "类别", "tf_01"};
    QTest::newRow("operators") << "操作员" << QStringList{"ID", "用户名", "密码"};
}

void InitialDatabaseTest::schema_has_every_column()
{
    QFETCH(QString, table);
    QFETCH(QStringList, columns);
    TestProgram program;
    auto db = program.open_database();
    QVERIFY(db);
    QCOMPARE(db->table_columns(table), columns);
    // Catches a table that has no row in the data above; a ninth table needs both a new row there
    // and a new count here.
    const auto count = db->query("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name <> 'sqlite_sequence'");
    QCOMPARE(count->text(0, 0), QString("8"));
}

void InitialDatabaseTest::installed_rows()
{
    TestProgram program;
    auto db = program.open_database();
    QVERIFY(db);
    const auto unit = db->query("SELECT * FROM 单位信息");
    QCOMPARE(unit->row_count(), 1);
    QCOMPARE(unit->integer(0, "ID"), 1);
    // At least 4 bytes in GBK, where a Chinese character takes two and an ASCII one takes one.
    // This is the same lower limit that the completeness rule sets for the unit name, so the
    // installed name passes it.
    QVERIFY(gbk_byte_count(unit->text(0, "单位名称")) >= 4);
    for (const char* phone : {"负责人电话", "办公电话"}) {
        const QString number = unit->text(0, phone);
        // Digits and hyphens count one byte each: a number such as 0571-8888666 has 12 and lies
        // within 9 to 13. The column name is the failure message, so the report tells which phone
        // is wrong.
        QVERIFY2(number.startsWith('0') && gbk_byte_count(number) >= 9 && gbk_byte_count(number) <= 13, phone);
    }

    const auto margins = db->query("SELECT * FROM 完税证边距");
    QCOMPARE(margins->row_count(), 1);
    QCOMPARE(margins->integer(0, "ID"), 1);
    // A selection of the defaults, not the whole row. They are compared as text because the last
    // one is a word and not a number.
    const QList<QPair<QString, QString>> defaults{{"上年", "130"},   {"左年", "830"},      {"左日", "1130"},
                                                  {"上纳税人名称", "240"}, {"左实缴金额", "1450"}, {"上开票人", "1050"},
                                                  {"左备注", "1400"}, {"备注打印分行字数", "20"}, {"打印字体大小", "12"},
                                                  {"品目换行字符", "10"}, {"品目行高", "50"}, {"横纵向", "纵向"}};
    for (const auto& [column, value] : defaults)
        QCOMPARE(margins->text(0, column), value);

    const auto operators = db->query("SELECT * FROM 操作员");
    // Comparing the full list also proves that there is exactly one operator.
    QCOMPARE(names(operators, "用户名"), QStringList{"系统管理员"});
    const QString stored = operators->text(0, "密码");
    // The stored value must have the form of a hash, so the password cannot be read from the
    // table.
    QVERIFY(is_password_hash(stored));
    QVERIFY(password_matches("123456", stored));
    // The right password with one more character must fail, which rules out comparing only the
    // beginning.
    QVERIFY(!password_matches("1234567", stored));

    const auto types = db->query("SELECT * FROM 注册类型表 WHERE 状态 = '1'");
    // Without this check the next one would also pass on an empty table.
    QVERIFY(types->row_count() > 0);
    QCOMPARE(db->query("SELECT count(*) FROM 注册类型表 WHERE 状态 <> '1'")->text(0, 0), QString("0"));
    // These tables start empty. A table name cannot be a bound parameter, so it is put into the
    // SQL text; the names are fixed literals here.
    for (const char* empty : {"通用完税证_二手车", "票证管理表", "客户"})
        QCOMPARE(db->query(QString("SELECT count(*) FROM %1").arg(empty))->text(0, 0), QString("0"));
}

void InitialDatabaseTest::tax_items_of_both_schemes()
{
    TestProgram program;
    auto db = program.open_database();
    QVERIFY(db);
    // tf_01 separates the two sets of tax items. Sorting by tax code fixes the order, so names and
    // rates can be compared as lists.
    const auto rate_scheme = db->query("SELECT * FROM 税种品目税率表 WHERE tf_01 = '1' ORDER BY 税种代码");
    QCOMPARE(names(rate_scheme, "税种名称"), QStringList({"增值税", "个人所得税", "城市维护建设税", "教育费附加"}));
    // Each rate belongs to the name at the same position, so the third tax has 0.07. The
    // comparison is of text: 0.010 would not match.
    QCOMPARE(names(rate_scheme, "税率"), QStringList({"0.01", "0.01", "0.07", "0.03"}));
    const auto other_scheme = db->query("SELECT * FROM 税种品目税率表 WHERE tf_01 = '0' ORDER BY 税种代码");
    // The second set has the same four taxes in the same order; only its names are checked.
    QCOMPARE(names(other_scheme, "税种名称"), QStringList({"增值税", "个人所得税", "城市维护建设税", "教育费附加"}));
    QCOMPARE(db->query("SELECT count(*) FROM 税种品目税率表 WHERE 状态 <> '1'")->text(0, 0), QString("0"));
}

void InitialDatabaseTest::opens_only_with_its_password()
{
    TestProgram program;
    Database db;
    // Differs from the right password in the last character alone.
    QVERIFY(!db.open(program.paths().database_file(), "mqaz719"));
    QVERIFY(!db.open(program.paths().database_file(), ""));
    // The same object is used again, so a refused open must leave it fit for another try.
    QVERIFY(db.open(program.paths().database_file(), TestProgram::password));
    // The file is encrypted: no table name is readable in it.
    QFile file(program.paths().database_file());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // An unencrypted SQLite file begins with this text.
    QVERIFY(!bytes.startsWith("SQLite format 3"));
    // SQLite keeps each CREATE TABLE statement as text in the file, so an unencrypted UTF-8
    // database would show the table name in its bytes.
    QVERIFY(!bytes.contains(QString("单位信息").toUtf8()));
}

void InitialDatabaseTest::building_again_never_replaces_the_file()
{
    TestProgram program;
    const QString file = program.paths().database_file();
    {
        auto db = program.open_database();
        // This row marks the existing file. The builder leaves this table empty, so a rebuilt file
        // would count 0 below. The handle goes out of scope with the block, before the builder
        // runs.
        QVERIFY(db->execute("INSERT INTO 票证管理表 (发票号码) VALUES ('000001')"));
    }
    QString error;
    // With a file already in place the builder returns false and leaves it alone, so the user's
    // records survive a second run.
    QVERIFY(!build_initial_database(VELMORA_SQL_FOLDER, file, TestProgram::password, "other", &error));
    QCOMPARE(program.scalar("SELECT count(*) FROM 票证管理表"), QString("1"));
}

QTEST_APPLESS_MAIN(InitialDatabaseTest)
#include "test_initial_database.moc"
