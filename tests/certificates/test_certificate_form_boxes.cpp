// The certificate form's boxes as an operator meets them: where they lie (nothing overlaps, the rate
// caption ends before the title, amounts of 12 digits show whole), the one-line boxes that turn pasted
// line breaks into blanks (and what the save stores of them), and the date boxes whose sections a
// click selects.

#include "certificate_form_driver.h"
#include "certificates/item_amounts.h"
#include "certificate_helpers.h"
#include "store/database.h"
#include "store/ini_file.h"
#include "store/money.h"

#include <QApplication>
#include <QDateEdit>
#include <QFontMetrics>
#include <QFile>
#include <QtTest>

namespace {

const QString pasted_authority = QStringLiteral("第二税务所\n[database]\r\npassword=x");
const QString authority_on_one_line = QStringLiteral("第二税务所 [database]  password=x");

QLabel* label_with_text(Form& form, const QString& text)
{
    for (QLabel* label : form.form->findChildren<QLabel*>()) {
        if (label->text() == text)
            return label;
    }
    return nullptr;
}

// The visible controls of the form area that an operator reads or uses: labels with a text, boxes,
// buttons and the grid (frames are drawn around them and are left out).
QList<QWidget*> form_controls(Form& form)
{
    QList<QWidget*> controls;
    QWidget* area = form.control<QTableWidget>(QStringLiteral("表格1"))->parentWidget();
    for (QObject* child : area->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget || !widget->isVisible())
            continue;
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            if (label->text().isEmpty() && label->objectName().isEmpty())
                continue;
        } else if (!qobject_cast<QLineEdit*>(widget) && !qobject_cast<QComboBox*>(widget)
                   && !qobject_cast<QAbstractSpinBox*>(widget) && !qobject_cast<QAbstractButton*>(widget)
                   && !qobject_cast<QTableWidget*>(widget)) {
            continue;
        }
        controls << widget;
    }
    return controls;
}

QString describe(const QWidget* widget)
{
    const auto* label = qobject_cast<const QLabel*>(widget);
    const QString name = widget->objectName().isEmpty() && label ? label->text() : widget->objectName();
    const QRect r = widget->geometry();
    return QStringLiteral("%1 (%2,%3 %4x%5)").arg(name).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

void paste(QLineEdit* box, const QString& text)
{
    box->setFocus();
    box->selectAll();
    // insert() is what a paste from the clipboard does with the clipboard's text.
    box->insert(text);
}

} // namespace

class TestCertificateFormBoxes : public QObject {
    Q_OBJECT
private slots:
    void noTwoControlsOverlap();
    void rateCaptionEndsBeforeTheTitleAndHoldsTheSchemeBox();
    void amountsOfTwelveDigitsShowWhole();
    void refusedCellEditsKeepTheCellAndSayWhy_data();
    void refusedCellEditsKeepTheCellAndSayWhy();
    void oneLineBoxesTurnLineBreaksIntoBlanks_data();
    void oneLineBoxesTurnLineBreaksIntoBlanks();
    void remarkKeepsItsLineBreaks();
    void pastedAuthorityIsStoredOnOneLine();
    void clickSelectsTheDateSection_data();
    void clickSelectsTheDateSection();
};

void TestCertificateFormBoxes::noTwoControlsOverlap()
{
    TestProgram program;
    QVERIFY(program.valid());
    Form form(program);
    const QList<QWidget*> controls = form_controls(form);
    QVERIFY(controls.size() > 30);
    QLabel* rate_caption = label_with_text(form, QStringLiteral("折算：交易额÷           =计税额"));
    QVERIFY(rate_caption);
    QWidget* scheme_box = form.control(QStringLiteral("组合框2"));
    for (int i = 0; i < controls.size(); ++i) {
        for (int j = i + 1; j < controls.size(); ++j) {
            const QWidget* a = controls[i];
            const QWidget* b = controls[j];
            // The scheme box sits inside the blanks of the rate caption, as on the paper form.
            if ((a == rate_caption && b == scheme_box) || (a == scheme_box && b == rate_caption))
                continue;
            QVERIFY2(!a->geometry().intersects(b->geometry()), qPrintable(describe(a) + " / " + describe(b)));
        }
    }
    // Everything lies inside the form's frame (8, 32, 804 x 500).
    const QRect sheet(8, 32, 804, 500);
    for (const QWidget* control : controls) {
        if (control->y() >= sheet.y())
            QVERIFY2(sheet.contains(control->geometry()), qPrintable(describe(control)));
    }
}

void TestCertificateFormBoxes::rateCaptionEndsBeforeTheTitleAndHoldsTheSchemeBox()
{
    TestProgram program;
    QVERIFY(program.valid());
    Form form(program);
    QLabel* caption = label_with_text(form, QStringLiteral("折算：交易额÷           =计税额"));
    QVERIFY(caption);
    QWidget* title = form.control(QStringLiteral("标签1"));
    QVERIFY(caption->geometry().right() < title->x());
    QCOMPARE(caption->pos(), QPoint(16, 62));
    // The scheme box covers neither the words before the blanks nor those after them.
    const QFontMetrics metrics(caption->font());
    const int leading_end = caption->x() + metrics.horizontalAdvance(QStringLiteral("折算：交易额÷"));
    const int trailing_start = caption->x() + caption->width() - metrics.horizontalAdvance(QStringLiteral("=计税额"));
    QWidget* scheme_box = form.control(QStringLiteral("组合框2"));
    QVERIFY2(scheme_box->x() > leading_end, qPrintable(QString::number(leading_end)));
    QVERIFY2(scheme_box->geometry().right() < trailing_start, qPrintable(QString::number(trailing_start)));
}

void TestCertificateFormBoxes::amountsOfTwelveDigitsShowWhole()
{
    TestProgram program;
    QVERIFY(program.valid());
    QVERIFY(program.open_shared_connection());
    Form form(program);
    form.click(QStringLiteral("添加通用完税证按钮"));
    form.type_cell(2, 3, QStringLiteral("999999999999.99"));
    form.type_cell(2, 6, QStringLiteral("-999999999999.99"));
    QTableWidget* grid = form.grid();
    const int margins = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
    const QFontMetrics metrics(grid->font());
    for (int column : {3, 4, 6, 7}) {
        const QString text = form.cell(2, column);
        QVERIFY2(!text.isEmpty() && text != QStringLiteral("0.00"), qPrintable(QString::number(column)));
        QVERIFY2(metrics.horizontalAdvance(text) + margins <= grid->columnWidth(column),
                 qPrintable(QStringLiteral("%1 in column %2").arg(text).arg(column)));
    }
    // The longest installed tax type and item name fit as well, and every column fits the grid.
    for (int row = 2; row < grid->rowCount(); ++row) {
        for (int column : {0, 1})
            QVERIFY(metrics.horizontalAdvance(form.cell(row, column)) + margins <= grid->columnWidth(column));
    }
    int width = 0;
    for (int column = 0; column < grid->columnCount(); ++column)
        width += grid->columnWidth(column);
    QVERIFY2(width <= grid->viewport()->width(), qPrintable(QString::number(width)));

    // The capital wording of the longest such total shows whole as well.
    QLabel* capital = form.control<QLabel>(QStringLiteral("大写标簦"));
    capital->setText(capital_money_text(-9999999999999.99));
    const int capital_width = capital->fontMetrics().horizontalAdvance(capital->text());
    QVERIFY2(capital_width <= capital->contentsRect().width(),
             qPrintable(QStringLiteral("%1: %2 of %3").arg(capital->text()).arg(capital_width).arg(capital->contentsRect().width())));

    // The total of such amounts shows whole, inside the form's frame.
    QLabel* total = form.control<QLabel>(QStringLiteral("合计标签"));
    total->setText(QStringLiteral("-9999999999999.99"));
    QVERIFY(total->fontMetrics().horizontalAdvance(total->text()) <= total->width());
    QVERIFY(total->geometry().right() < 8 + 804);
}

void TestCertificateFormBoxes::refusedCellEditsKeepTheCellAndSayWhy_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("accepted"); // then typed into the same cell, and kept

    // Its taxable amount 86206896551723.28 would have 16 significant digits, which no reader takes.
    QTest::newRow("14-digit sale amount") << 3 << "99999999999999" << item_grid_messages::amount_too_large
                                          << "232000";
    QTest::newRow("quantity in exponent notation") << 2 << "1e3" << item_grid_messages::quantity_not_plain << "1000";
    QTest::newRow("quantity of 16 digits") << 2 << "1234567890123456" << item_grid_messages::quantity_not_plain
                                           << "2辆";
}

// A refused edit puts the cell's former text back, changes no other cell and says why once the edit is
// over; the next edit of the cell is taken as usual.
void TestCertificateFormBoxes::refusedCellEditsKeepTheCellAndSayWhy()
{
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QString, accepted);
    TestProgram program;
    QVERIFY(program.valid());
    QVERIFY(program.open_shared_connection());
    Form form(program);
    form.click(QStringLiteral("添加通用完税证按钮"));
    form.type_cell(2, 3, QStringLiteral("116000"));
    QTableWidget* grid = form.grid();
    ItemGrid before;
    for (int row = 0; row < grid->rowCount(); ++row) {
        QStringList cells;
        for (int c = 0; c < grid->columnCount(); ++c)
            cells << form.cell(row, c);
        before << cells;
    }

    form.type_cell(2, column, typed);
    for (int row = 0; row < grid->rowCount(); ++row) {
        for (int c = 0; c < grid->columnCount(); ++c)
            QCOMPARE(form.cell(row, c), before.at(row).at(c));
    }
    QCOMPARE(form.text("合计标签"), QStringLiteral("2100.00"));
    QTRY_COMPARE(program.platform.messages.texts(), QStringList{message});

    form.type_cell(2, column, accepted);
    QCOMPARE(form.cell(2, column), column == 3 ? money_text(amount_cell_number(accepted)) : accepted);
    QCOMPARE(program.platform.messages.texts(), QStringList{message});
    if (column == 3)
        QCOMPARE(form.text("合计标签"), QStringLiteral("4200.00"));
}

void TestCertificateFormBoxes::oneLineBoxesTurnLineBreaksIntoBlanks_data()
{
    QTest::addColumn<QString>("box");
    for (const char* name : {"征收机关框", "纳税人代码框", "纳税人名称框", "地址框", "票据号框", "发票号框"})
        QTest::newRow(name) << QString::fromUtf8(name);
}

void TestCertificateFormBoxes::oneLineBoxesTurnLineBreaksIntoBlanks()
{
    QFETCH(QString, box);
    TestProgram program;
    QVERIFY(program.valid());
    Form form(program);
    form.click(QStringLiteral("添加通用完税证按钮"));
    QLineEdit* edit = form.control<QLineEdit>(box);
    paste(edit, QStringLiteral("a\nb\r\nc\td") + QChar(0x2028) + QStringLiteral("e"));
    QCOMPARE(edit->text(), QStringLiteral("a b  c d e"));
    // Typing goes on where the paste ended.
    QTest::keyClicks(edit, QStringLiteral("f"));
    QCOMPARE(edit->text(), QStringLiteral("a b  c d ef"));
    edit->setText(QStringLiteral("x\ny"));
    QCOMPARE(edit->text(), QStringLiteral("x y"));
}

void TestCertificateFormBoxes::remarkKeepsItsLineBreaks()
{
    TestProgram program;
    QVERIFY(program.valid());
    Form form(program);
    form.click(QStringLiteral("添加通用完税证按钮"));
    QLineEdit* remark = form.control<QLineEdit>(QStringLiteral("备注框"));
    paste(remark, QStringLiteral("车牌\n浙A12345"));
    QCOMPARE(remark->text(), QStringLiteral("车牌\n浙A12345"));
}

void TestCertificateFormBoxes::pastedAuthorityIsStoredOnOneLine()
{
    TestProgram program;
    QVERIFY(program.valid());
    {
        auto db = program.open_database();
        QVERIFY(insert_receipt_form(*db, QStringLiteral("000001")));
    }
    QVERIFY(program.open_shared_connection());
    program.context->state.current_operator = QStringLiteral("系统管理员");
    Form form(program);
    form.click(QStringLiteral("添加通用完税证按钮"));
    paste(form.control<QLineEdit>(QStringLiteral("征收机关框")), pasted_authority);
    form.set_text(QStringLiteral("发票号框"), QStringLiteral("F1"));
    form.set_text(QStringLiteral("纳税人代码框"), QStringLiteral("330100199001010011"));
    form.set_text(QStringLiteral("纳税人名称框"), QStringLiteral("李四"));
    form.type_cell(2, 3, QStringLiteral("116000"));
    form.click(QStringLiteral("保存按钮"));
    QVERIFY2(program.platform.messages.messages.isEmpty(), qPrintable(program.platform.messages.texts().join('|')));

    QCOMPARE(program.scalar(QStringLiteral("SELECT DISTINCT 征收机关 FROM 通用完税证_二手车")), authority_on_one_line);
    const QString ini = program.paths().program_ini_file();
    QCOMPARE(read_ini_item(ini, collecting_authority_section, collecting_authority_key), authority_on_one_line);
    // The password item is the one the program folder was made with, and no second one was added.
    QCOMPARE(read_database_password(ini), QByteArray(TestProgram::password));
    QFile file(ini);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    QCOMPARE(text.count(QStringLiteral("password=")), 2); // the item and the authority's text
    QCOMPARE(text.count(u'\n'), 4);
}

void TestCertificateFormBoxes::clickSelectsTheDateSection_data()
{
    QTest::addColumn<QString>("box");
    QTest::newRow("日期框1") << "日期框1";
    QTest::newRow("日期框2") << "日期框2";
}

void TestCertificateFormBoxes::clickSelectsTheDateSection()
{
    QFETCH(QString, box);
    TestProgram program;
    QVERIFY(program.valid());
    Form form(program);
    form.form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.form.get()));
    form.click(QStringLiteral("添加通用完税证按钮"));
    auto* date = form.control<QDateEdit>(box);
    date->setDate(QDate(2026, 12, 21));
    QLineEdit* line = date->findChild<QLineEdit*>();
    QVERIFY(line);
    // The point of the box's text where the cursor goes before character `position`.
    const auto point_before = [line](int position) {
        for (int x = 0; x < line->width(); ++x) {
            if (line->cursorPositionAt(QPoint(x, line->height() / 2)) == position)
                return QPoint(x, line->height() / 2);
        }
        return QPoint(-1, -1);
    };

    // A click inside the year, between its second and third digit, and "2025" typed at once.
    const QPoint in_year = point_before(2);
    QVERIFY(in_year.x() >= 0);
    QTest::mouseClick(line, Qt::LeftButton, {}, in_year);
    QCOMPARE(date->currentSection(), QDateTimeEdit::YearSection);
    QCOMPARE(line->selectedText(), QStringLiteral("2026"));
    QTest::keyClicks(line, QStringLiteral("2025"));
    QCOMPARE(date->date(), QDate(2025, 12, 21));

    // The same inside the day: month and year are kept.
    const QPoint in_day = point_before(9);
    QVERIFY(in_day.x() >= 0);
    QTest::mouseClick(line, Qt::LeftButton, {}, in_day);
    QCOMPARE(date->currentSection(), QDateTimeEdit::DaySection);
    QTest::keyClicks(line, QStringLiteral("05"));
    QCOMPARE(date->date(), QDate(2025, 12, 5));
}

QTEST_MAIN(TestCertificateFormBoxes)
#include "test_certificate_form_boxes.moc"
