// The form's voucher list (表格2) after saves and after changes made elsewhere: it always holds the
// heading and exactly the stored voucher numbers in ascending order, whether it was refilled whole or
// only extended.

#include "certificate_form_driver.h"
#include "certificate_helpers.h"
#include "store/database.h"

#include <QtTest>

namespace {

QStringList list_texts(Form& form)
{
    QStringList texts;
    QTableWidget* list = form.control<QTableWidget>(QStringLiteral("表格2"));
    for (int row = 0; row < list->rowCount(); ++row)
        texts << (list->item(row, 0) ? list->item(row, 0)->text() : QStringLiteral("<none>"));
    return texts;
}

} // namespace

class TestVoucherList : public QObject {
    Q_OBJECT
private slots:
    void listFollowsTheStoredVouchers();
};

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
    QCOMPARE(list_texts(form), (QStringList{"凭证号", "2", "5"}));

    // A save adds its number at the end.
    form.click(QStringLiteral("添加通用完税证按钮"));
    form.set_text(QStringLiteral("发票号框"), QStringLiteral("F6"));
    form.set_text(QStringLiteral("纳税人代码框"), QStringLiteral("330100199001010011"));
    form.set_text(QStringLiteral("纳税人名称框"), QStringLiteral("李四"));
    form.type_cell(2, 3, QStringLiteral("116000"));
    form.click(QStringLiteral("保存按钮"));
    QVERIFY2(program.platform.messages.messages.isEmpty(), qPrintable(program.platform.messages.texts().join('|')));
    QCOMPARE(list_texts(form), (QStringList{"凭证号", "2", "5", "6"}));
    QCOMPARE(form.form->voucher_numbers(), (QVector<int>{2, 5, 6}));
    QCOMPARE(form.text("凭证号编辑框"), QStringLiteral("6"));

    // Elsewhere a voucher goes and another comes: the next reload shows exactly what is stored.
    {
        auto db = program.open_database();
        QVERIFY(db->execute(QStringLiteral("DELETE FROM 通用完税证_二手车 WHERE 凭证号 = 2")));
        QVERIFY(insert_certificate(*db, example_certificate_lines(9, QStringLiteral("000009"))));
        QVERIFY(insert_certificate(*db, example_certificate_lines(3, QStringLiteral("000003"))));
    }
    form.form->load_voucher_list();
    QCOMPARE(list_texts(form), (QStringList{"凭证号", "3", "5", "6", "9"}));
    QCOMPARE(form.form->voucher_numbers(), (QVector<int>{3, 5, 6, 9}));

    // A shorter list that starts as the former one did.
    {
        auto db = program.open_database();
        QVERIFY(db->execute(QStringLiteral("DELETE FROM 通用完税证_二手车 WHERE 凭证号 >= 6")));
    }
    form.form->load_voucher_list();
    QCOMPARE(list_texts(form), (QStringList{"凭证号", "3", "5"}));
    form.click(QStringLiteral("到尾按钮"));
    QCOMPARE(form.text("凭证号编辑框"), QStringLiteral("5"));
}

QTEST_MAIN(TestVoucherList)
#include "test_voucher_list.moc"
