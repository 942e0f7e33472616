// The form's voucher list (表格2) and the navigation over it: the list always holds the heading and
// exactly the stored voucher numbers in ascending order, whether it was refilled whole or only
// extended, and the navigation walks the stored certificates in that order.

#include "certificate_form_driver.h"
#include "certificate_helpers.h"
#include "certificates/voucher_list.h"
#include "store/database.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// Builds the expected content of the list from the numbers as given, heading first: {2, 3} gives
// 凭证号, 2, 3. It neither sorts nor drops duplicates, so the caller passes the numbers in ascending
// order.
QStringList listed(const QVector<int>& vouchers)
{
    QStringList texts{QStringLiteral("凭证号")};
    for (const int voucher : vouchers)
        texts << QString::number(voucher);
    return texts;
}

// Pads with zeros to six digits in base 10: 6 gives 000006. A number of more than six digits would
// keep all of them.
QString receipt(int voucher)
{
    return QStringLiteral("%1").arg(voucher, 6, 10, QChar(u'0'));
}

// Stores vouchers 1 to `highest` and deletes the `deleted` ones again, as an office's history with gaps.
bool store_history(TestProgram& program, int highest, const QVector<int>& deleted)
{
    auto db = program.open_database();
    if (!db)
        return false;
    // Deletion waits until every voucher is stored, so the highest one can be a gap too: 12 with
    // 12 deleted leaves 11 as the last. With `highest` 0 nothing is stored and the function still
    // succeeds.
    for (int voucher = 1; voucher <= highest; ++voucher) {
        if (!insert_certificate(*db, example_certificate_lines(voucher, receipt(voucher))))
            return false;
    }
    for (const int voucher : deleted) {
        if (!db->execute(QStringLiteral("DELETE FROM 通用完税证_二手车 WHERE 凭证号 = ?"), {voucher}))
            return false;
    }
    return true;
}

// The numbers store_history leaves behind, worked out without the database and ascending by
// construction: 12 without {1, 4, 5, 6, 9, 12} gives 2, 3, 7, 8, 10, 11.
QVector<int> remaining(int highest, const QVector<int>& deleted)
{
    QVector<int> vouchers;
    for (int voucher = 1; voucher <= highest; ++voucher) {
        if (!deleted.contains(voucher))
            vouchers << voucher;
    }
    return vouchers;
}

// The texts of the model's rows read so far, fetching nothing.
QStringList rows_read(const VoucherListModel& model)
{
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row)
        texts << model.index(row, 0).data().toString();
    return texts;
}

// The certificate on view is stored voucher `voucher` (0: no certificate) in the view state.
void check_shown(Form& form, int voucher, const QString& where)
{
    // With no certificate the number box reads "0", the receipt box is empty and the total is
    // 0.00. A failed QVERIFY2 returns from this helper only and the caller goes on, so `where` has
    // to tell which step failed.
    QVERIFY2(form.text(QStringLiteral("凭证号编辑框")) == QString::number(voucher), qPrintable(where));
    QVERIFY2(form.text(QStringLiteral("票据号框")) == (voucher ? receipt(voucher) : QString()), qPrintable(where));
    QVERIFY2(form.text(QStringLiteral("合计标签")) == (voucher ? QStringLiteral("2100.00") : QStringLiteral("0.00")),
             qPrintable(where));
    QVERIFY2(!form.form->is_editing(), qPrintable(where));
}

// Turns the first word of a step into the name of the button to click. QHash::value gives an empty
// name for a word not listed here, so a new step word needs an entry.
const QHash<QString, QString> buttons = {{QStringLiteral("到首"), QStringLiteral("到首按钮")},
                                         {QStringLiteral("向前"), QStringLiteral("向前按钮")},
                                         {QStringLiteral("向后"), QStringLiteral("向后按钮")},
                                         {QStringLiteral("到尾"), QStringLiteral("到尾按钮")}};

} // namespace

// Each test builds its own TestProgram and stores its own vouchers. Qt Test pairs a slot with its
// `_data` slot by name, so the two must be renamed together.
class TestVoucherList : public QObject {
    Q_OBJECT
private slots:
    void navigationWalksStoredVouchers_data();
    void navigationWalksStoredVouchers();
    void saveAtTheEndShowsTheNewVoucher_data();
    void saveAtTheEndShowsTheNewVoucher();
    void listFollowsTheStoredVouchers();
    void modelReadsOnDemand();
};

void TestVoucherList::navigationWalksStoredVouchers_data()
{
    QTest::addColumn<int>("highest");
    QTest::addColumn<QVector<int>>("deleted");
    // Each step: a button (到首, 向前, 向后, 到尾) and the voucher it shows, 0 for no certificate.
    QTest::addColumn<QStringList>("steps");

    // Stored are 2, 3, 7, 8, 10, 11 and the form opens on 11. 向后 at 11 stays there, 向前 from 7
    // jumps the gap to 3, and a second 向前 at 2 stays at 2.
    QTest::newRow("gaps") << 12 << QVector<int>{1, 4, 5, 6, 9, 12}
                          << QStringList{"向后 11", "向前 10", "向前 8", "向前 7", "向前 3", "向前 2", "向前 2",
                                         "向后 3",  "向后 7",  "到尾 11", "到首 2", "向后 3", "到首 2", "到尾 11"};
    // Stored are 3 to 38 and 40: both ends differ from the plain range 1 to 40, and 向前 from 40
    // must skip 39.
    QTest::newRow("first and last of a long list")
        << 40 << QVector<int>{1, 2, 39}
        << QStringList{"到首 3", "向前 3", "到尾 40", "向后 40", "向前 38", "向后 40", "到首 3", "向后 4"};
    // Only 4 is stored, so it is first and last at once and every button stays on it.
    QTest::newRow("one voucher") << 5 << QVector<int>{1, 2, 3, 5}
                                 << QStringList{"向前 4", "向后 4", "到首 4", "向前 4", "到尾 4", "向后 4"};
    QTest::newRow("none") << 0 << QVector<int>{}
                          << QStringList{"向前 0", "向后 0", "到首 0", "到尾 0", "向后 0", "向前 0"};
    // Unlike "none", the table has held vouchers before; the form must still show no certificate.
    QTest::newRow("all deleted") << 3 << QVector<int>{1, 2, 3} << QStringList{"到首 0", "向后 0", "到尾 0"};
}

void TestVoucherList::navigationWalksStoredVouchers()
{
    QFETCH(int, highest);
    QFETCH(QVector<int>, deleted);
    QFETCH(QStringList, steps);
    TestProgram program;
    QVERIFY(program.valid());
    // The history has to be stored before the form is built, since the form is expected to open on
    // the last stored voucher.
    QVERIFY(store_history(program, highest, deleted));
    QVERIFY(program.open_shared_connection());
    const QVector<int> stored = remaining(highest, deleted);

    Form form(program);
    check_shown(form, stored.isEmpty() ? 0 : stored.last(), QStringLiteral("opening"));
    QCOMPARE(form.voucher_list(), listed(stored));
    for (const QString& step : steps) {
        const QStringList parts = step.split(u' ');
        form.click(buttons.value(parts.at(0)));
        check_shown(form, parts.at(1).toInt(), step);
    }
    // The same list as before the walk: moving through the certificates neither adds, drops nor
    // reorders numbers.
    QCOMPARE(form.voucher_list(), listed(stored));
    // Pressing on at either end, or with nothing stored, is no error and brings up no message.
    QVERIFY(program.platform.messages.messages.isEmpty());
}

void TestVoucherList::saveAtTheEndShowsTheNewVoucher_data()
{
    QTest::addColumn<QString>("position"); // the button pressed before 添加
    QTest::addColumn<bool>("list_read");   // the list was read before the save
    QTest::newRow("at the end, list read") << "到尾" << true;
    QTest::newRow("at the end, list not read") << "到尾" << false;
    QTest::newRow("at the first, list read") << "到首" << true;
}

void TestVoucherList::saveAtTheEndShowsTheNewVoucher()
{
    QFETCH(QString, position);
    QFETCH(bool, list_read);
    TestProgram program;
    QVERIFY(program.valid());
    // Leaves 1, 3, 5 stored. Receipt form 000006 is added below for the certificate that the test
    // saves.
    QVERIFY(store_history(program, 5, {2, 4}));
    {
        auto db = program.open_database();
        QVERIFY(db);
        QVERIFY(insert_receipt_form(*db, receipt(6)));
    }
    QVERIFY(program.open_shared_connection());
    program.context->state.current_operator = QStringLiteral("系统管理员");
    Form form(program);
    form.click(buttons.value(position));
    if (list_read)
        QCOMPARE(form.voucher_list(), listed({1, 3, 5}));

    form.click(QStringLiteral("添加通用完税证按钮"));
    // The new number follows the highest stored one, 5; the gaps at 2 and 4 are not filled.
    QCOMPARE(form.text("凭证号编辑框"), QStringLiteral("6"));
    form.set_text(QStringLiteral("发票号框"), QStringLiteral("F6"));
    form.set_text(QStringLiteral("纳税人代码框"), QStringLiteral("330100199001010011"));
    form.set_text(QStringLiteral("纳税人名称框"), QStringLiteral("李四"));
    form.type_cell(2, 3, QStringLiteral("116000"));
    form.click(QStringLiteral("保存按钮"));
    QVERIFY2(program.platform.messages.messages.isEmpty(), qPrintable(program.platform.messages.texts().join('|')));

    QCOMPARE(form.text("凭证号编辑框"), QStringLiteral("6"));
    QCOMPARE(form.text("票据号框"), receipt(6));
    QVERIFY(!form.form->is_editing());
    QCOMPARE(form.voucher_list(), listed({1, 3, 5, 6}));
    // The first step shows that the save left the position on 6, the new end: 向后 has nowhere to
    // go. The next ones cross the gaps, 6 to 5 to 3 and back.
    const QStringList steps = {"向后 6", "向前 5", "向前 3", "向后 5", "向后 6", "到首 1", "向前 1", "到尾 6"};
    for (const QString& step : steps) {
        const QStringList parts = step.split(u' ');
        form.click(buttons.value(parts.at(0)));
        QVERIFY2(form.text("凭证号编辑框") == parts.at(1), qPrintable(step));
    }
}

void TestVoucherList::listFollowsTheStoredVouchers()
{
    TestProgram program;
    QVERIFY(program.valid());
    {
        auto db = program.open_database();
        QVERIFY(db);
        QVERIFY(insert_certificate(*db, example_certificate_lines(2, QStringLiteral("000002"))));
        QVERIFY(insert_certificate(*db, example_certificate_lines(5, QStringLiteral("000005"))));
        QVERIFY(insert_receipt_form(*db, QStringLiteral("000006")));
    }
    QVERIFY(program.open_shared_connection());
    program.context->state.current_operator = QStringLiteral("系统管理员");
    Form form(program);
    // The parentheses keep the commas inside the braces from splitting the macro's arguments.
    QCOMPARE(form.voucher_list(), (QStringList{"凭证号", "2", "5"}));

    // A save adds its number at the end.
    form.click(QStringLiteral("添加通用完税证按钮"));
    form.set_text(QStringLiteral("发票号框"), QStringLiteral("F6"));
    form.set_text(QStringLiteral("纳税人代码框"), QStringLiteral("330100199001010011"));
    form.set_text(QStringLiteral("纳税人名称框"), QStringLiteral("李四"));
    form.type_cell(2, 3, QStringLiteral("116000"));
    form.click(QStringLiteral("保存按钮"));
    QVERIFY2(program.platform.messages.messages.isEmpty(), qPrintable(program.platform.messages.texts().join('|')));
    QCOMPARE(form.voucher_list(), (QStringList{"凭证号", "2", "5", "6"}));
    QCOMPARE(form.text("凭证号编辑框"), QStringLiteral("6"));

    // Elsewhere a voucher goes and another comes: the next reload shows exactly what is stored.
    {
        auto db = program.open_database();
        QVERIFY(db->execute(QStringLiteral("DELETE FROM 通用完税证_二手车 WHERE 凭证号 = 2")));
        // 9 is stored before 3, so the expected 3, 5, 6, 9 shows the order of the numbers and not
        // that of insertion.
        QVERIFY(insert_certificate(*db, example_certificate_lines(9, QStringLiteral("000009"))));
        QVERIFY(insert_certificate(*db, example_certificate_lines(3, QStringLiteral("000003"))));
    }
    form.form->load_voucher_list();
    QCOMPARE(form.voucher_list(), (QStringList{"凭证号", "3", "5", "6", "9"}));

    // A shorter list that starts as the former one did.
    {
        auto db = program.open_database();
        QVERIFY(db->execute(QStringLiteral("DELETE FROM 通用完税证_二手车 WHERE 凭证号 >= 6")));
    }
    form.form->load_voucher_list();
    QCOMPARE(form.voucher_list(), (QStringList{"凭证号", "3", "5"}));
    // The form last showed 6, which is deleted now; 到尾 goes by what is stored and lands on 5.
    form.click(QStringLiteral("到尾按钮"));
    QCOMPARE(form.text("凭证号编辑框"), QStringLiteral("5"));
}

void TestVoucherList::modelReadsOnDemand()
{
    TestProgram program;
    QVERIFY(program.valid());
    QVERIFY(store_history(program, 9, {1, 4, 5, 8}));
    // The model gets this handle as a bare pointer, and extend() takes none of its own. Declared
    // before the model, `db` is destroyed after it.
    auto db = program.open_database();
    QVERIFY(db);

    // Two vouchers a read: 2 3 | 6 7 | 9.
    VoucherListModel model(nullptr, 2);
    QCOMPARE(rows_read(model), QStringList{QStringLiteral("凭证号")});
    QVERIFY(!model.canFetchMore(QModelIndex()));
    // A reload reads no numbers yet: it leaves the heading and the promise of more, and the first
    // fetchMore brings 2 and 3.
    model.reload(db.get());
    QCOMPARE(rows_read(model), QStringList{QStringLiteral("凭证号")});
    QVERIFY(model.canFetchMore(QModelIndex()));
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    model.fetchMore(QModelIndex());
    QCOMPARE(rows_read(model), listed({2, 3}));
    QCOMPARE(inserted.size(), 1);
    // Arguments 1 and 2 of rowsInserted are the first and last new row. The heading is row 0, so 2
    // and 3 arrive as rows 1 and 2.
    QCOMPARE(inserted.last().at(1).toInt(), 1);
    QCOMPARE(inserted.last().at(2).toInt(), 2);

    // A voucher stored while the list is not read to its end: the list reaches it when read further.
    QVERIFY(insert_certificate(*db, example_certificate_lines(10, receipt(10))));
    // The end is not reached yet, so extend adds nothing here; adding 10 now would put it ahead of
    // 6, 7 and 9. The reads below bring 6 7, then 9 10.
    model.extend();
    QCOMPARE(rows_read(model), listed({2, 3}));
    model.fetchMore(QModelIndex());
    model.fetchMore(QModelIndex());
    QCOMPARE(rows_read(model), listed({2, 3, 6, 7, 9, 10}));
    // The read of 9 and 10 was a full two, which does not tell whether more follow.
    model.fetchMore(QModelIndex()); // an empty read finds the end
    QVERIFY(!model.canFetchMore(QModelIndex()));
    QCOMPARE(rows_read(model), listed({2, 3, 6, 7, 9, 10}));

    // Vouchers stored while it is read to its end: extend reads on from its last number at once.
    QVERIFY(insert_certificate(*db, example_certificate_lines(12, receipt(12))));
    // Drops the signals of the earlier reads, so the count below belongs to extend alone.
    inserted.clear();
    model.extend();
    QCOMPARE(rows_read(model), listed({2, 3, 6, 7, 9, 10, 12}));
    QCOMPARE(inserted.size(), 1);
    // The heading and six numbers fill rows 0 to 6, so 12 goes in as row 7 and the rows before it
    // stay.
    QCOMPARE(inserted.last().at(1).toInt(), 7);
    QVERIFY(!model.canFetchMore(QModelIndex()));
    model.extend(); // nothing new
    QCOMPARE(rows_read(model), listed({2, 3, 6, 7, 9, 10, 12}));

    // A reload starts again from the heading; a closed handle lists nothing.
    QVERIFY(db->execute(QStringLiteral("DELETE FROM 通用完税证_二手车 WHERE 凭证号 < 7")));
    model.reload(db.get());
    while (model.canFetchMore(QModelIndex()))
        model.fetchMore(QModelIndex());
    QCOMPARE(rows_read(model), listed({7, 9, 10, 12}));
    // The pointer stays valid but its database is closed: reload must drop the four numbers listed
    // before, and extend must add none.
    db->close();
    model.reload(db.get());
    QVERIFY(!model.canFetchMore(QModelIndex()));
    model.extend();
    QCOMPARE(rows_read(model), QStringList{QStringLiteral("凭证号")});
}

// The class with Q_OBJECT is defined in this source file, so the moc output has to be included
// after it.
QTEST_MAIN(TestVoucherList)
#include "test_voucher_list.moc"
