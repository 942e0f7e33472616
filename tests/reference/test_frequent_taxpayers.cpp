// The frequent-taxpayer flags: the grid by code, the save of every flag in one transaction, a failed
// row, the pick mode at the exit, the preview, and the time to store 5,000 taxpayers.

#include "fixture.h"
#include "reference_helpers.h"
#include "reference_window_checks.h"

#include "app/window_openers.h"
#include "reference/frequent_flags.h"
#include "reference/frequent_taxpayer_window.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

// Zero-based grid columns, in the order of the titles checked in the first test: 纳税人代码 is 0, 常用否
// is 3 and 记录ID is 4. A new column placed before one of them shifts these numbers.
constexpr int code_column = 0;
constexpr int flag_column = 3;
constexpr int id_column = 4;

// Taxpayers as (code, name, 状态).
bool add_taxpayers(TestProgram& program, const QList<QStringList>& taxpayers)
{
    const auto db = program.open_database();
    // One transaction covers all the inserts, so the 5,000 rows of the timing test cost one
    // commit. A false return at any step leaves the commit undone, which is why each caller wraps
    // the call in QVERIFY.
    if (!db || !db->begin())
        return false;
    for (const QStringList& taxpayer : taxpayers) {
        // 注册类型 is always 个人, which the preview test reads back in its third column. Each list
        // needs three entries, since at(2) has no fallback.
        if (!db->execute(QStringLiteral("insert into 客户 (纳税人代码, 纳税人名称, 注册类型, 状态) values (?, ?, '个人', ?)"),
                         {taxpayer.at(0), taxpayer.at(1), taxpayer.at(2)}))
            return false;
    }
    return db->commit();
}

// Puts the stored flags into one text such as "1=1,2=0", so a single comparison covers values,
// missing rows and order. It reads the table and not the grid, so ticks that were not saved do not
// show.
QString flags_by_code(const TestProgram& program)
{
    // The inner select sorts the rows before group_concat joins them. Without ifnull a null 状态
    // would make the whole "code=flag" piece null, and group_concat would drop that taxpayer
    // without a trace.
    return program.scalar(QStringLiteral("select group_concat(纳税人代码 || '=' || ifnull(状态, 'null'), ',') from "
                                         "(select * from 客户 order by 纳税人代码)"));
}

} // namespace

class FrequentTaxpayersTest : public QObject {
    Q_OBJECT

private slots:
    void grid_lists_the_taxpayers_by_code()
    {
        TestProgram program;
        QVERIFY(program.valid());
        // The insert order 20, 100, 3, B7 differs from the text order and from the numeric order
        // 3, 20, 100, so neither can pass for the sort by code.
        QVERIFY(add_taxpayers(program, {{"20", "乙", "1"}, {"100", "甲", "0"}, {"3", "丙", ""}, {"B7", "丁", "1"}}));
        FrequentTaxpayerWindow window(*program.context);
        QCOMPARE(window.windowTitle(), QStringLiteral("常用纳税人设置"));
        QCOMPARE(window.size(), QSize(644, 597));
        QVERIFY(window.findChild<QLabel*>() != nullptr);
        ReferenceGrid& grid = *window.grid();
        QStringList titles;
        QList<int> widths;
        // Row 0 of the grid holds the titles, so taxpayers start at row 1 here and in the tests
        // below.
        for (int column = 0; column < grid.columnCount(); ++column) {
            titles << grid.cell_text(0, column);
            widths << grid.columnWidth(column);
        }
        QCOMPARE(titles, (QStringList{"纳税人代码", "纳税人名称", "注册类型", "常用否", "记录ID"}));
        QCOMPARE(widths, (QList<int>{80, 200, 100, 50, 50}));
        // Codes sort as texts.
        QCOMPARE(grid_column(grid, code_column), (QStringList{"100", "20", "3", "B7"}));
        // In the sorted order the stored flags are 0, 1, empty and 1: only '1' shows as 真, and an
        // empty flag shows as 假 just like '0'.
        QCOMPARE(grid_column(grid, flag_column), (QStringList{"假", "真", "假", "真"}));
        // Only 常用否 can be changed.
        for (const int column : {0, 1, 2, 4})
            QVERIFY(!(grid.item(1, column)->flags() & Qt::ItemIsEditable));
        QVERIFY(grid.item(1, flag_column)->flags() & Qt::ItemIsUserCheckable);
        QCOMPARE(named_child<QPushButton>(&window, QStringLiteral("按钮1"))->text(), QStringLiteral("保存设置"));
        QCOMPARE(named_child<QPushButton>(&window, QStringLiteral("打印按钮"))->text(), QStringLiteral("打印预览"));
        QCOMPARE(named_child<QPushButton>(&window, QStringLiteral("关闭按钮"))->text(), QStringLiteral("退  出"));
        QCOMPARE(named_child<QPushButton>(&window, QStringLiteral("关闭按钮"))->toolTip(), QStringLiteral("退出"));
    }

    void save_stores_every_flag()
    {
        TestProgram program;
        QVERIFY(program.valid());
        // The four flags are the two regular values plus an unknown "x" and an empty text, the
        // cases where saving an untouched grid still changes the table.
        QVERIFY(add_taxpayers(program, {{"1", "甲", "1"}, {"2", "乙", "x"}, {"3", "丙", ""}, {"4", "丁", "0"}}));
        FrequentTaxpayerWindow window(*program.context);
        // Without a change every row is written again: an unknown flag becomes '0'.
        click_button(&window, QStringLiteral("按钮1"));
        QCOMPARE(flags_by_code(program), QStringLiteral("1=1,2=0,3=0,4=0"));
        // A successful save is silent; the only message these tests expect from the button is the
        // one for a failure.
        QVERIFY(program.platform.messages.messages.isEmpty());

        ReferenceGrid& grid = *window.grid();
        // Row 1 is taxpayer 1, going from 1 to 0, and row 3 is taxpayer 3, going from 0 to 1. Rows
        // 2 and 4 stay as they are and must come out unchanged.
        grid.item(1, flag_column)->setCheckState(Qt::Unchecked);
        grid.item(3, flag_column)->setCheckState(Qt::Checked);
        click_button(&window, QStringLiteral("按钮1"));
        QCOMPARE(flags_by_code(program), QStringLiteral("1=0,2=0,3=1,4=0"));
        QVERIFY(program.platform.messages.messages.isEmpty());
    }

    void an_empty_register_saves_nothing()
    {
        TestProgram program;
        QVERIFY(program.valid());
        FrequentTaxpayerWindow window(*program.context);
        // With no taxpayers only the title row is left, and the save must get through it without
        // reporting a failure.
        QCOMPARE(window.grid()->rowCount(), 1);
        click_button(&window, QStringLiteral("按钮1"));
        QVERIFY(program.platform.messages.messages.isEmpty());
    }

    void a_row_that_cannot_be_stored_fails_alone_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("update refused") << "refused";
        QTest::newRow("taxpayer gone") << "gone";
    }

    // Both faults hit taxpayer 2, the middle row, so the result shows that the row before it is
    // kept and the row after it is still processed.
    void a_row_that_cannot_be_stored_fails_alone()
    {
        QFETCH(QString, fault);
        TestProgram program;
        QVERIFY(program.valid());
        QVERIFY(add_taxpayers(program, {{"1", "甲", "0"}, {"2", "乙", "0"}, {"3", "丙", "0"}}));
        FrequentTaxpayerWindow window(*program.context);
        ReferenceGrid& grid = *window.grid();
        // The ID is read from the loaded grid, as the database assigns it on insert. Row 2 is
        // taxpayer 2 in code order.
        const QString failing_id = grid.cell_text(2, id_column);
        if (fault == QStringLiteral("gone")) {
            const auto db = program.open_database();
            // The row disappears after the window has loaded it, so the grid still offers a
            // taxpayer whose update finds nothing to change. That has to count as a failure too.
            QVERIFY(db->execute(QStringLiteral("delete from 客户 where ID = ?"), {failing_id}));
        } else {
            // The next handle of the window refuses the update of the second taxpayer only.
            program.context->window_database_hook = [](Database& database) {
                int updates = 0;
                // The counter is captured by value in a mutable lambda, so it lives on inside the
                // injector after the hook has returned. A reference to the local variable would
                // dangle.
                database.set_failure_injector([updates](const QString& sql) mutable {
                    // The && skips the increment for statements that do not start with lower-case
                    // "update", so only updates count. The first gives 1 and passes, the second
                    // gives 2 and is refused, the third gives 3 and passes.
                    return sql.startsWith(QStringLiteral("update")) && ++updates == 2;
                });
                return true;
            };
        }
        for (int row = 1; row <= grid.data_row_count(); ++row)
            grid.item(row, flag_column)->setCheckState(Qt::Checked);
        click_button(&window, QStringLiteral("按钮1"));
        // One failed row gives exactly one message, and the two rows that were stored add none.
        QCOMPARE(program.platform.messages.texts(), QStringList{QStringLiteral("失败")});
        QCOMPARE(program.platform.messages.last().icon, MessageIcon::None);
        QCOMPARE(program.platform.messages.last().title, QString());
        // A refused update leaves taxpayer 2 at its old 0, while a deleted taxpayer is missing
        // from the text and is not inserted again. Taxpayers 1 and 3 are stored in both cases.
        QCOMPARE(flags_by_code(program), fault == QStringLiteral("gone") ? QStringLiteral("1=1,3=1")
                                                                        : QStringLiteral("1=1,2=0,3=1"));
        // The grid is not reloaded.
        QCOMPARE(grid.data_row_count(), 3);
    }

    void exit_clears_the_pick_mode_and_the_close_box_does_not_data()
    {
        add_exit_or_close_box_rows();
    }

    void exit_clears_the_pick_mode_and_the_close_box_does_not()
    {
        // The name and type must match the column that add_exit_or_close_box_rows sets up, or the
        // fetch fails at run time.
        QFETCH(bool, exit_button);
        verify_exit_ends_a_pending_pick<FrequentTaxpayerWindow>(exit_button);
    }

    void preview_shows_unsaved_ticks_without_a_title()
    {
        TestProgram program;
        QVERIFY(program.valid());
        QVERIFY(add_taxpayers(program, {{"1", "甲", "0"}, {"2", "乙", "1"}}));
        FrequentTaxpayerWindow window(*program.context);
        window.grid()->item(1, flag_column)->setCheckState(Qt::Checked);
        click_button(&window, QStringLiteral("打印按钮"));
        const FakeGridPrinter& printer = program.platform.grid_printer;
        QCOMPARE(printer.calls.size(), 1);
        QVERIFY(printer.calls.first().preview);
        const GridPrintJob& job = printer.last_job();
        QCOMPARE(job.title, QString());
        QCOMPARE(job.caption, QStringLiteral("常用纳税人设置"));
        // Three rows are the title row and the two taxpayers, so at(1) below is taxpayer 1.
        QCOMPARE(job.rows.size(), 3);
        // Taxpayer 1 prints as 真 though 0 is stored, so the job is built from the grid. The fifth
        // cell, the ID, is left out of the comparison.
        QCOMPARE(job.rows.at(1).mid(0, 4), (QStringList{"1", "甲", "个人", "真"}));
        QCOMPARE(job.rows.at(2).at(3), QStringLiteral("真"));
        QCOMPARE(job.check_columns, (QVector<bool>{false, false, false, true, false}));
        // Previewing must not save: the tick on taxpayer 1 is still missing from the table.
        QCOMPARE(flags_by_code(program), QStringLiteral("1=0,2=1"));
    }

    void the_opener_runs_the_window()
    {
        TestProgram program;
        QVERIFY(program.valid());
        install_window_openers(*program.context);
        QVERIFY(bool(program.context->openers.frequent_taxpayers));
        QString opened;
        // This must be set up before the opener is called, because the call returns only when the
        // dialog has closed. The same wait keeps the captured reference to opened valid.
        on_next_modal([&opened](QDialog* dialog) {
            opened = dialog->windowTitle();
            click_button(dialog, QStringLiteral("关闭按钮"));
        });
        program.context->openers.frequent_taxpayers(nullptr);
        QCOMPARE(opened, QStringLiteral("常用纳税人设置"));
    }

    void five_thousand_taxpayers_store_well_under_a_second()
    {
        TestProgram program;
        QVERIFY(program.valid());
        QList<QStringList> taxpayers;
        // Codes are padded to five digits so that text order equals number order: row 1 is 00000
        // and row 2 is 00001. Unpadded, "10" would sort before "2".
        for (int i = 0; i < 5000; ++i)
            taxpayers << QStringList{QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("纳税人%1").arg(i),
                                     i % 3 ? QStringLiteral("0") : QStringLiteral("1")};
        QVERIFY(add_taxpayers(program, taxpayers));
        FrequentTaxpayerWindow window(*program.context);
        ReferenceGrid& grid = *window.grid();
        QCOMPARE(grid.data_row_count(), 5000);
        for (int row = 1; row <= 5000; ++row)
            grid.item(row, flag_column)->setCheckState(row % 2 ? Qt::Checked : Qt::Unchecked);
        QElapsedTimer timer;
        // Only the click is timed; the inserts, the loading of the grid and the ticking are
        // already done.
        timer.start();
        click_button(&window, QStringLiteral("按钮1"));
        const qint64 elapsed = timer.elapsed();
        qInfo("5,000 frequent flags stored in %lld ms", elapsed);
        QVERIFY2(elapsed < 1000, qPrintable(QStringLiteral("%1 ms").arg(elapsed)));
        QVERIFY(program.platform.messages.messages.isEmpty());
        // Odd rows were ticked, which makes 2,500 of 5,000. The inserts had set 1,667 flags to
        // '1', so the old data cannot give this count.
        QCOMPARE(program.scalar(QStringLiteral("select count(*) from 客户 where 状态 = '1'")), QStringLiteral("2500"));
        QCOMPARE(program.scalar(QStringLiteral("select 状态 from 客户 where 纳税人代码 = '00000'")), QStringLiteral("1"));
        QCOMPARE(program.scalar(QStringLiteral("select 状态 from 客户 where 纳税人代码 = '00001'")), QStringLiteral("0"));
    }
};

QTEST_MAIN(FrequentTaxpayersTest)
#include "test_frequent_taxpayers.moc"
