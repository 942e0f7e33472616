// Keys typed into the shown item grid reach the cell the operator clicked: real mouse and key events on
// the certificate form, with no wait between the click and the keys.

#include "certificate_form_driver.h"
#include "certificates/item_amounts.h"

#include <QApplication>
#include <QtTest>

namespace {

void type_keys(const QString& text)
{
    for (const QChar c : text) {
        QWidget* target = QApplication::focusWidget();
        QVERIFY2(target, "no widget has the focus");
        QTest::keyClick(target, c.toLatin1());
    }
}

// A cell editor of the grid has the focus.
bool editor_open(QTableWidget* grid)
{
    QWidget* focus = QApplication::focusWidget();
    return focus && focus != grid && grid->isAncestorOf(focus);
}

void press_enter()
{
    QWidget* target = QApplication::focusWidget();
    QVERIFY(target);
    QTest::keyClick(target, Qt::Key_Return);
    // The item view commits the editor's text through a queued call, as the event loop runs it.
    QCoreApplication::processEvents();
}

} // namespace

class TestItemGridKeys : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void keysAfterAClickEditTheClickedCell_data();
    void keysAfterAClickEditTheClickedCell();
    void keyboardSearchNeverMovesTheCursor();
    void inputMethodTextAfterAClickEditsTheClickedCell();
    void clickOnTheCurrentCellOpensItsEditorLater();
    void aRefusedAmountTypedWithKeysIsPutBack();

private:
    void click_cell(int row, int column);

    std::unique_ptr<TestProgram> program;
    std::unique_ptr<Form> form;
};

void TestItemGridKeys::init()
{
    program = std::make_unique<TestProgram>();
    QVERIFY(program->valid());
    QVERIFY(program->open_shared_connection());
    form = std::make_unique<Form>(*program);
    form->form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form->form.get()));
    form->click(QStringLiteral("添加通用完税证按钮"));
    QCOMPARE(form->cell(2, 0), QStringLiteral("增值税"));
    QCOMPARE(form->cell(3, 0), QStringLiteral("个人所得税"));
}

void TestItemGridKeys::cleanup()
{
    form.reset();
    program.reset();
}

void TestItemGridKeys::click_cell(int row, int column)
{
    QTableWidget* grid = form->grid();
    const QRect rect = grid->visualItemRect(grid->item(row, column));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, rect.center());
}

void TestItemGridKeys::keysAfterAClickEditTheClickedCell_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("vat_amount");
    QTest::addColumn<QString>("total");

    // "1" starts the 个人所得税 row's 116000.00 too: a keyboard search would move there.
    QTest::newRow("first digit matches another cell") << "101000" << "101000.00" << "1828.45";
    // "9" starts no cell: a keyboard search would drop the keys.
    QTest::newRow("first digit matches no cell") << "90000" << "90000.00" << "1629.31";
    QTest::newRow("the worked example again") << "116000" << "116000.00" << "2100.00";
}

void TestItemGridKeys::keysAfterAClickEditTheClickedCell()
{
    QFETCH(QString, typed);
    QFETCH(QString, vat_amount);
    QFETCH(QString, total);

    // The worked example typed after a click on the cell: 2100.00.
    click_cell(2, 3);
    type_keys(QStringLiteral("116000"));
    press_enter();
    QCOMPARE(form->cell(2, 3), QStringLiteral("116000.00"));
    QCOMPARE(form->cell(3, 3), QStringLiteral("116000.00"));
    QCOMPARE(form->text("合计标签"), QStringLiteral("2100.00"));

    // The cell is current and selected now: a click on it and the keys at once.
    QCOMPARE(form->grid()->currentRow(), 2);
    click_cell(2, 3);
    type_keys(typed);
    QCOMPARE(form->grid()->currentRow(), 2);
    QCOMPARE(form->grid()->currentColumn(), 3);
    press_enter();
    QCOMPARE(form->cell(2, 3), vat_amount);
    // The 个人所得税 row follows the 增值税 row, as the recompute makes it.
    QCOMPARE(form->cell(3, 3), vat_amount);
    QCOMPARE(form->text("合计标签"), total);
}

void TestItemGridKeys::keyboardSearchNeverMovesTheCursor()
{
    click_cell(2, 3);
    type_keys(QStringLiteral("116000"));
    press_enter();
    form->grid()->setCurrentCell(4, 3);
    form->grid()->keyboardSearch(QStringLiteral("1"));
    QCOMPARE(form->grid()->currentRow(), 4);
    QCOMPARE(form->grid()->currentColumn(), 3);
}

// A Chinese input method in full-width mode hands the grid its text as one commit, not as keys.
void TestItemGridKeys::inputMethodTextAfterAClickEditsTheClickedCell()
{
    click_cell(2, 3);
    type_keys(QStringLiteral("116000"));
    press_enter();
    QCOMPARE(form->grid()->currentRow(), 2);
    click_cell(2, 3);
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("１０１０００"));
    QCoreApplication::sendEvent(form->grid(), &commit);
    QVERIFY(editor_open(form->grid()));
    press_enter();
    QCOMPARE(form->cell(2, 3), QStringLiteral("101000.00"));
    QCOMPARE(form->cell(3, 3), QStringLiteral("101000.00"));
    QCOMPARE(form->text("合计标签"), QStringLiteral("1828.45"));
    // The click's pending edit was given up with the commit: no editor opens on its own afterwards.
    QTest::qWait(QApplication::doubleClickInterval() * 2);
    QVERIFY(!editor_open(form->grid()));
}

void TestItemGridKeys::clickOnTheCurrentCellOpensItsEditorLater()
{
    click_cell(2, 3);
    QVERIFY(!editor_open(form->grid()));
    click_cell(2, 3);
    // Not at once: a double-click may still follow.
    QVERIFY(!editor_open(form->grid()));
    QTRY_VERIFY_WITH_TIMEOUT(editor_open(form->grid()), QApplication::doubleClickInterval() * 3);
    type_keys(QStringLiteral("5"));
    press_enter();
    QCOMPARE(form->cell(2, 3), QStringLiteral("5.00"));
}

// Through the real editor: the refusal's message opens only after the editor has closed, and the cell
// shows its former amount.
void TestItemGridKeys::aRefusedAmountTypedWithKeysIsPutBack()
{
    click_cell(2, 3);
    type_keys(QStringLiteral("116000"));
    press_enter();
    QCOMPARE(form->text("合计标签"), QStringLiteral("2100.00"));
    click_cell(2, 3);
    type_keys(QStringLiteral("99999999999999"));
    press_enter();
    QTRY_COMPARE(program->platform.messages.texts(), QStringList{item_grid_messages::amount_too_large});
    QVERIFY(!editor_open(form->grid()));
    QCOMPARE(form->cell(2, 3), QStringLiteral("116000.00"));
    QCOMPARE(form->cell(3, 3), QStringLiteral("116000.00"));
    QCOMPARE(form->text("合计标签"), QStringLiteral("2100.00"));
}

QTEST_MAIN(TestItemGridKeys)
#include "test_item_grid_keys.moc"
