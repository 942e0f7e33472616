// The print positions: the table of the 45 columns, the numbers the print takes from the texts, the load
// and save of the row ID = 1, the defaults and the quick shifts; and the plain number texts they use.

#include "fixture.h"

#include "store/database.h"
#include "store/money.h"
#include "store/print_margins.h"

#include <QtTest>

#include <limits>

// Most tests here build their own TestProgram and open its database, so a row changed by one test
// or data row is not carried into the next.
class TestPrintMargins : public QObject {
    Q_OBJECT
private slots:
    void columnsFollowTheTableAndItsInitialRow();
    void marginNumbers_data();
    void marginNumbers();
    void loadReadsEveryColumn_data();
    void loadReadsEveryColumn();
    void failedLoadKeepsTheMargins_data();
    void failedLoadKeepsTheMargins();
    void saveWritesEveryTextAsTyped();
    void saveThatChangesNoRowFails_data();
    void saveThatChangesNoRowFails();
    void shifts_data();
    void shifts();
    void plainNumberTexts_data();
    void plainNumberTexts();
};

// Ties the column table in the code to the database: same names, same order, same defaults. The
// other tests address columns by index and rely on this order.
void TestPrintMargins::columnsFollowTheTableAndItsInitialRow()
{
    TestProgram program;
    QVERIFY(program.valid());
    auto db = program.open_database();
    QVERIFY(db);

    // The names in the order of the table, after its key.
    QStringList table = db->table_columns(QStringLiteral("完税证边距"));
    // The key is taken off first, because print_margin_columns() does not list it.
    QCOMPARE(table.takeFirst(), QStringLiteral("ID"));
    QStringList names;
    for (const PrintMarginColumn& column : print_margin_columns())
        names << column.name;
    QCOMPARE(names, table);
    QCOMPARE(int(names.size()), print_margin_column_count);

    // The defaults are the initial database's row.
    const auto stored = read_print_margin_texts(*db);
    QVERIFY(stored);
    QCOMPARE(*stored, default_print_margin_texts());

    // Every 上 column is a top position and every 左 column a left one; each position field has its top
    // and its left in a pair sharing one label; every integer has a member of its own.
    QList<int PrintMargins::*> members;
    const auto& columns = print_margin_columns();
    for (size_t i = 0; i < columns.size(); ++i) {
        const PrintMarginColumn& column = columns[i];
        // The position fields come first, two columns each: even indexes are tops, odd ones lefts.
        // Indexes 0 and 1, for instance, are 上年 and 左年.
        if (i < size_t(2 * print_position_field_count)) {
            QCOMPARE(column.kind, i % 2 == 0 ? MarginKind::Top : MarginKind::Left);
            QVERIFY(column.name.startsWith(i % 2 == 0 ? u'上' : u'左'));
            // Checked at the second column of a pair, when its partner at i - 1 is known. The
            // names must agree after their first character.
            if (i % 2 == 1) {
                QCOMPARE(column.label, columns[i - 1].label);
                QCOMPARE(column.name.mid(1), columns[i - 1].name.mid(1));
            }
        }
        // The orientation is a text and has no integer member, so it is skipped here.
        if (column.member) {
            QVERIFY2(!members.contains(column.member), qPrintable(column.name));
            members.append(column.member);
        }
    }
    // All 45 columns but the orientation have an integer member.
    QCOMPARE(int(members.size()), 44);
    QCOMPARE(columns.back().kind, MarginKind::Orientation);
    QVERIFY(!columns.back().member);
    QCOMPARE(columns[size_t(40)].label, QStringLiteral("备注打印分行字数："));
    QCOMPARE(columns[size_t(18)].label, QStringLiteral("税种"));
    QCOMPARE(columns[size_t(37)].label, QStringLiteral("开 票 人"));
}

// Numbers are cut toward zero, not rounded, and held within -100000 to 100000, so -12.9 gives -12
// and 1e20 gives 100000. Text that is no finite number gives 0.
void TestPrintMargins::marginNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("number");
    QTest::newRow("whole") << "460" << 460;
    QTest::newRow("decimal truncated") << "12.5" << 12;
    QTest::newRow("negative decimal truncated toward zero") << "-12.9" << -12;
    QTest::newRow("negative") << "-30" << -30;
    QTest::newRow("no number") << "abc" << 0;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("blanks around") << " 50 " << 50;
    // The exponent is understood here, unlike in text_to_number; the value is then cut to the
    // limit before it has to fit an int.
    QTest::newRow("huge") << "1e20" << 100000;
    QTest::newRow("huge negative") << "-1e20" << -100000;
    QTest::newRow("at the limit") << "100000" << 100000;
    QTest::newRow("not finite") << "inf" << 0;
}

void TestPrintMargins::marginNumbers()
{
    QFETCH(QString, text);
    QFETCH(int, number);
    QCOMPARE(print_margin_number(text), number);
}

void TestPrintMargins::loadReadsEveryColumn_data()
{
    QTest::addColumn<QString>("stored");  // the text of every numeric column; empty: the initial row
    QTest::addColumn<int>("number");
    QTest::newRow("defaults") << "" << 0;
    QTest::newRow("12.5") << "12.5" << 12;
    QTest::newRow("-30") << "-30" << -30;
    QTest::newRow("abc") << "abc" << 0;
    QTest::newRow("1e20") << "1e20" << 100000;
}

// Fills every numeric column with one text, saves and loads it, and looks at each member, so a
// column that the load misses shows up by name. An empty "stored" leaves the initial row in place.
void TestPrintMargins::loadReadsEveryColumn()
{
    QFETCH(QString, stored);
    QFETCH(int, number);
    TestProgram program;
    QVERIFY(program.valid());
    auto db = program.open_database();
    QStringList texts = default_print_margin_texts();
    if (!stored.isEmpty()) {
        for (int i = 0; i < print_margin_column_count - 1; ++i)
            texts[i] = stored;
        // The last column is the orientation, which the loop above leaves alone; it gets a text
        // different from the default 纵向.
        texts.last() = QStringLiteral("斜向");
        QVERIFY(save_print_margin_texts(*db, texts));
    }

    PrintMargins margins;
    QVERIFY(load_print_positions(*db, margins));
    const auto& columns = print_margin_columns();
    // Stops before the last column, whose member pointer is null and must not be used.
    for (size_t i = 0; i + 1 < columns.size(); ++i) {
        const int expected = stored.isEmpty() ? columns[i].default_text.toInt() : number;
        QVERIFY2(margins.*(columns[i].member) == expected, qPrintable(columns[i].name));
    }
    QCOMPARE(margins.orientation, stored.isEmpty() ? QStringLiteral("纵向") : QStringLiteral("斜向"));
    if (stored.isEmpty()) {
        // Named members are checked as well: the loop goes through the column table and could not
        // notice two members exchanged in it.
        QCOMPARE(margins.left_tax_type, 170);
        QCOMPARE(margins.top_tax_type, 460);
        QCOMPARE(margins.item_row_height, 50);
        QCOMPARE(margins.font_size, 12);
    }
}

void TestPrintMargins::failedLoadKeepsTheMargins_data()
{
    QTest::addColumn<bool>("query_fails");
    QTest::newRow("query fails") << true;
    QTest::newRow("no row ID = 1") << false;
}

// A load that fails must report it and leave the caller's margins untouched, whether the query
// fails or finds no row.
void TestPrintMargins::failedLoadKeepsTheMargins()
{
    QFETCH(bool, query_fails);
    TestProgram program;
    QVERIFY(program.valid());
    auto db = program.open_database();
    // Either makes each statement naming the table fail, or moves the only row to ID 2 so that the
    // query runs but finds nothing.
    if (query_fails)
        db->set_failure_injector([](const QString& sql) { return sql.contains(QStringLiteral("完税证边距")); });
    else
        QVERIFY(db->execute(QStringLiteral("UPDATE 完税证边距 SET ID = 2")));

    PrintMargins margins;
    // Values unlike the defaults, so that a load falling back to defaults before failing would be
    // noticed.
    margins.left_year = 7;
    margins.orientation = QStringLiteral("横向");
    const PrintMargins before = margins;
    QVERIFY(!load_print_positions(*db, margins));
    QVERIFY(margins == before);
    QVERIFY(!read_print_margin_texts(*db));
}

// Saving must neither convert nor trim: each column gets its own text, "2.5", "3.5" and so on, so
// columns written in the wrong order would also show.
void TestPrintMargins::saveWritesEveryTextAsTyped()
{
    TestProgram program;
    QVERIFY(program.valid());
    auto db = program.open_database();
    QStringList texts;
    for (int i = 0; i < print_margin_column_count; ++i)
        texts << QStringLiteral("%1.5").arg(i);
    texts[0] = QStringLiteral("-20");
    // A quote and SQL text must come back as plain data; the row count below confirms that the
    // table still exists with its one row.
    texts[1] = QStringLiteral("x'; DROP TABLE 完税证边距; --");
    texts.last() = QStringLiteral("横向");
    QVERIFY(save_print_margin_texts(*db, texts));
    QCOMPARE(*read_print_margin_texts(*db), texts);
    QCOMPARE(program.scalar(QStringLiteral("SELECT count(*) FROM 完税证边距")), QStringLiteral("1"));
    QCOMPARE(program.scalar(QStringLiteral("SELECT 上年 FROM 完税证边距 WHERE ID = 1")), QStringLiteral("-20"));
}

void TestPrintMargins::saveThatChangesNoRowFails_data()
{
    QTest::addColumn<bool>("statement_fails");
    QTest::newRow("no row ID = 1") << false;
    QTest::newRow("statement fails") << true;
}

// An UPDATE that matches no row succeeds as a statement, yet the save must return false, or the
// texts would be lost unnoticed.
void TestPrintMargins::saveThatChangesNoRowFails()
{
    QFETCH(bool, statement_fails);
    TestProgram program;
    QVERIFY(program.valid());
    auto db = program.open_database();
    if (statement_fails)
        db->set_failure_injector([](const QString& sql) { return sql.startsWith(QStringLiteral("UPDATE")); });
    else
        QVERIFY(db->execute(QStringLiteral("UPDATE 完税证边距 SET ID = 2")));
    QStringList texts = default_print_margin_texts();
    // Column 1 is 左年. It must still hold its initial 830 afterwards.
    texts[1] = QStringLiteral("999");
    QVERIFY(!save_print_margin_texts(*db, texts));
    QCOMPARE(program.scalar(QStringLiteral("SELECT 左年 FROM 完税证边距")), QStringLiteral("830"));
}

// A shift adds the step to all columns of one kind. The steps are tenths of a millimetre: 10 is 1
// mm and 100 is 1 cm.
void TestPrintMargins::shifts_data()
{
    // The kind is kept as an int in the table and cast back to MarginKind in the test.
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("column");  // one column that moves
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::newRow("left 1 mm") << int(MarginKind::Left) << -10 << 1 << "830" << "820";
    QTest::newRow("up 1 cm") << int(MarginKind::Top) << -100 << 0 << "130" << "30";
    QTest::newRow("down 1 mm") << int(MarginKind::Top) << 10 << 36 << "1050" << "1060";
    QTest::newRow("right 1 cm") << int(MarginKind::Left) << 100 << 39 << "1400" << "1500";
    // Text that is no number counts as 0, so the shift gives 0 - 100 = -100.
    QTest::newRow("no number, left 1 cm") << int(MarginKind::Left) << -100 << 3 << "x" << "-100";
    // The fraction survives a shift, although the print itself would cut 12.5 to 12.
    QTest::newRow("decimal kept") << int(MarginKind::Top) << 10 << 2 << "12.5" << "22.5";
    QTest::newRow("below zero") << int(MarginKind::Top) << -100 << 4 << "20" << "-80";
    // "1e3" is taken as 1000, as print_margin_number takes it, and written back without an
    // exponent.
    QTest::newRow("exponent read as the print reads it") << int(MarginKind::Top) << 10 << 6 << "1e3" << "1010";
}

void TestPrintMargins::shifts()
{
    QFETCH(int, kind);
    QFETCH(int, step);
    QFETCH(int, column);
    QFETCH(QString, before);
    QFETCH(QString, after);
    QStringList texts = default_print_margin_texts();
    texts[column] = before;
    const QStringList shifted = shifted_print_margin_texts(texts, MarginKind(kind), step);
    QCOMPARE(shifted[column], after);
    const auto& columns = print_margin_columns();
    // Beyond the chosen column, the others of the same kind must move by the step and the rest
    // must keep their texts. toInt is enough here because the default positions are whole numbers.
    for (int i = 0; i < print_margin_column_count; ++i) {
        if (i == column)
            continue;
        const QString expected = columns[size_t(i)].kind == MarginKind(kind)
                                     ? QString::number(texts[i].toInt() + step)
                                     : texts[i];
        QVERIFY2(shifted[i] == expected, qPrintable(columns[size_t(i)].name + u' ' + shifted[i]));
    }
}

// At most six decimals, no zeros at the end, no exponent and no "-0".
void TestPrintMargins::plainNumberTexts_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    // In binary 0.07 * 100 is slightly more than 7; rounding to six decimals removes the
    // remainder.
    QTest::newRow("rate 0.07 x 100") << 0.07 * 100 << "7";
    QTest::newRow("rate 0.015 x 100") << 0.015 * 100 << "1.5";
    QTest::newRow("rate 0.03 x 100") << 0.03 * 100 << "3";
    QTest::newRow("2.50") << 2.50 << "2.5";
    QTest::newRow("whole") << 116000.0 << "116000";
    QTest::newRow("negative") << -20.0 << "-20";
    QTest::newRow("tiny negative") << -1e-9 << "0";
    QTest::newRow("negative rounding to zero") << -0.0000004 << "0";
    QTest::newRow("six decimals") << 0.1234564 << "0.123456";
    // Half a unit of the sixth decimal rounds away from zero, while the smaller -0.0000004 above
    // becomes 0 without a sign.
    QTest::newRow("rounded half away") << 0.0000005 << "0.000001";
    QTest::newRow("no exponent") << 1e20 << "100000000000000000000";
    QTest::newRow("small, no exponent") << 0.00001 << "0.00001";
    QTest::newRow("sum remainder") << 0.1 + 0.2 << "0.3";
    QTest::newRow("not finite") << std::numeric_limits<double>::infinity() << "0";
}

void TestPrintMargins::plainNumberTexts()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(plain_number_text(value), text);
}

QTEST_GUILESS_MAIN(TestPrintMargins)
#include "test_print_margins.moc"
