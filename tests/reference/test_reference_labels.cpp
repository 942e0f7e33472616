// The labels of the reference grid windows and dialogs: their texts, character for character, and the
// widths of the picker's list.

#include "fixture.h"
#include "reference_helpers.h"

#include "reference/frequent_taxpayer_window.h"
#include "reference/registration_type_window.h"
#include "reference/tax_item_picker_dialog.h"
#include "reference/tax_item_table_window.h"

#include <QHeaderView>
#include <QLabel>
#include <QTest>
#include <QTreeWidget>

#include <memory>

namespace {

// Builds the dialog that a data row names. The names are compared as exact text, and a name
// outside these five gives null, which the caller's QVERIFY turns into a failed row. A new window
// needs a branch here as well as a data row.
std::unique_ptr<QDialog> open_window(AppContext& context, const QString& window)
{
    if (window == QStringLiteral("FrequentTaxpayerWindow"))
        return std::make_unique<FrequentTaxpayerWindow>(context);
    if (window == QStringLiteral("RegistrationTypeWindow"))
        return std::make_unique<RegistrationTypeWindow>(context);
    if (window == QStringLiteral("TaxItemTableWindow"))
        return std::make_unique<TaxItemTableWindow>(context);
    if (window == QStringLiteral("TaxItemAddDialog"))
        return std::make_unique<TaxItemAddDialog>(context, std::function<void()>());
    if (window == QStringLiteral("TaxItemPickerDialog"))
        return std::make_unique<TaxItemPickerDialog>(context);
    return nullptr;
}

// Collects the labels at every depth, since findChildren searches recursively. Sorting makes the
// result independent of the order in which the window creates its labels, and a repeated text
// stays in the list twice, so a doubled label is noticed.
QStringList sorted_label_texts(const QWidget* window)
{
    QStringList texts;
    for (const QLabel* label : window->findChildren<QLabel*>())
        texts << label->text();
    texts.sort();
    return texts;
}

} // namespace

class ReferenceLabelsTest : public QObject {
    Q_OBJECT

private slots:
    void labels_read_as_designed_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QString>("title");
        QTest::newRow("frequent flags") << "FrequentTaxpayerWindow" << QStringList{"是否为常用纳税人设置"}
                                        << "是否为常用纳税人设置";
        QTest::newRow("registration types")
            << "RegistrationTypeWindow" << QStringList{"共查询到 12 条记录", "编 号：", "注册类型："} << "";
        // The title stands in the label list too, because the title is itself a QLabel and is
        // found with the rest.
        QTest::newRow("tax item table") << "TaxItemTableWindow"
                                        << QStringList{"税种品目税率表", "查询项目：", "关键字："} << "税种品目税率表";
        QTest::newRow("add dialog") << "TaxItemAddDialog"
                                    << QStringList{"税种代码:", "税种名称:", "品目代码:", "品目名称:", "税率:", "状态:"}
                                    << "";
        QTest::newRow("picker") << "TaxItemPickerDialog" << QStringList{"税种品目税率表", "查询项目：", "关键字："}
                                << "税种品目税率表";
    }

    void labels_read_as_designed()
    {
        QFETCH(QString, window);
        QFETCH(QStringList, labels);
        QFETCH(QString, title);
        TestProgram program;
        QVERIFY(program.valid());
        // The program is declared before the dialog, so the dialog is destroyed first, while its
        // context still exists.
        const std::unique_ptr<QDialog> dialog = open_window(*program.context, window);
        QVERIFY(dialog);
        QCOMPARE(dialog->objectName(), window);
        // The rows list the texts in any order, so they are sorted the same way as the found ones
        // before the comparison.
        labels.sort();
        QCOMPARE(sorted_label_texts(dialog.get()), labels);
        // A window without this label gives an empty title, so "" in a data row passes both for no
        // title label and for an empty one.
        const auto* title_label = dialog->findChild<QLabel*>(QStringLiteral("标题标签"));
        QCOMPARE(title_label ? title_label->text() : QString(), title);
        // Opening the window must not have raised a message box.
        QVERIFY(program.platform.messages.messages.isEmpty());
    }

    void picker_list_widths()
    {
        TestProgram program;
        QVERIFY(program.valid());
        TaxItemPickerDialog picker(*program.context);
        // Shown, so that a column stretched to the list's edge would show here.
        picker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picker));
        QList<int> widths;
        for (int column = 0; column < picker.list()->columnCount(); ++column)
            widths << picker.list()->header()->sectionSize(column);
        // Comparing whole lists checks the number of columns as well: a seventh column would fail
        // even if the first six widths were right.
        QCOMPARE(widths, (QList<int>{60, 100, 70, 140, 70, 50}));
    }
};

QTEST_MAIN(ReferenceLabelsTest)
#include "test_reference_labels.moc"
