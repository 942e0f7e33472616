// The rules of the custom formula columns: the formula test, the name test, the refusals of the two dialogs
// and the store's pairs.

#include "listkit/custom_columns.h"

#include <QtTest>

namespace {

// ID is the unticked column: it shows that a column left out of the print still keeps its name
// from being used again.
const QList<CheckItem> list_columns{{"领购日期", true}, {"金额", true}, {"ID", false}};

} // namespace

// Follows a custom column from its parts to the store. A formula is tested by putting 5 in place
// of each [title] and evaluating what is left; a name is tested against the list's columns and the
// names in the store; the dialog checks combine both tests and choose the message. The store is a
// flat string list of name and formula pairs, so its length stays even and positions in it count
// pairs.
class CustomColumnsTest : public QObject {
    Q_OBJECT

private slots:
    void formula_test_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<bool>("valid");
        QTest::newRow("reference times decimal") << "[金额]*0.1" << true;
        QTest::newRow("minus before reference") << "-[金额]" << true;
        QTest::newRow("bracketed sum over number") << "([金额]+[税额])/2" << true;
        // Titles are not looked up during the test: the reference turns into 5 like any other and
        // the text evaluated is " 5*2".
        QTest::newRow("unknown title counts as 5") << "[不存在]*2" << true;
        QTest::newRow("a number only") << "12" << true;
        QTest::newRow("reference minus negative reference") << "[金额]--[金额]" << true;
        // Refused for the number directly before a bracket, 12(52+13); multiplication has to be
        // written out.
        QTest::newRow("hint's sample") << "[第一列]*12(52+13)/(14-3)-[第三列]" << false;
        // Becomes " 5 5", two operands with no operator between them.
        QTest::newRow("two adjacent references") << "[金额][金额]" << false;
        QTest::newRow("open bracket without close") << "[金额*2" << false;
        QTest::newRow("close before open") << "金额]*[2" << false;
        QTest::newRow("close only") << "5]" << false;
        QTest::newRow("thousands separator") << "1,234*2" << false;
        QTest::newRow("power") << "2^3" << false;
        QTest::newRow("exponent") << "1e3" << false;
        QTest::newRow("leading point") << ".5*[金额]" << false;
        QTest::newRow("double minus") << "5--3" << true;
        QTest::newRow("division by zero") << "[a]/([a]-[a])" << false;
        // Both references turn into 5, so the divisor is 0 whatever the two columns hold, and the
        // formula is refused even if their values would differ in the list.
        QTest::newRow("divisor zero only with other values") << "[a]/([a]-[b])" << false; // 5-5 in the test
        QTest::newRow("letters") << "abs([金额])" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("deep nesting") << QString(50000, '(') + "[金额]" + QString(50000, ')') << true;
        QTest::newRow("deep nesting unbalanced") << QString(50000, '(') + "[金额]" << false;
    }

    void formula_test()
    {
        QFETCH(QString, formula);
        QTEST(formula_is_valid(formula), "valid");
    }

    void references_become_fives()
    {
        // The blank before each 5 keeps it apart from digits in front: 12[金额] becomes "12 5",
        // which is refused, and not the number 125.
        QCOMPARE(*neutralised_formula("[金额]*[金额]+[税额]"), QString(" 5* 5+ 5"));
        // A reference runs from its [ to the first ] after it, so [a[b] is replaced as one and the
        // last ] stays in the text.
        QCOMPARE(*neutralised_formula("[a[b]]"), QString(" 5]"));
        QVERIFY(!neutralised_formula("[a").has_value());
    }

    void name_test_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("taken");
        QTest::newRow("printed column") << "金额" << true;
        QTest::newRow("unticked column") << "ID" << true;
        QTest::newRow("custom column") << "税额" << true;
        // The text is in the store, but as a formula; only the names of the pairs count as taken.
        QTest::newRow("formula is no name") << "[金额]*0.1" << false;
        QTest::newRow("case differs") << "id" << false;
        QTest::newRow("blank differs") << "金额 " << false;
        QTest::newRow("free") << "差额" << false;
    }

    void name_test()
    {
        QFETCH(QString, name);
        const QStringList store{"税额", "[金额]*0.1"};
        QTEST(column_name_taken(name, list_columns, store), "taken");
    }

    void refusals_of_the_dialogs_data()
    {
        QTest::addColumn<bool>("modify");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("message"); // empty: accepted
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("focus_formula");

        // The icons pass through the table as int, so the result's icon is cast in the same way
        // before the comparison.
        const int error = int(MessageIcon::Error);
        const int information = int(MessageIcon::Information);
        const int warning = int(MessageIcon::Warning);
        QTest::newRow("add: empty name") << false << "" << "[金额]" << "自定义列标题或者公式填写错误！" << error
                                         << "提示" << false;
        QTest::newRow("add: empty formula") << false << "差额" << "" << "自定义列标题或者公式填写错误！" << error
                                            << "提示" << false;
        QTest::newRow("add: bad formula") << false << "差额" << "[金额][金额]" << "公式设置有误！" << information
                                          << "提示" << true;
        QTest::newRow("add: list column name") << false << "ID" << "[金额]" << "存在同名列！" << error << "错误"
                                               << false;
        QTest::newRow("add: custom column name") << false << "税额" << "[金额]" << "存在同名列！" << error << "错误"
                                                 << false;
        // Both tests would fail here, as 税额 is taken and 2^3 is no valid formula; the message
        // shows that the formula is tested first.
        QTest::newRow("add: bad formula before name") << false << "税额" << "2^3" << "公式设置有误！" << information
                                                      << "提示" << true;
        // Nothing past the message is compared for an accepted row.
        QTest::newRow("add: accepted") << false << "差额" << "[金额]-1" << "" << 0 << "" << false;
        QTest::newRow("modify: empty name") << true << "" << "[金额]" << "自定义列标题或者公式填写错误！" << error
                                            << "错误" << false;
        // The same fault has another icon and title than in the add dialog: Error and 错误 here,
        // Information and 提示 there.
        QTest::newRow("modify: bad formula") << true << "税额" << "[金额" << "公式设置有误！" << error << "错误"
                                             << true;
        QTest::newRow("modify: taken name") << true << "金额" << "[金额]" << "存在同名列！" << warning << "警告"
                                            << false;
        QTest::newRow("modify: other custom name") << true << "附加" << "[金额]" << "存在同名列！" << warning
                                                   << "警告" << false;
        // The column being modified is 税额 itself, so its own name in the store does not count as
        // taken, while 附加 two rows up does.
        QTest::newRow("modify: name unchanged") << true << "税额" << "[金额]*0.2" << "" << 0 << "" << false;
        QTest::newRow("modify: new free name") << true << "新税额" << "[金额]*0.2" << "" << 0 << "" << false;
    }

    void refusals_of_the_dialogs()
    {
        QFETCH(bool, modify);
        QFETCH(QString, name);
        QFETCH(QString, formula);
        QFETCH(QString, message);
        const QStringList store{"税额", "[金额]*0.1", "附加", "1"};
        // The modify check also gets the column's present name, to leave it out of the search for
        // a column of the same name.
        const std::optional<FormulaRefusal> refusal =
            modify ? check_modified_column(name, formula, "税额", list_columns, store)
                   : check_added_column(name, formula, list_columns, store);
        // Ends the test on a mismatch, so the fields below are read only from a refusal that
        // exists.
        QCOMPARE(refusal.has_value(), !message.isEmpty());
        if (!refusal)
            return;
        QCOMPARE(refusal->message, message);
        QTEST(int(refusal->icon), "icon");
        QTEST(refusal->title, "title");
        QTEST(refusal->focus_formula, "focus_formula");
    }

    void store_changes_keep_the_pairs()
    {
        QStringList store;
        append_custom_column(store, "税额", "[金额]*0.1");
        append_custom_column(store, "差额", "[金额]-1");
        append_custom_column(store, "附加", "2");
        QCOMPARE(custom_column_names(store), (QStringList{"税额", "差额", "附加"}));
        // Position 1 is the second pair, strings 2 and 3 of the list; name and formula are
        // replaced together.
        QVERIFY(replace_custom_column(store, 1, "余额", "[金额]-2"));
        QCOMPARE(store, (QStringList{"税额", "[金额]*0.1", "余额", "[金额]-2", "附加", "2"}));
        QVERIFY(remove_custom_column(store, 0));
        QCOMPARE(store, (QStringList{"余额", "[金额]-2", "附加", "2"}));
        // Two pairs are left, so 2 is one past the last position, although the list does have a
        // string at index 2.
        QVERIFY(!remove_custom_column(store, 2));
        QVERIFY(!replace_custom_column(store, -1, "x", "1"));
        // The refused calls have left the two pairs in place.
        QCOMPARE(store.size(), 4);
    }
};

QTEST_GUILESS_MAIN(CustomColumnsTest)
#include "test_custom_columns.moc"
