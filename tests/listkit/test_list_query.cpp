// Long lists read in parts, each row joined into one text and decoded as it is stepped: the same rows in
// the same order as one query that reads every cell on its own.

#include "listkit/list_query.h"
#include "store/database.h"
#include "widgets/report_rows.h"

#include <QtTest>

#include <memory>

namespace {

// A small table with a text key column "k" (NULL in some rows, one value on many rows), an order
// column, and two texts; ids with gaps.
std::unique_ptr<Database> table_database(const QString& file)
{
    auto db = std::make_unique<Database>();
    if (!db->create(file, "secret"))
        return nullptr;
    const bool made = db->execute("CREATE TABLE t (id INTEGER PRIMARY KEY, k TEXT COLLATE NOCASE, n INTEGER, a TEXT, b TEXT)")
        && db->execute("CREATE INDEX t_k ON t (k, n)");
    if (!made)
        return nullptr;
    struct Row {
        qint64 id;
        QVariant k;
        int n;
        QVariant a, b;
    };
    // Ids 3, 20, 22 and 40 share the key 2026-01-02, so small parts have to break inside that
    // group. n differs between the rows of one key, so "ORDER BY k, n" has no ties and the
    // expected order is fixed. Ids 20 and 22 hold the byte \x1f that separates joined cells.
    const QList<Row> rows = {
        {3, "2026-01-02", 2, "乙", "x"},   {7, QVariant(), 1, "null key", QVariant()},
        {8, "2026-01-01", 1, "甲", ""},    {20, "2026-01-02", 1, "separator \x1f inside", "y"},
        {21, "2026-01-03", 5, QVariant(), "z"}, {22, "2026-01-02", 3, "丙", "\x1f"},
        {40, "2026-01-02", 4, "丁", "w"},  {41, QVariant(), 0, "null key too", "v"},
        {42, "2026-01-04", 1, "", "u"},
    };
    for (const Row& row : rows) {
        if (!db->execute("INSERT INTO t (id, k, n, a, b) VALUES (?, ?, ?, ?, ?)", {row.id, row.k, row.n, row.a, row.b}))
            return nullptr;
    }
    return db;
}

ListColumns table_columns()
{
    ListColumns columns;
    columns.cells = QStringList{"coalesce(k, '')", "a", "b", "CAST(id AS TEXT)"};
    columns.from = "FROM t";
    columns.key = "id";
    return columns;
}

QVector<QStringList> all_texts(const ReportRows& rows)
{
    QVector<QStringList> texts;
    for (int r = 0; r < rows.row_count(); ++r)
        texts << rows.row_texts(r);
    return texts;
}

} // namespace

class ListQueryTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // init() runs before each data row too, so the counter gives each run a file name of its
        // own in the shared folder.
        db = table_database(folder.filePath(QString("t%1.db").arg(++files)));
        QVERIFY(db);
    }

    void ordered_parts_give_the_rows_of_one_query_data()
    {
        QTest::addColumn<int>("part_rows");
        QTest::addColumn<QString>("conditions");
        QTest::addColumn<QVariantList>("parameters");
        for (const int part_rows : {1, 2, 3, 100}) {
            QTest::addRow("every row, parts of %d", part_rows) << part_rows << QString() << QVariantList();
            // The top-level OR keeps its meaning only inside brackets once a reader joins its own
            // condition to it with AND. It drops id 42 and keeps id 7, whose b is NULL and would
            // fail "b <> ?" alone.
            QTest::addRow("a condition, parts of %d", part_rows) << part_rows << QString("b <> ? OR b IS NULL")
                                                                 << QVariantList{"u"};
        }
        QTest::newRow("nothing") << 2 << QString("a = ?") << QVariantList{"none"};
    }

    void ordered_parts_give_the_rows_of_one_query()
    {
        QFETCH(int, part_rows);
        QFETCH(QString, conditions);
        QFETCH(QVariantList, parameters);
        const QString where = conditions.isEmpty() ? QString() : " WHERE " + conditions;
        const auto expected = db->query_texts(plain_list_select(table_columns()) + where + " ORDER BY k, n", parameters);
        QVERIFY(expected);

        OrderedListQuery query;
        query.columns = table_columns();
        query.group_column = "k";
        query.conditions = conditions;
        query.parameters = parameters;
        query.order = "ORDER BY k, n";
        query.part_rows = part_rows;
        ReportRows rows(4);
        // Each row is counted in order, once its texts are final (a row read again on its own too).
        QList<int> added;
        QVector<QStringList> when_added;
        // The callback copies the texts at the moment a row is reported; comparing that copy with
        // the same expected rows shows that a row is not changed after it has been counted.
        QVERIFY(read_ordered_list(*db, query, rows, [&](int row) {
            added << row;
            when_added << rows.row_texts(row);
        }));
        QCOMPARE(all_texts(rows), *expected);
        QCOMPARE(when_added, *expected);
        // when_added already has the expected length, so added has it too; the loop then proves
        // that the indexes run from 0 without a gap or a repeat.
        for (int i = 0; i < added.size(); ++i)
            QCOMPARE(added[i], i);
    }

    void keyed_parts_give_the_rows_in_key_order_data()
    {
        QTest::addColumn<int>("part_rows");
        // The table has nine rows: a part of 9 is filled exactly, so the reader must cope with
        // finding nothing after a full part; 1, 2 and 4 need several parts, and 100 ends in a
        // short first one.
        for (const int part_rows : {1, 2, 4, 9, 100})
            QTest::addRow("parts of %d", part_rows) << part_rows;
    }

    void keyed_parts_give_the_rows_in_key_order()
    {
        QFETCH(int, part_rows);
        // The second condition drops the NULL keys (ids 7 and 41) and id 21, whose NULL text
        // matches no LIKE pattern, not even "%". The key steps then cross gaps left by the filter
        // as well as gaps in the ids.
        for (const QString& conditions : {QString(), QString("k IS NOT NULL AND a LIKE ?")}) {
            const QVariantList parameters = conditions.isEmpty() ? QVariantList() : QVariantList{"%"};
            const QString where = conditions.isEmpty() ? QString() : " WHERE " + conditions;
            const auto expected =
                db->query_texts(plain_list_select(table_columns()) + where + " ORDER BY id", parameters);
            QVERIFY(expected);
            KeyedListQuery query;
            query.columns = table_columns();
            query.conditions = conditions;
            query.parameters = parameters;
            query.part_rows = part_rows;
            ReportRows rows(4);
            QVERIFY(read_keyed_list(*db, query, rows));
            QCOMPARE(all_texts(rows), *expected);
        }
    }

    void a_failing_part_fails_the_read()
    {
        int statements = 0;
        // The && counts only statements that begin with this select, so others go through and the
        // second such statement fails. The lambda holds the counter by reference.
        db->set_failure_injector([&](const QString& sql) { return sql.startsWith("SELECT CAST(") && ++statements == 2; });
        KeyedListQuery keyed;
        keyed.columns = table_columns();
        keyed.part_rows = 3;
        ReportRows rows(4);
        QVERIFY(!read_keyed_list(*db, keyed, rows));
        QCOMPARE(rows.row_count(), 3); // the first part only; the caller drops them

        // The injector is still in place and reads this counter, so setting it to 0 lets the
        // ordered read through its first matching statement and fails the second.
        statements = 0;
        OrderedListQuery ordered;
        ordered.columns = table_columns();
        ordered.group_column = "k";
        ordered.order = "ORDER BY k, n";
        ordered.part_rows = 1;
        ReportRows more(4);
        QVERIFY(!read_ordered_list(*db, ordered, more));

        // The row read again on its own (its text holds the separator) fails too.
        db->set_failure_injector([](const QString& sql) { return sql.contains("WHERE id = ?"); });
        // Only the rows before it (ids 3, 7, 8; id 20 holds the separator) were counted.
        ReportRows again(4);
        QList<int> added;
        // keyed still reads parts of 3: ids 3, 7 and 8 fill the first part and id 20 starts the
        // second, so the failure comes before a row of that part is counted.
        QVERIFY(!read_keyed_list(*db, keyed, again, [&](int row) { added << row; }));
        QCOMPARE(added, (QList<int>{0, 1, 2}));
    }

private:
    QTemporaryDir folder;
    int files = 0;
    // Declared after the folder and so destroyed before it: the database object is gone when its
    // directory is removed.
    std::unique_ptr<Database> db;
};

QTEST_MAIN(ListQueryTest)
#include "test_list_query.moc"
