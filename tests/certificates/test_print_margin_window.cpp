// The print-position window: its boxes and captions, the load, 修 改, 默认值, the quick shifts, the blink
// of the help text, and the three places it opens from.

#include "certificate_form_driver.h"
#include "fixture.h"
#include "login_helpers.h"

#include "app/main_window.h"
#include "certificates/print_margin_window.h"
#include "store/database.h"
#include "store/print_margins.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

#include <memory>

using Function = MainWindow::Function;

namespace {

// The four leading spaces belong to the text: it is matched exactly, both among the window's
// labels and on the blinking help label.
const QString help_text = QStringLiteral(
    "    可根据实际套打效果，用快速整体移位调整或分别直接调整相关项目边距数值大小(边距设置可用“负数”,打印准确度精确到0.01毫米。)");

// The objectName of a column's box in the window.
QString box_name(const QString& column)
{
    // Two columns have a box whose objectName adds 框 to the column name; for the others the two
    // names are the same. A lookup by the bare column name would miss these two boxes.
    if (column == u"品目换行字符")
        return QStringLiteral("品目换行字符框");
    if (column == u"品目行高")
        return QStringLiteral("品目行高框");
    return column;
}

// Owns a window shown with show(), not exec(), so control returns to the test, which can drive the
// boxes and buttons directly. The tests declare it after their TestProgram, so it is destroyed
// before the program whose context it was built on.
class Window {
public:
    explicit Window(TestProgram& program) : window(std::make_unique<PrintMarginWindow>(*program.context))
    {
        window->show();
    }
    // Null for a column without a QLineEdit, such as 横纵向, which is a combo box. set_text() uses
    // the result unchecked, so it takes line-edit columns only.
    QLineEdit* box(const QString& column) const { return window->findChild<QLineEdit*>(box_name(column)); }
    // Reads what the control shows now, not what is stored. A column without a box yields "<no
    // box>", so a wrong name ends in a readable comparison failure instead of a null access.
    QString text(const QString& column) const
    {
        if (column == u"横纵向")
            return window->findChild<QComboBox*>(column)->currentText();
        QLineEdit* edit = box(column);
        return edit ? edit->text() : QStringLiteral("<no box>");
    }
    void set_text(const QString& column, const QString& text) const { box(column)->setText(text); }
    // Searches for QAbstractButton so that one helper presses both the push buttons and the 1毫米
    // and 1厘米 radio buttons. A failed QVERIFY2 marks the test as failed but returns from this
    // helper only; the calling test runs on.
    void click(const QString& caption) const
    {
        auto* button = window->findChild<QAbstractButton*>(caption);
        QVERIFY2(button, qPrintable(caption));
        button->click();
    }
    QPushButton* button(const QString& caption) const { return window->findChild<QPushButton*>(caption); }

    std::unique_ptr<PrintMarginWindow> window;
};

// Reads the row through a database opened here, apart from the window, so the tests compare what
// was really stored and not what the boxes hold. If no texts can be read, the single entry "<no
// row>" cannot equal the full list of column texts.
QStringList stored_texts(const TestProgram& program)
{
    auto db = program.open_database();
    return read_print_margin_texts(*db).value_or(QStringList{QStringLiteral("<no row>")});
}

} // namespace

// The tests share no members and there is no init(): a test builds its own TestProgram, so a
// changed row or an injected failure stays within the one test or data row.
class TestPrintMarginWindow : public QObject {
    Q_OBJECT
private slots:
    void showsEveryColumnInItsBox();
    void shifts_data();
    void shifts();
    void saveWritesTheTextsAsTyped();
    void saveThatStoresNothingSaysSo_data();
    void saveThatStoresNothingSaysSo();
    void failedLoadKeepsSaveOffUntilDefaults_data();
    void failedLoadKeepsSaveOffUntilDefaults();
    void defaultsThenExitKeepsTheRow();
    void helpTextBlinks();
    void opensModallyFromItsThreePlaces_data();
    void opensModallyFromItsThreePlaces();
};

void TestPrintMarginWindow::showsEveryColumnInItsBox()
{
    TestProgram program;
    QVERIFY(program.valid());
    {
        // The row must be changed before the window is built, because the window reads it while
        // opening. 斜向 is not among the combo's two items and 12.5 is no whole number, so both show
        // that stored text is displayed as it is.
        auto db = program.open_database();
        QVERIFY(db->execute(QStringLiteral("UPDATE 完税证边距 SET 横纵向 = '斜向', 左年 = '12.5' WHERE ID = 1")));
    }
    Window w(program);
    PrintMarginWindow& window = *w.window;
    QCOMPARE(window.windowTitle(), QStringLiteral("通用完税证边距设置窗口"));
    QVERIFY(window.isModal());
    QVERIFY(program.platform.messages.messages.isEmpty());

    // The expected list follows column order: index 1 is 左年 and the last entry is 横纵向. The other
    // entries keep their defaults.
    QStringList expected = default_print_margin_texts();
    expected[1] = QStringLiteral("12.5");
    expected.last() = QStringLiteral("斜向");
    QCOMPARE(window.texts(), expected);
    for (const PrintMarginColumn& column : print_margin_columns()) {
        // The orientation column is looked up as a combo box, the rest as line edits. Both
        // branches are cast to QWidget* because the conditional operator needs one common type.
        QWidget* control = column.kind == MarginKind::Orientation
                               ? static_cast<QWidget*>(window.findChild<QComboBox*>(column.name))
                               : static_cast<QWidget*>(w.box(column.name));
        QVERIFY2(control, qPrintable(column.name));
        QCOMPARE(control->accessibleName(), column.kind == MarginKind::Orientation ? column.name : box_name(column.name));
    }
    auto* orientation = window.findChild<QComboBox*>(QStringLiteral("横纵向"));
    QVERIFY(orientation->isEditable());
    QCOMPARE(orientation->count(), 2);
    QCOMPARE(orientation->itemText(0), QStringLiteral("横向"));
    QCOMPARE(orientation->itemText(1), QStringLiteral("纵向"));
    // 1厘米 is the step at opening, so a shift pressed without choosing a step would move by 100.
    QVERIFY(window.findChild<QRadioButton*>(QStringLiteral("1厘米"))->isChecked());
    QVERIFY(!window.findChild<QRadioButton*>(QStringLiteral("1毫米"))->isChecked());
    QVERIFY(w.button(QStringLiteral("修 改"))->isEnabled());

    QStringList labels;
    for (const QLabel* label : window.findChildren<QLabel*>())
        labels << label->text();
    // Only the presence of these captions is checked, so the window may have further labels. The
    // group titles below are compared as a complete set, sorted on both sides so that child order
    // does not matter.
    for (const QString& caption : {QStringLiteral("通用完税证打印边距设置"), QStringLiteral("左边距"), QStringLiteral("上边距"),
                                   QStringLiteral("年份"), QStringLiteral("税款所属时间"), QStringLiteral("计税金额"),
                                   QStringLiteral("开 票 人"), QStringLiteral("备 注"), QStringLiteral("备注打印分行字数："),
                                   QStringLiteral("打印字体大小："), QStringLiteral("品目名称打印"), QStringLiteral("字符换行"),
                                   QStringLiteral("品目名称行高"), QStringLiteral("横纵向："), help_text})
        QVERIFY2(labels.contains(caption), qPrintable(caption));
    QStringList groups;
    for (const QGroupBox* group : window.findChildren<QGroupBox*>())
        groups << group->title();
    groups.sort();
    QStringList expected_groups{QStringLiteral("票据打印方向"), QStringLiteral("快速整体移位"), QStringLiteral("整体位移数值大小")};
    expected_groups.sort();
    QCOMPARE(groups, expected_groups);
    // button() searches by objectName, so this also pins that a button's objectName equals its
    // caption, including the space in 修 改 and 退 出.
    for (const QString& caption : {QStringLiteral("上移"), QStringLiteral("下移"), QStringLiteral("左移"), QStringLiteral("右移"),
                                   QStringLiteral("修 改"), QStringLiteral("默认值"), QStringLiteral("退 出")})
        QVERIFY2(w.button(caption) && w.button(caption)->text() == caption, qPrintable(caption));
}

// A step of 1毫米 changes the number by 10 and 1厘米 by 100, so one unit is a tenth of a millimetre.
// 左移 and 上移 subtract, 右移 and 下移 add: 830 moved left by 1毫米 becomes 820.
void TestPrintMarginWindow::shifts_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::newRow("左移 1毫米") << "1毫米" << "左移" << "左年" << "830" << "820";
    QTest::newRow("右移 1毫米") << "1毫米" << "右移" << "左备注" << "1400" << "1410";
    QTest::newRow("上移 1厘米") << "1厘米" << "上移" << "上年" << "130" << "30";
    QTest::newRow("下移 1厘米") << "1厘米" << "下移" << "上开票人" << "1050" << "1150";
    // Text that is no number counts as 0, so "x" moved left by 1厘米 becomes 0 - 100 = -100.
    QTest::newRow("no number, 左移 1厘米") << "1厘米" << "左移" << "左税种" << "x" << "-100";
}

void TestPrintMarginWindow::shifts()
{
    QFETCH(QString, step);
    QFETCH(QString, button);
    QFETCH(QString, column);
    QFETCH(QString, before);
    QFETCH(QString, after);
    TestProgram program;
    QVERIFY(program.valid());
    Window w(program);
    // Set before the snapshot, and the step is chosen before the shift button is pressed, since
    // the shift uses the step selected at that moment.
    w.set_text(column, before);
    const QStringList texts_before = w.window->texts();
    w.click(step);
    w.click(button);
    QCOMPARE(w.text(column), after);

    // For example, 上移 with 1厘米 gives 100 * -1 = -100, and 右移 with 1毫米 gives 10 * 1 = 10.
    const int delta = (step == u"1厘米" ? 100 : 10) * (button == u"上移" || button == u"左移" ? -1 : 1);
    // A vertical shift may touch Top columns only and a horizontal one Left columns only. Columns
    // of other kinds, such as the orientation, must come through unchanged.
    const MarginKind moved = button == u"上移" || button == u"下移" ? MarginKind::Top : MarginKind::Left;
    const QStringList texts = w.window->texts();
    const auto& columns = print_margin_columns();
    // texts() and print_margin_columns() run in the same order, so one index serves both. The
    // column under test is skipped because its result was compared above.
    for (int i = 0; i < print_margin_column_count; ++i) {
        if (columns[size_t(i)].name == column)
            continue;
        const QString expected = columns[size_t(i)].kind == moved ? QString::number(texts_before[i].toInt() + delta)
                                                                  : texts_before[i];
        QVERIFY2(texts[i] == expected, qPrintable(columns[size_t(i)].name + u' ' + texts[i]));
    }
    // Nothing is saved by a shift.
    QCOMPARE(stored_texts(program), default_print_margin_texts());
}

void TestPrintMarginWindow::saveWritesTheTextsAsTyped()
{
    TestProgram program;
    QVERIFY(program.valid());
    Window w(program);
    // A fraction, a negative number and plain letters: the save neither converts nor rejects them,
    // and the row must hold the same strings afterwards.
    w.set_text(QStringLiteral("左年"), QStringLiteral("12.5"));
    w.set_text(QStringLiteral("上年"), QStringLiteral("-20"));
    w.set_text(QStringLiteral("品目行高"), QStringLiteral("abc"));
    w.window->findChild<QComboBox*>(QStringLiteral("横纵向"))->setCurrentText(QStringLiteral("横向"));
    w.click(QStringLiteral("修 改"));
    const RecordedMessage& box = program.platform.messages.last();
    QCOMPARE(box.text, QStringLiteral("设置完毕！"));
    QCOMPARE(box.title, QStringLiteral("提示信息"));
    QCOMPARE(box.icon, MessageIcon::None);
    QStringList expected = default_print_margin_texts();
    // Positions in column order: 0 is 上年, 1 is 左年, 43 is 品目行高 and 44 is 横纵向.
    expected[0] = QStringLiteral("-20");
    expected[1] = QStringLiteral("12.5");
    expected[43] = QStringLiteral("abc");
    expected[44] = QStringLiteral("横向");
    QCOMPARE(stored_texts(program), expected);
}

void TestPrintMarginWindow::saveThatStoresNothingSaysSo_data()
{
    QTest::addColumn<bool>("statement_fails");
    QTest::newRow("no row ID = 1") << false;
    QTest::newRow("the update fails") << true;
}

void TestPrintMarginWindow::saveThatStoresNothingSaysSo()
{
    QFETCH(bool, statement_fails);
    TestProgram program;
    QVERIFY(program.valid());
    // Installed before the window is built, so that it reaches the database the window works with.
    // The injector fails only statements starting with UPDATE; the SELECT of the load still works,
    // which the empty message list below confirms.
    program.context->window_database_hook = [statement_fails](Database& db) {
        if (statement_fails)
            db.set_failure_injector([](const QString& sql) { return sql.startsWith(QStringLiteral("UPDATE")); });
        return true;
    };
    Window w(program);
    QVERIFY(program.platform.messages.messages.isEmpty());
    // Done after the window has loaded, otherwise the load itself would fail. The UPDATE then runs
    // without an error but matches no row, and this has to be reported just like a failed
    // statement.
    if (!statement_fails)
        QVERIFY(program.open_database()->execute(QStringLiteral("UPDATE 完税证边距 SET ID = 2")));
    w.set_text(QStringLiteral("左年"), QStringLiteral("999"));
    w.click(QStringLiteral("修 改"));
    QCOMPARE(program.platform.messages.texts(), QStringList{QStringLiteral("单设置失败！")});
    QCOMPARE(program.platform.messages.last().title, QStringLiteral("提示信息"));
    // No WHERE clause, because in one of the cases the row now has ID 2. The old 830 shows that
    // the typed 999 went nowhere.
    QCOMPARE(program.scalar(QStringLiteral("SELECT 左年 FROM 完税证边距")), QStringLiteral("830"));
}

void TestPrintMarginWindow::failedLoadKeepsSaveOffUntilDefaults_data()
{
    QTest::addColumn<bool>("query_fails");
    QTest::newRow("query fails") << true;
    QTest::newRow("no row ID = 1") << false;
}

void TestPrintMarginWindow::failedLoadKeepsSaveOffUntilDefaults()
{
    QFETCH(bool, query_fails);
    TestProgram program;
    QVERIFY(program.valid());
    if (query_fails) {
        // Here the trouble must exist before the window is built, since the load is what should
        // fail: either its SELECT is refused or the row ID = 1 is gone.
        program.context->window_database_hook = [](Database& db) {
            db.set_failure_injector([](const QString& sql) { return sql.startsWith(QStringLiteral("SELECT")); });
            return true;
        };
    } else {
        QVERIFY(program.open_database()->execute(QStringLiteral("UPDATE 完税证边距 SET ID = 3")));
    }
    Window w(program);
    QCOMPARE(program.platform.messages.texts(), QStringList{QStringLiteral("查询边距库失败！")});
    QCOMPARE(program.platform.messages.last().title, QString());
    QVERIFY(w.window->findChild<QRadioButton*>(QStringLiteral("1厘米"))->isChecked());
    for (const QString& text : w.window->texts())
        QVERIFY(text.isEmpty());
    // With the boxes empty after a failed load, a save would overwrite the stored margins with
    // blanks, so 修 改 stays off until 默认值 has filled them.
    QVERIFY(!w.button(QStringLiteral("修 改"))->isEnabled());

    w.click(QStringLiteral("默认值"));
    QCOMPARE(w.window->texts(), default_print_margin_texts());
    QVERIFY(w.button(QStringLiteral("修 改"))->isEnabled());
    // Without a row ID = 1 a save has nothing to update, so the last step applies only to the
    // failed query, where the row still exists.
    if (!query_fails)
        return;
    // Only the read failed: the defaults can be saved.
    w.click(QStringLiteral("修 改"));
    QCOMPARE(program.platform.messages.last().text, QStringLiteral("设置完毕！"));
}

void TestPrintMarginWindow::defaultsThenExitKeepsTheRow()
{
    TestProgram program;
    QVERIFY(program.valid());
    // Both values differ from the defaults 830 and 纵向, so the comparisons below can tell a filled
    // box from an untouched one, and an unchanged row from an overwritten one.
    QVERIFY(program.open_database()->execute(QStringLiteral("UPDATE 完税证边距 SET 左年 = '999', 横纵向 = '横向'")));
    const QStringList before = stored_texts(program);
    Window w(program);
    w.click(QStringLiteral("默认值"));
    QCOMPARE(w.text(QStringLiteral("左年")), QStringLiteral("830"));
    QCOMPARE(w.text(QStringLiteral("横纵向")), QStringLiteral("纵向"));
    // Leaving discards the defaults without asking: the dialog ends as Rejected, the row stays as
    // it was and no message appears.
    w.click(QStringLiteral("退 出"));
    QVERIFY(!w.window->isVisible());
    QCOMPARE(w.window->result(), int(QDialog::Rejected));
    QCOMPARE(stored_texts(program), before);
    QVERIFY(program.platform.messages.messages.isEmpty());
}

void TestPrintMarginWindow::helpTextBlinks()
{
    TestProgram program;
    QVERIFY(program.valid());
    Window w(program);
    QCOMPARE(w.window->blink_timer()->interval(), 600);
    QVERIFY(w.window->blink_timer()->isActive());
    QLabel* help = w.window->help_label();
    QCOMPARE(help->text(), help_text);
    QVERIFY(!help->isHidden());
    // Seeing the label hidden and then shown again proves that the timer toggles it both ways.
    // With a 600 ms interval, 2000 ms leaves room for three ticks. isHidden() looks at the label's
    // own state, not at whether its parent is on screen.
    QTRY_VERIFY_WITH_TIMEOUT(help->isHidden(), 2000);
    QTRY_VERIFY_WITH_TIMEOUT(!help->isHidden(), 2000);
}

void TestPrintMarginWindow::opensModallyFromItsThreePlaces_data()
{
    QTest::addColumn<QString>("place");
    QTest::newRow("menu 打印定位") << "menu";
    QTest::newRow("page button 票据打印边距") << "page";
    QTest::newRow("certificate form 设 置") << "form";
}

void TestPrintMarginWindow::opensModallyFromItsThreePlaces()
{
    QFETCH(QString, place);
    TestProgram program;
    QVERIFY(program.valid());
    const auto window = start_logged_in(program);
    QVERIFY(window->is_function_enabled(Function::PrintPositions));
    QCOMPARE(window->menu_action(Function::PrintPositions)->text(), QStringLiteral("打印定位"));
    QCOMPARE(window->page_button(Function::PrintPositions)->text(), QStringLiteral("票据打印边距"));

    // While the window is open: it is the modal one, shows the stored row, and the pane says so.
    QString seen;
    QString pane;
    QStringList texts;
    bool modal = false;
    QTimer closer;
    closer.setInterval(20);
    // The window is opened modally, so the call that opens it blocks in a nested event loop, where
    // this timer keeps ticking. Ticks before the window is up return early. The values are read
    // before 退 出 is pressed, while the window certainly still exists.
    connect(&closer, &QTimer::timeout, [&] {
        auto* margins = qobject_cast<PrintMarginWindow*>(QApplication::activeModalWidget());
        if (!margins)
            return;
        seen = margins->windowTitle();
        modal = margins->isModal();
        pane = window->status_pane_text(3);
        texts = margins->texts();
        margins->findChild<QPushButton*>(QStringLiteral("退 出"))->click();
    });
    closer.start();
    QTimer guard;
    guard.setSingleShot(true);
    // Keeps the test from hanging: after 5 seconds it rejects open modal dialogs one after
    // another, so the blocked call returns and the comparisons below fail instead.
    connect(&guard, &QTimer::timeout, [] {
        while (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    guard.start(5000);

    // Each branch returns only when the window has closed, so the captured values are complete
    // afterwards. In the last branch the certificate form lives until its block ends and thus
    // outlasts the window opened from it.
    if (place == u"menu") {
        window->menu_action(Function::PrintPositions)->trigger();
    } else if (place == u"page") {
        window->page_button(Function::PrintPositions)->click();
    } else {
        Form form(program);
        QAction* item = form.menu_action(QStringLiteral("打印边距定位"));
        QVERIFY(item && item->isEnabled());
        item->trigger();
    }
    closer.stop();
    QCOMPARE(seen, QStringLiteral("通用完税证边距设置窗口"));
    QVERIFY(modal);
    QCOMPARE(texts, default_print_margin_texts());
    // The pane text is checked only for the two places in the main window; opening from the
    // certificate form makes no demand on it.
    if (place != u"form")
        QCOMPARE(pane, QStringLiteral("通用完税证边距设置！"));
}

QTEST_MAIN(TestPrintMarginWindow)
#include "test_print_margin_window.moc"
