// The taxpayer register window driven by its controls: what it shows, its lists and their sort, the
// copy of a selected row, 添 加, the save paths with the list rows they write, the search by button and
// by Enter, the delete, the registration-type drop-down and the empty dates.

#include "fixture.h"
#include "number_rule_cases.h"
#include "taxpayer_helpers.h"

#include "listkit/list_export_window.h"
#include "reference/optional_date_edit.h"
#include "reference/taxpayer_register_window.h"
#include "store/money.h"
#include "widgets/report_list_widget.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// The two captions of 状态标签 that the tests compare against. The leading spaces are part of the
// text, and QCOMPARE matches them exactly, so a change of indentation in the window must be
// repeated here.
const QString frequent_status = QStringLiteral("                  ------常用纳税人");
const QString all_status = QStringLiteral("                  ------全部纳税人");

// The register opened as its openers open it, shown so that it can be driven.
class Register {
public:
    // Keeps the window on the heap so that a test can end it early with window.reset(). The window
    // is built on *program.context, so a Register has to be declared after its TestProgram: locals
    // are destroyed in reverse order, and the window then goes before the context it uses.
    explicit Register(TestProgram& program) : window(std::make_unique<TaxpayerRegisterWindow>(*program.context))
    {
        // show() returns at once although the window is modal. exec() would hold the test in its
        // own event loop until the window closes.
        window->show();
    }

    // findChild searches the whole tree by object name and by type together, so a name that exists
    // on another kind of widget also gives null. The warning puts the name that was asked for in
    // the test log.
    template <typename T = QWidget>
    T* control(const QString& name) const
    {
        T* found = window->findChild<T*>(name);
        if (!found)
            qWarning("no control %s", qPrintable(name));
        return found;
    }
    QLineEdit* edit(const QString& name) const { return control<QLineEdit>(name); }
    // Reads a drop-down and a line edit by one call: 注册类型框 is a combo box, 地址框 a line edit. The
    // combo is looked up with findChild and not with control(), because control() would log a
    // warning for each line edit.
    QString text(const QString& name) const
    {
        if (auto* combo = window->findChild<QComboBox*>(name))
            return combo->currentText();
        return edit(name)->text();
    }
    // Replaces the whole text without key events. setEditText changes just the edit field of an
    // editable combo and picks no entry, which is why the search field 组合框1, which is not
    // editable, is set with setCurrentText in its own test.
    void type(const QString& name, const QString& text) const
    {
        if (auto* combo = window->findChild<QComboBox*>(name))
            combo->setEditText(text);
        else
            edit(name)->setText(text);
    }
    // click() does nothing on a disabled button, and otherwise runs the directly connected slots
    // before it returns, so a test can check messages, rows and boxes on the next line.
    void click(const QString& name) const { control<QPushButton>(name)->click(); }
    ReportListWidget* list() const { return window->list(); }
    // The codes of the list rows, in list order.
    QStringList codes() const
    {
        QStringList codes;
        for (int row = 0; row < list()->row_count(); ++row)
            codes << list()->cell_text(row, 0);
        return codes;
    }
    // An exact, case-sensitive match: "A100" gives -1 where the row reads a100. With a code that
    // occurs twice the first row is taken.
    int row_of(const QString& code) const { return int(codes().indexOf(code)); }
    // Selecting a row is more than a highlight: it copies the row into the boxes, so a save that
    // follows works on that taxpayer.
    void select(const QString& code) const { list()->select_row(row_of(code)); }
    OptionalDateEdit* date(const QString& name) const { return control<OptionalDateEdit>(name); }

    // Public because some tests reset it, to end one window before they open another with
    // different hooks. After reset() no other method of this class may be called, since they all
    // go through the pointer.
    std::unique_ptr<TaxpayerRegisterWindow> window;
};

} // namespace

// QTest runs each private slot as a test and takes a slot ending in _data as the row table for the
// one it is named after. Each test builds its own TestProgram, so no test relies on rows or
// messages of another. A failed QCOMPARE or QVERIFY returns from the function it stands in, so the
// steps after it are skipped.
class TaxpayerRegisterTest : public QObject {
    Q_OBJECT

private slots:
    void what_it_shows()
    {
        TestProgram program;
        QVERIFY(program.valid());
        Register reg(program);
        TaxpayerRegisterWindow& window = *reg.window;
        QCOMPARE(window.windowTitle(), QStringLiteral("常用纳税单位"));
        QCOMPARE(window.size(), QSize(779, 598));
        QVERIFY(window.isModal());

        // The order of the columns matters beyond looks: the other tests read cells by index.
        // Counting from 0, 地 址 is 3, 登记日期 is 11, 有效起始日期 is 12, 常用否 is 14, 租金 is 19, 原产值 is 20, 营业额
        // is 21 and ID is 22. A column inserted in the middle shifts every later index.
        const QVector<ReportColumn> columns = reg.list()->columns();
        QStringList titles;
        QList<int> widths;
        for (const ReportColumn& column : columns) {
            titles << column.title;
            widths << column.width;
            QCOMPARE(column.alignment, 0);
        }
        QCOMPARE(titles, (QStringList{"纳税人代码", "纳税人名称", "注册类型", "地 址", "房租租号", "房屋座落", "房屋结构", "面积",
                                      "出租人", "承租人", "房屋性质", "登记日期", "有效起始日期", "有效终止日期", "常用否",
                                      "正本打印", "副本打印", "联系电话", "店铺名", "租金", "原产值", "营业额", "ID"}));
        QCOMPARE(widths, (QList<int>{90, 205, 140, 150, 80, 80, 80, 50, 50, 50, 80, 100, 100, 100, 50, 60, 60, 100, 80,
                                     80, 80, 80, 50}));
        QCOMPARE(reg.list()->objectName(), QStringLiteral("超级列表框1"));

        // Every box but 记录号框 sits in 分组框1, next to its label.
        auto* group = reg.control<QGroupBox>(QStringLiteral("分组框1"));
        QVERIFY(group);
        QStringList labels;
        // findChildren gives the labels in the order they were added to the group, so the
        // comparison below pins that order as well as the texts.
        for (const QLabel* label : group->findChildren<QLabel*>())
            labels << label->text();
        // The 19 boxes stand in the same order as the 19 labels compared below. Mind the pairs
        // near the end: 原产值框 belongs to the label 租金, and 原产值框1 to the label 原产值.
        const QStringList boxes{"纳税人代码框", "纳税人名称框", "注册类型框", "地址框", "房屋租号框", "房屋座落框", "房屋结构框",
                                "面积框", "出租人框", "承租人框", "房屋性质框", "登记日期框", "有效日期框1", "有效日期框2",
                                "联系电话框", "店铺名框", "原产值框", "原产值框1", "营业额框"};
        for (const QString& name : boxes) {
            QWidget* box = group->findChild<QWidget*>(name);
            QVERIFY2(box, qPrintable(name));
            QCOMPARE(box->accessibleName(), name);
        }
        QCOMPARE(labels, (QStringList{"纳税人代码：", "纳税人名称：", "注册类型：", "纳税人地址：", "房屋租号：", "房屋座落：",
                                      "房屋结构：", "面    积：", "出租人：", "承租人：", "房屋性质：", "登记日期：", "有效日期：",
                                      "至", "联系电话：", "店 铺 名：", "租金：", "原产值：", "营业额："}));
        // The record number is shown but cannot be typed over: it carries the key of a stored row
        // or the number proposed for the next one, and the window sets it.
        QLineEdit* record = reg.edit(QStringLiteral("记录号框"));
        QVERIFY(record && !record->isEnabled());
        QVERIFY(!group->findChild<QLineEdit*>(QStringLiteral("记录号框")));

        QCOMPARE(reg.control<QLabel>(QStringLiteral("标题标签"))->text(), QStringLiteral(" 纳 税 人 情 况 信 息 设 置"));
        QCOMPARE(reg.control<QLabel>(QStringLiteral("状态标签"))->text(), frequent_status);
        auto* search = reg.control<QGroupBox>(QStringLiteral("快速智能查询"));
        QCOMPARE(search->title(), QStringLiteral("快速智能查询"));
        auto* field = search->findChild<QComboBox*>(QStringLiteral("组合框1"));
        QVERIFY(field && !field->isEditable());
        QCOMPARE(field->currentText(), QStringLiteral("纳税人代码"));
        QCOMPARE(field->count(), 3);
        QVERIFY(search->findChild<QLineEdit*>(QStringLiteral("查找内容框")));
        QStringList search_labels;
        for (const QLabel* label : search->findChildren<QLabel*>())
            search_labels << label->text();
        QCOMPARE(search_labels, (QStringList{"选择要查询的项目：", "输入查询的关键字："}));

        // Each entry is object name, caption, tooltip. Names and captions often differ, as with
        // 编辑, which reads 常用, and 超级按钮2, which reads 退出, so the tests click by name. An empty
        // third text asserts that the button has no tooltip.
        const QList<QStringList> buttons{{"确认修改", "确定", ""},
                                         {"编辑", "常用", ""},
                                         {"全部钮", "全部", ""},
                                         {"打印按钮", "打印", ""},
                                         {"删除", "删除", ""},
                                         {"导出EXCEL格式按钮", "导出", "导出Excel格式再编辑"},
                                         {"超级按钮2", "退出", ""},
                                         {"查找按钮", "查询", "查询包含关键字内容"},
                                         {"添加按钮1", "添 加", ""},
                                         {"保存按钮", "保 存", ""},
                                         {"客户保存", "是否为常用纳税人设置", ""}};
        for (const QStringList& expected : buttons) {
            auto* button = reg.control<QPushButton>(expected[0]);
            QVERIFY2(button, qPrintable(expected[0]));
            QCOMPARE(button->text(), expected[1]);
            QCOMPARE(button->toolTip(), expected[2]);
        }
        // Closes the table from the other side: the loop proves that the 11 listed buttons exist,
        // and the count fails if the window has one that is not listed.
        QCOMPARE(window.findChildren<QPushButton*>().size(), buttons.size());
        // The frequent-taxpayer window is not part of this run's openers.
        QVERIFY(!reg.control<QPushButton>(QStringLiteral("客户保存"))->isEnabled());
        QVERIFY(program.platform.messages.messages.isEmpty());
    }

    void opening_upgrades_an_older_table()
    {
        TestProgram program;
        QVERIFY(program.valid());
        {
            // 客户 as an older database has it: without 营业额, tf_05 and the dates, with one taxpayer.
            const auto db = program.open_database();
            // This table has 19 columns. The single row gets ID 1, because dropping an
            // AUTOINCREMENT table in SQLite also drops its key counter. 状态 is '1', so the taxpayer
            // shows in the frequent list that the window opens with.
            QVERIFY(db->execute_script(QStringLiteral(
                "DROP TABLE 客户;"
                "CREATE TABLE 客户 (ID INTEGER PRIMARY KEY AUTOINCREMENT, 纳税人代码 TEXT, 纳税人名称 TEXT, 注册类型 TEXT, "
                "地址 TEXT, 状态 TEXT, 房屋租号 TEXT, 房屋座落 TEXT, 房屋结构 TEXT, 面积 TEXT, 出租人 TEXT, 承租人 TEXT, "
                "房屋性质 TEXT, 正本打印 INTEGER, 副本打印 INTEGER, tf_01 TEXT, tf_02 TEXT, tf_03 TEXT, tf_04 TEXT);"
                "INSERT INTO 客户 (纳税人代码, 纳税人名称, 状态) VALUES ('OLD1', '老客户', '1');")));
        }
        Register reg(program);
        // Opening the register is what adds the columns. They are read back through a database
        // opened afresh, so the check sees the stored table and not something the window merely
        // remembers.
        const QStringList columns = program.open_database()->table_columns(QStringLiteral("客户"));
        for (const char* column : {"登记日期", "有效起始日期", "有效终止日期", "tf_05", "营业额"})
            QVERIFY2(columns.contains(QString::fromUtf8(column)), column);
        // 19 old columns plus the 5 named above make 24, so nothing else was added and no old
        // column was lost.
        QCOMPARE(columns.size(), 24);
        QCOMPARE(reg.codes(), QStringList{"OLD1"});
        QVERIFY(program.platform.messages.messages.isEmpty());
        // The added columns take a save at once.
        reg.select("OLD1");
        reg.type(QStringLiteral("营业额框"), QStringLiteral("12.3"));
        reg.date(QStringLiteral("登记日期框"))->set_value(QDate(2026, 1, 2));
        reg.click(QStringLiteral("保存按钮"));
        // texts() holds every message since the program started or the messages were last cleared.
        // Comparing the whole list therefore also proves that the save showed this one message and
        // no other.
        QCOMPARE(program.platform.messages.texts(), QStringList{QStringLiteral("修改常用纳税人库成功！")});
        QCOMPARE(taxpayer_value(program, 1, QStringLiteral("营业额")).toDouble(), 12.3);
        QCOMPARE(taxpayer_value(program, 1, QStringLiteral("登记日期")).toString(), QStringLiteral("2026-01-02"));
    }

    void frequent_taxpayers_button_opens_its_window()
    {
        TestProgram program;
        QVERIFY(program.valid());
        int opened = 0;
        // The button depends on this callback: without it the button is disabled, as what_it_shows
        // checks. It is therefore set before the register is built.
        program.context->openers.frequent_taxpayers = [&opened](QWidget*) { ++opened; };
        store_sample_taxpayers(program);
        Register reg(program);
        QPushButton* button = reg.control<QPushButton>(QStringLiteral("客户保存"));
        QVERIFY(button->isEnabled());
        const QStringList before = reg.codes();
        button->click();
        QCOMPARE(opened, 1);
        // The list is not reloaded.
        QCOMPARE(reg.codes(), before);
    }

    void lists_sorted_by_code()
    {
        TestProgram program;
        QVERIFY(program.valid());
        store_sample_taxpayers(program);
        // Stored last and in lower case to tell the sort orders apart. Insertion order would leave
        // b150 at the end, and plain byte order would give B200, a100, b150, because 'B' is 66 and
        // 'a' is 97. Only a sort that ignores case gives a100, b150, B200.
        store_taxpayer(program, {"b150", "乙二公司"});
        Register reg(program);
        // Ascending, ASCII case-insensitive; C300 is not frequent.
        QCOMPARE(reg.codes(), (QStringList{"a100", "b150", "B200"}));
        QCOMPARE(reg.list()->row_texts(reg.row_of("B200")).mid(0, 4),
                 (QStringList{"B200", "乙公司", "私营企业", "乙路2号"}));
        QCOMPARE(reg.list()->cell_text(reg.row_of("B200"), 21), QStringLiteral("1234.50"));
        // The proposal is the highest key plus one over the whole table, not over the rows shown:
        // three sample rows and b150 make 4 keys, so 5 is proposed although the list shows 3 rows.
        QCOMPARE(reg.text(QStringLiteral("记录号框")), QStringLiteral("5"));
        // focusWidget() gives the window's own focus child whether or not the window is the active
        // one, so the check does not depend on the desktop the test runs on.
        QCOMPARE(reg.window->focusWidget(), reg.edit(QStringLiteral("查找内容框")));

        reg.click(QStringLiteral("全部钮"));
        QCOMPARE(reg.codes(), (QStringList{"a100", "b150", "B200", "C300"}));
        QCOMPARE(reg.control<QLabel>(QStringLiteral("状态标签"))->text(), all_status);
        // A taxpayer that is not frequent reads 否 in column 14. A frequent one reads 常用, as the
        // update path of save_paths checks.
        QCOMPARE(reg.list()->cell_text(reg.row_of("C300"), 14), QStringLiteral("否"));
        reg.click(QStringLiteral("编辑"));
        QCOMPARE(reg.codes(), (QStringList{"a100", "b150", "B200"}));
        QCOMPARE(reg.control<QLabel>(QStringLiteral("状态标签"))->text(), frequent_status);
    }

    void empty_register()
    {
        TestProgram program;
        QVERIFY(program.valid());
        Register reg(program);
        QCOMPARE(reg.list()->row_count(), 0);
        // With no rows there is no highest key, and the proposal starts at 1. An empty table is a
        // normal state and brings no message, neither on opening nor on 全部.
        QCOMPARE(reg.text(QStringLiteral("记录号框")), QStringLiteral("1"));
        reg.click(QStringLiteral("全部钮"));
        QCOMPARE(reg.list()->row_count(), 0);
        QCOMPARE(reg.control<QLabel>(QStringLiteral("状态标签"))->text(), all_status);
        QVERIFY(program.platform.messages.messages.isEmpty());
    }

    void failed_list_load()
    {
        TestProgram program;
        QVERIFY(program.valid());
        store_sample_taxpayers(program);
        Register reg(program);
        QCOMPARE(reg.list()->row_count(), 2);
        // The first window shows that the sample data loads 2 frequent rows with nothing injected.
        // It is ended here so that the next one is opened with the hook in place.
        reg.window.reset();
        program.context->window_database_hook = [](Database& db) {
            // The whole SQL text has to match, so just the query of 全部 fails, and the frequent
            // list at opening still loads its 2 rows. If the window's query changes by a single
            // space, this text must change with it, or nothing is made to fail.
            db.set_failure_injector([](const QString& sql) { return sql == QStringLiteral("SELECT * FROM 客户"); });
            return true;
        };
        Register failing(program);
        QCOMPARE(failing.list()->row_count(), 2);
        failing.click(QStringLiteral("全部钮"));
        QCOMPARE(program.platform.messages.texts(), QStringList{QStringLiteral("查询客户库失败！")});
        QCOMPARE(program.platform.messages.last().icon, MessageIcon::None);
        QVERIFY(program.platform.messages.last().title.isEmpty());
        // The list is emptied and the label keeps naming the list shown before.
        QCOMPARE(failing.list()->row_count(), 0);
        QCOMPARE(failing.control<QLabel>(QStringLiteral("状态标签"))->text(), frequent_status);
    }

    void selection_copies_the_row_and_add_prepares_a_new_one()
    {
        TestProgram program;
        QVERIFY(program.valid());
        store_sample_taxpayers(program);
        {
            const auto db = program.open_database();
            // Runs before the register opens, because the list is read at opening. The column
            // names do not tell where the values show: tf_02 appears in 店铺名框, tf_03 in 原产值框 and
            // tf_04 in 原产值框1. 有效起始日期 is left out on purpose for the check of an empty date below.
            QVERIFY(db->execute(QStringLiteral("UPDATE 客户 SET 房屋租号 = 'H1', 房屋性质 = '住宅', 有效终止日期 = '2027-12-31', "
                                               "tf_02 = '店', tf_03 = '100', tf_04 = '200' WHERE 纳税人代码 = 'B200'")));
        }
        Register reg(program);
        // Before a row is selected the code can be typed, so a new taxpayer can be entered without
        // clicking 添加按钮1 first.
        QVERIFY(reg.edit(QStringLiteral("纳税人代码框"))->isEnabled());
        reg.select("B200");
        QCOMPARE(reg.text(QStringLiteral("纳税人代码框")), QStringLiteral("B200"));
        QCOMPARE(reg.text(QStringLiteral("纳税人名称框")), QStringLiteral("乙公司"));
        QCOMPARE(reg.text(QStringLiteral("注册类型框")), QStringLiteral("私营企业"));
        QCOMPARE(reg.text(QStringLiteral("地址框")), QStringLiteral("乙路2号"));
        QCOMPARE(reg.text(QStringLiteral("房屋租号框")), QStringLiteral("H1"));
        QCOMPARE(reg.text(QStringLiteral("房屋性质框")), QStringLiteral("住宅"));
        QCOMPARE(reg.date(QStringLiteral("登记日期框"))->value(), QDate(2026, 3, 1));
        QVERIFY(reg.date(QStringLiteral("有效日期框1"))->is_empty());
        QCOMPARE(reg.date(QStringLiteral("有效日期框2"))->value(), QDate(2027, 12, 31));
        QCOMPARE(reg.text(QStringLiteral("联系电话框")), QStringLiteral("0571-2"));
        QCOMPARE(reg.text(QStringLiteral("店铺名框")), QStringLiteral("店"));
        QCOMPARE(reg.text(QStringLiteral("原产值框")), QStringLiteral("100"));
        QCOMPARE(reg.text(QStringLiteral("原产值框1")), QStringLiteral("200"));
        QCOMPARE(reg.text(QStringLiteral("营业额框")), QStringLiteral("1234.50"));
        // The proposal 4 gives way to the key of the selected row, which is 1 for B200.
        QCOMPARE(reg.text(QStringLiteral("记录号框")), QStringLiteral("1"));
        // Code and name are locked while a stored taxpayer is being edited, so an update can
        // change the other details but not who the row stands for.
        QVERIFY(!reg.edit(QStringLiteral("纳税人代码框"))->isEnabled());
        QVERIFY(!reg.edit(QStringLiteral("纳税人名称框"))->isEnabled());

        reg.click(QStringLiteral("添加按钮1"));
        // These nine boxes are emptied for the new taxpayer. The three names that are left with
        // content afterwards are checked separately below.
        for (const char* name : {"纳税人代码框", "纳税人名称框", "注册类型框", "地址框", "联系电话框", "店铺名框", "原产值框",
                                 "原产值框1", "营业额框"})
            QVERIFY2(reg.text(QString::fromUtf8(name)).isEmpty(), name);
        // The house details and the dates stay.
        QCOMPARE(reg.text(QStringLiteral("房屋租号框")), QStringLiteral("H1"));
        QCOMPARE(reg.text(QStringLiteral("房屋性质框")), QStringLiteral("住宅"));
        QCOMPARE(reg.date(QStringLiteral("登记日期框"))->value(), QDate(2026, 3, 1));
        // Back from the selected key 1 to the proposal: three stored rows, so 4.
        QCOMPARE(reg.text(QStringLiteral("记录号框")), QStringLiteral("4"));
        QVERIFY(reg.edit(QStringLiteral("纳税人代码框"))->isEnabled());
        QVERIFY(reg.edit(QStringLiteral("纳税人名称框"))->isEnabled());

        // A save stores them with the new taxpayer.
        reg.type(QStringLiteral("纳税人代码框"), QStringLiteral("N1"));
        reg.click(QStringLiteral("保存按钮"));
        // Read after the save, because the save replaces the proposal in 记录号框 with the key that
        // the insert really got.
        const qint64 id = reg.text(QStringLiteral("记录号框")).toLongLong();
        QCOMPARE(taxpayer_value(program, id, QStringLiteral("房屋租号")).toString(), QStringLiteral("H1"));
        QCOMPARE(taxpayer_value(program, id, QStringLiteral("登记日期")).toString(), QStringLiteral("2026-03-01"));
    }

    void save_paths_data()
    {
        // The path column chooses the branches in save_paths, so its texts must equal the ones
        // compared there. A path text that matches neither "insert" nor "update" falls into the
        // last branch, which expects a refused save.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("message");
        QTest::newRow("new code with blanks") << "insert" << "添加常用纳税人库成功";
        QTest::newRow("registered code after selecting its row") << "update" << "修改常用纳税人库成功！";
        QTest::newRow("registered code after 添 加") << "add then registered" << "修改常用纳税人库失败！";
    }

    void save_paths()
    {
        QFETCH(QString, path);
        QFETCH(QString, message);
        TestProgram program;
        QVERIFY(program.valid());
        store_sample_taxpayers(program);
        Register reg(program);
        // A copy of all list rows before anything is typed, used later to prove that untouched
        // rows keep their texts. The sort puts a100 at index 0 and B200 at index 1.
        const QVector<QStringList> rows_before = [&] {
            QVector<QStringList> rows;
            for (int row = 0; row < reg.list()->row_count(); ++row)
                rows << reg.list()->row_texts(row);
            return rows;
        }();
        // One text that stands for the stored rows, compared again after a refused save. In SQL a
        // NULL joined with || makes the whole row NULL, and group_concat leaves NULLs out, so
        // without ifnull a row with an empty address could change unnoticed.
        const QString stored_before = program.scalar(QStringLiteral("SELECT group_concat(纳税人代码 || 纳税人名称 || ifnull(地址, '') || "
                                                                    "ifnull(tf_03, '') || ifnull(tf_04, ''), '|') FROM 客户"));
        // The start state decides the path. Selecting B200 puts its key in 记录号框, so the save is an
        // update. 添加按钮1 puts the proposal there, and typing a registered code then must not
        // overwrite that taxpayer. The insert path starts from the window as it opened.
        if (path == QStringLiteral("update"))
            reg.select("B200");
        else if (path == QStringLiteral("add then registered"))
            reg.click(QStringLiteral("添加按钮1"));
        // Blanks around and inside the code show what is trimmed: "  N 1  " is stored as "N 1",
        // with the inner blank kept, while the list row keeps the text as typed.
        const QString code = path == QStringLiteral("insert") ? QStringLiteral("  N 1  ") : QStringLiteral("B200");
        // On the update path code and name are already filled from the row and locked, so they are
        // left as they are.
        if (path != QStringLiteral("update")) {
            reg.type(QStringLiteral("纳税人代码框"), code);
            reg.type(QStringLiteral("纳税人名称框"), QStringLiteral(" 新名称 "));
        }
        reg.type(QStringLiteral("地址框"), QStringLiteral(" 新地址 "));
        // The registration type is free text: a type that is not among the drop-down entries is
        // accepted and stored.
        reg.type(QStringLiteral("注册类型框"), QStringLiteral("不在列表中的类型"));
        // Empty and "8.50" are chosen because the two paths store them differently. An insert
        // writes numbers, so they become 0 and 8.5. An update writes the text as typed, so they
        // stay empty and 8.50.
        reg.type(QStringLiteral("原产值框"), QString());
        reg.type(QStringLiteral("原产值框1"), QStringLiteral("8.50"));
        reg.type(QStringLiteral("营业额框"), QStringLiteral("99.5"));
        reg.click(QStringLiteral("保存按钮"));
        QCOMPARE(program.platform.messages.texts(), QStringList{message});

        if (path == QStringLiteral("insert")) {
            // The row just inserted has the highest key, so MAX(ID) finds it independently of what
            // the window shows in 记录号框.
            const qint64 id = program.scalar(QStringLiteral("SELECT MAX(ID) FROM 客户")).toLongLong();
            QCOMPARE(program.platform.messages.last().title, QStringLiteral("成功"));
            QCOMPARE(program.platform.messages.last().icon, MessageIcon::Information);
            QCOMPARE(taxpayer_value(program, id, QStringLiteral("纳税人代码")).toString(), QStringLiteral("N 1"));
            // Unlike the code, the name keeps its outer blanks in the store.
            QCOMPARE(taxpayer_value(program, id, QStringLiteral("纳税人名称")).toString(), QStringLiteral(" 新名称 "));
            QCOMPARE(taxpayer_value(program, id, QStringLiteral("状态")).toString(), QStringLiteral("1"));
            QCOMPARE(taxpayer_value(program, id, QStringLiteral("tf_03")).toString(), QStringLiteral("0"));
            QCOMPARE(taxpayer_value(program, id, QStringLiteral("tf_04")).toString(), QStringLiteral("8.5"));
            QCOMPARE(taxpayer_value(program, id, QStringLiteral("营业额")).toDouble(), 99.5);
            // Appended after the sorted rows, with the code as typed and the insert's own key.
            QCOMPARE(reg.list()->row_count(), 3);
            const QStringList row = reg.list()->row_texts(2);
            QCOMPARE(row[0], code);
            QCOMPARE(row[1], QStringLiteral(" 新名称 "));
            QCOMPARE(row[2], QStringLiteral("不在列表中的类型"));
            // 常用否, 正本打印 and 副本打印 stay blank in the appended row, although 状态 was stored as 1. The
            // row is built from the boxes and not read back, so these cells fill at the next load
            // of the list.
            QCOMPARE(row.mid(14, 3), (QStringList{"", "", ""}));
            // For the same reason the amounts show as typed: 租金 is empty here while the store
            // holds 0, and 原产值 reads 8.50 while the store holds 8.5.
            QCOMPARE(row[19], QString());
            QCOMPARE(row[20], QStringLiteral("8.50"));
            QCOMPARE(row[21], QStringLiteral("99.5"));
            QCOMPARE(row[22], QString::number(id));
            QCOMPARE(reg.text(QStringLiteral("记录号框")), QString::number(id));
        } else if (path == QStringLiteral("update")) {
            QVERIFY(program.platform.messages.last().title.isEmpty());
            QCOMPARE(program.platform.messages.last().icon, MessageIcon::Information);
            const qint64 id = 1;
            QCOMPARE(taxpayer_value(program, id, QStringLiteral("地址")).toString(), QStringLiteral(" 新地址 "));
            // toString() gives an empty text for NULL as well as for '', so this check accepts
            // either form.
            QCOMPARE(taxpayer_value(program, id, QStringLiteral("tf_03")).toString(), QString());
            QCOMPARE(taxpayer_value(program, id, QStringLiteral("tf_04")).toString(), QStringLiteral("8.50"));
            QCOMPARE(taxpayer_value(program, id, QStringLiteral("营业额")).toDouble(), 99.5);
            // Still three taxpayers: the save changed the row of B200 and did not add a second
            // one.
            QCOMPARE(taxpayer_count(program), 3);
            const QStringList row = reg.list()->row_texts(reg.row_of("B200"));
            QCOMPARE(row[2], QStringLiteral("不在列表中的类型"));
            QCOMPARE(row[3], QStringLiteral(" 新地址 "));
            // The date and the 常用 mark were not touched in the boxes, and the rewritten row must
            // still carry them.
            QCOMPARE(row[11], QStringLiteral("2026-03-01"));
            QCOMPARE(row[14], QStringLiteral("常用"));
            QCOMPARE(row[21], QStringLiteral("99.5"));
            QCOMPARE(row[22], QStringLiteral("1"));
            // The other rows keep their texts.
            QCOMPARE(reg.list()->row_texts(reg.row_of("a100")), rows_before[0]);
        } else {
            QCOMPARE(program.platform.messages.last().title, QStringLiteral("错误"));
            QCOMPARE(program.platform.messages.last().icon, MessageIcon::Error);
            // The query has to stay word for word the same as the one behind stored_before, or the
            // two texts cannot be compared.
            QCOMPARE(program.scalar(QStringLiteral("SELECT group_concat(纳税人代码 || 纳税人名称 || ifnull(地址, '') || "
                                                   "ifnull(tf_03, '') || ifnull(tf_04, ''), '|') FROM 客户")),
                     stored_before);
            QCOMPARE(reg.list()->row_count(), rows_before.size());
            // Whole rows are compared, so a refused save that had already written into one cell of
            // the list would show up here.
            for (int row = 0; row < rows_before.size(); ++row)
                QCOMPARE(reg.list()->row_texts(row), rows_before[row]);
        }
    }

    void every_button_shows_its_whole_caption()
    {
        TestProgram program;
        QVERIFY(program.valid());
        Register reg(program);
        // Waits until the window is on screen, so that the button widths and fonts measured below
        // are the final ones.
        QVERIFY(QTest::qWaitForWindowExposed(reg.window.get()));
        const QList<QPushButton*> buttons = reg.window->findChildren<QPushButton*>();
        // Keeps the loop from passing on too few buttons: with an empty list it would check
        // nothing and still succeed.
        QVERIFY(buttons.size() >= 11);
        for (const QPushButton* button : buttons) {
            const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
            const int caption = button->fontMetrics().horizontalAdvance(button->text());
            // The style's margin counts on both sides of the caption. A caption 60 pixels wide
            // with a margin of 4 needs a button of at least 68.
            QVERIFY2(caption + 2 * margin <= button->width(),
                     qPrintable(QStringLiteral("%1: %2 + 2 x %3 in %4").arg(button->text()).arg(caption).arg(margin)
                                    .arg(button->width())));
        }
    }

    // The amount boxes 租金, 原产值 and 营业额 on insert and on update: a number by the number rule is
    // stored as that number (租金 and 原产值 as typed on update); any other text is refused with a message
    // that names the box, and nothing is stored.
    void amount_boxes_follow_the_number_rule_data()
    {
        // The shared columns must supply typed, is_number and number with the types that the
        // QFETCH lines of the test name, because QTest looks them up by name and type.
        add_number_rule_columns();
        add_number_rule_rows();
    }

    void amount_boxes_follow_the_number_rule()
    {
        QFETCH(QString, typed);
        QFETCH(bool, is_number);
        QFETCH(double, number);
        TestProgram program;
        QVERIFY(program.valid());
        store_sample_taxpayers(program);
        Register reg(program);
        // Links each box to the label used in its refusal message and to its column. The names
        // cross over: text typed in 原产值框 is refused as 租金 and stored in tf_03, and 原产值框1 is the
        // one that stands for 原产值.
        const struct {
            const char* box;
            const char* label;
            const char* column;
        } boxes[] = {{"原产值框", "租金", "tf_03"}, {"原产值框1", "原产值", "tf_04"}, {"营业额框", "营业额", "营业额"}};
        // ifnull keeps a row with a NULL amount in the text. The '-' also tells NULL from an empty
        // text, so a refused save that turned one into the other would be noticed.
        const QString stored_sql = QStringLiteral("SELECT group_concat(ID || 纳税人代码 || ifnull(tf_03, '-') || "
                                                  "ifnull(tf_04, '-') || ifnull(营业额, '-'), '|') FROM 客户");
        // Numbers the new codes N0, N1, N2. It moves on only after a save that stored something,
        // because a code that was refused is still free for the next insert.
        int added = 0;
        for (const auto& box : boxes) {
            const QString name = QString::fromUtf8(box.box);
            const QString column = QString::fromUtf8(box.column);
            const QString refusal = QString::fromUtf8(box.label) + QStringLiteral("必须是数字！");
            // Each box is tried as an insert and then as an update, so one data row makes six
            // saves. Only the box under test gets the typed text; the other two are emptied by
            // 添加按钮1 or refilled from the row, so they cannot cause the refusal.
            for (const bool update : {false, true}) {
                // Without this the messages of the earlier passes would still be in texts(). The
                // stored text is also taken anew in each pass, because accepted inserts add rows.
                program.platform.messages.clear();
                const QString stored_before = program.scalar(stored_sql);
                if (update) {
                    // Clearing first makes the select a real change of selection even if B200 is
                    // still the selected row. The check of 记录号框 confirms that its boxes were
                    // filled again.
                    reg.list()->clearSelection();
                    reg.select(QStringLiteral("B200"));
                    QCOMPARE(reg.text(QStringLiteral("记录号框")), QStringLiteral("1"));
                } else {
                    reg.click(QStringLiteral("添加按钮1"));
                    reg.type(QStringLiteral("纳税人代码框"), QStringLiteral("N%1").arg(added));
                    reg.type(QStringLiteral("纳税人名称框"), QStringLiteral("新纳税人"));
                }
                reg.type(name, typed);
                reg.click(QStringLiteral("保存按钮"));
                const QString where = QStringLiteral("%1 %2").arg(name, update ? "update" : "insert");
                if (!is_number) {
                    QCOMPARE(program.platform.messages.texts(), QStringList{refusal});
                    QCOMPARE(program.platform.messages.last().icon, MessageIcon::None);
                    QVERIFY2(program.scalar(stored_sql) == stored_before, qPrintable(where));
                    // Goes on with the next case instead of leaving the test, so all three boxes
                    // are checked with text that is not a number.
                    continue;
                }
                QCOMPARE(program.platform.messages.texts(),
                         QStringList{update ? QStringLiteral("修改常用纳税人库成功！") : QStringLiteral("添加常用纳税人库成功")});
                // An update works on B200, whose key is 1. An insert is found by the highest key.
                const qint64 id = update ? 1 : program.scalar(QStringLiteral("SELECT MAX(ID) FROM 客户")).toLongLong();
                added += update ? 0 : 1;
                const QVariant stored = taxpayer_value(program, id, column);
                if (column == QStringLiteral("营业额")) {
                    // QCOMPARE on doubles allows a tiny relative difference, so a value that went
                    // through the database as a floating-point number still matches.
                    QCOMPARE(stored.toDouble(), number);
                } else if (update) {
                    QCOMPARE(stored.toString(), typed);
                } else {
                    // An insert stores the number in its own notation, as 8.5 for a typed 8.50, so
                    // the typed text cannot be compared. The stored text must be readable as an
                    // amount, and its value must equal the expected number.
                    QVERIFY2(read_amount(stored.toString()), qPrintable(where + stored.toString()));
                    QCOMPARE(amount_cell_number(stored.toString()), number);
                }
            }
        }
    }

    void blank_code_is_refused()
    {
        TestProgram program;
        QVERIFY(program.valid());
        Register reg(program);
        // Three blanks count as no code, in line with the trimming of the code on save. The
        // refusal comes before anything is written, so both the table and the list stay empty.
        reg.type(QStringLiteral("纳税人代码框"), QStringLiteral("   "));
        reg.click(QStringLiteral("保存按钮"));
        QCOMPARE(program.platform.messages.texts(), QStringList{QStringLiteral("纳税人代码不能为空！")});
        QCOMPARE(taxpayer_count(program), 0);
        QCOMPARE(reg.list()->row_count(), 0);
    }

    void each_insert_carries_its_own_key()
    {
        TestProgram program;
        QVERIFY(program.valid());
        // Opened before the register in the two tests that click 删除.
        QVERIFY(program.open_shared_connection());
        Register reg(program);
        // Two inserts without 添 加 in between.
        reg.type(QStringLiteral("纳税人代码框"), QStringLiteral("N1"));
        reg.type(QStringLiteral("纳税人名称框"), QStringLiteral("第一"));
        reg.click(QStringLiteral("保存按钮"));
        const QString first = reg.text(QStringLiteral("记录号框"));
        reg.type(QStringLiteral("纳税人代码框"), QStringLiteral("N2"));
        reg.type(QStringLiteral("纳税人名称框"), QStringLiteral("第二"));
        reg.click(QStringLiteral("保存按钮"));
        const QString second = reg.text(QStringLiteral("记录号框"));
        QVERIFY(first != second);
        // New rows are appended, so N1 is row 0 and N2 is row 1, and each must carry its own key
        // in the ID column.
        QCOMPARE(reg.list()->cell_text(0, 22), first);
        QCOMPARE(reg.list()->cell_text(1, 22), second);
        QCOMPARE(taxpayer_value(program, second.toLongLong(), QStringLiteral("纳税人代码")).toString(), QStringLiteral("N2"));

        // Editing the second changes only it, in the store and in the list.
        reg.type(QStringLiteral("地址框"), QStringLiteral("第二的地址"));
        reg.click(QStringLiteral("保存按钮"));
        QCOMPARE(program.platform.messages.last().text, QStringLiteral("修改常用纳税人库成功！"));
        QCOMPARE(taxpayer_value(program, second.toLongLong(), QStringLiteral("地址")).toString(), QStringLiteral("第二的地址"));
        QCOMPARE(taxpayer_value(program, first.toLongLong(), QStringLiteral("地址")).toString(), QString());
        QCOMPARE(reg.list()->cell_text(1, 3), QStringLiteral("第二的地址"));
        QCOMPARE(reg.list()->cell_text(0, 3), QString());

        // After the highest row is deleted the proposal names the deleted key; the insert gets a new one.
        reg.select("N2");
        reg.click(QStringLiteral("删除"));
        QCOMPARE(program.platform.messages.last().text, QStringLiteral("删除成功"));
        QCOMPARE(reg.codes(), QStringList{"N1"});
        reg.click(QStringLiteral("添加按钮1"));
        // The proposal is worked out from the rows that are left, while the table does not give a
        // used key out again. With keys 1 and 2, deleting 2 leaves 1 as the highest, so 2 is
        // proposed, but the insert gets 3.
        QCOMPARE(reg.text(QStringLiteral("记录号框")), second);
        reg.type(QStringLiteral("纳税人代码框"), QStringLiteral("N3"));
        reg.type(QStringLiteral("纳税人名称框"), QStringLiteral("第三"));
        reg.click(QStringLiteral("保存按钮"));
        const QString third = reg.text(QStringLiteral("记录号框"));
        QVERIFY(third != second);
        // N2's row is gone from the list, so the new one takes index 1.
        QCOMPARE(reg.list()->cell_text(1, 22), third);
        QCOMPARE(taxpayer_value(program, third.toLongLong(), QStringLiteral("纳税人代码")).toString(), QStringLiteral("N3"));
        // This is why the save has to replace the proposal with the real key: the edit that
        // follows goes by 记录号框, and with the outdated number it would miss the row of N3.
        reg.type(QStringLiteral("地址框"), QStringLiteral("第三的地址"));
        reg.click(QStringLiteral("保存按钮"));
        QCOMPARE(reg.list()->cell_text(1, 3), QStringLiteral("第三的地址"));
        QCOMPARE(taxpayer_value(program, first.toLongLong(), QStringLiteral("地址")).toString(), QString());
    }

    void dates_can_stay_empty()
    {
        TestProgram program;
        QVERIFY(program.valid());
        const qint64 id = store_taxpayer(program, {"D1", "无日期"});
        Register reg(program);
        // The date boxes open empty and not on today's date, so a taxpayer without dates does not
        // pick up one by accident.
        for (const char* name : {"登记日期框", "有效日期框1", "有效日期框2"})
            QVERIFY2(reg.date(QString::fromUtf8(name))->is_empty(), name);
        reg.select("D1");
        QCOMPARE(reg.list()->cell_text(0, 11), QString());
        reg.type(QStringLiteral("地址框"), QStringLiteral("改了地址"));
        reg.click(QStringLiteral("保存按钮"));
        QCOMPARE(program.platform.messages.last().text, QStringLiteral("修改常用纳税人库成功！"));
        // An empty date box is stored as NULL and not as an empty text; isNull() would be false
        // for ''.
        for (const char* column : {"登记日期", "有效起始日期", "有效终止日期"})
            QVERIFY2(taxpayer_value(program, id, QString::fromUtf8(column)).isNull(), column);
        QCOMPARE(reg.list()->cell_text(0, 12), QString());

        // A date set and then emptied again with Delete.
        reg.date(QStringLiteral("有效日期框1"))->set_value(QDate(2026, 5, 6));
        reg.click(QStringLiteral("保存按钮"));
        QCOMPARE(taxpayer_value(program, id, QStringLiteral("有效起始日期")).toString(), QStringLiteral("2026-05-06"));
        QCOMPARE(reg.list()->cell_text(0, 12), QStringLiteral("2026-05-06"));
        // The key is sent straight to the date box, so it need not have the focus. The save after
        // it must write NULL over the stored 2026-05-06.
        QTest::keyClick(reg.date(QStringLiteral("有效日期框1")), Qt::Key_Delete);
        QVERIFY(reg.date(QStringLiteral("有效日期框1"))->is_empty());
        reg.click(QStringLiteral("保存按钮"));
        QVERIFY(taxpayer_value(program, id, QStringLiteral("有效起始日期")).isNull());
    }

    void search_by_button_and_by_enter()
    {
        TestProgram program;
        QVERIFY(program.valid());
        store_sample_taxpayers(program);
        // The last value is 状态: '0' makes A050 a taxpayer that the frequent list leaves out, so
        // finding it proves that the search covers the whole table.
        store_taxpayer(program, {"A050", "甲乙合伙", "私营企业", "", "0"});
        Register reg(program);
        auto* field = reg.control<QComboBox>(QStringLiteral("组合框1"));
        // On a combo that is not editable, setCurrentText picks the entry with that text, just as
        // a user would.
        field->setCurrentText(QStringLiteral("纳税人名称"));
        reg.type(QStringLiteral("查找内容框"), QStringLiteral("甲"));
        reg.click(QStringLiteral("查找按钮"));
        // Not frequent rows are found too; the list is sorted; the label is unchanged.
        QCOMPARE(reg.codes(), (QStringList{"A050", "a100"}));
        QCOMPARE(reg.control<QLabel>(QStringLiteral("状态标签"))->text(), frequent_status);
        // The button leaves the list without a selection. Enter, tested next, does more: it
        // selects the first hit and moves the focus to the list.
        QVERIFY(reg.list()->selected_rows().isEmpty());

        field->setCurrentText(QStringLiteral("注册类型"));
        // The blanks around the keyword are dropped before the search, otherwise " 私营 " would not
        // be found in 私营企业.
        reg.type(QStringLiteral("查找内容框"), QStringLiteral(" 私营 "));
        QTest::keyClick(reg.edit(QStringLiteral("查找内容框")), Qt::Key_Return);
        QCOMPARE(reg.codes(), (QStringList{"A050", "B200"}));
        QCOMPARE(reg.list()->selected_rows(), QList<int>{0});
        QCOMPARE(reg.window->focusWidget(), static_cast<QWidget*>(reg.list()));
        // Selecting the first hit copies it into the boxes, as a selection by hand does.
        QCOMPARE(reg.text(QStringLiteral("纳税人代码框")), QStringLiteral("A050"));
        // Enter in a dialog can also press a default button, so this checks that the key did not
        // close the window.
        QVERIFY(reg.window->isVisible());

        // An empty keyword box lists everyone.
        reg.type(QStringLiteral("查找内容框"), QString());
        reg.click(QStringLiteral("查找按钮"));
        QCOMPARE(reg.codes(), (QStringList{"A050", "a100", "B200", "C300"}));
        QVERIFY(program.platform.messages.messages.isEmpty());

        // A failed search keeps the list.
        reg.window.reset();
        program.context->window_database_hook = [](Database& db) {
            // Just statements with LIKE fail, so the window opens with its normal list and the
            // keyword search is the step that breaks.
            db.set_failure_injector([](const QString& sql) { return sql.contains(QStringLiteral("LIKE")); });
            return true;
        };
        Register failing(program);
        QCOMPARE(failing.codes(), (QStringList{"a100", "B200"}));
        failing.type(QStringLiteral("查找内容框"), QStringLiteral("B"));
        failing.click(QStringLiteral("查找按钮"));
        QCOMPARE(program.platform.messages.texts(), QStringList{QStringLiteral("查询客户库失败！")});
        // Differs from a failed 全部, which empties the list: here the rows shown before the search
        // stay.
        QCOMPARE(failing.codes(), (QStringList{"a100", "B200"}));
    }

    void delete_in_the_window()
    {
        TestProgram program;
        QVERIFY(program.valid());
        store_sample_taxpayers(program);
        // Puts the name 乙公司 on a voided certificate line. The link goes by name and not by code,
        // and it is what blocks the delete of B200 below.
        store_certificate_line(program, QStringLiteral("乙公司"), QStringLiteral("作废"));
        QVERIFY(program.open_shared_connection());
        Register reg(program);

        // No selection: the question is asked and the delete fails.
        reg.click(QStringLiteral("删除"));
        QCOMPARE(program.platform.messages.texts(),
                 (QStringList{QStringLiteral("删除后将不能恢复，你真的要删除吗？"), QStringLiteral("删除失败")}));
        // messages[0] is the question, the last message is the result. No answer was queued, and
        // the delete went ahead to its failure, so an unanswered question counts as Yes in these
        // tests.
        QCOMPARE(program.platform.messages.messages[0].buttons, MessageButtons::YesNo);
        QCOMPARE(program.platform.messages.last().icon, MessageIcon::Information);
        QCOMPARE(taxpayer_count(program), 3);

        // A name on a voided line is refused without a question.
        program.platform.messages.clear();
        reg.select("B200");
        reg.click(QStringLiteral("删除"));
        // A single message: the use on certificates is checked before the question, so the user is
        // not asked about a delete that cannot happen.
        QCOMPARE(program.platform.messages.texts(), QStringList{QStringLiteral("该纳税人在税票开单情况中使用过，不能删除！")});
        QCOMPARE(reg.codes(), (QStringList{"a100", "B200"}));

        // No keeps the row; Yes deletes it from the store and the list, and the boxes keep their texts.
        program.platform.messages.clear();
        reg.select("a100");
        // Holds for one question. The second click on 删除 has no queued answer and goes through as
        // Yes.
        program.platform.messages.answer_next(MessageAnswer::No);
        reg.click(QStringLiteral("删除"));
        QCOMPARE(program.platform.messages.texts(), QStringList{QStringLiteral("删除后将不能恢复，你真的要删除吗？")});
        QCOMPARE(taxpayer_count(program), 3);
        reg.click(QStringLiteral("删除"));
        QCOMPARE(program.platform.messages.last().text, QStringLiteral("删除成功"));
        QCOMPARE(reg.codes(), QStringList{"B200"});
        QCOMPARE(taxpayer_count(program), 2);
        QCOMPARE(reg.text(QStringLiteral("纳税人代码框")), QStringLiteral("a100"));
        // The next row does not take over the selection, so another click on 删除 does not remove a
        // neighbour.
        QVERIFY(reg.list()->selected_rows().isEmpty());
    }

    void registration_types_drop_down()
    {
        TestProgram program;
        QVERIFY(program.valid());
        Register reg(program);
        auto* combo = reg.control<QComboBox>(QStringLiteral("注册类型框"));
        QVERIFY(combo->isEditable());
        // The list of types is empty until the first drop-down, because it is filled when the
        // popup opens.
        QCOMPARE(combo->count(), 0);
        combo->setEditText(QStringLiteral("自己打的类型"));
        // Opening the popup triggers the fill, and closing it at once keeps it from staying over
        // the window.
        combo->showPopup();
        combo->hidePopup();
        QCOMPARE(combo->count(), 12);
        QCOMPARE(combo->itemText(0), QStringLiteral("国有企业"));
        // Qt makes the first entry current when items are added to an empty combo, which would
        // replace the typed text with 国有企业. The fill has to put the user's text back.
        QCOMPARE(combo->currentText(), QStringLiteral("自己打的类型"));

        // Refilled each time: a type taken out of use is gone at the next drop-down.
        QVERIFY(program.open_database()->execute(QStringLiteral("UPDATE 注册类型表 SET 状态 = '0' WHERE 注册类型 = '国有企业'")));
        combo->showPopup();
        combo->hidePopup();
        QCOMPARE(combo->count(), 11);
        QCOMPARE(combo->itemText(0), QStringLiteral("集体企业"));
        QCOMPARE(combo->currentText(), QStringLiteral("自己打的类型"));
        QVERIFY(program.platform.messages.messages.isEmpty());

        QVERIFY(program.open_database()->execute(QStringLiteral("DROP TABLE 注册类型表")));
        combo->showPopup();
        combo->hidePopup();
        QCOMPARE(program.platform.messages.texts(), QStringList{QStringLiteral("你可能没有设置好注册类型库信息！")});
        // When the types cannot be read, the entries of the last successful fill stay available.
        QCOMPARE(combo->count(), 11);
    }

    void print_and_export_take_the_list()
    {
        TestProgram program;
        QVERIFY(program.valid());
        store_sample_taxpayers(program);
        Register reg(program);
        auto* print = reg.control<QPushButton>(QStringLiteral("打印按钮"));
        auto* export_button = reg.control<QPushButton>(QStringLiteral("导出EXCEL格式按钮"));
        QVERIFY(print->isEnabled());
        QVERIFY(export_button->isEnabled());

        print->click();
        AppState& state = program.context->state;
        // Printing gets no copy of the rows: the shared state points at the list and its window.
        // The casts are needed because QCOMPARE wants the same pointer type on both sides.
        QCOMPARE(state.print_source_list.data(), static_cast<QAbstractItemView*>(reg.list()));
        QCOMPARE(state.print_source_window.data(), static_cast<QWidget*>(reg.window.get()));
        QVERIFY(state.print_settings_window);
        QCOMPARE(state.print_settings_window->windowTitle(), QStringLiteral("打印预览设置"));
        QVERIFY(state.print_settings_window->isVisible());
        // The register is the parent, so the settings window is destroyed with it and does not
        // outlive the list it prints from.
        QCOMPARE(state.print_settings_window->parentWidget(), static_cast<QWidget*>(reg.window.get()));

        QTemporaryDir target;
        // The answer is queued before the click, because the click itself asks for the file name.
        program.platform.dialogs.save_answers.enqueue(target.filePath(QStringLiteral("纳税人.xlsx")));
        export_button->click();
        auto* export_window = reg.window->findChild<ListExportWindow*>();
        QVERIFY(export_window);
        QVERIFY(export_window->isVisible());
        QCOMPARE(program.platform.dialogs.captions.last(), QStringLiteral("导出列表资料文件到"));
    }

    void close_clears_the_pick_request_data()
    {
        // The way texts choose the branch in close_clears_the_pick_request; whatever is neither
        // "exit" nor "close box" is sent as Escape.
        QTest::addColumn<QString>("way");
        QTest::newRow("退出") << "exit";
        QTest::newRow("close box") << "close box";
        QTest::newRow("Escape") << "escape";
    }

    void close_clears_the_pick_request()
    {
        QFETCH(QString, way);
        TestProgram program;
        QVERIFY(program.valid());
        Register reg(program);
        // Set after the window is open, as a request that is still pending when the user leaves.
        // If one way of closing left it on, the next opening of the register would still count as
        // a pick.
        program.context->state.taxpayer_pick_mode = true;
        if (way == QStringLiteral("exit"))
            reg.click(QStringLiteral("超级按钮2"));
        else if (way == QStringLiteral("close box"))
            reg.window->close();
        else
            QTest::keyClick(reg.window.get(), Qt::Key_Escape);
        QVERIFY(!reg.window->isVisible());
        QVERIFY(!program.context->state.taxpayer_pick_mode);
        // The window object is still alive after closing, so its result can be read: leaving
        // without a choice gives no pick.
        QVERIFY(!reg.window->pick());
    }
};

// Supplies main() with a QApplication, which widgets need, and runs the slots of the class. The
// moc file is included below because the Q_OBJECT class is defined in this source file and not in
// a header.
QTEST_MAIN(TaxpayerRegisterTest)
#include "test_taxpayer_register.moc"
