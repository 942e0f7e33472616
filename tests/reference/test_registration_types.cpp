// Registration types: the proposed numbers, the routing of 保存修改注册类型 between insert and update,
// the whole-number rule, the save of all rows, the delete, printing, and what a certificate offers.

#include "fixture.h"
#include "reference_helpers.h"

#include "app/window_openers.h"
#include "certificates/certificate_form.h"
#include "reference/registration_type_window.h"
#include "reference/registration_types.h"
#include "xlsx_reader.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Columns of the type grid, counted with the hidden column 0, so 编号 is column 1. Row 0 holds the
// captions and the types begin at row 1, which is why row 12 is the twelfth type.
constexpr int number_column = 1;
constexpr int name_column = 2;
constexpr int in_use_column = 3;
// Hidden in the window and left out of the printed pages, but present in the exported sheet as
// column E.
constexpr int id_column = 4;

// Counts every row whatever its 状态, so an unwanted insert or delete shows up even where the names
// and numbers look right.
int type_count(const TestProgram& program)
{
    return program.scalar(QStringLiteral("select count(*) from 注册类型表")).toInt();
}

// The table holds one type numbered `highest`, or none for -1.
bool reset_types(TestProgram& program, int highest)
{
    // Deleting comes first, so that the inserted number is the only one and therefore the highest.
    // A `highest` of 0 still inserts a row: a type numbered 0 and an empty table are separate
    // cases, and only a negative value stops after the delete.
    const auto db = program.open_database();
    if (!db || !db->execute(QStringLiteral("delete from 注册类型表")))
        return false;
    return highest < 0
           || db->execute(QStringLiteral("insert into 注册类型表 (编号, 注册类型, 状态) values (?, '某类型', '1')"),
                          {highest});
}

} // namespace

// Drives the window through its named boxes, buttons and grid, then reads the result back from the
// database, the grid and the recorded messages. Qt Test calls a slot ending in _data first and
// then runs the slot of the same name once for each of its rows. The slots that touch the database
// build their own TestProgram, so they start from the same twelve types, numbered 1 to 12 and all
// in use, and don't depend on one another's changes.
class RegistrationTypesTest : public QObject {
    Q_OBJECT

private slots:
    void window_lists_the_types_by_number()
    {
        TestProgram program;
        QVERIFY(program.valid());
        RegistrationTypeWindow window(*program.context);
        QCOMPARE(window.windowTitle(), QStringLiteral("经济类型库设置"));
        QCOMPARE(window.size(), QSize(379, 524));
        ReferenceGrid& grid = *window.grid();
        // grid_column leaves out the caption row: its first entry is type 1, while cell_text with
        // row 0 gives the caption.
        QCOMPARE(grid_column(grid, number_column).first(), QStringLiteral("1"));
        QCOMPARE(grid_column(grid, number_column).last(), QStringLiteral("12"));
        QCOMPARE(grid_column(grid, name_column).last(), QStringLiteral("个人"));
        // The in-use cells read as 真 or 假, so the absence of 假 means that all twelve types start
        // ticked.
        QVERIFY(!grid_column(grid, in_use_column).contains(QStringLiteral("假")));
        QCOMPARE(grid.cell_text(0, number_column), QStringLiteral("编号"));
        QCOMPARE(grid.cell_text(0, name_column), QStringLiteral("注册类型"));
        QCOMPARE(grid.cell_text(0, in_use_column), QStringLiteral("使用否"));
        QCOMPARE(grid.cell_text(0, id_column), QStringLiteral("记录ID"));
        QVERIFY(grid.isColumnHidden(0));
        QVERIFY(grid.isColumnHidden(id_column));
        QCOMPARE(named_child<QLabel>(&window, QStringLiteral("记录标签"))->text(), QStringLiteral("共查询到 12 条记录"));
        // The load selects nothing.
        QCOMPARE(box_text(&window, QStringLiteral("摘要号框")), QString());
        QCOMPARE(box_text(&window, QStringLiteral("记录号框")), QString());
        // Buttons under their names and captions.
        const QList<QPair<QString, QString>> buttons{
            {QStringLiteral("导出"), QStringLiteral("导出")}, {QStringLiteral("新增"), QStringLiteral("预览")},
            {QStringLiteral("打印"), QStringLiteral("打印")}, {QStringLiteral("删除"), QStringLiteral("退出")},
            {QStringLiteral("添加按钮"), QStringLiteral("新增")}, {QStringLiteral("删除按钮"), QStringLiteral("删除")},
            {QStringLiteral("保存按钮"), QStringLiteral("保存修改注册类型")},
            {QStringLiteral("保存按钮1"), QStringLiteral("保存是否使用状态")}};
        // The other tests click buttons by object name, which can differ from the caption. 新增 is
        // the preview button and 删除 is captioned 退出, while adding and deleting sit on 添加按钮 and
        // 删除按钮.
        for (const auto& [name, caption] : buttons)
            QCOMPARE(named_child<QPushButton>(&window, name)->text(), caption);
    }

    // The proposal is the highest number plus one, filled with zeros to at least three digits: 9
    // gives 010 and 99 gives 100. Three digits is a minimum width, not a limit, so 1234 gives 1235
    // uncut.
    void new_type_proposes_the_next_number_data()
    {
        QTest::addColumn<int>("highest"); // -1: an empty table
        QTest::addColumn<QString>("proposed");
        QTest::newRow("empty table") << -1 << "001";
        QTest::newRow("0") << 0 << "001";
        QTest::newRow("9") << 9 << "010";
        QTest::newRow("10") << 10 << "011";
        QTest::newRow("12") << 12 << "013";
        QTest::newRow("99") << 99 << "100";
        QTest::newRow("100") << 100 << "101";
        QTest::newRow("1234") << 1234 << "1235";
    }

    void new_type_proposes_the_next_number()
    {
        QFETCH(int, highest);
        QFETCH(QString, proposed);
        TestProgram program;
        QVERIFY(program.valid());
        QVERIFY(reset_types(program, highest));
        RegistrationTypeWindow window(*program.context);
        if (highest < 0)
            QCOMPARE(named_child<QLabel>(&window, QStringLiteral("记录标签"))->text(), QStringLiteral("共查询到 0 条记录"));
        // Leftover text in the boxes shows that 添加按钮 really empties them. A record number that
        // stayed behind would tie the new type to an old row.
        type_into(&window, QStringLiteral("摘要项目框"), QStringLiteral("旧的"));
        type_into(&window, QStringLiteral("记录号框"), QStringLiteral("1"));
        click_button(&window, QStringLiteral("添加按钮"));
        QCOMPARE(box_text(&window, QStringLiteral("摘要号框")), proposed);
        QCOMPARE(box_text(&window, QStringLiteral("摘要项目框")), QString());
        QCOMPARE(box_text(&window, QStringLiteral("记录号框")), QString());
        // The highest number is also kept in the shared program state. An empty table counts as 0
        // there, hence qMax turns the -1 of the data row into 0.
        QCOMPARE(program.context->state.max_registration_number, qMax(highest, 0));
    }

    // Once the highest number has all 9 digits, 新增 proposes the lowest number no type has, and the
    // proposal saves as a new type.
    void after_the_highest_nine_digit_number_the_lowest_free_one_is_proposed_data()
    {
        // One more than 999999999 would have ten digits, which registration_number refuses, so the
        // search goes back to the lowest gap from 1 upwards: with 1, 2, 5 and 999999999 stored,
        // that is 3. With 999999998 as the highest, adding one still gives nine digits and the
        // usual rule holds.
        QTest::addColumn<QList<int>>("numbers");
        QTest::addColumn<QString>("proposed");
        QTest::newRow("only the highest") << QList<int>{999999999} << "001";
        QTest::newRow("a run from 1") << QList<int>{1, 2, 3, 999999999} << "004";
        QTest::newRow("a gap after 2") << QList<int>{1, 2, 5, 999999999} << "003";
        QTest::newRow("1 free above others") << QList<int>{7, 8, 999999999} << "001";
        QTest::newRow("just below the highest") << QList<int>{999999998} << "999999999";
    }

    void after_the_highest_nine_digit_number_the_lowest_free_one_is_proposed()
    {
        QFETCH(QList<int>, numbers);
        QFETCH(QString, proposed);
        TestProgram program;
        QVERIFY(program.valid());
        QVERIFY(reset_types(program, -1));
        {
            // The connection lives only in this block, so the rows are in place and the handle is
            // released before the window loads them.
            const auto db = program.open_database();
            for (const int number : numbers)
                QVERIFY(db->execute(QStringLiteral("insert into 注册类型表 (编号, 注册类型, 状态) values (?, '某类型', '1')"),
                                    {number}));
        }
        RegistrationTypeWindow window(*program.context);
        click_button(&window, QStringLiteral("添加按钮"));
        QCOMPARE(box_text(&window, QStringLiteral("摘要号框")), proposed);
        // Falling back to a free number is silent; the user gets no message about it.
        QVERIFY(program.platform.messages.messages.isEmpty());
        type_into(&window, QStringLiteral("摘要项目框"), QStringLiteral("新类型"));
        click_button(&window, QStringLiteral("保存按钮"));
        // A proposal such as 003 lies below the highest number, yet the save has to insert it. The
        // success text for adding, the stored number and the row count together rule out an
        // update.
        QCOMPARE(program.platform.messages.texts(), QStringList{QStringLiteral("添加注册类型库成功")});
        // The table stores the bare number, so the proposal loses its zeros before the comparison:
        // 003 is expected as 3.
        QCOMPARE(program.scalar(QStringLiteral("select 编号 from 注册类型表 where 注册类型 = '新类型'")),
                 QString::number(proposed.toInt()));
        QCOMPARE(type_count(program), numbers.size() + 1);
    }

    void whole_numbers_only_data()
    {
        // Blanks around the digits are dropped and leading zeros are accepted, but a sign, a
        // decimal point or an empty text makes the number invalid.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("number"); // -1: refused
        QTest::newRow("proposed") << "005" << 5;
        QTest::newRow("blanks around") << " 12 " << 12;
        QTest::newRow("nine digits") << "999999999" << 999999999;
        // 1234567890 would still fit a 32-bit int, so it is the limit of nine digits that refuses
        // it and not an overflow.
        QTest::newRow("ten digits") << "1234567890" << -1;
        QTest::newRow("letters") << "abc" << -1;
        QTest::newRow("decimal") << "5.5" << -1;
        QTest::newRow("sign") << "-3" << -1;
        // Qt's QChar::isDigit accepts full-width digits too, so a check built on it alone would
        // let this text through.
        QTest::newRow("full-width digits") << "１２" << -1;
        QTest::newRow("blank") << "  " << -1;
    }

    void whole_numbers_only()
    {
        QFETCH(QString, text);
        QFETCH(int, number);
        const std::optional<int> read = registration_number(text);
        // A refused text gives an empty optional. The -1 in the data can stand for that because a
        // signed text is refused, so no negative number is ever a valid result.
        QCOMPARE(read.has_value(), number >= 0);
        if (read)
            QCOMPARE(*read, number);
    }

    // Runs each bad number with and without a selected row, because a selected row supplies a
    // record that the save could update, and neither case may write.
    void a_number_that_is_no_whole_number_writes_nothing_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("row_selected");
        QTest::newRow("abc, new") << "abc" << false;
        QTest::newRow("5.5, new") << "5.5" << false;
        QTest::newRow("abc on a selected row") << "abc" << true;
        QTest::newRow("5.5 on a selected row") << "5.5" << true;
    }

    void a_number_that_is_no_whole_number_writes_nothing()
    {
        QFETCH(QString, number);
        QFETCH(bool, row_selected);
        TestProgram program;
        QVERIFY(program.valid());
        RegistrationTypeWindow window(*program.context);
        // Moving the current cell fills the boxes from that row, 记录号框 included. The typed texts
        // must come after it or they would be replaced.
        if (row_selected)
            window.grid()->move_current_cell(5, name_column);
        type_into(&window, QStringLiteral("摘要号框"), number);
        type_into(&window, QStringLiteral("摘要项目框"), QStringLiteral("新类型"));
        click_button(&window, QStringLiteral("保存按钮"));
        const RecordedMessage& message = program.platform.messages.last();
        QCOMPARE(message.text, QStringLiteral("编号必须是整数！"));
        QCOMPARE(message.icon, MessageIcon::None);
        QCOMPARE(message.title, QString());
        QCOMPARE(type_count(program), 12);
        // Checks the name as well as the count: an update of the selected row would leave twelve
        // rows but store 新类型 in one of them.
        QCOMPARE(program.scalar(QStringLiteral("select count(*) from 注册类型表 where 注册类型 = '新类型'")),
                 QStringLiteral("0"));
        QCOMPARE(program.scalar(QStringLiteral("select group_concat(编号) from 注册类型表")),
                 QStringLiteral("1,2,3,4,5,6,7,8,9,10,11,12"));
    }

    // The number decides the route, not the selection: 20 is above the highest, 12, so the save
    // adds a row although 记录号框 still names the record of row 2.
    void a_number_above_the_highest_inserts_the_trimmed_name()
    {
        TestProgram program;
        QVERIFY(program.valid());
        RegistrationTypeWindow window(*program.context);
        // Even with the boxes filled from a selected row, a number above the highest inserts.
        window.grid()->move_current_cell(2, name_column);
        QCOMPARE(box_text(&window, QStringLiteral("摘要项目框")), QStringLiteral("集体企业"));
        QVERIFY(!box_text(&window, QStringLiteral("记录号框")).isEmpty());
        type_into(&window, QStringLiteral("摘要号框"), QStringLiteral("20"));
        // An insert trims the name, and the new row is in use from the start. An update stores the
        // name as typed, blanks included.
        type_into(&window, QStringLiteral("摘要项目框"), QStringLiteral("  测试类型 "));
        click_button(&window, QStringLiteral("保存按钮"));
        const RecordedMessage& message = program.platform.messages.last();
        QCOMPARE(message.text, QStringLiteral("添加注册类型库成功"));
        QCOMPARE(message.icon, MessageIcon::Information);
        QCOMPARE(message.title, QStringLiteral("成功"));
        QCOMPARE(program.scalar(QStringLiteral("select 注册类型 || '|' || 状态 from 注册类型表 where 编号 = 20")),
                 QStringLiteral("测试类型|1"));
        // The row whose data filled the boxes keeps its own name, which shows that the insert did
        // not also change the selected record.
        QCOMPARE(program.scalar(QStringLiteral("select 注册类型 from 注册类型表 where 编号 = 2")),
                 QStringLiteral("集体企业"));
        for (const char* box : {"摘要号框", "摘要项目框", "记录号框"})
            QCOMPARE(box_text(&window, QString::fromUtf8(box)), QString());
        QCOMPARE(named_child<QLabel>(&window, QStringLiteral("记录标签"))->text(), QStringLiteral("共查询到 13 条记录"));
        // The reloaded grid lists by number, so 20 follows 12 and lands in row 13.
        QCOMPARE(window.grid()->cell_text(13, name_column), QStringLiteral("测试类型"));
    }

    // The box shows 005 but the value goes into the table as the integer 5. typeof tells it apart
    // from a stored text, and the grid then shows 5 without the zeros.
    void a_proposed_number_is_stored_as_a_number()
    {
        TestProgram program;
        QVERIFY(program.valid());
        QVERIFY(reset_types(program, 4));
        RegistrationTypeWindow window(*program.context);
        click_button(&window, QStringLiteral("添加按钮"));
        QCOMPARE(box_text(&window, QStringLiteral("摘要号框")), QStringLiteral("005"));
        type_into(&window, QStringLiteral("摘要项目框"), QStringLiteral("第五类"));
        click_button(&window, QStringLiteral("保存按钮"));
        QCOMPARE(program.scalar(QStringLiteral("select typeof(编号) || ':' || 编号 from 注册类型表 where 注册类型 = '第五类'")),
                 QStringLiteral("integer:5"));
        QCOMPARE(grid_column(*window.grid(), number_column), (QStringList{QStringLiteral("4"), QStringLiteral("5")}));
    }

    // Only a number above the highest leads to the insert here, so 12, equal to the highest, is
    // the boundary case that still updates.
    void a_number_at_or_below_the_highest_updates_the_selected_row_as_typed()
    {
        TestProgram program;
        QVERIFY(program.valid());
        RegistrationTypeWindow window(*program.context);
        window.grid()->move_current_cell(3, number_column);
        // The record id is kept before the edit because the number itself changes. Row 3 becomes
        // 12, and as another type already has 12, the number could no longer single out the
        // record.
        const QString id = box_text(&window, QStringLiteral("记录号框"));
        QCOMPARE(box_text(&window, QStringLiteral("摘要号框")), QStringLiteral("3"));
        type_into(&window, QStringLiteral("摘要号框"), QStringLiteral("12"));
        type_into(&window, QStringLiteral("摘要项目框"), QStringLiteral(" 改过的 "));
        click_button(&window, QStringLiteral("保存按钮"));
        const RecordedMessage& message = program.platform.messages.last();
        QCOMPARE(message.text, QStringLiteral("修改注册类型库成功！"));
        QCOMPARE(message.icon, MessageIcon::Information);
        QCOMPARE(message.title, QString());
        // The update takes the number from the box and does not check that it is unique. It also
        // keeps the blanks around the name.
        QCOMPARE(program.scalar(QStringLiteral("select 编号 || '|' || 注册类型 from 注册类型表 where ID = ?"), {id}),
                 QStringLiteral("12| 改过的 "));
        QCOMPARE(type_count(program), 12);
        // The boxes keep their texts; the grid is loaded again.
        QCOMPARE(box_text(&window, QStringLiteral("摘要项目框")), QStringLiteral(" 改过的 "));
        QVERIFY(grid_column(*window.grid(), name_column).contains(QStringLiteral(" 改过的 ")));
    }

    // An update finds its row by record id. An empty id and an id that no row has both match
    // nothing, and matching nothing is reported as a failure.
    void an_update_that_changes_no_row_fails_data()
    {
        QTest::addColumn<QString>("record_id");
        QTest::newRow("empty after 新增") << "";
        QTest::newRow("a deleted row") << "999";
    }

    void an_update_that_changes_no_row_fails()
    {
        QFETCH(QString, record_id);
        TestProgram program;
        QVERIFY(program.valid());
        RegistrationTypeWindow window(*program.context);
        click_button(&window, QStringLiteral("添加按钮"));
        // Replaces the proposed 013. As 7 is not above the highest number, the save takes the
        // update route even though 添加按钮 was pressed before.
        type_into(&window, QStringLiteral("摘要号框"), QStringLiteral("7"));
        type_into(&window, QStringLiteral("摘要项目框"), QStringLiteral("覆盖"));
        type_into(&window, QStringLiteral("记录号框"), record_id);
        click_button(&window, QStringLiteral("保存按钮"));
        const RecordedMessage& message = program.platform.messages.last();
        QCOMPARE(message.text, QStringLiteral("修改注册类型库失败！"));
        QCOMPARE(message.icon, MessageIcon::Error);
        QCOMPARE(message.title, QStringLiteral("错误"));
        // Type 7 exists, so this also shows that the update does not fall back to searching by
        // number when the record id finds nothing.
        QCOMPARE(program.scalar(QStringLiteral("select count(*) from 注册类型表 where 注册类型 = '覆盖'")),
                 QStringLiteral("0"));
    }

    // The message depends on the route. 13 is above the highest number, so a missing name is
    // reported by the insert, without icon or title. An existing number without a name gives the
    // shorter text with the error icon, and so does a blank number, which is caught as incomplete
    // before the whole-number message could appear.
    void incomplete_boxes_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("title");
        // The icon travels as an int in the data table, so it is cast here and again where it is
        // compared.
        QTest::newRow("new type without a name") << "13" << "  " << "输入不完整，请核对！" << int(MessageIcon::None) << "";
        QTest::newRow("blank number") << " " << "名称" << "输入不完整！" << int(MessageIcon::Error) << "错误";
        QTest::newRow("existing type without a name") << "3" << "" << "输入不完整！" << int(MessageIcon::Error) << "错误";
    }

    void incomplete_boxes()
    {
        QFETCH(QString, number);
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(int, icon);
        QFETCH(QString, title);
        TestProgram program;
        QVERIFY(program.valid());
        RegistrationTypeWindow window(*program.context);
        // Selecting row 3 gives the save a record it could update. Without it, an unchanged table
        // would prove little.
        window.grid()->move_current_cell(3, name_column);
        type_into(&window, QStringLiteral("摘要号框"), number);
        type_into(&window, QStringLiteral("摘要项目框"), name);
        click_button(&window, QStringLiteral("保存按钮"));
        // Exactly one message: an incomplete entry stops the save before a later step can report
        // something of its own.
        QCOMPARE(program.platform.messages.messages.size(), 1);
        const RecordedMessage& message = program.platform.messages.last();
        QCOMPARE(message.text, text);
        QCOMPARE(int(message.icon), icon);
        QCOMPARE(message.title, title);
        QCOMPARE(program.scalar(QStringLiteral("select group_concat(注册类型) from 注册类型表 where 编号 = 3")),
                 QStringLiteral("股份合作企业"));
        QCOMPARE(type_count(program), 12);
    }

    // Edits several rows in the grid at once, with two that must fail. The rows are saved
    // independently, so one failure neither stops the rows after it nor undoes those before it.
    void save_all_rows_stores_numbers_names_and_flags()
    {
        TestProgram program;
        QVERIFY(program.valid());
        RegistrationTypeWindow window(*program.context);
        ReferenceGrid& grid = *window.grid();
        const int personal = grid_row_of(grid, name_column, QStringLiteral("个人"));
        QVERIFY(personal > 0);
        grid.item(personal, in_use_column)->setCheckState(Qt::Unchecked);
        grid.item(1, name_column)->setText(QStringLiteral("国有企业（改）"));
        // Numbers can be changed here too, and the new one may leave a gap: 集体企业 goes from 2 to
        // 20.
        grid.item(2, number_column)->setText(QStringLiteral("20"));
        // One cell that is no number fails its row alone.
        grid.item(4, number_column)->setText(QStringLiteral("x4"));
        // So does a row deleted since the load: its update changes no row.
        {
            const auto db = program.open_database();
            QVERIFY(db->execute(QStringLiteral("delete from 注册类型表 where 注册类型 = '其他企业'")));
        }
        click_button(&window, QStringLiteral("保存按钮1"));
        // One message for each failed row, here x4 and the deleted one. Rows that save say
        // nothing.
        QCOMPARE(program.platform.messages.texts(), (QStringList{QStringLiteral("失败"), QStringLiteral("失败")}));
        QCOMPARE(program.platform.messages.last().icon, MessageIcon::None);
        QCOMPARE(program.platform.messages.last().title, QString());
        QCOMPARE(program.scalar(QStringLiteral("select 状态 from 注册类型表 where 注册类型 = '个人'")), QStringLiteral("0"));
        QCOMPARE(program.scalar(QStringLiteral("select 编号 from 注册类型表 where 注册类型 = '国有企业（改）'")),
                 QStringLiteral("1"));
        QCOMPARE(program.scalar(QStringLiteral("select 编号 from 注册类型表 where 注册类型 = '集体企业'")),
                 QStringLiteral("20"));
        // The row with x4 keeps its stored number 4, since a failed row is left as it was.
        QCOMPARE(program.scalar(QStringLiteral("select 编号 from 注册类型表 where 注册类型 = '联营企业'")),
                 QStringLiteral("4"));
        // Of the twelve types one was deleted, leaving eleven, and 个人 was switched off, leaving
        // ten in use. The deleted row was not inserted again.
        QCOMPARE(program.scalar(QStringLiteral("select count(*) from 注册类型表 where 状态 = '1'")), QStringLiteral("10"));
        QCOMPARE(type_count(program), 11);
        // The grid is not reloaded: it still shows what was typed.
        QCOMPARE(grid.cell_text(4, number_column), QStringLiteral("x4"));
    }

    // The delete works on the record held in the boxes, not on the grid selection, and asks before
    // it does anything.
    void delete_asks_and_deletes_the_row_of_the_boxes()
    {
        TestProgram program;
        QVERIFY(program.valid());
        RegistrationTypeWindow window(*program.context);
        FakeMessageBox& messages = program.platform.messages;
        // Without a selected row there is nothing to delete.
        click_button(&window, QStringLiteral("删除按钮"));
        // The question comes even with empty boxes; only the attempt after it finds nothing to
        // delete. With no answer queued, the fake message box lets the delete go ahead.
        QCOMPARE(messages.texts(), (QStringList{QStringLiteral("删除后将不能恢复，你真的要删除吗？"), QStringLiteral("删除失败")}));
        QCOMPARE(messages.messages.first().buttons, MessageButtons::YesNo);
        QCOMPARE(messages.last().icon, MessageIcon::Information);

        window.grid()->move_current_cell(12, name_column);
        QCOMPARE(box_text(&window, QStringLiteral("摘要项目框")), QStringLiteral("个人"));
        messages.clear();
        // The queued No serves one question only, so the next click is confirmed again without
        // queuing an answer.
        messages.answer_next(MessageAnswer::No);
        click_button(&window, QStringLiteral("删除按钮"));
        // Only the question was shown: declining ends the delete without a result message.
        QCOMPARE(messages.texts().size(), 1);
        QCOMPARE(type_count(program), 12);

        messages.clear();
        click_button(&window, QStringLiteral("删除按钮"));
        QCOMPARE(messages.last().text, QStringLiteral("删除成功"));
        QCOMPARE(messages.last().icon, MessageIcon::Information);
        QCOMPARE(type_count(program), 11);
        QVERIFY(!grid_column(*window.grid(), name_column).contains(QStringLiteral("个人")));
        // The boxes keep the deleted type's texts after the grid is reloaded. That is why another
        // click aims at the same record again.
        QCOMPARE(box_text(&window, QStringLiteral("摘要项目框")), QStringLiteral("个人"));
        // A second delete of the same row finds it gone.
        click_button(&window, QStringLiteral("删除按钮"));
        QCOMPARE(messages.last().text, QStringLiteral("删除失败"));
        QCOMPARE(type_count(program), 11);
    }

    void print_and_preview_under_the_title_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("preview");
        QTest::newRow("打印") << "打印" << false;
        // The button named 新增 is the one that opens the preview; its caption is 预览.
        QTest::newRow("预览") << "新增" << true;
    }

    void print_and_preview_under_the_title()
    {
        QFETCH(QString, button);
        QFETCH(bool, preview);
        TestProgram program;
        QVERIFY(program.valid());
        RegistrationTypeWindow window(*program.context);
        // The tick is changed in the grid and not saved, so the 假 expected in the printed row
        // shows that the job is built from the grid and not from the table.
        window.grid()->item(12, in_use_column)->setCheckState(Qt::Unchecked);
        click_button(&window, button);
        const FakeGridPrinter& printer = program.platform.grid_printer;
        QCOMPARE(printer.calls.size(), 1);
        QCOMPARE(printer.calls.first().preview, preview);
        const GridPrintJob& job = printer.last_job();
        // The leading blank belongs to the title.
        QCOMPARE(job.title, QStringLiteral(" 注册类型一览表"));
        QCOMPARE(job.title_font_name, QStringLiteral("宋体"));
        QCOMPARE(job.title_font_size, 16);
        QVERIFY(job.title_bold);
        QCOMPARE(job.caption, QStringLiteral("经济类型库设置"));
        // The caption row plus twelve types. Only the three visible columns are printed, so the
        // in-use text is at index 2 of a printed row although it is grid column 3.
        QCOMPARE(job.rows.size(), 13);
        QCOMPARE(job.rows.first(), (QStringList{QStringLiteral("编号"), QStringLiteral("注册类型"), QStringLiteral("使用否")}));
        QCOMPARE(job.rows.at(12), (QStringList{QStringLiteral("12"), QStringLiteral("个人"), QStringLiteral("假")}));
        QCOMPARE(job.rows.at(1).at(2), QStringLiteral("真"));
        QVERIFY(program.platform.messages.messages.isEmpty());
    }

    // Unlike printing, the export keeps the hidden columns. Grid row r and column c go to sheet
    // row r + 1 and the letter for c, counting A as 0, so the unticked cell at row 12, column 3 is
    // D13.
    void export_writes_the_grid_as_shown()
    {
        TestProgram program;
        QVERIFY(program.valid());
        RegistrationTypeWindow window(*program.context);
        window.grid()->item(12, in_use_column)->setCheckState(Qt::Unchecked);
        const QString id = window.grid()->cell_text(1, id_column);
        // Deletes its folder when it goes out of scope, so it has to outlive the loading of the
        // workbook.
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("类型.xlsx"));
        // The answer has to be queued before the click, because the save dialog is asked for the
        // file name while the click is handled.
        program.platform.dialogs.save_answers.enqueue(file);
        auto* button = named_child<QPushButton>(&window, QStringLiteral("导出"));
        QVERIFY(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
        XlsxWorkbook workbook;
        QString error;
        QVERIFY2(workbook.load(file, &error), qPrintable(error));
        // Column A is the hidden column 0 of the grid, which has no caption.
        QCOMPARE(workbook.text(QStringLiteral("A1")), QString());
        QCOMPARE(workbook.text(QStringLiteral("B1")), QStringLiteral("编号"));
        QCOMPARE(workbook.text(QStringLiteral("C1")), QStringLiteral("注册类型"));
        QCOMPARE(workbook.text(QStringLiteral("D1")), QStringLiteral("使用否"));
        QCOMPARE(workbook.text(QStringLiteral("E1")), QStringLiteral("记录ID"));
        QCOMPARE(workbook.text(QStringLiteral("C2")), QStringLiteral("国有企业"));
        QCOMPARE(workbook.text(QStringLiteral("D2")), QStringLiteral("真"));
        QCOMPARE(workbook.text(QStringLiteral("E2")), id);
        QCOMPARE(workbook.text(QStringLiteral("D13")), QStringLiteral("假"));
        QCOMPARE(workbook.sheet().max_row(), 13);
    }

    // A failed print is reported, a cancelled one is not. The count stays at 1 after the second
    // click because the message of the first is still in the list.
    void a_print_that_cannot_start_is_reported()
    {
        TestProgram program;
        QVERIFY(program.valid());
        program.platform.grid_printer.result = GridPrintResult::Failed;
        RegistrationTypeWindow window(*program.context);
        click_button(&window, QStringLiteral("打印"));
        QCOMPARE(program.platform.messages.texts(), QStringList{QStringLiteral("打印失败！")});
        program.platform.grid_printer.result = GridPrintResult::Cancelled;
        click_button(&window, QStringLiteral("新增"));
        QCOMPARE(program.platform.messages.texts().size(), 1);
    }

    // Changes the types through the window, closes it, and then looks at what a newly built
    // certificate form offers, so the list has to come from what was saved.
    void a_new_certificate_offers_the_types_in_use()
    {
        TestProgram program;
        QVERIFY(program.valid());
        {
            RegistrationTypeWindow window(*program.context);
            click_button(&window, QStringLiteral("添加按钮"));
            QCOMPARE(box_text(&window, QStringLiteral("摘要号框")), QStringLiteral("013"));
            type_into(&window, QStringLiteral("摘要项目框"), QStringLiteral("测试类型"));
            click_button(&window, QStringLiteral("保存按钮"));
            ReferenceGrid& grid = *window.grid();
            // The save has reloaded the grid with one more row, so 个人 is looked up by name instead
            // of by a fixed row.
            grid.item(grid_row_of(grid, name_column, QStringLiteral("个人")), in_use_column)->setCheckState(Qt::Unchecked);
            click_button(&window, QStringLiteral("保存按钮1"));
            // Only the insert is confirmed. Saving all rows without a failure adds no message of
            // its own.
            QCOMPARE(program.platform.messages.texts(), QStringList{QStringLiteral("添加注册类型库成功")});
        }
        // Opened before the form is built, and after the window has written its changes.
        QVERIFY(program.open_shared_connection());
        CertificateForm form(*program.context);
        auto* types = named_child<QComboBox>(&form, QStringLiteral("注册类型框"));
        QStringList offered;
        for (int i = 0; i < types->count(); ++i)
            offered << types->itemText(i);
        QVERIFY(offered.contains(QStringLiteral("测试类型")));
        QVERIFY(!offered.contains(QStringLiteral("个人")));
        // Twelve types, plus the new one, less 个人. The exact count also rules out a blank entry in
        // the list.
        QCOMPARE(offered.size(), 12);
    }

    // Follows the path from the menu item of the certificate form to the window, with the real
    // openers installed.
    void certificate_form_opens_the_window_from_its_menu()
    {
        TestProgram program;
        QVERIFY(program.valid());
        QVERIFY(program.open_shared_connection());
        install_window_openers(*program.context);
        CertificateForm form(*program.context);
        QAction* item = nullptr;
        // The action is found by its caption, so renaming the menu entry breaks this search.
        for (QAction* action : form.findChildren<QAction*>()) {
            if (action->text() == QStringLiteral("经济类型设置"))
                item = action;
        }
        // Ends the test here if no action matched; the next lines use the pointer.
        QVERIFY(item);
        QVERIFY(item->isEnabled());
        QString opened;
        // Registered before the trigger, because a modal dialog would otherwise hold up the test
        // inside trigger(). The handler notes the title and closes the dialog, and `opened` is
        // still alive when it runs.
        on_next_modal([&opened](QDialog* dialog) {
            opened = dialog->windowTitle();
            dialog->close();
        });
        item->trigger();
        QCOMPARE(opened, QStringLiteral("经济类型库设置"));
    }
};

// Supplies main() with a QApplication, which the widgets need. The .moc file is included because
// the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(RegistrationTypesTest)
#include "test_registration_types.moc"
