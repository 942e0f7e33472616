// The rules of the taxpayer register without its window: the texts of a list row, the column upgrade,
// the literal search, the keys of inserts, the guarded update and the guarded delete.

#include "fixture.h"
#include "taxpayer_helpers.h"

#include "reference/taxpayer_columns.h"
#include "reference/taxpayer_register_rules.h"
#include "reference/taxpayer_store.h"

#include <QTest>

#include <algorithm>

namespace {

// Rebuilds 客户 with only `columns` of the current schema (an older database), keeping its rows.
void rebuild_taxpayer_table(TestProgram& program, const QStringList& columns)
{
    // A failed QVERIFY returns from this helper only, so the calling test would run on against
    // whatever table is there.
    const auto db = program.open_database();
    QVERIFY(db);
    // Apart from the key, the rebuilt columns are declared TEXT whatever they were before, so
    // after a rebuild a type says something about the upgrade only for a column that the upgrade
    // itself added.
    QStringList definitions;
    for (const QString& column : columns)
        definitions << (column == QStringLiteral("ID") ? QStringLiteral("ID INTEGER PRIMARY KEY AUTOINCREMENT")
                                                       : QStringLiteral("\"%1\" TEXT").arg(column));
    // This list must keep the same order as the definitions above, because the INSERT ... SELECT
    // below names no target columns and matches them by position.
    QStringList quoted;
    for (const QString& column : columns)
        quoted << QStringLiteral("\"%1\"").arg(column);
    // The old table is renamed first so that the new one can take its name, and it is dropped only
    // after the rows are copied. When ID is among the columns its values are copied too, so rows
    // keep their keys. Both lists go through one arg() call, which replaces %1 and %2 in a single
    // pass.
    QVERIFY(db->execute_script(QStringLiteral("ALTER TABLE 客户 RENAME TO 客户_old;"
                                              "CREATE TABLE 客户 (%1);"
                                              "INSERT INTO 客户 SELECT %2 FROM 客户_old;"
                                              "DROP TABLE 客户_old;")
                                   .arg(definitions.join(QStringLiteral(", ")), quoted.join(QStringLiteral(", ")))));
}

QMap<QString, QString> column_types(TestProgram& program)
{
    QMap<QString, QString> types;
    const auto db = program.open_database();
    const auto info = db->query(QStringLiteral("PRAGMA table_info(\"客户\")"));
    for (int row = 0; row < info->row_count(); ++row)
        types.insert(info->text(row, QStringLiteral("name")), info->text(row, QStringLiteral("type")));
    return types;
}

// Collects the codes and sorts them, so a comparison does not depend on the order in which a query
// returns its rows. QString sorts by code unit, which puts capitals before small letters: B200
// comes before a100, and expected lists must be written that way.
QStringList codes_of(const ResultSet& rows)
{
    QStringList codes;
    for (int row = 0; row < rows.row_count(); ++row)
        codes << rows.text(row, QStringLiteral("纳税人代码"));
    std::sort(codes.begin(), codes.end());
    return codes;
}

// Fills only the code and the name. The other members keep the defaults of TaxpayerEntry, and a
// test sets just those it is about.
TaxpayerEntry entry_with_code(const QString& code, const QString& name = QStringLiteral("某公司"))
{
    TaxpayerEntry entry;
    entry.code = code;
    entry.name = name;
    return entry;
}

} // namespace

// Qt Test runs a slot once for each row that the slot of the same name plus _data supplies. Each
// run builds its own TestProgram, whose 客户 starts without rows, so no test may count on what
// another one stored.
class TaxpayerStoreTest : public QObject {
    Q_OBJECT

private slots:
    void list_row_texts_data()
    {
        // The inputs are QVariant rather than plain types so that an invalid QVariant() can be
        // bound as NULL, a case separate from 0 or an empty text.
        QTest::addColumn<QVariant>("status");
        QTest::addColumn<QVariant>("original_printed");
        QTest::addColumn<QVariant>("copy_printed");
        QTest::addColumn<QVariant>("turnover");
        QTest::addColumn<QVariant>("registered");
        QTest::addColumn<QStringList>("cells");  // columns 11, 14, 15, 16, 21
        QTest::newRow("frequent, printed, turnover, dated")
            << QVariant("1") << QVariant(1) << QVariant(1) << QVariant(1234.5) << QVariant(QDate(2026, 3, 1))
            << QStringList{"2026-03-01", "常用", "打印", "打印", "1234.50"};
        QTest::newRow("all NULL") << QVariant() << QVariant() << QVariant() << QVariant() << QVariant()
                                  << QStringList{"", "否", "", "", ""};
        QTest::newRow("not frequent, not printed, zero turnover")
            << QVariant("0") << QVariant(0) << QVariant(0) << QVariant(0.0) << QVariant()
            << QStringList{"", "否", "", "", ""};
        // A turnover this close to zero gives an empty cell, not "0.00". The two print flags
        // differ here, so swapping columns 15 and 16 would be noticed.
        QTest::newRow("turnover below the zero threshold")
            << QVariant("1") << QVariant(0) << QVariant(1) << QVariant(1e-8) << QVariant()
            << QStringList{"", "常用", "", "打印", ""};
        // The double nearest to 2.005 lies slightly below it, so plain two-digit formatting of the
        // binary value would give -2.00. The expected -2.01 needs rounding that respects the
        // decimal value and goes away from zero. The row also shows that 2 counts as neither
        // frequent nor printed.
        QTest::newRow("negative turnover, rounded") << QVariant("2") << QVariant(2) << QVariant(0) << QVariant(-2.005)
                                                    << QVariant() << QStringList{"", "否", "", "", "-2.01"};
    }

    void list_row_texts()
    {
        QFETCH(QVariant, status);
        QFETCH(QVariant, original_printed);
        QFETCH(QVariant, copy_printed);
        QFETCH(QVariant, turnover);
        QFETCH(QVariant, registered);
        QFETCH(QStringList, cells);
        TestProgram program;
        QVERIFY(program.valid());
        const auto db = program.open_database();
        // The number in a literal such as 'c0', 'h4' or 's18' is the index of the cell where it
        // must appear, so a misplaced column shows itself in the failure. The bound values follow
        // the order of the question marks, which is not the order of the test columns: status,
        // registration date, the two print flags, turnover.
        QVERIFY(db->execute(
            QStringLiteral("INSERT INTO 客户 (纳税人代码, 纳税人名称, 注册类型, 地址, 状态, 房屋租号, 房屋座落, 房屋结构, 面积, 出租人, "
                           "承租人, 房屋性质, 登记日期, 有效起始日期, 有效终止日期, 正本打印, 副本打印, tf_01, tf_02, tf_03, tf_04, "
                           "营业额) VALUES ('c0', 'n1', 't2', 'a3', ?, 'h4', 'h5', 'h6', 'h7', 'h8', 'h9', 'h10', ?, "
                           "'2026-01-02', NULL, ?, ?, 'p17', 's18', '19', '20', ?)"),
            {status, registered, original_printed, copy_printed, turnover}));
        const auto rows = db->query(QStringLiteral("SELECT * FROM 客户"));
        QVERIFY(rows && rows->row_count() == 1);
        const QStringList row = taxpayer_list_row(*rows, 0);
        // Together the checks below cover every index from 0 to 22; a column added to the list row
        // needs its own check and new indexes here.
        QCOMPARE(row.size(), 23);
        const QStringList fixed{"c0", "n1", "t2", "a3", "h4", "h5", "h6", "h7", "h8", "h9", "h10"};
        QCOMPARE(row.mid(0, 11), fixed);
        QCOMPARE(row[12], QStringLiteral("2026-01-02"));
        // The end date was stored as NULL. QCOMPARE treats a null and an empty QString as equal,
        // so this asks only for a cell without text.
        QCOMPARE(row[13], QString());
        QCOMPARE(row.mid(17, 4), (QStringList{"p17", "s18", "19", "20"}));
        QCOMPARE((QStringList{row[11], row[14], row[15], row[16], row[21]}), cells);
        // The last cell carries the key of the row, which ties the displayed row to its record.
        QCOMPARE(row[22], rows->text(0, QStringLiteral("ID")));
    }

    void upgrade_adds_the_missing_columns_data()
    {
        QTest::addColumn<QStringList>("dropped");
        QTest::newRow("turnover, tf_05 and the dates")
            << QStringList{"登记日期", "有效起始日期", "有效终止日期", "tf_05", "营业额"};
        QTest::newRow("print flags and frequent flag") << QStringList{"状态", "正本打印", "副本打印"};
        // The key can be missing from the table, but the upgrade neither adds it nor reports it,
        // so this case expects an empty result.
        QTest::newRow("the key: never added") << QStringList{"ID"};
        QTest::newRow("nothing missing") << QStringList{};
    }

    void upgrade_adds_the_missing_columns()
    {
        QFETCH(QStringList, dropped);  // in the order of the upgrade
        TestProgram program;
        QVERIFY(program.valid());
        // The row is stored before the table is rebuilt, so it passes through both the rebuild and
        // the upgrade, and the name check further down can prove that neither lost it.
        store_taxpayer(program, {QStringLiteral("K1"), QStringLiteral("保留的客户")});
        QStringList kept = taxpayer_upgrade_columns();
        for (const QString& column : dropped)
            kept.removeAll(column);
        // With nothing dropped the table stays exactly as the program created it, so that case
        // also shows that a new database needs no upgrade.
        if (!dropped.isEmpty())
            rebuild_taxpayer_table(program, kept);

        const auto db = program.open_database();
        QStringList expected = dropped;
        expected.removeAll(QStringLiteral("ID"));
        // The upgrade returns the names of the columns it added, in its own order. This is a list
        // comparison, so the data rows must name the dropped columns in that same order.
        QCOMPARE(upgrade_taxpayer_table(*db), expected);
        const QMap<QString, QString> types = column_types(program);
        const QMap<QString, QString> wanted{{"营业额", "REAL"},         {"tf_05", "TEXT"},   {"登记日期", "TEXT"},
                                            {"有效起始日期", "TEXT"},   {"有效终止日期", "TEXT"}, {"正本打印", "INTEGER"},
                                            {"副本打印", "INTEGER"},    {"状态", "TEXT"}};
        // Only the added columns are compared, since the rebuild has turned the others into TEXT:
        // after dropping 营业额 it must come back as REAL, while a kept 正本打印 would read TEXT here.
        for (const QString& column : expected)
            QCOMPARE(types.value(column), wanted.value(column));
        QCOMPARE(types.contains(QStringLiteral("ID")), !dropped.contains(QStringLiteral("ID")));
        // The full table has 24 columns including the key. All dropped ones come back except ID,
        // which leaves 23 in the case where the key was removed.
        QCOMPARE(types.size(), dropped.contains(QStringLiteral("ID")) ? 23 : 24);
        // The rows stay, and a second upgrade finds nothing to add.
        QCOMPARE(program.scalar(QStringLiteral("SELECT 纳税人名称 FROM 客户")), QStringLiteral("保留的客户"));
        QCOMPARE(upgrade_taxpayer_table(*db), QStringList());
    }

    void search_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QStringList>("codes");
        const QStringList everyone{"A1", "A2", "A3", "A4", "A5", "B6"};
        // The small "a" must find the codes with a capital A and leave out B6.
        QTest::newRow("code, ASCII case-insensitive") << "纳税人代码" << "a" << QStringList{"A1", "A2", "A3", "A4", "A5"};
        QTest::newRow("code, trimmed keyword") << "纳税人代码" << "  B6 " << QStringList{"B6"};
        QTest::newRow("name") << "纳税人名称" << "百分" << QStringList{"A1", "A2"};
        QTest::newRow("registration type") << "注册类型" << "企业" << QStringList{"A1", "A3"};
        // The field name is trimmed before it is matched with the permitted ones, as the keyword
        // is.
        QTest::newRow("field with blanks around") << " 注册类型 " << "个体" << QStringList{"A2"};
        // Unescaped, this keyword would act as a LIKE wildcard and find all five rows that have a
        // name; taken literally it finds only 百分%公司.
        QTest::newRow("per cent is literal") << "纳税人名称" << "%" << QStringList{"A1"};
        // As a LIKE wildcard the underscore would match any one character and so every name that
        // is not empty; only 下划_线 really contains it.
        QTest::newRow("underscore is literal") << "纳税人名称" << "_" << QStringList{"A4"};
        QTest::newRow("quote is literal") << "纳税人名称" << "'" << QStringList{"A3"};
        QTest::newRow("backslash is literal") << "纳税人名称" << "\\" << QStringList{"A5"};
        // Blanks only: the pattern "%%" lists every row whose column holds a value (B6 has no name).
        QTest::newRow("keyword of blanks") << "纳税人名称" << "   " << QStringList{"A1", "A2", "A3", "A4", "A5"};
        // Unlike a keyword of blanks, an empty one does not filter on the name at all, so B6 with
        // its NULL name is listed too.
        QTest::newRow("empty keyword box: everyone") << "纳税人名称" << "" << everyone;
        QTest::newRow("nothing found") << "纳税人代码" << "ZZ" << QStringList{};
    }

    void search()
    {
        QFETCH(QString, field);
        QFETCH(QString, keyword);
        QFETCH(QStringList, codes);
        TestProgram program;
        QVERIFY(program.valid());
        store_taxpayer(program, {"A1", "百分%公司", "国有企业"});
        store_taxpayer(program, {"A2", "百分百商行", "个体工商户"});
        store_taxpayer(program, {"A3", "O'Neil 企业", "私营企业"});
        store_taxpayer(program, {"A4", "下划_线", ""});
        store_taxpayer(program, {"A5", "反斜\\杠", ""});
        {
            const auto db = program.open_database();
            // Only the code is given, which leaves the name NULL instead of empty. That is the
            // difference between the blank and the empty keyword cases, because NULL LIKE '%%' is
            // not true.
            QVERIFY(db->execute(QStringLiteral("INSERT INTO 客户 (纳税人代码) VALUES ('B6')")));
        }
        const auto db = program.open_database();
        const std::optional<ResultSet> rows = search_taxpayers(*db, field, keyword);
        QVERIFY(rows);
        QCOMPARE(codes_of(*rows), codes);
    }

    // A column name cannot be bound as a parameter and has to be part of the SQL text, so the
    // search accepts only the names in taxpayer_search_fields(). Anything else gives an empty
    // optional, not an empty result.
    void search_takes_its_column_only_from_the_fields()
    {
        TestProgram program;
        QVERIFY(program.valid());
        store_sample_taxpayers(program);
        const auto db = program.open_database();
        // The first value is a real column of 客户 that is not a search field, the second would end
        // the quoted name and add a condition of its own, and the third is empty.
        for (const QString& field : {QStringLiteral("地址"), QStringLiteral("纳税人名称\" OR 1=1 --"), QString()})
            QVERIFY(!search_taxpayers(*db, field, QStringLiteral("路")));
        QCOMPARE(taxpayer_search_fields(), (QStringList{"纳税人代码", "纳税人名称", "注册类型"}));
    }

    void lists_and_proposal_on_an_empty_table()
    {
        TestProgram program;
        QVERIFY(program.valid());
        const auto db = program.open_database();
        QCOMPARE(load_taxpayers(*db, TaxpayerListKind::Frequent)->row_count(), 0);
        QCOMPARE(load_taxpayers(*db, TaxpayerListKind::All)->row_count(), 0);
        // With no rows there is no highest key to count from, and the proposal starts at 1.
        QCOMPARE(proposed_record_number(*db), 1);
        store_sample_taxpayers(program);
        // Two of the three sample rows are frequent ones; the codes stand in the sorted order of
        // codes_of, capital first.
        QCOMPARE(codes_of(*load_taxpayers(*db, TaxpayerListKind::Frequent)), (QStringList{"B200", "a100"}));
        QCOMPARE(load_taxpayers(*db, TaxpayerListKind::All)->row_count(), 3);
        QCOMPARE(proposed_record_number(*db), 4);
    }

    // The proposed number is only a forecast of the next key. With keys 1 and 2, deleting 2 makes
    // the proposal 2 again, yet the next insert must not receive 2. Code that needs the key of a
    // new row has to take the return value of insert_taxpayer.
    void inserts_carry_their_own_keys()
    {
        TestProgram program;
        QVERIFY(program.valid());
        const auto db = program.open_database();
        const std::optional<qint64> first = insert_taxpayer(*db, entry_with_code(QStringLiteral("K1")));
        const std::optional<qint64> second = insert_taxpayer(*db, entry_with_code(QStringLiteral("K2")));
        QVERIFY(first && second);
        QCOMPARE(*second, *first + 1);
        // After the highest row is deleted, the proposal is the deleted key, but the database gives the
        // next insert a key of its own.
        QVERIFY(delete_taxpayer(*db, QString::number(*second)));
        QCOMPARE(proposed_record_number(*db), int(*second));
        const std::optional<qint64> third = insert_taxpayer(*db, entry_with_code(QStringLiteral("K3")));
        QVERIFY(third);
        QVERIFY(*third != *second);
        QCOMPARE(taxpayer_value(program, *third, QStringLiteral("纳税人代码")).toString(), QStringLiteral("K3"));
    }

    void insert_values()
    {
        TestProgram program;
        QVERIFY(program.valid());
        const auto db = program.open_database();
        // The code is trimmed only at its ends, so the blank inside "K 9" stays, while the name is
        // stored with its blanks.
        TaxpayerEntry entry = entry_with_code(QStringLiteral("  K 9  "), QStringLiteral(" 名称 "));
        // On insert the rent goes through a number and loses its trailing zero, "12.50" becoming
        // "12.5" in tf_03. The empty property value becomes "0" in tf_04, and the unreadable
        // turnover becomes 0.
        entry.rent = QStringLiteral("12.50");
        entry.property_value = QString();
        entry.turnover = QStringLiteral("abc");
        entry.valid_to = QDate(2027, 1, 31);
        const std::optional<qint64> id = insert_taxpayer(*db, entry);
        QVERIFY(id);
        auto value = [&](const char* column) { return taxpayer_value(program, *id, QString::fromUtf8(column)); };
        QCOMPARE(value("纳税人代码").toString(), QStringLiteral("K 9"));
        QCOMPARE(value("纳税人名称").toString(), QStringLiteral(" 名称 "));
        QCOMPARE(value("状态").toString(), QStringLiteral("1"));
        QCOMPARE(value("tf_03").toString(), QStringLiteral("12.5"));
        QCOMPARE(value("tf_04").toString(), QStringLiteral("0"));
        QCOMPARE(value("营业额").toDouble(), 0.0);
        // Dates left unset are stored as NULL, not as an empty text; isNull() is used because
        // toString() would give the same result for both.
        QVERIFY(value("登记日期").isNull());
        QVERIFY(value("有效起始日期").isNull());
        QCOMPARE(value("有效终止日期").toString(), QStringLiteral("2027-01-31"));
        QVERIFY(value("正本打印").isNull());
        QVERIFY(value("tf_05").isNull());
    }

    void update_needs_the_row_to_hold_the_code_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("same_row");
        QTest::addColumn<bool>("updated");
        QTest::newRow("its own code") << "K1" << true << true;
        // The code is compared after trimming and without regard to case, so "  k1 " still counts
        // as the code K1 of this row.
        QTest::newRow("its own code with blanks around, other case") << "  k1 " << true << true;
        // K2 is registered, but on a different row. The update must check that the addressed row
        // itself holds the code, not merely that the code exists somewhere.
        QTest::newRow("another registered code") << "K2" << true << false;
        QTest::newRow("a row that does not exist") << "K1" << false << false;
    }

    void update_needs_the_row_to_hold_the_code()
    {
        QFETCH(QString, code);
        QFETCH(bool, same_row);
        QFETCH(bool, updated);
        TestProgram program;
        QVERIFY(program.valid());
        const qint64 first = store_taxpayer(program, {"K1", "第一"});
        const qint64 second = store_taxpayer(program, {"K2", "第二"});
        const auto db = program.open_database();
        TaxpayerEntry entry = entry_with_code(code, QStringLiteral("改过的名称"));
        entry.rent = QString();
        entry.property_value = QStringLiteral("as typed");
        // The key second + 10 belongs to no row, so the update has to report failure although the
        // code K1 is registered.
        QCOMPARE(update_taxpayer(*db, same_row ? first : second + 10, entry), updated);
        QCOMPARE(taxpayer_value(program, first, QStringLiteral("纳税人名称")).toString(),
                 updated ? QStringLiteral("改过的名称") : QStringLiteral("第一"));
        QCOMPARE(taxpayer_value(program, second, QStringLiteral("纳税人名称")).toString(), QStringLiteral("第二"));
        if (updated) {
            // An update writes rent and property value as typed, unlike an insert: the empty rent
            // does not turn into "0", and a text that is no number is kept.
            QCOMPARE(taxpayer_value(program, first, QStringLiteral("tf_03")).toString(), QString());
            QCOMPARE(taxpayer_value(program, first, QStringLiteral("tf_04")).toString(), QStringLiteral("as typed"));
            QCOMPARE(taxpayer_value(program, first, QStringLiteral("状态")).toString(), QStringLiteral("1"));
        }
    }

    void save_refusals_and_failures_data()
    {
        QTest::addColumn<QString>("code");
        // The text is matched against the start of each statement, so "INSERT" stops only
        // statements that begin with it. An empty text means that nothing is made to fail.
        QTest::addColumn<QString>("failing");  // the statement the store refuses
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("title");
        QTest::newRow("empty code") << "" << "" << int(TaxpayerSaveOutcome::Refused) << "纳税人代码不能为空！"
                                    << int(MessageIcon::None) << "";
        QTest::newRow("blank code") << "   " << "" << int(TaxpayerSaveOutcome::Refused) << "纳税人代码不能为空！"
                                    << int(MessageIcon::None) << "";
        // The store first counts the rows to learn whether the code is known. If that count fails
        // it must neither insert nor update, and the user sees the same message as for a failed
        // insert.
        QTest::newRow("code test fails") << "NEW" << "SELECT COUNT(*) FROM 客户" << int(TaxpayerSaveOutcome::CodeTestFailed)
                                         << "添加常用纳税人库失败" << int(MessageIcon::Information) << "失败";
        QTest::newRow("insert fails") << "NEW" << "INSERT" << int(TaxpayerSaveOutcome::InsertFailed)
                                      << "添加常用纳税人库失败" << int(MessageIcon::Information) << "失败";
        QTest::newRow("insert") << "NEW" << "" << int(TaxpayerSaveOutcome::Inserted) << "添加常用纳税人库成功"
                                << int(MessageIcon::Information) << "成功";
        // K1 is already registered, which leads the save to an update; NEW is not, which leads it
        // to an insert.
        QTest::newRow("update fails") << "K1" << "UPDATE" << int(TaxpayerSaveOutcome::UpdateFailed)
                                      << "修改常用纳税人库失败！" << int(MessageIcon::Error) << "错误";
        QTest::newRow("update") << "K1" << "" << int(TaxpayerSaveOutcome::Updated) << "修改常用纳税人库成功！"
                                << int(MessageIcon::Information) << "";
    }

    void save_refusals_and_failures()
    {
        QFETCH(QString, code);
        QFETCH(QString, failing);
        QFETCH(int, kind);
        QFETCH(QString, message);
        QFETCH(int, icon);
        QFETCH(QString, title);
        TestProgram program;
        QVERIFY(program.valid());
        const qint64 id = store_taxpayer(program, {"K1", "第一"});
        const auto own = program.open_database();
        const auto window = program.open_database();
        if (!failing.isEmpty()) {
            // Returning true makes the statement fail. The injector is set on both connections, so
            // the test does not depend on which of them runs a given statement.
            const auto injector = [failing](const QString& sql) { return sql.startsWith(failing); };
            own->set_failure_injector(injector);
            window->set_failure_injector(injector);
        }
        // The key of the K1 row is passed in every case, also for NEW. The choice between insert
        // and update therefore follows from the code, not from the presence of a selected key.
        const TaxpayerSaveOutcome outcome =
            save_taxpayer(*own, *window, entry_with_code(code, QStringLiteral("新名称")), QString::number(id));
        QCOMPARE(int(outcome.kind), kind);
        QCOMPARE(outcome.message.text, message);
        QCOMPARE(int(outcome.message.icon), icon);
        QCOMPARE(outcome.message.title, title);
        const bool changed = kind == TaxpayerSaveOutcome::Inserted || kind == TaxpayerSaveOutcome::Updated;
        // Only an insert may raise the count from 1 to 2, and only an update may change the stored
        // name; every refusal or failure must leave the table as it was.
        QCOMPARE(taxpayer_count(program), kind == TaxpayerSaveOutcome::Inserted ? 2 : 1);
        QCOMPARE(taxpayer_value(program, id, QStringLiteral("纳税人名称")).toString(),
                 kind == TaxpayerSaveOutcome::Updated ? QStringLiteral("新名称") : QStringLiteral("第一"));
        if (changed)
            QVERIFY(outcome.id > 0);
    }

    void delete_guard_data()
    {
        QTest::addColumn<QString>("case_name");
        QTest::addColumn<QString>("message");
        // Tells whether the confirmation question was reached. The guard runs before it, so a used
        // name or a failing guard must end the deletion without asking.
        QTest::addColumn<bool>("asked");
        QTest::addColumn<int>("remaining");
        QTest::newRow("unused name") << "unused" << "删除成功" << true << 2;
        QTest::newRow("answer No") << "no" << "" << true << 3;
        QTest::newRow("name on a valid line") << "valid line" << "该纳税人在税票开单情况中使用过，不能删除！" << false << 3;
        QTest::newRow("name on a voided line") << "voided line" << "该纳税人在税票开单情况中使用过，不能删除！" << false << 3;
        // The guard goes by name, not by key: K3 shares its name with K2, so a certificate line
        // with that name blocks both rows.
        QTest::newRow("the other row of a used name") << "same name" << "该纳税人在税票开单情况中使用过，不能删除！" << false << 3;
        // An empty name passes the guard and the question is still asked; the deletion then fails
        // for want of a key.
        QTest::newRow("no selection") << "no selection" << "删除失败" << true << 3;
        // A guard that cannot be answered counts as a failure, not as an unused name, so nothing
        // is deleted.
        QTest::newRow("guard query fails") << "guard fails" << "删除失败" << false << 3;
        QTest::newRow("shared connection closed") << "closed" << "删除失败" << false << 3;
        QTest::newRow("delete statement fails") << "delete fails" << "删除失败" << true << 3;
    }

    void delete_guard()
    {
        QFETCH(QString, case_name);
        QFETCH(QString, message);
        QFETCH(bool, asked);
        QFETCH(int, remaining);
        TestProgram program;
        QVERIFY(program.valid());
        const qint64 unused = store_taxpayer(program, {"K1", "未用过"});
        const qint64 used = store_taxpayer(program, {"K2", "用过的"});
        const qint64 namesake = store_taxpayer(program, {"K3", "用过的"});
        if (case_name == QStringLiteral("voided line"))
            store_certificate_line(program, QStringLiteral("用过的"), QStringLiteral("作废"));
        else
            store_certificate_line(program, QStringLiteral("用过的"));
        // In the "closed" case the shared connection is left unopened, so the guard has nothing to
        // run its query on.
        if (case_name != QStringLiteral("closed"))
            QVERIFY(program.open_shared_connection());
        Database& shared = program.context->shared_connection;
        // The two injected failures sit on different connections: the guard reads the certificates
        // through the shared one, and the DELETE runs on the one of the window.
        if (case_name == QStringLiteral("guard fails"))
            shared.set_failure_injector([](const QString& sql) { return sql.contains(QStringLiteral("通用完税证_二手车")); });
        const auto window = program.open_database();
        if (case_name == QStringLiteral("delete fails"))
            window->set_failure_injector([](const QString& sql) { return sql.startsWith(QStringLiteral("DELETE")); });

        // The unused row is the default, so the cases for the answer No, the failing guard, the
        // closed connection and the failing DELETE cannot be stopped by a used name.
        QString name = QStringLiteral("未用过");
        qint64 id = unused;
        if (case_name == QStringLiteral("valid line") || case_name == QStringLiteral("voided line")) {
            name = QStringLiteral("用过的");
            id = used;
        } else if (case_name == QStringLiteral("same name")) {
            name = QStringLiteral("用过的");
            id = namesake;
        }
        const QString id_text = case_name == QStringLiteral("no selection") ? QString() : QString::number(id);
        if (case_name == QStringLiteral("no selection"))
            name.clear();
        bool was_asked = false;
        // The callback stands in for the question to the user. It records that it was called and
        // refuses only in the "no" case.
        const TaxpayerDeleteOutcome outcome = delete_selected_taxpayer(shared, *window, name, id_text, [&] {
            was_asked = true;
            return case_name != QStringLiteral("no");
        });
        QCOMPARE(outcome.message.text, message);
        QCOMPARE(was_asked, asked);
        QCOMPARE(outcome.asked, asked);
        // Three rows were stored, so two remaining means that exactly one was deleted; every other
        // case must report that nothing was.
        QCOMPARE(outcome.deleted, remaining == 2);
        QCOMPARE(taxpayer_count(program), remaining);
        if (!message.isEmpty() && message != QStringLiteral("该纳税人在税票开单情况中使用过，不能删除！"))
            QCOMPARE(outcome.message.icon, MessageIcon::Information);
    }

    // The guard's question is answered from an index, not by reading every certificate line.
    void delete_guard_reads_an_index()
    {
        TestProgram program;
        QVERIFY(program.valid());
        QVERIFY(program.open_shared_connection());
        Database& shared = program.context->shared_connection;
        QStringList statements;
        // The injector serves as a recorder here: it notes each statement and returns false, so
        // the statement still runs. The plan below is then made for the very text the guard uses,
        // not for a copy that could drift from it.
        shared.set_failure_injector([&statements](const QString& sql) {
            statements << sql;
            return false;
        });
        QVERIFY(taxpayer_named_on_certificates(shared, QStringLiteral("用过的")).has_value());
        // The recorder refers to a local list that is destroyed before program and its connection,
        // so it is removed once the call is done.
        shared.set_failure_injector({});
        QCOMPARE(statements.size(), 1);
        // EXPLAIN QUERY PLAN describes the access path without running the query, so the bound
        // name need not exist.
        const auto plan = shared.query(QStringLiteral("EXPLAIN QUERY PLAN ") + statements.first(), {QStringLiteral("x")});
        QVERIFY(plan && !plan->empty());
        for (int row = 0; row < plan->row_count(); ++row) {
            // The last column of the plan holds its description. SQLite starts it with SEARCH for
            // a lookup by key or index and with SCAN when it walks through a whole table or index,
            // and no step of the guard may do the latter.
            const QString detail = plan->text(row, plan->columns.size() - 1);
            QVERIFY2(!detail.startsWith(QStringLiteral("SCAN")), qPrintable(detail));
        }
    }

    void registration_types_in_store_order()
    {
        TestProgram program;
        QVERIFY(program.valid());
        const auto db = program.open_database();
        // A type whose 状态 is '0' must disappear from the list while the others keep their order;
        // the first two positions are checked for that.
        QVERIFY(db->execute(QStringLiteral("UPDATE 注册类型表 SET 状态 = '0' WHERE 注册类型 = '集体企业'")));
        const std::optional<QStringList> types = registration_types_in_use(*db);
        QVERIFY(types);
        QCOMPARE(types->size(), 11);
        QCOMPARE(types->first(), QStringLiteral("国有企业"));
        QCOMPARE(types->at(1), QStringLiteral("股份合作企业"));
        QVERIFY(!types->contains(QStringLiteral("集体企业")));
        // A failing query must give an empty optional, so that a caller can tell it from a list
        // without types.
        db->set_failure_injector([](const QString& sql) { return sql.contains(QStringLiteral("注册类型表")); });
        QVERIFY(!registration_types_in_use(*db));
    }
};

// QTEST_MAIN supplies main() and the application object. The .moc include after it is needed
// because a class with Q_OBJECT is defined in this .cpp file, and without it the meta-object code
// would be missing.
QTEST_MAIN(TaxpayerStoreTest)
#include "test_taxpayer_store.moc"
