/*
 * Drives the tax certificate form through its named controls and checks the shown texts, the
 * draft, the shared state and the recorded messages. A typical test makes a TestProgram, stores
 * certificates through a separate database connection, opens the shared connection and only then
 * constructs the Form, because the form loads its certificate while it opens. From there the form
 * is either in the view state, showing a stored certificate read-only, or in the edit state,
 * entered with 添加. The grid has two header rows, so item i of a certificate stands in grid row 2 +
 * i, and the draft counts its rows the same way.
 */
#include "certificate_form_driver.h"
#include "certificate_helpers.h"
#include "certificates/certificate_form.h"
#include "fixture.h"
#include "store/database.h"
#include "store/ini_file.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include <memory>

namespace {

// Background of the coloured boxes in the view state; white replaces it in the edit state, and
// yellow marks an invoice number that is still missing.
const QColor grey(236, 236, 236);
const QColor white(255, 255, 255);
const QColor yellow(255, 255, 0);

// The boxes whose background follows the state of the form.
const QStringList coloured_boxes = {"票据号框", "注册类型框", "纳税人代码框", "地址框", "纳税人名称框",
                                    "开票人框", "备注框", "征收机关框", "发票号框"};
// The inputs that the view state disables and the edit state enables.
const QStringList state_inputs = {"日期框1", "票据号框", "注册类型框", "纳税人代码框", "地址框", "纳税人名称框",
                                  "日期框2", "日期框3", "表格1", "开票人框", "备注框", "组合框1", "征收机关框",
                                  "发票号框"};

// Pads with zeros to six digits, so receipt(2) gives "000002". The width is a minimum: a number of
// seven digits would come out uncut.
QString receipt(int number)
{
    return QStringLiteral("%1").arg(number, 6, 10, QChar(u'0'));
}

// Stores the example certificate under each of the voucher numbers, with receipt numbers 000001, ...
bool store_vouchers(TestProgram& program, const QVector<int>& vouchers)
{
    // This connection is local to the helper, apart from the shared one that the form reads
    // through. The form therefore sees only what has been written to the database, as it would
    // after an earlier run.
    auto db = program.open_database();
    if (!db)
        return false;
    // Stops at the first insert that fails; vouchers inserted before it are not taken back here.
    // Callers wrap the call in QVERIFY, so the test ends at that point.
    for (const int voucher : vouchers) {
        if (!insert_certificate(*db, example_certificate_lines(voucher, receipt(voucher))))
            return false;
    }
    return true;
}

// Stores lines that the caller has prepared, for tests that need other values than the example
// certificate has. The && keeps the insert from dereferencing a connection that did not open.
bool store_lines(TestProgram& program, const QVector<StoredLineValues>& lines)
{
    auto db = program.open_database();
    return db && insert_certificate(*db, lines);
}

} // namespace

// Qt Test calls a slot named x_data() first and then runs x() once per row it added. Each test
// makes its own TestProgram before its Form, so the form is destroyed first and never outlives the
// context it works on. Nothing is set up in init() or cleanup(), so a new test has to do its own
// storing and connecting.
class TestCertificateForm : public QObject {
    Q_OBJECT
private slots:
    // Layout and controls.
    void controlsCarryTheirNamesAndPlaces_data();
    void controlsCarryTheirNamesAndPlaces();
    void fixedCaptions_data();
    void fixedCaptions();
    void gridHeaderRows();
    void windowsNotBuiltYetAreDisabled();

    // Opening and loading.
    void openingShowsNewestCertificateReadOnly();
    void saveButtonFollowsRemark_data();
    void saveButtonFollowsRemark();
    void storedCellTexts_data();
    void storedCellTexts();
    void storedConversionRate_data();
    void storedConversionRate();
    void voidMarkFollowsFirstLine_data();
    void voidMarkFollowsFirstLine();
    void everyStoredLineIsShown();
    void lookupOpensNamedVoucherOnce();
    void lookupWithoutNumberShowsEmptyForm();
    void withoutConnection();

    // Navigation and find.
    void navigationLimits();
    void navigationOnEmptyTable();
    void positionKeptFromLongerList();
    void findByReceiptNumber_data();
    void findByReceiptNumber();

    // New certificate.
    void newCertificateDefaults();
    void addTwiceProposesSameNumbers();
    void newCertificateWithNothingToPropose();
    void schemeWithMoreItemsThanRows();
    void enterMovesFocusUntilGridHadFocus();

    // Item grid and amounts.
    void workedExample();
    void educationRowBeforeValueAddedTax();
    void amountTypedIntoCityRowIsOverwritten();
    void rateChangeOfValueAddedTaxRow();
    void schemeChangeRebuildsRows();
    void deletedRowLowersTotal();
    void rowInsertedAtCursor();
    void appendedRowIsAnItemRow();
    void headerRowsSurviveRowMenus_data();
    void headerRowsSurviveRowMenus();
    void rowMenusRefuseInViewState_data();
    void rowMenusRefuseInViewState();
    void cellNormalisation_data();
    void cellNormalisation();
    void capitalTotal_data();
    void capitalTotal();
    void doubleClickRequestsTaxItemPick_data();
    void doubleClickRequestsTaxItemPick();

    // Accessors for the save, the void and the exit.
    void draftOfEnteredCertificate();
    void voidMark();
    void invoiceNumberMarkedMissing();
    void exitQuestion_data();
    void exitQuestion();
    void closeBoxClosesAtOnce();

    // End to end.
    void newUserIssuesWorkedExample();
};

// An empty caption means that the text is not checked, not that it must be empty. A coordinate of
// -1 leaves that axis unchecked, for controls whose place depends on the layout. The input flag
// asks for an accessible name equal to the control's name.
void TestCertificateForm::controlsCarryTheirNamesAndPlaces_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QPoint>("place");
    QTest::addColumn<bool>("input");

    QTest::newRow("保存") << "保存按钮" << "保存" << QPoint(8, 4) << false;
    QTest::newRow("添加") << "添加通用完税证按钮" << "添加" << QPoint(61, 4) << false;
    QTest::newRow("作废") << "作废按钮" << "作废" << QPoint(114, 4) << false;
    QTest::newRow("打印") << "打印按钮" << "打印" << QPoint(179, 4) << false;
    QTest::newRow("汇总") << "汇总按钮" << "汇总" << QPoint(247, 4) << false;
    QTest::newRow("到首") << "到首按钮" << "到首" << QPoint(300, 4) << false;
    QTest::newRow("向前") << "向前按钮" << "向前" << QPoint(351, 4) << false;
    QTest::newRow("向后") << "向后按钮" << "向后" << QPoint(401, 4) << false;
    QTest::newRow("到尾") << "到尾按钮" << "到尾" << QPoint(452, 4) << false;
    QTest::newRow("退出") << "退出按钮" << "退出" << QPoint(507, 4) << false;
    QTest::newRow("作废标签") << "作废标签" << "" << QPoint(618, 37) << false;
    QTest::newRow("标签1") << "标签1" << "中 华 人 民 共 和 国" << QPoint(192, 40) << false;
    QTest::newRow("标签2") << "标签2" << "税收缴款书(税务收现专用)" << QPoint(208, 72) << false;
    QTest::newRow("透明标签30") << "透明标签30" << "第一联 ：︵存根 ︶ 税务机关留存" << QPoint(792, 240) << false;
    QTest::newRow("凭证号编辑框") << "凭证号编辑框" << "" << QPoint(686, 67) << true;
    QTest::newRow("票据号框") << "票据号框" << "" << QPoint(631, 89) << true;
    QTest::newRow("查找按钮2") << "查找按钮2" << "" << QPoint(764, 88) << false;
    QTest::newRow("组合框2") << "组合框2" << "" << QPoint(103, 64) << true;
    QTest::newRow("表格1") << "表格1" << "" << QPoint(20, 192) << true;
    QTest::newRow("合计标签") << "合计标签" << "0.00" << QPoint(668, 427) << false;
    QTest::newRow("备注框") << "备注框" << "" << QPoint(515, 484) << true;
    // From here on at least one coordinate is left open: 注册类型框 must stand at y 110, for example,
    // while its x may be anything.
    QTest::newRow("注册类型框") << "注册类型框" << "" << QPoint(-1, 110) << true;
    QTest::newRow("日期框1") << "日期框1" << "" << QPoint(-1, 110) << true;
    QTest::newRow("征收机关框") << "征收机关框" << "" << QPoint(-1, 110) << true;
    QTest::newRow("纳税人代码框") << "纳税人代码框" << "" << QPoint(-1, 133) << true;
    QTest::newRow("纳税人名称框") << "纳税人名称框" << "" << QPoint(-1, 133) << true;
    QTest::newRow("地址框") << "地址框" << "" << QPoint(-1, 162) << true;
    QTest::newRow("日期框2") << "日期框2" << "" << QPoint(-1, 162) << true;
    QTest::newRow("代征单位框") << "代征单位框" << "" << QPoint(-1, -1) << true;
    QTest::newRow("开票人框") << "开票人框" << "" << QPoint(-1, -1) << true;
    QTest::newRow("发票号框") << "发票号框" << "" << QPoint(-1, -1) << true;
    QTest::newRow("折算框") << "折算框" << "" << QPoint(-1, -1) << true;
    QTest::newRow("组合框1") << "组合框1" << "" << QPoint(-1, -1) << true;
    QTest::newRow("日期框3") << "日期框3" << "" << QPoint(-1, -1) << true;
    QTest::newRow("表格2") << "表格2" << "" << QPoint(-1, -1) << true;
    QTest::newRow("大写标簦") << "大写标簦" << "" << QPoint(-1, -1) << false;
    QTest::newRow("查找按钮") << "查找按钮" << "" << QPoint(-1, 133) << false;
}

// Checks a single control per data row, each time on a newly opened form over an unfilled
// certificate table.
void TestCertificateForm::controlsCarryTheirNamesAndPlaces()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QPoint, place);
    QFETCH(bool, input);
    TestProgram program;
    QVERIFY(program.valid());
    QVERIFY(program.open_shared_connection());
    Form form(program);
    QCOMPARE(form.form->windowTitle(), QStringLiteral("中华人民共和国税收缴款书(税务收现专用)"));

    QWidget* widget = form.control(name);
    QVERIFY(widget);
    // A captioned row must name a label or a push button: whatever is not a QLabel is read as a
    // QPushButton.
    if (!caption.isEmpty()) {
        if (auto* label = qobject_cast<QLabel*>(widget))
            QCOMPARE(label->text(), caption);
        else
            QCOMPARE(qobject_cast<QPushButton*>(widget)->text(), caption);
    }
    // Negative coordinates are skipped, so QPoint(-1, 133) checks only y. A control that really
    // belonged at a negative position could not be described in this table.
    if (place.x() >= 0)
        QCOMPARE(widget->x(), place.x());
    if (place.y() >= 0)
        QCOMPARE(widget->y(), place.y());
    if (input)
        QCOMPARE(widget->accessibleName(), name);
}

// Captions that the test finds by their text rather than by an object name. The count says how
// many labels carry exactly that text.
void TestCertificateForm::fixedCaptions_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("count");
    QTest::addColumn<QPoint>("place"); // -1 where the layout gives no exact position

    QTest::newRow("流水号") << "流水号：" << 1 << QPoint(636, 69);
    QTest::newRow("税票号码") << "税票号码：" << 1 << QPoint(552, 87);
    QTest::newRow("折算") << "折算：交易额÷           =计税额" << 1 << QPoint(16, 62);
    QTest::newRow("经济类型") << "经济类型：" << 1 << QPoint(20, 110);
    QTest::newRow("填发日期") << "填发日期：" << 1 << QPoint(292, 110);
    QTest::newRow("征收机关") << "征收机关：" << 1 << QPoint(552, 110);
    QTest::newRow("纳税人代码") << "纳税人代码" << 1 << QPoint(-1, 133);
    QTest::newRow("纳税人名称") << "纳税人名称" << 1 << QPoint(-1, 133);
    QTest::newRow("地址") << "地址" << 1 << QPoint(-1, 162);
    QTest::newRow("税款所属时期") << "税款所属时期：" << 1 << QPoint(-1, 162);
    QTest::newRow("金额合计") << "金额合计" << 1 << QPoint(-1, -1);
    QTest::newRow("大写") << "（大写）" << 1 << QPoint(-1, -1);
    QTest::newRow("￥") << "￥：" << 1 << QPoint(-1, -1);
    QTest::newRow("税务机关") << "税 务 机 关" << 1 << QPoint(-1, -1);
    // The same caption stands on the form twice, so the count is 2. Neither place is checked; a
    // place given here would be demanded of both labels.
    QTest::newRow("盖章") << "(盖章)" << 2 << QPoint(-1, -1);
    QTest::newRow("委托代征代扣单位") << "委托代征代扣单位(人)" << 1 << QPoint(-1, -1);
    QTest::newRow("填票人") << "填票人（章）" << 1 << QPoint(361, -1);
    QTest::newRow("发票号") << "发票号：" << 1 << QPoint(518, -1);
}

void TestCertificateForm::fixedCaptions()
{
    QFETCH(QString, caption);
    QFETCH(int, count);
    QFETCH(QPoint, place);
    TestProgram program;
    QVERIFY(program.valid());
    QVERIFY(program.open_shared_connection());
    Form form(program);
    QList<QLabel*> labels;
    // Collects the exact matches among all labels below the form, at any depth. A changed blank or
    // colon in a caption makes the label drop out of the list.
    for (QLabel* label : form.form->findChildren<QLabel*>()) {
        if (label->text() == caption)
            labels.append(label);
    }
    // The count comes before the places on purpose: with an empty list the loop below would check
    // nothing and pass.
    QCOMPARE(labels.size(), count);
    for (const QLabel* label : labels) {
        if (place.x() >= 0)
            QCOMPARE(label->x(), place.x());
        if (place.y() >= 0)
            QCOMPARE(label->y(), place.y());
    }
}

// Pins the two header rows that the other tests rely on when they count item rows from 2.
void TestCertificateForm::gridHeaderRows()
{
    TestProgram program;
    QVERIFY(program.valid());
    QVERIFY(program.open_shared_connection());
    Form form(program);
    QTableWidget* grid = form.grid();
    QCOMPARE(grid->columnCount(), 8);
    // Entry 4 is empty because the heading in column 3 spans columns 3 and 4. The covered cell
    // must still exist and hold no text.
    const QStringList row0 = {"税  种", "品  目\n名  称", "课  税\n数  量", "计税金额或销售收入", "",
                              "税 率 或\n单位税额", "已缴或\n扣除额", "实缴金额"};
    for (int column = 0; column < 8; ++column)
        QCOMPARE(form.cell(0, column), row0.at(column));
    QCOMPARE(form.cell(1, 3), QStringLiteral("交易额(不打印)"));
    QCOMPARE(form.cell(1, 4), QStringLiteral("计税额"));
    // These headings reach over both header rows. Columns 3 and 4 are left out, since there row 0
    // holds one shared heading and row 1 holds a heading of its own for each.
    for (const int column : {0, 1, 2, 5, 6, 7})
        QCOMPARE(grid->rowSpan(0, column), 2);
    QCOMPARE(grid->columnSpan(0, 3), 2);
    // A width of 0 in this list would leave its column unchecked. None is 0 now, so the eight
    // widths are all compared.
    const QList<int> widths = {96, 116, 46, 108, 108, 58, 108, 108};
    for (int column = 0; column < 8; ++column) {
        if (widths.at(column) > 0)
            QCOMPARE(grid->columnWidth(column), widths.at(column));
    }
    // The header is not editable like an item row.
    QVERIFY(!(grid->item(0, 0)->flags() & Qt::ItemIsEditable));
    // Row 1 belongs to the header as much as row 0. Row 2 is the first row that takes input, and
    // checking both sides of the border catches a header that is one row too long or too short.
    QVERIFY(!(grid->item(1, 3)->flags() & Qt::ItemIsEditable));
    QVERIFY(grid->item(2, 3)->flags() & Qt::ItemIsEditable);
    // Item rows: texts left in columns 0 and 1, right from column 2 on.
    QVERIFY(Qt::Alignment(grid->item(2, 1)->textAlignment()) & Qt::AlignLeft);
    QVERIFY(Qt::Alignment(grid->item(2, 2)->textAlignment()) & Qt::AlignRight);
    QVERIFY(Qt::Alignment(grid->item(2, 7)->textAlignment()) & Qt::AlignRight);
}

// Controls that must stay disabled are checked after 添加, in the edit state, so the locking of the
// view state cannot be what disables them.
void TestCertificateForm::windowsNotBuiltYetAreDisabled()
{
    TestProgram program;
    QVERIFY(program.valid());
    QVERIFY(program.open_shared_connection());
    Form form(program);
    form.click(QStringLiteral("添加通用完税证按钮"));
    for (const char* name : {"汇总按钮", "查找按钮"})
        QVERIFY2(!form.control(QString::fromUtf8(name))->isEnabled(), name);
    // The print and the print positions are part of the window: enabled in every state.
    QVERIFY(form.control(QStringLiteral("打印按钮"))->isEnabled());
    QVERIFY(form.menu_action(QStringLiteral("打印边距定位"))->isEnabled());
    for (const char* caption : {"常用纳税人", "经济类型设置", "税种品目设置"}) {
        QAction* action = form.menu_action(QString::fromUtf8(caption));
        // The action is checked for null before isEnabled() is called on it, so a caption missing
        // from the menu fails the test under its own name.
        QVERIFY2(action, caption);
        QVERIFY2(!action->isEnabled(), caption);
    }
    // The row menus are enabled here. They are refused in the view state by a message when
    // triggered, which rowMenusRefuseInViewState covers.
    for (const char* caption : {"插入行到尾部", "插入行到指定位置", "删除指定行"}) {
        QAction* action = form.menu_action(QString::fromUtf8(caption));
        QVERIFY2(action && action->isEnabled(), caption);
    }
}

// Two certificates are stored and the second differs from the example in its date, name, period
// start and remark, so the texts on the form show which of the two was loaded.
void TestCertificateForm::openingShowsNewestCertificateReadOnly()
{
    TestProgram program;
    QVERIFY(program.valid());
    QVector<StoredLineValues> newest = example_certificate_lines(2, QStringLiteral("000002"));
    for (StoredLineValues& line : newest) {
        line.date = QStringLiteral("2026-12-05");
        line.tf_01 = QStringLiteral("1");
        line.taxpayer_name = QStringLiteral("李四");
        line.period_start = QStringLiteral("2026-11-02");
        line.remark = QStringLiteral("过户");
    }
    // Voucher 1 keeps the plain example values. Had the form opened the first certificate instead
    // of the newest, the number, the receipt and the name below would all differ.
    QVERIFY(store_vouchers(program, {1}));
    QVERIFY(store_lines(program, newest));
    QVERIFY(program.open_shared_connection());
    Form form(program);

    QCOMPARE(form.text("凭证号编辑框"), QStringLiteral("2"));
    QCOMPARE(form.text("票据号框"), QStringLiteral("000002"));
    QCOMPARE(form.text("纳税人名称框"), QStringLiteral("李四"));
    QCOMPARE(form.text("纳税人代码框"), newest.first().taxpayer_code);
    QCOMPARE(form.text("地址框"), newest.first().taxpayer_address);
    QCOMPARE(form.text("注册类型框"), newest.first().registration_type);
    QCOMPARE(form.text("征收机关框"), newest.first().collecting_authority);
    QCOMPARE(form.text("代征单位框"), newest.first().collecting_unit);
    QCOMPARE(form.text("开票人框"), newest.first().issuer);
    QCOMPARE(form.text("备注框"), QStringLiteral("过户"));
    QCOMPARE(form.text("发票号框"), newest.first().invoice_number);
    QCOMPARE(form.text("组合框1"), QStringLiteral("1"));
    QCOMPARE(form.text("折算框"), QStringLiteral("1.16"));
    QCOMPARE(form.text("作废标签"), QString());
    QCOMPARE(form.control<QDateEdit>("日期框1")->date(), QDate(2026, 12, 5));
    QCOMPARE(form.control<QDateEdit>("日期框2")->date(), QDate(2026, 11, 2));
    // The end of the period was not changed above, so this date comes from the example lines,
    // while the start was set to 2 November.
    QCOMPARE(form.control<QDateEdit>("日期框3")->date(), QDate(2026, 11, 30));
    // The registration types in use fill the list.
    QCOMPARE(form.control<QComboBox>("注册类型框")->count(), 12);

    // The lines from row 2 on, five item rows in all, the totals from column 7.
    QCOMPARE(form.grid()->rowCount(), 7);
    // The grid has 7 rows, two of header and five for items. The example has four lines, which
    // fill rows 2 to 5, and row 6 stays blank.
    QCOMPARE(form.cell(2, 0), QStringLiteral("增值税"));
    QCOMPARE(form.cell(2, 1), QStringLiteral("二手车"));
    // A rate loaded from the database is shown with four decimals. A rate written by a scheme on a
    // new certificate keeps its own text, such as "0.01"; see newCertificateDefaults.
    QCOMPARE(form.cell(2, 5), QStringLiteral("0.0100"));
    QCOMPARE(form.amounts(2), (Amounts{"116000.00", "100000.00", "1000.00"}));
    QCOMPARE(form.amounts(3), (Amounts{"116000.00", "100000.00", "1000.00"}));
    QCOMPARE(form.amounts(4), (Amounts{"1160.00", "1000.00", "70.00"}));
    QCOMPARE(form.amounts(5), (Amounts{"1160.00", "1000.00", "30.00"}));
    QCOMPARE(form.cell(5, 0), QStringLiteral("教育费附加"));
    for (int column = 0; column < 8; ++column)
        QCOMPARE(form.cell(6, column), QString());
    // The sum of column 7 over the item rows: 1000.00 + 1000.00 + 70.00 + 30.00 = 2100.00.
    QCOMPARE(form.text("合计标签"), QStringLiteral("2100.00"));
    QCOMPARE(form.text("大写标簦"), QStringLiteral("贰仟壹佰元整"));

    // Read-only: the inputs disabled on grey; 保存 stays enabled; the window reports the view state.
    for (const QString& name : state_inputs)
        QVERIFY2(!form.control(name)->isEnabled(), qPrintable(name));
    for (const QString& name : coloured_boxes)
        QCOMPARE(form.background(name), grey);
    // These two boxes are locked in the view state as well, but they are not in state_inputs
    // because 添加 does not unlock them.
    QVERIFY(!form.control("凭证号编辑框")->isEnabled());
    QVERIFY(!form.control("代征单位框")->isEnabled());
    // The scheme box and the find button stay usable while a stored certificate is shown.
    QVERIFY(form.control("组合框2")->isEnabled());
    QVERIFY(form.control("查找按钮2")->isEnabled());
    QVERIFY(form.form->save_button()->isEnabled());
    QVERIFY(!form.form->is_editing());
    QCOMPARE(form.form->draft().loaded_voucher_number, 2);
    // The position is a voucher number, not an index into the list. Here the two cannot be told
    // apart; navigationLimits uses 2, 5 and 9 to separate them.
    QCOMPARE(program.context->state.voucher_list_position, 2);
    QCOMPARE(program.context->state.current_voucher_number, 2);
    QVERIFY(program.platform.messages.messages.isEmpty());
}

// Only an ASCII asterisk as the last character of the remark locks the save. The full-width star
// is another character, and an asterisk further in does not count.
void TestCertificateForm::saveButtonFollowsRemark_data()
{
    QTest::addColumn<QString>("remark");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("ends with *") << "已开*" << false;
    QTest::newRow("only *") << "*" << false;
    QTest::newRow("* inside") << "a*b" << true;
    QTest::newRow("full-width star") << "已开＊" << true;
    QTest::newRow("empty") << "" << true;
}

void TestCertificateForm::saveButtonFollowsRemark()
{
    QFETCH(QString, remark);
    QFETCH(bool, enabled);
    TestProgram program;
    QVERIFY(program.valid());
    QVector<StoredLineValues> lines = example_certificate_lines(1, QStringLiteral("000001"));
    // The remark goes into every line of the certificate, so the result does not depend on which
    // line the form reads it from.
    for (StoredLineValues& line : lines)
        line.remark = remark;
    QVERIFY(store_lines(program, lines));
    QVERIFY(program.open_shared_connection());
    Form form(program);
    QCOMPARE(form.form->save_button()->isEnabled(), enabled);
    // A new certificate can always be saved.
    form.click(QStringLiteral("添加通用完税证按钮"));
    QVERIFY(form.form->save_button()->isEnabled());
}

// What is shown depends on the column. Amounts in columns 3, 4, 6 and 7 get two decimals and turn
// blank at zero, a quantity keeps its stored text unless it is zero, and a rate gets four decimals
// with zero still shown.
void TestCertificateForm::storedCellTexts_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");

    QTest::newRow("quantity zero") << 2 << "0" << "";
    QTest::newRow("quantity 0.00") << 2 << "0.00" << "";
    QTest::newRow("quantity kept as stored") << 2 << "1.5" << "1.5";
    QTest::newRow("transaction amount") << 3 << "116000" << "116000.00";
    QTest::newRow("transaction amount zero") << 3 << "0" << "";
    // Rounding to two decimals carries over into the whole number: 99.999 becomes 100.00.
    QTest::newRow("taxable amount") << 4 << "99.999" << "100.00";
    QTest::newRow("already paid zero") << 6 << "0.00" << "";
    QTest::newRow("already paid") << 6 << "5" << "5.00";
    // The value is not zero, but nothing is left of it at two decimals, so the cell is blank like
    // one with a stored zero.
    QTest::newRow("amount paid tiny") << 7 << "0.00000001" << "";
    QTest::newRow("rate four decimals") << 5 << "0.03" << "0.0300";
    QTest::newRow("rate 0.005") << 5 << "0.005" << "0.0050";
    // A rate of zero is information and is shown as 0.0000; only a rate with no stored text leaves
    // the cell empty.
    QTest::newRow("rate zero shown") << 5 << "0" << "0.0000";
    QTest::newRow("rate empty") << 5 << "" << "";
}

void TestCertificateForm::storedCellTexts()
{
    QFETCH(int, column);
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    TestProgram program;
    QVERIFY(program.valid());
    QVector<StoredLineValues> lines = example_certificate_lines(1, QStringLiteral("000001"));
    // The second line (grid row 3) carries the value.
    StoredLineValues& line = lines[1];
    // Maps the grid column to the stored field behind it. Columns 0 and 1 hold plain texts and
    // have no case, so a data row for them would change nothing.
    switch (column) {
    case 2: line.quantity = stored; break;
    case 3: line.transaction_amount = stored; break;
    case 4: line.taxable_amount = stored; break;
    case 5: line.tax_rate = stored; break;
    case 6: line.already_paid = stored; break;
    case 7: line.amount_paid = stored; break;
    }
    QVERIFY(store_lines(program, lines));
    QVERIFY(program.open_shared_connection());
    Form form(program);
    // lines[1] is the second line, and with two header rows above the items it is shown in grid
    // row 3.
    QCOMPARE(form.cell(3, column), shown);
}

// Only a missing rate is replaced, by 1.03. A zero or a text that is no number is passed on as
// stored, which makes it the interesting input for the amounts.
void TestCertificateForm::storedConversionRate_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::newRow("1.16") << "1.16" << "1.16";
    QTest::newRow("empty") << "" << "1.03";
    QTest::newRow("zero") << "0" << "0";
    QTest::newRow("no number") << "abc" << "abc";
}

void TestCertificateForm::storedConversionRate()
{
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    TestProgram program;
    QVERIFY(program.valid());
    QVector<StoredLineValues> lines = example_certificate_lines(1, QStringLiteral("000001"));
    for (StoredLineValues& line : lines)
        line.conversion_rate = stored;
    QVERIFY(store_lines(program, lines));
    QVERIFY(program.open_shared_connection());
    Form form(program);
    // The rate is read through the draft, which is how other code receives it, rather than from
    // the box on the form.
    QCOMPARE(form.form->draft().conversion_rate, shown);
    // The stored amounts are shown as stored whatever the rate, and the total stays finite.
    QCOMPARE(form.amounts(2), (Amounts{"116000.00", "100000.00", "1000.00"}));
    // The total adds the stored amounts paid, so no division by the rate can reach it, even for
    // "0" or "abc".
    QCOMPARE(form.text("合计标签"), QStringLiteral("2100.00"));
}

// The state is stored with each line, but the first line alone decides. The middle row proves it:
// a later voided line sets no mark.
void TestCertificateForm::voidMarkFollowsFirstLine_data()
{
    QTest::addColumn<QString>("first_state");
    QTest::addColumn<QString>("other_state");
    QTest::addColumn<QString>("mark");
    QTest::newRow("first voided") << "作废" << "正常" << "作废";
    QTest::newRow("only a later line voided") << "正常" << "作废" << "";
    QTest::newRow("normal") << "正常" << "正常" << "";
}

void TestCertificateForm::voidMarkFollowsFirstLine()
{
    QFETCH(QString, first_state);
    QFETCH(QString, other_state);
    QFETCH(QString, mark);
    TestProgram program;
    QVERIFY(program.valid());
    QVector<StoredLineValues> lines = example_certificate_lines(1, QStringLiteral("000001"));
    // The loop writes the other state to every line, and the first line is overwritten afterwards.
    // In the reverse order the first line would lose its own state.
    for (StoredLineValues& line : lines)
        line.state = other_state;
    lines[0].state = first_state;
    QVERIFY(store_lines(program, lines));
    QVERIFY(program.open_shared_connection());
    Form form(program);
    QCOMPARE(form.text("作废标签"), mark);
    QCOMPARE(form.form->draft().voided, !mark.isEmpty());
    // The colour is set on the label whether or not it shows the mark, so this holds for the rows
    // with an empty mark too.
    QCOMPARE(form.control<QLabel>("作废标签")->palette().color(QPalette::WindowText), QColor(Qt::red));
}

// The five item rows of a shown certificate are a minimum. Eight lines must widen the grid, and a
// shorter certificate must bring it back.
void TestCertificateForm::everyStoredLineIsShown()
{
    TestProgram program;
    QVERIFY(program.valid());
    QVector<StoredLineValues> lines;
    // Only the fields set here are given; the rest of StoredLineValues keeps its defaults. The
    // amounts paid run from 1 to 8, so a line that is lost or counted twice changes the total.
    for (int i = 0; i < 8; ++i) {
        StoredLineValues line;
        line.voucher_number = 1;
        line.line_number = 3 + i;
        line.tax_type = QStringLiteral("税种%1").arg(i);
        line.amount_paid = QString::number(i + 1);
        lines.append(line);
    }
    QVERIFY(store_lines(program, lines));
    QVERIFY(program.open_shared_connection());
    Form form(program);
    // Two header rows and eight items. The total is 1 + 2 + ... + 8 = 36.
    QCOMPARE(form.grid()->rowCount(), 10);
    for (int i = 0; i < 8; ++i) {
        QCOMPARE(form.cell(2 + i, 0), QStringLiteral("税种%1").arg(i));
        QCOMPARE(form.cell(2 + i, 7), QStringLiteral("%1.00").arg(i + 1));
    }
    QCOMPARE(form.text("合计标签"), QStringLiteral("36.00"));
    // The draft carries the header rows along with the items, so its row indexes match those of
    // the grid.
    QCOMPARE(form.form->draft().rows.size(), 10);

    // Loading a shorter certificate afterwards gives the five item rows again.
    QVERIFY(store_vouchers(program, {2}));
    // Voucher 2 was stored after the form had read its list, so the list is loaded again before
    // the step to it.
    form.form->load_voucher_list();
    form.click(QStringLiteral("向后按钮"));
    QCOMPARE(form.text("凭证号编辑框"), QStringLiteral("2"));
    QCOMPARE(form.grid()->rowCount(), 7);
}

// A lookup request is left in the shared state before the form opens. Opening must serve it once
// and clear it, without touching the position of the navigation.
void TestCertificateForm::lookupOpensNamedVoucherOnce()
{
    TestProgram program;
    QVERIFY(program.valid());
    QVERIFY(store_vouchers(program, {1, 2, 3}));
    QVERIFY(program.open_shared_connection());
    AppState& state = program.context->state;
    // The position is set to a voucher other than the one looked up, so that the two can be told
    // apart afterwards.
    state.voucher_list_position = 2;
    state.lookup_mode = true;
    state.lookup_voucher_number = QStringLiteral("1");
    {
        Form form(program);
        QCOMPARE(form.text("凭证号编辑框"), QStringLiteral("1"));
        QCOMPARE(form.text("票据号框"), QStringLiteral("000001"));
        // Opening has used up the request. If the flag stayed set, the second form below would
        // show voucher 1 again.
        QVERIFY(!state.lookup_mode);
        QVERIFY(!form.form->is_editing());
        // The position of the last navigation is kept: 向后 goes on from it.
        QCOMPARE(state.voucher_list_position, 2);
        // The step starts from position 2 and reaches 3. Had it started from the voucher on view,
        // which is 1, it would have shown 2.
        form.click(QStringLiteral("向后按钮"));
        QCOMPARE(form.text("凭证号编辑框"), QStringLiteral("3"));
    }
    // The next opening without a request shows the newest certificate.
    Form again(program);
    // The first form was destroyed at the end of the block above, so this one opens on the shared
    // state that the first has left behind.
    QCOMPARE(again.text("凭证号编辑框"), QStringLiteral("3"));
}

// A lookup request with an empty number shows an empty form rather than the newest certificate.
// Voucher 1 is stored so that an empty table cannot be the reason.
void TestCertificateForm::lookupWithoutNumberShowsEmptyForm()
{
    TestProgram program;
    QVERIFY(program.valid());
    QVERIFY(store_vouchers(program, {1}));
    QVERIFY(program.open_shared_connection());
    program.context->state.lookup_mode = true;
    program.context->state.lookup_voucher_number = QString();
    Form form(program);
    // Voucher number 0 stands for no certificate. The draft reports the same with a loaded number
    // of 0 further down.
    QCOMPARE(form.text("凭证号编辑框"), QStringLiteral("0"));
    for (const QString& name : coloured_boxes)
        QCOMPARE(form.text(name), QString());
    QCOMPARE(form.text("代征单位框"), QString());
    QCOMPARE(form.text("作废标签"), QString());
    QCOMPARE(form.grid()->rowCount(), 7);
    // Rows 2 to 6 are the five item rows; they are kept and left blank, so the empty form has the
    // same grid size as a short certificate.
    for (int row = 2; row < 7; ++row) {
        for (int column = 0; column < 8; ++column)
            QCOMPARE(form.cell(row, column), QString());
    }
    QCOMPARE(form.text("合计标签"), QStringLiteral("0.00"));
    QCOMPARE(form.text("大写标簦"), QStringLiteral("零元整"));
    QVERIFY(!form.form->is_editing());
    QCOMPARE(form.form->draft().loaded_voucher_number, 0);
    QVERIFY(!program.context->state.lookup_mode);
}

// Everything must keep working without data behind it. The certificate is stored through a
// separate connection, so the table is not empty; the form just cannot read it.
void TestCertificateForm::withoutConnection()
{
    TestProgram program;
    QVERIFY(program.valid());
    QVERIFY(store_vouchers(program, {1}));
    program.context->state.current_operator = QStringLiteral("系统管理员");
    // The shared connection stays closed, as after a failed open at start-up.
    Form form(program);
    // The whole list of texts is compared, so a second message during the opening would fail here
    // too.
    QCOMPARE(program.platform.messages.texts(), QStringList{QStringLiteral("连接失败1")});
    QCOMPARE(program.platform.messages.last().buttons, MessageButtons::Ok);
    QCOMPARE(program.platform.messages.last().title, QString());
    QCOMPARE(program.platform.messages.last().icon, MessageIcon::None);
    QCOMPARE(form.text("凭证号编辑框"), QStringLiteral("0"));
    QCOMPARE(form.control<QComboBox>("注册类型框")->count(), 0);
    // The first entry is a heading, not a voucher. It stays in the list even when no voucher could
    // be read, and list lengths have to allow for it.
    QCOMPARE(form.voucher_list(), QStringList{QStringLiteral("凭证号")});

    // None of these buttons may report the closed connection again: the count of messages at the
    // end of the test is still 1.
    for (const char* button : {"到首按钮", "向前按钮", "向后按钮", "到尾按钮", "查找按钮2"})
        form.click(QString::fromUtf8(button));
    QCOMPARE(form.text("凭证号编辑框"), QStringLiteral("0"));

    form.click(QStringLiteral("添加通用完税证按钮"));
    // The proposal is the highest voucher number plus one. Nothing could be read, so it starts at
    // 1 although a voucher 1 is stored.
    QCOMPARE(form.text("凭证号编辑框"), QStringLiteral("1"));
    QCOMPARE(form.text("票据号框"), QString());
    QCOMPARE(form.text("开票人框"), QStringLiteral("系统管理员"));
    QCOMPARE(form.text("折算框"), QStringLiteral("1.16"));
    // The seven item rows and the conversion rate are there without a database, but the tax items
    // are not, so the rows are blank.
    QCOMPARE(form.grid()->rowCount(), 9);
    QCOMPARE(form.cell(2, 0), QString());
    // The typed amount is still brought to two decimals. The row has no tax type and no rate, so
    // nothing is due and the total stays at zero.
    form.type_cell(2, 3, QStringLiteral("116000"));
    QCOMPARE(form.cell(2, 3), QStringLiteral("116000.00"));
    QCOMPARE(form.text("合计标签"), QStringLiteral("0.00"));
    QCOMPARE(program.platform.messages.messages.size(), 1);
}

// The voucher numbers have gaps, so a position that was an index, or a step of plus or minus one,
// would give other results than 2, 5 and 9.
void TestCertificateForm::navigationLimits()
{
    TestProgram program;
    QVERIFY(program.valid());
    QVERIFY(store_vouchers(program, {2, 5, 9}));
    QVERIFY(program.open_shared_connection());
    Form form(program);
    const AppState& state = program.context->state;
    QCOMPARE(form.voucher_list(), (QStringList{"凭证号", "2", "5", "9"}));

    // Each step: the button, then the voucher shown, which the navigation keeps as its position.
    const struct {
        const char* button;
        // Expected after the click in three places: the number box, the kept position and the
        // current voucher. The three must move together.
        int voucher;
    } steps[] = {
        {"向后按钮", 9}, // at the last entry: nothing happens
        {"到首按钮", 2}, {"向前按钮", 2}, // at the first entry: nothing happens
        {"向后按钮", 5}, {"向后按钮", 9}, {"向前按钮", 5}, {"到尾按钮", 9},
    };
    // Opening has shown the newest voucher, which is why the first step, 向后, has nowhere to go.
    QCOMPARE(form.text("凭证号编辑框"), QStringLiteral("9"));
    for (const auto& step : steps) {
        form.click(QString::fromUtf8(step.button));
        QCOMPARE(form.text("凭证号编辑框"), QString::number(step.voucher));
        QCOMPARE(state.voucher_list_position, step.voucher);
        QCOMPARE(state.current_voucher_number, step.voucher);
    }
    QVERIFY(program.platform.messages.messages.isEmpty());

    // A navigation out of the edit state shows the stored certificate read-only.
    form.click(QStringLiteral("添加通用完税证按钮"));
    QVERIFY(form.form->is_editing());
    // The new certificate has no position of its own. The step counts from the kept position 9 and
    // shows 5, and it leaves the edit state without asking.
    form.click(QStringLiteral("向前按钮"));
    QCOMPARE(form.text("凭证号编辑框"), QStringLiteral("5"));
    QVERIFY(!form.form->is_editing());
}

// With no certificate stored, each button leaves the form empty, sets no position and gives no
// message.
void TestCertificateForm::navigationOnEmptyTable()
{
    TestProgram program;
    QVERIFY(program.valid());
    QVERIFY(program.open_shared_connection());
    Form form(program);
    QCOMPARE(form.text("凭证号编辑框"), QStringLiteral("0"));
    QCOMPARE(form.grid()->rowCount(), 7);
    QCOMPARE(form.text("合计标签"), QStringLiteral("0.00"));
    // 向后 comes twice, the second time after 到首 and 到尾, so a jump on an empty list must not leave a
    // position that a later step would start from.
    for (const char* button : {"向前按钮", "向后按钮", "到首按钮", "到尾按钮", "向后按钮"}) {
        form.click(QString::fromUtf8(button));
        QCOMPARE(form.text("凭证号编辑框"), QStringLiteral("0"));
        QVERIFY(!program.context->state.voucher_list_position);
        QVERIFY(!form.form->is_editing());
    }
    QVERIFY(program.platform.messages.messages.isEmpty());
}

// The kept position may name a voucher that does not exist. Steps compare stored numbers with it
// instead of looking it up in the list.
void TestCertificateForm::positionKeptFromLongerList()
{
    TestProgram program;
    QVERIFY(program.valid());
    QVERIFY(store_vouchers(program, {1, 2, 3}));
    QVERIFY(program.open_shared_connection());
    AppState& state = program.context->state;
    // A position left by an earlier opening on a longer list, kept by a lookup.
    state.voucher_list_position = 7;
    state.lookup_mode = true;
    state.lookup_voucher_number = QStringLiteral("2");
    Form form(program);
    QCOMPARE(state.voucher_list_position, 7);
    // Nothing is stored above it; below it, the highest stored voucher comes first.
    form.click(QStringLiteral("向后按钮"));
    // No stored voucher is above 7, so the certificate from the lookup stays on view.
    QCOMPARE(form.text("凭证号编辑框"), QStringLiteral("2"));
    form.click(QStringLiteral("向前按钮"));
    // The step looks for the highest voucher below 7, which is 3. Counted from the voucher on view
    // it would have been 1.
    QCOMPARE(form.text("凭证号编辑框"), QStringLiteral("3"));
    QCOMPARE(state.voucher_list_position, 3);

    // The data were emptied meanwhile: no step finds a certificate, 到首 shows none.
    QVERIFY(program.context->shared_connection.execute(QStringLiteral("delete from 通用完税证_二手车")));
    // The list is read once and kept, so after the delete it must be loaded again; then only its
    // heading is left.
    form.form->load_voucher_list();
    QCOMPARE(form.voucher_list(), QStringList{QStringLiteral("凭证号")});
    form.click(QStringLiteral("向前按钮"));
    form.click(QStringLiteral("向后按钮"));
    // A step that finds nothing leaves both the certificate on view and the position alone, even
    // though that certificate is no longer stored.
    QCOMPARE(form.text("凭证号编辑框"), QStringLiteral("3"));
    QCOMPARE(state.voucher_list_position, 3);
    form.click(QStringLiteral("到首按钮"));
    // 到首 differs from the steps here: with nothing to go to, it empties the form and clears the
    // position.
    QCOMPARE(form.text("凭证号编辑框"), QStringLiteral("0"));
    QCOMPARE(form.text("票据号框"), QString());
    QVERIFY(!state.voucher_list_position);
}

// The find trims blanks around the typed number. A number that is unknown or empty gives the empty
// form with voucher 0.
void TestCertificateForm::findByReceiptNumber_data()
{
    QTest::addColumn<bool>("editing");
    QTest::addColumn<QString>("typed"); // typed after 添加; unused in the view state
    QTest::addColumn<QString>("voucher");
    QTest::newRow("stored number") << true << "000001" << "1";
    QTest::newRow("blanks around it") << true << " 000001  " << "1";
    QTest::newRow("unknown number") << true << "999999" << "0";
    QTest::newRow("empty") << true << "" << "0";
    // The receipt box is locked: the find reloads the certificate shown.
    QTest::newRow("view state") << false << "" << "2";
}

void TestCertificateForm::findByReceiptNumber()
{
    QFETCH(bool, editing);
    QFETCH(QString, typed);
    QFETCH(QString, voucher);
    TestProgram program;
    QVERIFY(program.valid());
    QVERIFY(store_vouchers(program, {1, 2, 3}));
    QVERIFY(program.open_shared_connection());
    Form form(program);
    // Opening shows voucher 3, and this step puts the kept position at 2. No find below may change
    // it.
    form.click(QStringLiteral("向前按钮"));
    QCOMPARE(form.text("凭证号编辑框"), QStringLiteral("2"));
    // The receipt box takes input only in the edit state. In the view state it still holds
    // "000002", which the find then uses.
    if (editing) {
        form.click(QStringLiteral("添加通用完税证按钮"));
        form.set_text("票据号框", typed);
    }
    form.click(QStringLiteral("查找按钮2"));
    QCOMPARE(form.text("凭证号编辑框"), voucher);
    // The find ends the edit state whether or not it found anything, so what was typed into the
    // new certificate is given up.
    QVERIFY(!form.form->is_editing());
    // The find moves no navigation: the position of the last navigation is kept.
    QCOMPARE(program.context->state.voucher_list_position, 2);
    // "0" in the data means that nothing was found. Then there is no receipt number to compare,
    // and the empty total is checked instead.
    if (voucher != u"0")
        QCOMPARE(form.text("票据号框"), receipt(voucher.toInt()));
    else
        QCOMPARE(form.text("合计标签"), QStringLiteral("0.00"));
}

// The longest path into the edit state: the new certificate takes its values from the stored
// certificates, the receipt forms, the ini file, the clock and the shared state, and the rest must
// be cleared.
void TestCertificateForm::newCertificateDefaults()
{
    TestProgram program;
    QVERIFY(program.valid());
    // Voucher n gets month n as its tax period, so a date on the form tells which certificate it
    // was left by. The pattern "2026-0%1-01" gives a valid month only for one-digit voucher
    // numbers.
    for (int voucher = 1; voucher <= 7; ++voucher) {
        QVector<StoredLineValues> lines = example_certificate_lines(voucher, receipt(voucher));
        for (StoredLineValues& line : lines) {
            line.period_start = QStringLiteral("2026-0%1-01").arg(voucher);
            line.period_end = QStringLiteral("2026-0%1-28").arg(voucher);
            line.remark = QStringLiteral("已开*");
        }
        QVERIFY(store_lines(program, lines));
    }
    {
        auto db = program.open_database();
        QVERIFY(db);
        // The forms go in out of order, and the lowest number is already used. The expected
        // proposal 000124 is thus neither the first inserted nor the lowest of all, but the lowest
        // unused one.
        QVERIFY(insert_receipt_form(*db, QStringLiteral("000125")));
        QVERIFY(insert_receipt_form(*db, QStringLiteral("000123"), QStringLiteral("已使用")));
        QVERIFY(insert_receipt_form(*db, QStringLiteral("000124")));
    }
    QVERIFY(write_ini_item(program.paths().program_ini_file(), collecting_authority_section,
                           collecting_authority_key, QStringLiteral("示范市税务局第一分局")));
    program.context->state.current_operator = QStringLiteral("张会计");
    program.context->state.unit_name = QStringLiteral("示范二手车交易市场");
    // The test clock is set to a fixed day, so the issue date below can be compared exactly on
    // whatever day the test runs.
    program.platform.clock.date = QDate(2026, 12, 21);
    QVERIFY(program.open_shared_connection());
    Form form(program);

    // Voucher 3 on view, read-only with 保存 disabled by its remark.
    form.click(QStringLiteral("到首按钮"));
    // 到首 shows voucher 1, and two steps forward lead to 3. A voucher in the middle is used so that
    // the number proposed later cannot come from the one on view.
    form.click(QStringLiteral("向后按钮"));
    form.click(QStringLiteral("向后按钮"));
    QCOMPARE(form.text("凭证号编辑框"), QStringLiteral("3"));
    QVERIFY(!form.form->save_button()->isEnabled());
    // The box is locked, but its text can still be set from code. The text gives the later check
    // for an empty box something to see cleared.
    form.set_text("发票号框", QStringLiteral("x"));

    form.click(QStringLiteral("添加通用完税证按钮"));
    const AppState& state = program.context->state;
    // The highest stored number is 7, so 8 is proposed, although voucher 3 was on view.
    QCOMPARE(form.text("凭证号编辑框"), QStringLiteral("8"));
    QCOMPARE(state.max_voucher_number, 7);
    QCOMPARE(form.text("票据号框"), QStringLiteral("000124"));
    QCOMPARE(state.first_unused_receipt_number, QStringLiteral("000124"));
    QCOMPARE(form.control<QDateEdit>("日期框1")->date(), QDate(2026, 12, 21));
    QCOMPARE(form.text("开票人框"), QStringLiteral("张会计"));
    QCOMPARE(form.text("代征单位框"), QStringLiteral("示范二手车交易市场"));
    QCOMPARE(form.text("征收机关框"), QStringLiteral("示范市税务局第一分局"));
    // Fields that belong to one taxpayer or one sale start empty; they must not be carried over
    // from the certificate that was on view.
    for (const char* name : {"纳税人代码框", "纳税人名称框", "地址框", "发票号框", "备注框", "注册类型框", "组合框1",
                             "作废标签"})
        QCOMPARE(form.text(QString::fromUtf8(name)), QString());
    // The tax period of the certificate shown before stays.
    QCOMPARE(form.control<QDateEdit>("日期框2")->date(), QDate(2026, 3, 1));
    // Voucher 3 was stored with the period of month 3, so its last day is 28 March.
    QCOMPARE(form.control<QDateEdit>("日期框3")->date(), QDate(2026, 3, 28));

    // Scheme "1.16" with its four items, seven item rows in all, nothing paid.
    QCOMPARE(form.control<QComboBox>("组合框2")->currentIndex(), 1);
    QCOMPARE(form.text("折算框"), QStringLiteral("1.16"));
    QCOMPARE(form.grid()->rowCount(), 9);
    const QStringList types = {"增值税", "个人所得税", "城市维护建设税", "教育费附加"};
    const QStringList rates = {"0.01", "0.01", "0.07", "0.03"};
    // The scheme's texts are written as they are, so the rate reads "0.01" here, while a loaded
    // certificate shows "0.0100".
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(form.cell(2 + i, 0), types.at(i));
        QCOMPARE(form.cell(2 + i, 5), rates.at(i));
        QCOMPARE(form.cell(2 + i, 3), QString());
    }
    QCOMPARE(form.cell(2, 1), QStringLiteral("二手车"));
    // Four of the seven item rows are used by the scheme; rows 6 to 8 are left free for further
    // items.
    for (int row = 6; row < 9; ++row)
        QCOMPARE(form.cell(row, 0), QString());
    QCOMPARE(form.text("合计标签"), QStringLiteral("0.00"));
    QCOMPARE(form.text("大写标簦"), QStringLiteral("零元整"));

    // The edit state: inputs enabled on white, 保存 enabled; the voucher and unit boxes stay locked.
    for (const QString& name : state_inputs)
        QVERIFY2(form.control(name)->isEnabled(), qPrintable(name));
    for (const QString& name : coloured_boxes)
        QCOMPARE(form.background(name), white);
    QVERIFY(!form.control("凭证号编辑框")->isEnabled());
    QVERIFY(!form.control("代征单位框")->isEnabled());
    QVERIFY(form.form->save_button()->isEnabled());
    QVERIFY(form.form->is_editing());
    // A loaded number of 0 distinguishes a new certificate from a stored one. The proposed number
    // 8 is in voucher_number and does not mean that anything is stored.
    QCOMPARE(form.form->draft().loaded_voucher_number, 0);
    QVERIFY(form.form->draft().editing);
}

// Proposing a number reserves nothing. As long as nothing is saved, 添加 arrives at the same voucher
// and the same receipt form again.
void TestCertificateForm::addTwiceProposesSameNumbers()
{
    TestProgram program;
    QVERIFY(program.valid());
    QVERIFY(store_vouchers(program, {1, 2}));
    {
        auto db = program.open_database();
        QVERIFY(db);
        QVERIFY(insert_receipt_form(*db, QStringLiteral("000010")));
        QVERIFY(insert_receipt_form(*db, QStringLiteral("000011")));
    }
    QVERIFY(program.open_shared_connection());
    Form form(program);
    form.click(QStringLiteral("添加通用完税证按钮"));
    form.set_text("纳税人名称框", QStringLiteral("王五"));
    form.set_text("发票号框", QStringLiteral("F9"));
    // An amount is typed as well, so the second 添加 has to reset computed cells and the total, not
    // only the text boxes.
    form.type_cell(2, 3, QStringLiteral("116000"));
    form.control<QComboBox>("注册类型框")->setCurrentText(QStringLiteral("个人"));
    form.click(QStringLiteral("添加通用完税证按钮"));
    QCOMPARE(form.text("凭证号编辑框"), QStringLiteral("3"));
    QCOMPARE(form.text("票据号框"), QStringLiteral("000010"));
    // What was typed is discarded without a question.
    QCOMPARE(form.text("纳税人名称框"), QString());
    QCOMPARE(form.text("发票号框"), QString());
    QCOMPARE(form.text("注册类型框"), QString());
    QCOMPARE(form.cell(2, 3), QString());
    QCOMPARE(form.text("合计标签"), QStringLiteral("0.00"));
    QVERIFY(program.platform.messages.messages.isEmpty());
}

// Each source of a proposal is missing or used up: no certificate, no unused receipt form, no ini
// item. The new certificate must open all the same.
void TestCertificateForm::newCertificateWithNothingToPropose()
{
    TestProgram program;
    QVERIFY(program.valid());
    {
        auto db = program.open_database();
        QVERIFY(db);
        QVERIFY(insert_receipt_form(*db, QStringLiteral("000001"), QStringLiteral("已使用")));
    }
    QVERIFY(program.open_shared_connection());
    Form form(program);
    form.click(QStringLiteral("添加通用完税证按钮"));
    // An empty table proposes voucher 1; no unused form leaves the receipt box empty; no ini item leaves
    // the collecting authority empty; nothing is reported.
    QCOMPARE(form.text("凭证号编辑框"), QStringLiteral("1"));
    QCOMPARE(form.text("票据号框"), QString());
    QCOMPARE(form.text("征收机关框"), QString());
    QVERIFY(program.platform.messages.messages.isEmpty());
}

// The seven item rows of a new certificate are a minimum too. The scheme gets five items on top of
// its four, and the grid must grow to hold nine.
void TestCertificateForm::schemeWithMoreItemsThanRows()
{
    TestProgram program;
    QVERIFY(program.valid());
    {
        auto db = program.open_database();
        QVERIFY(db);
        for (int i = 0; i < 5; ++i) {
            QVERIFY(insert_tax_item(*db, QStringLiteral("2000%1").arg(i), QStringLiteral("附加%1").arg(i),
                                    QStringLiteral("品目%1").arg(i), QStringLiteral("0.0%1").arg(i + 1),
                                    QStringLiteral("1")));
        }
    }
    QVERIFY(program.open_shared_connection());
    Form form(program);
    form.click(QStringLiteral("添加通用完税证按钮"));
    QCOMPARE(form.grid()->rowCount(), 2 + 9);
    // The added items are expected between 城市维护建设税 and 教育费附加, not behind the installed ones,
    // although they were inserted last.
    const QStringList types = {"增值税", "个人所得税", "城市维护建设税", "附加0", "附加1", "附加2", "附加3", "附加4",
                               "教育费附加"};
    for (int i = 0; i < types.size(); ++i)
        QCOMPARE(form.cell(2 + i, 0), types.at(i));
    QCOMPARE(form.cell(10, 5), QStringLiteral("0.03"));
    // The last item row computes like any other.
    form.type_cell(2, 3, QStringLiteral("116000"));
    // Row 10 is the ninth item. Its base is the 1000.00 of value-added tax paid in row 2: 1000.00
    // × 0.03 = 30.00, and 1000.00 × 1.16 = 1160.00 in column 3.
    QCOMPARE(form.amounts(10), (Amounts{"1160.00", "1000.00", "30.00"}));
}

// Enter moves to the next box like Tab, until the grid has had the focus once; 添加 turns it on
// again. The focus is compared after single key presses.
void TestCertificateForm::enterMovesFocusUntilGridHadFocus()
{
    TestProgram program;
    QVERIFY(program.valid());
    QVERIFY(program.open_shared_connection());
    Form form(program);
    form.form->activateWindow();
    // QApplication::focusWidget() reports a widget only in an active window, so the test waits for
    // the activation before any focus is set.
    QVERIFY(QTest::qWaitForWindowActive(form.form.get()));
    auto* code = form.control<QLineEdit>("纳税人代码框");
    auto* name = form.control<QLineEdit>("纳税人名称框");

    form.click(QStringLiteral("添加通用完税证按钮"));
    code->setFocus();
    QTest::keyClick(code, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), name);
    // Key_Enter is the key of the number pad and arrives with another code than Key_Return. Both
    // have to move the focus.
    QTest::keyClick(name, Qt::Key_Enter);
    QCOMPARE(QApplication::focusWidget(), form.control("地址框"));

    // Once the grid has had the focus, Enter stays where it is.
    form.grid()->setFocus();
    QCOMPARE(QApplication::focusWidget(), form.grid());
    code->setFocus();
    QTest::keyClick(code, Qt::Key_Return);
    // The focus left the grid again, but it is the earlier visit that counts, so Return no longer
    // moves on from this box.
    QCOMPARE(QApplication::focusWidget(), code);

    // The next 添加 switches it on again; Enter never closes the form or presses a button.
    form.click(QStringLiteral("添加通用完税证按钮"));
    code->setFocus();
    QTest::keyClick(code, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), name);
    // A dialog closes on Escape by default; the form must not, or one key press would discard the
    // entry without a question.
    QTest::keyClick(form.form.get(), Qt::Key_Escape);
    QVERIFY(form.form->isVisible());
    QVERIFY(program.platform.messages.messages.isEmpty());
}

// The reference calculation for the amounts in the other tests. 116000 / 1.16 = 100000, and 1% of
// that is 1000 for each of the first two rows. The two surcharge rows start from the 1000 of
// value-added tax: 7% is 70 and 3% is 30.
void TestCertificateForm::workedExample()
{
    TestProgram program;
    QVERIFY(program.valid());
    QVERIFY(program.open_shared_connection());
    Form form(program);
    form.click(QStringLiteral("添加通用完税证按钮"));
    // The thousands separator is accepted as typed and is gone from the cell afterwards.
    form.type_cell(2, 3, QStringLiteral("116,000"));
    // Every cell of the four rows of the installed scheme; names, items and rates stay as the scheme
    // wrote them, quantity and amount already paid stay empty.
    const QList<QStringList> rows = {
        {"增值税", "二手车", "", "116000.00", "100000.00", "0.01", "", "1000.00"},
        {"个人所得税", "财产转让所得", "", "116000.00", "100000.00", "0.01", "", "1000.00"},
        {"城市维护建设税", "市区（增值税附征）", "", "1160.00", "1000.00", "0.07", "", "70.00"},
        {"教育费附加", "增值税教育费附加", "", "1160.00", "1000.00", "0.03", "", "30.00"},
    };
    for (int i = 0; i < rows.size(); ++i) {
        for (int column = 0; column < 8; ++column)
            QCOMPARE(form.cell(2 + i, column), rows.at(i).at(column));
    }
    // The free item rows must not be filled by the calculation; not even a 0.00 may appear in
    // them.
    for (int row = 6; row < 9; ++row) {
        for (int column = 0; column < 8; ++column)
            QCOMPARE(form.cell(row, column), QString());
    }
    QCOMPARE(form.text("合计标签"), QStringLiteral("2100.00"));
    QCOMPARE(form.text("大写标簦"), QStringLiteral("贰仟壹佰元整"));
    const CertificateDraft draft = form.form->draft();
    QCOMPARE(draft.total, QStringLiteral("2100.00"));
    // Draft row 5 is the fourth item, since the draft counts the two header rows, and column 7 is
    // the amount paid.
    QCOMPARE(draft.rows.at(5).at(7), QStringLiteral("30.00"));
}

// A surcharge row takes its base from a value-added-tax row above it. One that stands higher up is
// computed too, but gets 0.00.
void TestCertificateForm::educationRowBeforeValueAddedTax()
{
    TestProgram program;
    QVERIFY(program.valid());
    QVERIFY(program.open_shared_connection());
    Form form(program);
    form.click(QStringLiteral("添加通用完税证按钮"));
    // An education row typed in before the value-added-tax row.
    form.grid()->setCurrentCell(2, 0);
    // The new row goes in at the cursor, so the scheme's rows move down by one: 增值税 to row 3 and
    // its own 教育费附加 to row 6.
    form.trigger_menu(QStringLiteral("插入行到指定位置"));
    form.type_cell(2, 0, QStringLiteral("教育费附加"));
    form.type_cell(2, 5, QStringLiteral("0.03"));
    form.type_cell(3, 3, QStringLiteral("116,000"));
    QCOMPARE(form.amounts(2), (Amounts{"0.00", "0.00", "0.00"}));
    QCOMPARE(form.amounts(3), (Amounts{"116000.00", "100000.00", "1000.00"}));
    QCOMPARE(form.amounts(6), (Amounts{"1160.00", "1000.00", "30.00"}));
    // The extra row adds nothing, so the total equals that of the worked example.
    QCOMPARE(form.text("合计标签"), QStringLiteral("2100.00"));
}

// The base of a surcharge row follows from the value-added tax. Any amount typed there starts the
// calculation again, which puts 1160.00 back in place of 5000.
void TestCertificateForm::amountTypedIntoCityRowIsOverwritten()
{
    TestProgram program;
    QVERIFY(program.valid());
    QVERIFY(program.open_shared_connection());
    Form form(program);
    form.click(QStringLiteral("添加通用完税证按钮"));
    form.type_cell(2, 3, QStringLiteral("116000"));
    form.type_cell(4, 3, QStringLiteral("5000"));
    QCOMPARE(form.amounts(4), (Amounts{"1160.00", "1000.00", "70.00"}));
    QCOMPARE(form.text("合计标签"), QStringLiteral("2100.00"));
}

// A typed rate recomputes its own row only; the rows that depend on it follow at the next
// transaction amount.
void TestCertificateForm::rateChangeOfValueAddedTaxRow()
{
    TestProgram program;
    QVERIFY(program.valid());
    QVERIFY(program.open_shared_connection());
    Form form(program);
    form.click(QStringLiteral("添加通用完税证按钮"));
    form.type_cell(2, 3, QStringLiteral("116000"));
    form.type_cell(2, 5, QStringLiteral("0.03"));
    QCOMPARE(form.cell(2, 5), QStringLiteral("0.0300"));
    // 100000.00 × 0.03 = 3000.00. The typed rate also takes the four-decimal form, unlike one
    // written by the scheme.
    QCOMPARE(form.amounts(2), (Amounts{"116000.00", "100000.00", "3000.00"}));
    // The dependent rows keep their amounts until a transaction amount is typed again.
    QCOMPARE(form.amounts(4), (Amounts{"1160.00", "1000.00", "70.00"}));
    QCOMPARE(form.amounts(5), (Amounts{"1160.00", "1000.00", "30.00"}));
    // 3000.00 from the new rate, with the other rows unchanged: 3000 + 1000 + 70 + 30 = 4100.
    QCOMPARE(form.text("合计标签"), QStringLiteral("4100.00"));
    form.type_cell(2, 3, QStringLiteral("116000"));
    // Typing the same amount again is enough. The base is now 3000.00, so 3000.00 × 0.07 = 210.00,
    // and column 3 shows 3000.00 × 1.16 = 3480.00.
    QCOMPARE(form.amounts(4), (Amounts{"3480.00", "3000.00", "210.00"}));
}

// Choosing another scheme replaces the item rows and with them the amounts already typed, and it
// brings its own conversion rate.
void TestCertificateForm::schemeChangeRebuildsRows()
{
    TestProgram program;
    QVERIFY(program.valid());
    QVERIFY(program.open_shared_connection());
    Form form(program);
    form.click(QStringLiteral("添加通用完税证按钮"));
    form.type_cell(2, 3, QStringLiteral("116000"));
    auto* scheme = form.control<QComboBox>("组合框2");
    scheme->setCurrentIndex(0);
    // QComboBox sends activated() only for a choice made by the user, not for setCurrentIndex(),
    // so the test sends it itself.
    emit scheme->activated(0);
    QCOMPARE(form.text("折算框"), QStringLiteral("1.03"));
    QCOMPARE(form.grid()->rowCount(), 9);
    QCOMPARE(form.cell(2, 0), QStringLiteral("增值税"));
    QCOMPARE(form.cell(2, 5), QStringLiteral("0.02"));
    for (int row = 2; row < 9; ++row)
        QCOMPARE(form.amounts(row), (Amounts{"", "", ""}));
    QCOMPARE(form.text("合计标签"), QStringLiteral("0.00"));
    QCOMPARE(form.text("大写标簦"), QStringLiteral("零元整"));
    // The new rate is the one the rows now compute with.
    form.type_cell(2, 3, QStringLiteral("103000"));
    // 103000 / 1.03 = 100000, and 100000 × 0.02 = 2000. With the old rate of 1.16 the taxable
    // amount would not come out even.
    QCOMPARE(form.amounts(2), (Amounts{"103000.00", "100000.00", "2000.00"}));
}

void TestCertificateForm::deletedRowLowersTotal()
{
    TestProgram program;
    QVERIFY(program.valid());
    QVERIFY(program.open_shared_connection());
    Form form(program);
    form.click(QStringLiteral("添加通用完税证按钮"));
    form.type_cell(2, 3, QStringLiteral("116000"));
    // Row 4 is 城市维护建设税 with 70.00 paid. Without it the total is 2100 - 70 = 2030, and the row
    // below moves up into its place.
    form.grid()->setCurrentCell(4, 1);
    form.trigger_menu(QStringLiteral("删除指定行"));
    QCOMPARE(form.grid()->rowCount(), 8);
    QCOMPARE(form.cell(4, 0), QStringLiteral("教育费附加"));
    QCOMPARE(form.text("合计标签"), QStringLiteral("2030.00"));
    // The hundreds are missing in 2030, so a single 零 stands between the thousands and the tens.
    QCOMPARE(form.text("大写标簦"), QStringLiteral("贰仟零叁拾元整"));
}

void TestCertificateForm::rowInsertedAtCursor()
{
    TestProgram program;
    QVERIFY(program.valid());
    QVERIFY(program.open_shared_connection());
    Form form(program);
    form.click(QStringLiteral("添加通用完税证按钮"));
    form.type_cell(2, 3, QStringLiteral("116000"));
    // The cursor is on the second item, so the blank row must come before 个人所得税, which moves from
    // row 3 to row 4 with its amounts.
    form.grid()->setCurrentCell(3, 2);
    form.trigger_menu(QStringLiteral("插入行到指定位置"));
    QCOMPARE(form.grid()->rowCount(), 10);
    for (int column = 0; column < 8; ++column)
        QCOMPARE(form.cell(3, column), QString());
    QCOMPARE(form.cell(4, 0), QStringLiteral("个人所得税"));
    QCOMPARE(form.amounts(4), (Amounts{"116000.00", "100000.00", "1000.00"}));
    QCOMPARE(form.text("合计标签"), QStringLiteral("2100.00"));
    // The new row is an item row like the others.
    QVERIFY(form.grid()->item(3, 3)->flags() & Qt::ItemIsEditable);
    // An amount paid can be typed into a row without a tax type, and the total takes it in: 2100 +
    // 10 = 2110.
    form.type_cell(3, 7, QStringLiteral("10"));
    QCOMPARE(form.text("合计标签"), QStringLiteral("2110.00"));
}

void TestCertificateForm::appendedRowIsAnItemRow()
{
    TestProgram program;
    QVERIFY(program.valid());
    QVERIFY(program.open_shared_connection());
    Form form(program);
    form.click(QStringLiteral("添加通用完税证按钮"));
    // The grid had 9 rows, numbered 0 to 8, so the appended one has index 9.
    form.trigger_menu(QStringLiteral("插入行到尾部"));
    QCOMPARE(form.grid()->rowCount(), 10);
    form.type_cell(9, 0, QStringLiteral("教育费附加"));
    form.type_cell(9, 5, QStringLiteral("0.03"));
    // The transaction amount is typed last because that is what computes the surcharge rows. The
    // appended row stands below 增值税 and counts as a second 教育费附加: 2100 + 30 = 2130.
    form.type_cell(2, 3, QStringLiteral("116000"));
    QCOMPARE(form.amounts(9), (Amounts{"1160.00", "1000.00", "30.00"}));
    QCOMPARE(form.text("合计标签"), QStringLiteral("2130.00"));
    QCOMPARE(form.form->draft().rows.size(), 10);
}

// The three places of the cursor that name no item row: the two header rows and no current cell at
// all.
void TestCertificateForm::headerRowsSurviveRowMenus_data()
{
    QTest::addColumn<int>("cursor_row");
    QTest::newRow("row 0") << 0;
    QTest::newRow("row 1") << 1;
    QTest::newRow("no cursor") << -1;
}

void TestCertificateForm::headerRowsSurviveRowMenus()
{
    QFETCH(int, cursor_row);
    TestProgram program;
    QVERIFY(program.valid());
    QVERIFY(program.open_shared_connection());
    Form form(program);
    form.click(QStringLiteral("添加通用完税证按钮"));
    form.type_cell(2, 3, QStringLiteral("116000"));
    QTableWidget* grid = form.grid();
    const auto place_cursor = [&] {
        // Setting a null item clears the current cell, so the grid then reports row -1. A newly
        // opened grid need not be in that state.
        if (cursor_row < 0)
            grid->setCurrentItem(nullptr);
        else
            grid->setCurrentCell(cursor_row, 3);
    };
    // Checks the texts and also the spans, since inserting a row inside the header could keep the
    // texts and still tear the merged cells apart. A failing QCOMPARE in here leaves only the
    // lambda; the failure is recorded and the test goes on.
    const auto header_intact = [&] {
        QCOMPARE(form.cell(0, 0), QStringLiteral("税  种"));
        QCOMPARE(form.cell(0, 3), QStringLiteral("计税金额或销售收入"));
        QCOMPARE(form.cell(1, 3), QStringLiteral("交易额(不打印)"));
        QCOMPARE(form.cell(1, 4), QStringLiteral("计税额"));
        QCOMPARE(grid->rowSpan(0, 0), 2);
        QCOMPARE(grid->columnSpan(0, 3), 2);
    };

    // Deleting with the cursor in the header deletes nothing.
    place_cursor();
    form.trigger_menu(QStringLiteral("删除指定行"));
    QCOMPARE(grid->rowCount(), 9);
    header_intact();
    QCOMPARE(form.cell(2, 0), QStringLiteral("增值税"));
    QCOMPARE(form.text("合计标签"), QStringLiteral("2100.00"));

    // Inserting there inserts before the first item row.
    place_cursor();
    // The cursor is placed again first, because the trigger before may have moved it. An insertion
    // in the header is shifted down to row 2, the first item row.
    form.trigger_menu(QStringLiteral("插入行到指定位置"));
    QCOMPARE(grid->rowCount(), 10);
    header_intact();
    QCOMPARE(form.cell(2, 0), QString());
    QCOMPARE(form.cell(3, 0), QStringLiteral("增值税"));
    QVERIFY(grid->item(2, 0)->flags() & Qt::ItemIsEditable);
    QVERIFY(program.platform.messages.messages.isEmpty());
}

// Appending and inserting share one message; deleting has its own.
void TestCertificateForm::rowMenusRefuseInViewState_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("message");
    QTest::newRow("append") << "插入行到尾部" << "该税票已保存，不能插入行！";
    QTest::newRow("insert") << "插入行到指定位置" << "该税票已保存，不能插入行！";
    QTest::newRow("delete") << "删除指定行" << "该税票已保存，不能删除行！";
}

void TestCertificateForm::rowMenusRefuseInViewState()
{
    QFETCH(QString, caption);
    QFETCH(QString, message);
    TestProgram program;
    QVERIFY(program.valid());
    QVERIFY(store_vouchers(program, {1}));
    QVERIFY(program.open_shared_connection());
    Form form(program);
    // The cursor stands on an item row, so the refusal comes from the view state and not from the
    // protection of the header.
    form.grid()->setCurrentCell(2, 0);
    form.trigger_menu(caption);
    QCOMPARE(program.platform.messages.texts(), QStringList{message});
    QCOMPARE(program.platform.messages.last().buttons, MessageButtons::Ok);
    QCOMPARE(program.platform.messages.last().icon, MessageIcon::None);
    QCOMPARE(program.platform.messages.last().title, QString());
    // The message alone is not enough: the grid must still have its 7 rows after the refusal.
    QCOMPARE(form.grid()->rowCount(), 7);
    QCOMPARE(form.cell(2, 0), QStringLiteral("增值税"));
}

// vat_paid is the amount paid in row 2 and total is the sum after the change, so each row also
// shows how far a single typed cell reaches.
void TestCertificateForm::cellNormalisation_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("vat_paid");
    QTest::addColumn<QString>("total");

    // Typed after the worked example (row 2: 增值税, taxable amount 100000.00).
    QTest::newRow("no number") << 2 << 6 << "abc" << "0.00" << "1000.00" << "2100.00";
    // An amount already paid is only noted: 1234.50 in column 6 lowers neither the 1000.00 due nor
    // the total.
    QTest::newRow("thousands separator") << 2 << 6 << "1,234.5" << "1234.50" << "1000.00" << "2100.00";
    // The value rounds to zero and must lose its sign as well; "-0.00" would be wrong.
    QTest::newRow("tiny negative") << 2 << 6 << "-0.001" << "0.00" << "1000.00" << "2100.00";
    QTest::newRow("nan") << 2 << 6 << "nan" << "0.00" << "1000.00" << "2100.00";
    QTest::newRow("inf") << 2 << 6 << "inf" << "0.00" << "1000.00" << "2100.00";
    // An amount paid can be set by hand and replaces the computed 30.00: 1000 + 1000 + 70 +
    // 1234.50 = 3304.50.
    QTest::newRow("amount paid with separator") << 5 << 7 << "1,234.5" << "1234.50" << "1000.00" << "3304.50";
    QTest::newRow("amount paid no number") << 5 << 7 << "abc" << "0.00" << "1000.00" << "2070.00";
    // 100000.00 × 0.016 = 1600.00, and the other rows keep their 1100.00, which makes 2700.00.
    // Rates need the third decimal, so two would not do.
    QTest::newRow("rate 0.016") << 2 << 5 << "0.016" << "0.0160" << "1600.00" << "2700.00";
    QTest::newRow("rate 0.005") << 2 << 5 << "0.005" << "0.0050" << "500.00" << "1600.00";
    QTest::newRow("rate no number") << 2 << 5 << "abc" << "0.0000" << "0.00" << "1100.00";
    // An unusable transaction amount becomes 0.00 and runs through the dependent rows, so the
    // whole total falls to zero.
    QTest::newRow("transaction nan") << 2 << 3 << "nan" << "0.00" << "0.00" << "0.00";
    QTest::newRow("transaction inf") << 2 << 3 << "inf" << "0.00" << "0.00" << "0.00";
    // A text that only begins with a number counts as no number; the leading 12 is not used.
    QTest::newRow("transaction no number") << 2 << 3 << "12abc" << "0.00" << "0.00" << "0.00";
    QTest::newRow("quantity kept as typed") << 2 << 2 << "2辆" << "2辆" << "1000.00" << "2100.00";
    // A Chinese input method in full-width mode, and amounts no cell can hold.
    QTest::newRow("transaction full-width") << 2 << 3 << "１１６０００" << "116000.00" << "1000.00" << "2100.00";
    // The ideographic full stop is read as a decimal point, so the two zeros behind it are
    // decimals and not further digits of the amount.
    QTest::newRow("transaction ideographic stop") << 2 << 3 << "116000。00" << "116000.00" << "1000.00" << "2100.00";
    QTest::newRow("transaction 20 digits") << 2 << 3 << "12345678901234567890" << "0.00" << "0.00" << "0.00";
    QTest::newRow("transaction exponent") << 2 << 3 << "1e300" << "0.00" << "0.00" << "0.00";
}

void TestCertificateForm::cellNormalisation()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QString, cell);
    QFETCH(QString, vat_paid);
    QFETCH(QString, total);
    TestProgram program;
    QVERIFY(program.valid());
    QVERIFY(program.open_shared_connection());
    Form form(program);
    form.click(QStringLiteral("添加通用完税证按钮"));
    // Fills the grid as in the worked example first; the typed cell then changes one value in a
    // finished calculation.
    form.type_cell(2, 3, QStringLiteral("116000"));
    form.type_cell(row, column, typed);
    QCOMPARE(form.cell(row, column), cell);
    QCOMPARE(form.cell(2, 7), vat_paid);
    QCOMPARE(form.text("合计标签"), total);
}

// The amounts are typed into column 7 from row 2 downwards. The wording in capitals must follow
// from the sum, not from the single rows.
void TestCertificateForm::capitalTotal_data()
{
    QTest::addColumn<QStringList>("paid");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("capital");

    QTest::newRow("nothing") << QStringList{} << "0.00" << "零元整";
    QTest::newRow("worked example") << QStringList{"1000", "1000", "70", "30"} << "2100.00" << "贰仟壹佰元整";
    // The jiao digit is missing between yuan and fen, so 零 takes its place. 整 closes only an
    // amount without a fraction.
    QTest::newRow("fen after zero jiao") << QStringList{"1000", "0.05"} << "1000.05" << "壹仟元零伍分";
    // Below one yuan the yuan part is left out instead of being written as zero.
    QTest::newRow("jiao") << QStringList{"0.5"} << "0.50" << "伍角";
    QTest::newRow("zeros inside") << QStringList{"100010"} << "100010.00" << "壹拾万零壹拾元整";
    QTest::newRow("negative") << QStringList{"-5"} << "-5.00" << "负伍元整";
    QTest::newRow("separator typed") << QStringList{"1,000.00"} << "1000.00" << "壹仟元整";
}

void TestCertificateForm::capitalTotal()
{
    QFETCH(QStringList, paid);
    QFETCH(QString, total);
    QFETCH(QString, capital);
    TestProgram program;
    QVERIFY(program.valid());
    QVERIFY(program.open_shared_connection());
    Form form(program);
    form.click(QStringLiteral("添加通用完税证按钮"));
    // Typing into column 7 bypasses the calculation by rates, so any total can be made. With an
    // empty list nothing is typed, and the total is that of a new certificate.
    for (int i = 0; i < paid.size(); ++i)
        form.type_cell(2 + i, 7, paid.at(i));
    QCOMPARE(form.text("合计标签"), total);
    QCOMPARE(form.text("大写标簦"), capital);
    QCOMPARE(form.form->draft().capital_total, capital);
}

void TestCertificateForm::doubleClickRequestsTaxItemPick_data()
{
    QTest::addColumn<bool>("editing");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("requested");
    QTest::newRow("item row") << true << 4 << true;
    // A new certificate has grid rows 0 to 8, so 8 is the last item row.
    QTest::newRow("last item row") << true << 8 << true;
    QTest::newRow("header row") << true << 0 << false;
    QTest::newRow("view state") << false << 3 << false;
}

// A double-click on an item row in the edit state leaves a request with its row in the shared
// state. Anywhere else the request must stay unset.
void TestCertificateForm::doubleClickRequestsTaxItemPick()
{
    QFETCH(bool, editing);
    QFETCH(int, row);
    QFETCH(bool, requested);
    TestProgram program;
    QVERIFY(program.valid());
    QVERIFY(store_vouchers(program, {1}));
    QVERIFY(program.open_shared_connection());
    Form form(program);
    if (editing)
        form.click(QStringLiteral("添加通用完税证按钮"));
    QTableWidget* grid = form.grid();
    const QRect cell = grid->visualRect(grid->model()->index(row, 1));
    // A real double-click begins with a single click, which also makes the cell current; both
    // events are sent to the viewport, where the grid receives its mouse input.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    const AppState& state = program.context->state;
    QCOMPARE(state.tax_item_pick_mode, requested);
    // The row is a grid row that includes the header. Without a request it keeps its value of 0.
    QCOMPARE(state.tax_item_pick_row, requested ? row : 0);
    // The double-click opens no editor on the cell: the pick owns it.
    for (const QWidget* editor : grid->viewport()->findChildren<QWidget*>())
        QVERIFY(!editor->isVisible());
    QVERIFY(program.platform.messages.messages.isEmpty());
}

// Fills the form as a user would and compares the draft field by field; the draft is what the code
// outside the form works with.
void TestCertificateForm::draftOfEnteredCertificate()
{
    TestProgram program;
    QVERIFY(program.valid());
    program.context->state.current_operator = QStringLiteral("系统管理员");
    program.context->state.unit_name = QStringLiteral("示范二手车交易市场");
    QVERIFY(program.open_shared_connection());
    Form form(program);
    form.click(QStringLiteral("添加通用完税证按钮"));
    form.set_text("纳税人代码框", QStringLiteral("330100"));
    form.set_text("纳税人名称框", QStringLiteral("王五"));
    form.set_text("地址框", QStringLiteral("示范市二路2号"));
    form.set_text("发票号框", QStringLiteral("F123"));
    form.set_text("备注框", QStringLiteral("过户"));
    form.set_text("票据号框", QStringLiteral(" 000124 "));
    form.control<QComboBox>("注册类型框")->setCurrentText(QStringLiteral("个人"));
    form.control<QDateEdit>("日期框2")->setDate(QDate(2026, 11, 1));
    form.type_cell(2, 3, QStringLiteral("116000"));

    const CertificateDraft draft = form.form->draft();
    QCOMPARE(draft.voucher_number, 1);
    QCOMPARE(draft.issue_date, program.platform.clock.date);
    // The draft hands over the receipt number with its blanks. The find trims them, the draft does
    // not, so whoever uses the draft gets the text as typed.
    QCOMPARE(draft.receipt_number, QStringLiteral(" 000124 "));
    QCOMPARE(draft.invoice_number, QStringLiteral("F123"));
    QCOMPARE(draft.registration_type, QStringLiteral("个人"));
    QCOMPARE(draft.taxpayer_code, QStringLiteral("330100"));
    QCOMPARE(draft.taxpayer_name, QStringLiteral("王五"));
    QCOMPARE(draft.taxpayer_address, QStringLiteral("示范市二路2号"));
    QCOMPARE(draft.period_start, QDate(2026, 11, 1));
    QCOMPARE(draft.tf_01, QString());
    QCOMPARE(draft.conversion_rate, QStringLiteral("1.16"));
    // Nine rows with the header, so the first item is found at index 2.
    QCOMPARE(draft.rows.size(), 9);
    QCOMPARE(draft.rows.at(2), (QStringList{"增值税", "二手车", "", "116000.00", "100000.00", "0.01", "", "1000.00"}));
    QCOMPARE(draft.total, QStringLiteral("2100.00"));
    QCOMPARE(draft.capital_total, QStringLiteral("贰仟壹佰元整"));
    QCOMPARE(draft.issuer, QStringLiteral("系统管理员"));
    QCOMPARE(draft.remark, QStringLiteral("过户"));
    QCOMPARE(draft.collecting_unit, QStringLiteral("示范二手车交易市场"));
    QVERIFY(!draft.voided);
    QVERIFY(draft.editing);
    QCOMPARE(draft.loaded_voucher_number, 0);
}

void TestCertificateForm::voidMark()
{
    TestProgram program;
    QVERIFY(program.valid());
    QVERIFY(program.open_shared_connection());
    Form form(program);
    form.click(QStringLiteral("添加通用完税证按钮"));
    // The mark is set from outside. It changes the label and the voided flag of the draft
    // together.
    form.form->set_void_mark(true);
    QCOMPARE(form.text("作废标签"), QStringLiteral("作废"));
    QVERIFY(form.form->draft().voided);
    // The mark stays until a new certificate is begun.
    form.click(QStringLiteral("添加通用完税证按钮"));
    QCOMPARE(form.text("作废标签"), QString());
    form.form->set_void_mark(true);
    form.form->set_void_mark(false);
    QVERIFY(!form.form->draft().voided);
}

void TestCertificateForm::invoiceNumberMarkedMissing()
{
    TestProgram program;
    QVERIFY(program.valid());
    QVERIFY(program.open_shared_connection());
    Form form(program);
    form.form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.form.get()));
    form.click(QStringLiteral("添加通用完税证按钮"));
    auto* invoice = form.control<QLineEdit>("发票号框");
    form.form->mark_invoice_number_missing();
    // Marking the number as missing also moves the focus into the box, so the user can type at
    // once.
    QCOMPARE(QApplication::focusWidget(), invoice);
    QCOMPARE(form.background("发票号框"), yellow);
    // Leaving it empty keeps the yellow; leaving it with a number makes it white again.
    QVERIFY(form.form->focus_control(QStringLiteral("备注框")));
    QCOMPARE(QApplication::focusWidget(), form.control("备注框"));
    QCOMPARE(form.background("发票号框"), yellow);
    QVERIFY(form.form->focus_control(QStringLiteral("发票号框")));
    invoice->setText(QStringLiteral("F1"));
    // Moving on to another control is what makes the box check its text again, so the colour is
    // compared only after the focus has left.
    QVERIFY(form.form->focus_control(QStringLiteral("纳税人代码框")));
    QCOMPARE(form.background("发票号框"), white);
    // An unknown name is answered with false, which lets a caller notice a misspelt control name.
    QVERIFY(!form.form->focus_control(QStringLiteral("没有这个控件")));
}

void TestCertificateForm::exitQuestion_data()
{
    QTest::addColumn<bool>("editing");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("closed");
    QTest::newRow("view state") << false << int(MessageAnswer::Yes) << false << true;
    // The answer is stored as an int, because MessageAnswer would have to be registered as a
    // metatype to be a column of its own.
    QTest::newRow("edit state, yes") << true << int(MessageAnswer::Yes) << true << true;
    QTest::newRow("edit state, no") << true << int(MessageAnswer::No) << true << false;
}

void TestCertificateForm::exitQuestion()
{
    QFETCH(bool, editing);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(bool, closed);
    TestProgram program;
    QVERIFY(program.valid());
    QVERIFY(program.open_shared_connection());
    Form form(program);
    if (editing) {
        form.click(QStringLiteral("添加通用完税证按钮"));
        form.set_text("纳税人名称框", QStringLiteral("王五"));
    }
    // The answer is queued before the click, since the question is asked and answered within it.
    // In the view state no question comes, and the answer stays unused.
    program.platform.messages.answer_next(MessageAnswer(answer));
    form.click(QStringLiteral("退出按钮"));
    if (asked) {
        QCOMPARE(program.platform.messages.texts(), QStringList{QStringLiteral("是否真的要退出开票窗口？")});
        QCOMPARE(program.platform.messages.last().buttons, MessageButtons::YesNo);
        QCOMPARE(program.platform.messages.last().title, QString());
        QCOMPARE(program.platform.messages.last().icon, MessageIcon::None);
    } else {
        QVERIFY(program.platform.messages.messages.isEmpty());
    }
    QCOMPARE(form.form->isVisible(), !closed);
    if (!closed) {
        // Answering no must leave the entry as it was: the typed name is still there and the form
        // is still in the edit state.
        QCOMPARE(form.text("纳税人名称框"), QStringLiteral("王五"));
        QVERIFY(form.form->is_editing());
    }
}

// Only 退出 asks before it closes. Closing the window itself goes through even in the edit state,
// without a message.
void TestCertificateForm::closeBoxClosesAtOnce()
{
    TestProgram program;
    QVERIFY(program.valid());
    QVERIFY(program.open_shared_connection());
    Form form(program);
    form.click(QStringLiteral("添加通用完税证按钮"));
    QVERIFY(form.form->close());
    QVERIFY(!form.form->isVisible());
    QVERIFY(program.platform.messages.messages.isEmpty());
}

// The whole way from opening to the finished total, with the amount entered through the keyboard
// and the grid's own editor rather than through the driver.
void TestCertificateForm::newUserIssuesWorkedExample()
{
    TestProgram program;
    QVERIFY(program.valid());
    QVERIFY(program.open_shared_connection());
    // Logged in as the installed operator; the unit loaded from the database.
    const QString operator_name = program.scalar(QStringLiteral("select 用户名 from 操作员 order by ID"));
    QVERIFY(!operator_name.isEmpty());
    program.context->state.current_operator = operator_name;
    program.context->state.unit_name = program.scalar(QStringLiteral("select 单位名称 from 单位信息 where ID = 1"));

    Form form(program);
    form.form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.form.get()));
    QCOMPARE(form.text("凭证号编辑框"), QStringLiteral("0"));
    form.click(QStringLiteral("添加通用完税证按钮"));
    QCOMPARE(form.text("开票人框"), operator_name);
    QCOMPARE(form.text("代征单位框"), QStringLiteral("示范二手车交易市场"));

    // Typed on the keyboard into the 增值税 row's transaction amount, committed with Enter.
    QTableWidget* grid = form.grid();
    grid->setFocus();
    grid->setCurrentCell(2, 3);
    // The first digit opens the cell editor and goes into it. The remaining digits have to be sent
    // to that editor, which then has the focus.
    QTest::keyClick(grid, Qt::Key_1);
    QWidget* editor = QApplication::focusWidget();
    // If no editor had opened, the focus would still be on the grid and the digits after this
    // would go to the wrong widget.
    QVERIFY(editor && editor != grid);
    QTest::keyClicks(editor, QStringLiteral("16000"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The grid commits the editor's text once the key has been handled.
    QTRY_COMPARE(form.cell(2, 3), QStringLiteral("116000.00"));

    QCOMPARE(form.amounts(2), (Amounts{"116000.00", "100000.00", "1000.00"}));
    QCOMPARE(form.amounts(3), (Amounts{"116000.00", "100000.00", "1000.00"}));
    QCOMPARE(form.amounts(4), (Amounts{"1160.00", "1000.00", "70.00"}));
    QCOMPARE(form.amounts(5), (Amounts{"1160.00", "1000.00", "30.00"}));
    QCOMPARE(form.text("合计标签"), QStringLiteral("2100.00"));
    QCOMPARE(form.text("大写标簦"), QStringLiteral("贰仟壹佰元整"));
    QVERIFY(program.platform.messages.messages.isEmpty());
}

// Supplies main() with a QApplication, which widgets need, and runs the slots. The moc file is
// included below because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestCertificateForm)
#include "test_certificate_form.moc"
