// The compact rows of the long lists and the list view over them.

#include "widgets/report_list_view.h"
#include "widgets/report_rows.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

class ReportListViewTest : public QObject {
    Q_OBJECT

private slots:
    void rows_keep_their_texts_data();
    void rows_keep_their_texts();
    void a_joined_row_needs_one_separator_per_gap();
    void a_joined_row_is_decoded_from_utf8();
    void texts_are_replaced_and_rows_reordered();
    void a_large_list_takes_about_its_texts();
    void the_view_shows_the_rows_and_frees_them();
};

void ReportListViewTest::rows_keep_their_texts_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("stored");
    QTest::newRow("full row") << QStringList{"2026-12-01", "", "纳税人甲", "1,000.00"}
                              << QStringList{"2026-12-01", "", "纳税人甲", "1,000.00"};
    QTest::newRow("short row padded") << QStringList{"a"} << QStringList{"a", "", "", ""};
    QTest::newRow("long row cut") << QStringList{"a", "b", "c", "d", "e"} << QStringList{"a", "b", "c", "d"};
    QTest::newRow("empty cells") << QStringList{"", "", "", ""} << QStringList{"", "", "", ""};
}

void ReportListViewTest::rows_keep_their_texts()
{
    QFETCH(QStringList, texts);
    QFETCH(QStringList, stored);
    ReportRows rows(4);
    rows.append(QStringList{"before", "x", "y", "z"});
    rows.append(texts);
    rows.append(QStringList{"after"});
    QCOMPARE(rows.row_count(), 3);
    QCOMPARE(rows.row_texts(1), stored);
    QCOMPARE(rows.row_texts(0), (QStringList{"before", "x", "y", "z"}));
    QCOMPARE(rows.row_texts(2), (QStringList{"after", "", "", ""}));
    for (int c = 0; c < 4; ++c)
        QCOMPARE(rows.text(1, c).toString(), stored[c]);
    QVERIFY(rows.text(3, 0).isEmpty());
    QVERIFY(rows.text(0, 4).isEmpty());
    QVERIFY(rows.text(-1, 0).isEmpty());
    qsizetype chars = 9 + 5; // the rows before and after
    for (const QString& text : stored)
        chars += text.size();
    QCOMPARE(rows.text_bytes(), chars * 2);
}

void ReportListViewTest::a_joined_row_needs_one_separator_per_gap()
{
    // The joined text as the database gives it: UTF-8.
    const auto append_joined = [](ReportRows& rows, QStringView cells) {
        const QByteArray bytes = cells.toUtf8();
        return rows.append_joined_utf8(bytes.constData(), bytes.size());
    };
    ReportRows rows(3);
    QVERIFY(append_joined(rows, u"甲\x1f\x1f丙"));
    QCOMPARE(rows.row_texts(0), (QStringList{"甲", "", "丙"}));
    QVERIFY(!append_joined(rows, u"a\x1f" "b"));            // a cell too few
    QVERIFY(!append_joined(rows, u"a\x1f" "b\x1f" "c\x1f" "d")); // a separator inside a text
    QCOMPARE(rows.row_count(), 1);
    QVERIFY(append_joined(rows, u"\x1f\x1f"));
    QCOMPARE(rows.row_texts(1), (QStringList{"", "", ""}));
    ReportRows single(1);
    QVERIFY(append_joined(single, u"only"));
    QVERIFY(!append_joined(single, u"two\x1f" "cells"));
    QCOMPARE(single.row_texts(0), QStringList{"only"});
}

void ReportListViewTest::a_joined_row_is_decoded_from_utf8()
{
    ReportRows rows(3);
    const QByteArray chinese = QString("甲乙\x1f\x1f丙").toUtf8();
    QVERIFY(rows.append_joined_utf8(chinese.constData(), chinese.size()));
    QVERIFY(!rows.append_joined_utf8("a\x1f" "b\x1f" "c\x1f" "d", 7)); // a separator inside a text
    QVERIFY(!rows.append_joined_utf8("a\x1f" "b", 3));                 // a cell too few
    // A byte that is no UTF-8 and a sequence cut off at the end of the text are decoded as QString::fromUtf8
    // decodes them (U+FFFD), and the cut-off sequence does not run into the next row (the two would make 中).
    QVERIFY(rows.append_joined_utf8("\xff\x1f" "x\x1f" "\xe4\xb8", 6));
    QVERIFY(rows.append_joined_utf8("\xad\x1f\x1f", 3));
    const QVector<QStringList> expected = {
        {"甲乙", "", "丙"},
        {QString::fromUtf8("\xff"), "x", QString::fromUtf8("\xe4\xb8")},
        {QString::fromUtf8("\xad"), "", ""},
    };
    QCOMPARE(rows.row_count(), 3);
    qsizetype chars = 0;
    for (int r = 0; r < 3; ++r) {
        QCOMPARE(rows.row_texts(r), expected[r]);
        chars += expected[r].join(QString()).size();
    }
    QVERIFY(!expected[1][0].isEmpty() && !expected[2][0].contains(QChar(u'中')));
    QCOMPARE(rows.text_bytes(), chars * 2);
}

void ReportListViewTest::texts_are_replaced_and_rows_reordered()
{
    ReportRows rows(2);
    for (int r = 0; r < 4; ++r)
        rows.append(QStringList{QString("k%1").arg(r), QString("v%1").arg(r)});
    rows.set_text(1, 1, u"a longer text than before");
    rows.set_text(2, 0, u"");
    QCOMPARE(rows.row_texts(1), (QStringList{"k1", "a longer text than before"}));
    QCOMPARE(rows.row_texts(2), (QStringList{"", "v2"}));
    QCOMPARE(rows.row_texts(3), (QStringList{"k3", "v3"}));

    QVERIFY(!rows.reorder({0, 1, 2}));    // too few
    QVERIFY(!rows.reorder({0, 1, 1, 3})); // one twice
    QVERIFY(!rows.reorder({0, 1, 2, 4})); // outside
    QCOMPARE(rows.row_texts(0), (QStringList{"k0", "v0"}));
    QVERIFY(rows.reorder({3, 1, 0, 2}));
    QCOMPARE(rows.row_texts(0), (QStringList{"k3", "v3"}));
    QCOMPARE(rows.row_texts(1), (QStringList{"k1", "a longer text than before"}));
    QCOMPARE(rows.row_texts(2), (QStringList{"k0", "v0"}));
    QCOMPARE(rows.row_texts(3), (QStringList{"", "v2"}));
    QCOMPARE(rows.text_bytes(), qsizetype(2 * (2 + 25 + 0 + 2 + 2 + 2 + 2 + 2)));
}

void ReportListViewTest::a_large_list_takes_about_its_texts()
{
    // Lines shaped like the collection details' (14 short texts, some Chinese).
    const QStringList line = {"25-01-02", "000123", "F00000123", "330100199000000123", "纳税人123", "城市维护建设税",
                              "市区（增值税附征）", "1160.00", "0.07", "70.00", "正常", "系统管理员", "示范二手车交易市场",
                              "示范市税务局第一税务所"};
    ReportRows rows(14);
    rows.reserve(200000);
    for (int r = 0; r < 200000; ++r)
        rows.append(line);
    QCOMPARE(rows.row_texts(199999), line);
    QVERIFY2(rows.memory_bytes() <= 2 * rows.text_bytes(),
             qPrintable(QString("%1 bytes for %2 bytes of texts").arg(rows.memory_bytes()).arg(rows.text_bytes())));
    rows.clear();
    QCOMPARE(rows.row_count(), 0);
    QCOMPARE(rows.memory_bytes(), qsizetype(0));
    QCOMPARE(rows.column_count(), 14);
}

void ReportListViewTest::the_view_shows_the_rows_and_frees_them()
{
    ReportListView list(QStringLiteral("超级列表框"));
    QCOMPARE(list.objectName(), QStringLiteral("超级列表框"));
    QCOMPARE(list.accessibleName(), QStringLiteral("超级列表框"));
    QVERIFY(list.uniformRowHeights());
    QVERIFY(!list.rootIsDecorated());
    list.set_columns({{"号码", 100, 0}, {"状态", 60, 1}, {"金额", 80, 2}, {"ID", 0, 0}});
    QCOMPARE(list.column_count(), 4);
    QVERIFY(list.isColumnHidden(3));
    QCOMPARE(list.columns().at(3).width, 0);
    QCOMPARE(list.columns().at(2).alignment, 2);
    QCOMPARE(list.columnWidth(1), 60);

    ReportRows rows(4);
    rows.append(QStringList{"0001", "已使用", "100", "1"});
    rows.append(QStringList{"0002"});
    list.set_rows(std::move(rows));
    QAbstractItemModel* model = list.model();
    QCOMPARE(model->rowCount(), 2);
    QCOMPARE(model->data(model->index(0, 1)).toString(), QStringLiteral("已使用"));
    QCOMPARE(model->data(model->index(1, 2)).toString(), QString());
    QCOMPARE(model->data(model->index(0, 2), Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask, int(Qt::AlignRight));
    QCOMPARE(model->headerData(1, Qt::Horizontal, Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask,
             int(Qt::AlignHCenter));
    QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("号码"));
    QVERIFY(!model->hasChildren(model->index(0, 0)));

    QSignalSpy double_clicked(&list, &ReportListView::row_double_clicked);
    emit list.doubleClicked(model->index(1, 2));
    QCOMPARE(double_clicked.count(), 1);
    QCOMPARE(double_clicked.first().first().toInt(), 1);

    list.select_row(1);
    QCOMPARE(list.selected_rows(), QList<int>({1}));
    QCOMPARE(list.currentIndex().row(), 1);
    QCOMPARE(list.cell_text(0, 1), QStringLiteral("已使用"));

    list.clear_rows();
    QCOMPARE(list.row_count(), 0);
    QCOMPARE(list.rows_model()->rows().memory_bytes(), qsizetype(0));
    QCOMPARE(list.column_count(), 4);
    QCOMPARE(list.cell_text(0, 0), QString());
}

QTEST_MAIN(ReportListViewTest)
#include "test_report_list_view.moc"
