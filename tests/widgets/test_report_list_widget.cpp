// The rows of a report list as the list toolkit sees them through the model: texts, alignments taken from
// the columns, texts written back through the model, short rows padded.

#include "listkit/report_list.h"
#include "widgets/report_list_widget.h"

#include <QtTest>

class TestReportListWidget : public QObject {
    Q_OBJECT
private slots:
    void rows_as_the_model_shows_them();
};

void TestReportListWidget::rows_as_the_model_shows_them()
{
    ReportListWidget list(QStringLiteral("超级列表框"));
    list.set_columns({{QStringLiteral("号码"), 100, 0}, {QStringLiteral("状态"), 60, 1}, {QStringLiteral("金额"), 80, 2}});
    list.set_rows({{"0001", "已使用", "100"}, {"0002"}});
    QCOMPARE(list.row_count(), 2);
    QCOMPARE(list.row_texts(0), (QStringList{"0001", "已使用", "100"}));
    QCOMPARE(list.row_texts(1), (QStringList{"0002", "", ""}));

    QAbstractItemModel* model = list.model();
    QCOMPARE(model->data(model->index(0, 0), Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask, int(Qt::AlignLeft));
    QCOMPARE(model->data(model->index(0, 1), Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask, int(Qt::AlignHCenter));
    QCOMPARE(model->data(model->index(1, 2), Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask, int(Qt::AlignRight));

    // The toolkit's reader and writer work on these rows as on any report list.
    ReportList reader(&list);
    QCOMPARE(reader.text(0, 2), QStringLiteral("100"));
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
    QVERIFY(reader.set_text(0, 2, QStringLiteral("200")));
    QCOMPARE(list.cell_text(0, 2), QStringLiteral("200"));
    QCOMPARE(model->data(model->index(0, 2), Qt::DisplayRole).toString(), QStringLiteral("200"));
    QVERIFY(!changed.isEmpty());

    // Filling again replaces every row.
    list.set_rows({{"0009", "作废", "50"}});
    QCOMPARE(list.row_count(), 1);
    QCOMPARE(list.row_texts(0), (QStringList{"0009", "作废", "50"}));
}

QTEST_MAIN(TestReportListWidget)
#include "test_report_list_widget.moc"
