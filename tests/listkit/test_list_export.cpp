// Export of a report list to a workbook through the export window.

#include "button_toggles.h"
#include "core/app_context.h"
#include "export_helpers.h"
#include "fault_injection.h"
#include "fakes.h"
#include "list_fixtures.h"
#include "listkit/list_export.h"
#include "listkit/list_export_window.h"
#include "listkit/list_export_workbook.h"
#include "xlsx_reader.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

#include <sys/stat.h>

namespace {

// Looks up a child at any depth by its object name and type. A null window or a missing control
// gives nullptr, and many callers use the result at once, so the warning puts the missing name
// into the log before anything else goes wrong.
template <typename T>
T* control(QWidget* window, const QString& name)
{
    T* found = window ? window->findChild<T*>(name) : nullptr;
    if (!found)
        qWarning("no control %s", qPrintable(name));
    return found;
}

// Windows destroyed through deleteLater() stay alive until their DeferredDelete event is
// delivered. The null receiver covers objects of the whole thread, and naming the event type
// delivers deletes posted at the current loop level, which an ordinary round of events would leave
// waiting. Tests call this before they expect a QPointer to be null.
void flush_deletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}


} // namespace

// QtTest runs each private slot as a test, except init(), cleanup() and the _data slots, which
// fill the table of the test they are named after. init() and cleanup() run around every test and
// every table row, so no row sees the files, messages or windows of the one before.
class ListExportTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void cancelled_dialog_opens_no_window();
    void window_opens_with_its_defaults();
    void default_export_writes_titles_widths_and_rows();
    void cell_options_data();
    void cell_options();
    void selected_rows_only();
    void every_column_unticked_gives_an_empty_sheet();
    void tick_all_rules();
    void tick_all_follows_the_state_data();
    void tick_all_follows_the_state();
    void progress_is_integer_percent();
    void cancel_during_the_rows_writes_nothing();
    void closing_the_export_window_during_an_export_cancels_it();
    void unwritable_folder_shows_the_failure_only();
    void open_when_done_opens_the_saved_file();
    void list_emptied_during_the_export_changes_nothing();
    void list_window_closed_during_the_export_cancels_it();
    void list_window_deleted_during_the_export_ends_it();
    void choosing_the_target_again();
    void empty_path_is_refused_and_the_window_stays_idle();
    void existing_target_is_replaced_only_after_yes_data();
    void existing_target_is_replaced_only_after_yes();
    void more_than_26_columns_are_all_written();
    void target_names_data();
    void target_names();
    void window_closes_with_the_list_window_while_idle();
    void minimizing_the_list_window_neither_closes_nor_cancels();
    void progress_values_data();
    void progress_values();
    void cancel_is_tested_after_every_cell_data();
    void cancel_is_tested_after_every_cell();
    void a_fault_at_any_call_keeps_the_old_workbook_or_writes_the_new_whole_data();
    void a_fault_at_any_call_keeps_the_old_workbook_or_writes_the_new_whole();
    void a_new_workbook_gets_the_usual_mode();

private:
    // Opens the export for `list` inside the modal host and runs `body` with the export window.
    void run_in_host(QWidget* list, const QString& chosen, const std::function<void(ListExportWindow*)>& body);
    // Only builds a path inside the temporary folder of the current test; nothing is created
    // there.
    QString target(const QString& name) const { return work->filePath(name); }

    // The platform lives as long as the test object and is emptied by init(), while the three
    // below are made anew for each run. Members are destroyed in reverse order, so the host and
    // its child windows go first, while the folder, the context and the platform still exist.
    FakePlatform platform;
    std::unique_ptr<AppContext> context;
    std::unique_ptr<QTemporaryDir> work;
    std::unique_ptr<ListHostDialog> host;
};

// The platform outlives the single test, so its records are emptied by hand here. A save answer
// left in the queue would otherwise be taken by the first dialog of the next test, and old
// messages would spoil comparisons of the whole message list. The context must get its services
// before a test opens an export.
void ListExportTest::init()
{
    platform.messages.clear();
    platform.dialogs = FakeFileDialogs();
    platform.shell.opened.clear();
    context = std::make_unique<AppContext>();
    context->services = platform.services();
    work = std::make_unique<QTemporaryDir>();
    host = std::make_unique<ListHostDialog>();
}

// The host goes first, because deleting it also deletes export windows that are still its
// children; the flush then finishes deletes that were only posted. After that both flags must be
// down, whichever way the test ended its export: finished, cancelled, refused or with its window
// destroyed.
void ListExportTest::cleanup()
{
    host.reset();
    flush_deletes();
    QVERIFY(!context->state.export_running);
    QVERIFY(!context->state.export_cancel_requested);
}

// Queues the answer for the save dialog before the export is opened, as the dialog takes it during
// open_list_export(). The window is then found as a child of the host. QVERIFY inside a lambda
// leaves only that lambda, so `ran` carries the result outward: if the window did not open, the
// last check fails instead of the test passing without having run `body`.
void ListExportTest::run_in_host(QWidget* list, const QString& chosen,
                                 const std::function<void(ListExportWindow*)>& body)
{
    host->hold(list);
    platform.dialogs.save_answers.enqueue(chosen);
    bool ran = false;
    host->run_modal([&] {
        auto* view = qobject_cast<QAbstractItemView*>(list);
        QVERIFY(open_list_export(*context, host.get(), view));
        auto* window = host->findChild<ListExportWindow*>();
        QVERIFY(window);
        QVERIFY(window->isVisible());
        ran = true;
        body(window);
    });
    QVERIFY(ran);
}

void ListExportTest::cancelled_dialog_opens_no_window()
{
    // Held by a unique_ptr because this list is not handed to the host.
    std::unique_ptr<QListWidget> plain(make_plain_list({"a"}));
    QVERIFY(!open_list_export(*context, nullptr, plain.get())); // not in report view: refused, no dialog
    QCOMPARE(platform.dialogs.captions, QStringList());
    auto* list = make_receipt_summary_list();
    host->hold(list);
    QVERIFY(!open_list_export(*context, host.get(), list)); // no scripted answer: cancelled
    flush_deletes();
    QVERIFY(!host->findChild<ListExportWindow*>());
    // Exactly one caption: the cancelled call showed the dialog, and the refused call above added
    // none.
    QCOMPARE(platform.dialogs.captions, QStringList({"导出列表资料文件到"}));
    QCOMPARE(platform.dialogs.save_filters, QStringList({"Excel文件 (*.xlsx)"}));
}

void ListExportTest::window_opens_with_its_defaults()
{
    // The chosen name has no extension; the path box is expected to show it with .xlsx already
    // added.
    run_in_host(make_receipt_summary_list(), target("汇总"), [&](ListExportWindow* window) {
        QVERIFY(window->isWindow());
        QCOMPARE(window->parentWidget(), host.get());
        QCOMPARE(window->windowTitle(), QString());
        QCOMPARE(control<QLineEdit>(window, "保存路径编辑框")->text(), target("汇总.xlsx"));
        QCOMPARE(control<QPushButton>(window, "保存按钮")->text(), QString("<<<"));
        auto* columns = control<QListWidget>(window, "选择列表框1");
        QCOMPARE(columns->count(), 10);
        for (int i = 0; i < columns->count(); ++i) {
            QCOMPARE(columns->item(i)->text(), receipt_summary_columns()[i].title);
            QCOMPARE(columns->item(i)->checkState(), Qt::Checked);
        }
        // Object name, caption and default tick of each option. The name 导出所有选择框 and its caption
        // 只导选中 say opposite things; the caption is the one that matches the behaviour, as
        // selected_rows_only() shows: ticked, only selected rows are written.
        const QList<std::tuple<QString, QString, bool>> boxes = {
            {"自动换行选择框", "自动换行", true},  {"导出所有选择框", "只导选中", false},
            {"自动调整选择框", "自动调整", false}, {"居中对齐选择框", "居中对齐", false},
            {"全部选择选择框", "全部选择", false}, {"完成打开选择框", "完成显示", false}};
        for (const auto& [name, caption, ticked] : boxes) {
            auto* box = control<QCheckBox>(window, name);
            QVERIFY(box);
            QCOMPARE(box->text(), caption);
            QCOMPARE(box->isChecked(), ticked);
            // The boxes must sit inside the options group, since hiding that group during an
            // export is what takes them out of view.
            QCOMPARE(box->parentWidget()->objectName(), QString("选项分组框"));
        }
        QVERIFY(control<QPushButton>(window, "导出按钮")->isEnabled());
        QCOMPARE(control<QPushButton>(window, "取消按钮")->text(), QString("取消"));
        auto* progress_group = control<QGroupBox>(window, "进度分组框");
        QCOMPARE(progress_group->title(), QString("导出进度"));
        QVERIFY(progress_group->y() >= window->height()); // below the visible part
        auto* progress = control<QProgressBar>(window, "进度条1");
        QCOMPARE(progress->minimum(), 0);
        QCOMPARE(progress->maximum(), 100);
        QCOMPARE(progress->value(), 0);
        QVERIFY(!context->state.export_running);
        // The modal list window does not block it: a click of the window system on 取消 reaches it, and
        // idle, 取消 closes the window.
        QCOMPARE(QApplication::activeModalWidget(), host.get());
        // The click below is sent to the native window at the button's centre, mapped to window
        // coordinates, so it passes through Qt's modality check as a real click does. The window
        // has to be on screen first, hence the wait. Calling click() on the button would bypass
        // that check and prove nothing about modality.
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QPointer<ListExportWindow> watch(window);
        auto* cancel = control<QPushButton>(window, "取消按钮");
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                          cancel->mapTo(window, cancel->rect().center()));
        flush_deletes();
        QVERIFY(watch.isNull());
    });
}

void ListExportTest::default_export_writes_titles_widths_and_rows()
{
    // Declared outside the lambda so that it can be read after the modal run: a successful export
    // closes its window by itself, and the flush below completes the delete.
    QPointer<ListExportWindow> watch;
    run_in_host(make_receipt_summary_list(), target("汇总.xlsx"), [&](ListExportWindow* window) {
        watch = window;
        // click() returns only when the whole export has ended, so the message can be checked on
        // the next line. For the same reason the other tests connect to the progress bar before
        // they click.
        control<QPushButton>(window, "导出按钮")->click();
        QCOMPARE(platform.messages.texts(), QStringList({"项目导出操作完成"}));
        QCOMPARE(platform.messages.last().icon, MessageIcon::Information);
        QCOMPARE(platform.messages.last().title, QString("完成"));
    });
    flush_deletes();
    QVERIFY(watch.isNull());
    QCOMPARE(platform.shell.opened, QStringList());

    XlsxWorkbook book;
    QString error;
    QVERIFY2(book.load(target("汇总.xlsx"), &error), qPrintable(error));
    const QVector<ReportColumn> columns = receipt_summary_columns();
    const QVector<QStringList> rows = receipt_summary_rows();
    // One sheet row more than the list has, for the titles in row 1.
    QCOMPARE(book.sheet().max_row(), int(rows.size()) + 1);
    for (int c = 0; c < columns.size(); ++c) {
        const QString head = XlsxWorkbook::a1_name(1, c + 1);
        QCOMPARE(book.text(head), columns[c].title);
        QCOMPARE(book.style(head).horizontal, QString("center"));
        // Pixel widths become character widths by integer division by 7: 180 pixels give 25, not
        // 25.7. A column without a stored width yields -1 and fails the comparison.
        QCOMPARE(book.shown_column_width(c + 1).value_or(-1), double(columns[c].width / 7));
    }
    QCOMPARE(book.shown_column_width(3).value_or(-1), 25.0); // 180 pixels
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < columns.size(); ++c) {
            // Sheet rows and columns count from 1 and the titles take row 1, so list row 0, column
            // 0 is found at A2.
            const QString name = XlsxWorkbook::a1_name(r + 2, c + 1);
            QCOMPARE(book.text(name), rows[r][c]);
            // Empty cells are compared by text alone; type and style are checked only where there
            // is text.
            if (!rows[r][c].isEmpty()) {
                QVERIFY(book.cell(name)->is_string());
                QCOMPARE(book.style(name).horizontal, QString("left"));
                QVERIFY(book.style(name).wrap);
                QVERIFY(!book.style(name).shrink);
            }
        }
    }
    // Texts that a conversion to numbers would damage: the leading zeros here, and the thousands
    // comma and trailing zero of the total in H6.
    QCOMPARE(book.text("D2"), QString("00012347"));
    QCOMPARE(book.text("G6"), QString("合   计 ( 4 份 )"));
    QCOMPARE(book.text("H6"), QString("1,334.50"));
    QCOMPARE(folder_files(work->path()), QStringList({"汇总.xlsx"}));
}

void ListExportTest::cell_options_data()
{
    // The first three columns are the ticks to set, the last three the style expected in the data
    // cells.
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<bool>("shrink");
    QTest::addColumn<bool>("centre");
    QTest::addColumn<QString>("horizontal");
    QTest::addColumn<bool>("wrapped");
    QTest::addColumn<bool>("shrunk");
    QTest::newRow("defaults") << true << false << false << "left" << true << false;
    QTest::newRow("centred") << true << false << true << "center" << true << false;
    QTest::newRow("shrink, no wrap") << false << true << false << "left" << false << true;
    QTest::newRow("shrink and wrap: Excel keeps the wrap") << true << true << true << "center" << true << false;
    QTest::newRow("nothing") << false << false << false << "left" << false << false;
}

void ListExportTest::cell_options()
{
    QFETCH(bool, wrap);
    QFETCH(bool, shrink);
    QFETCH(bool, centre);
    QFETCH(QString, horizontal);
    QFETCH(bool, wrapped);
    QFETCH(bool, shrunk);
    run_in_host(make_receipt_summary_list(), target("options.xlsx"), [&](ListExportWindow* window) {
        control<QCheckBox>(window, "自动换行选择框")->setChecked(wrap);
        control<QCheckBox>(window, "自动调整选择框")->setChecked(shrink);
        control<QCheckBox>(window, "居中对齐选择框")->setChecked(centre);
        control<QPushButton>(window, "导出按钮")->click();
    });
    XlsxWorkbook book;
    QVERIFY(book.load(target("options.xlsx")));
    // A sample of data cells from different rows and columns; the ticks apply to all of them
    // alike.
    for (const QString& name : {QString("A2"), QString("H2"), QString("E3")}) {
        QCOMPARE(book.style(name).horizontal, horizontal);
        QCOMPARE(book.style(name).wrap, wrapped);
        QCOMPARE(book.style(name).shrink, shrunk);
    }
    // The title row ignores the options: it stays centred and unwrapped in every table row, also
    // where the data cells are left-aligned or wrapped.
    QCOMPARE(book.style("A1").horizontal, QString("center"));
    QVERIFY(!book.style("A1").wrap);
}

void ListExportTest::selected_rows_only()
{
    // Two complete runs in one test, so init() and cleanup() are called by hand around each.
    // QtTest's own calls come on top of these, which works because cleanup() may run again when
    // the host is already gone.
    for (bool with_selection : {false, true}) {
        init();
        auto* list = make_receipt_summary_list();
        if (with_selection) {
            // Selected in reverse on purpose: the rows are expected in list order, row 1 in sheet
            // row 2 and row 3 in sheet row 3, not in the order of selection.
            list->row_item(3)->setSelected(true);
            list->row_item(1)->setSelected(true);
        }
        run_in_host(list, target("selected.xlsx"), [&](ListExportWindow* window) {
            control<QCheckBox>(window, "导出所有选择框")->setChecked(true);
            control<QPushButton>(window, "导出按钮")->click();
        });
        XlsxWorkbook book;
        QVERIFY(book.load(target("selected.xlsx")));
        QCOMPARE(book.text("C1"), QString("类别名称"));
        QCOMPARE(platform.messages.texts(), QStringList({"项目导出操作完成"}));
        if (with_selection) {
            QCOMPARE(book.sheet().max_row(), 3);
            QCOMPARE(book.row_texts(2), receipt_summary_rows()[1]);
            QCOMPARE(book.row_texts(3), receipt_summary_rows()[3]);
        } else {
            QCOMPARE(book.sheet().max_row(), 1); // the header row only
        }
        cleanup();
    }
}

// Having no column ticked is not an error. The export still reports success and leaves a workbook
// that loads, with its one sheet and no cells, not even titles.
void ListExportTest::every_column_unticked_gives_an_empty_sheet()
{
    run_in_host(make_receipt_summary_list(), target("empty.xlsx"), [&](ListExportWindow* window) {
        auto* columns = control<QListWidget>(window, "选择列表框1");
        for (int i = 0; i < columns->count(); ++i)
            columns->item(i)->setCheckState(Qt::Unchecked);
        control<QPushButton>(window, "导出按钮")->click();
    });
    XlsxWorkbook book;
    QVERIFY(book.load(target("empty.xlsx")));
    QCOMPARE(book.sheet_count(), 1);
    QVERIFY(book.sheet().cells.isEmpty());
    QCOMPARE(platform.messages.texts(), QStringList({"项目导出操作完成"}));
}

void ListExportTest::tick_all_rules()
{
    // Walks through the rules in one window, because each step starts from the ticks the step
    // before has left. The rule is one-sided: ticking 全部选择 ticks every column, while unticking it
    // changes no column.
    run_in_host(make_receipt_summary_list(), target("ticks.xlsx"), [&](ListExportWindow* window) {
        auto* columns = control<QListWidget>(window, "选择列表框1");
        auto* tick_all = control<QCheckBox>(window, "全部选择选择框");
        auto ticks = [&] {
            QList<bool> result;
            for (int i = 0; i < columns->count(); ++i)
                result << (columns->item(i)->checkState() == Qt::Checked);
            return result;
        };
        columns->item(2)->setCheckState(Qt::Unchecked);
        columns->item(5)->setCheckState(Qt::Unchecked);
        tick_all->click(); // ticked: every column ticked
        QVERIFY(tick_all->isChecked());
        QVERIFY(!ticks().contains(false));
        columns->item(4)->setCheckState(Qt::Unchecked); // choosing an item unticks 全部选择
        QVERIFY(!tick_all->isChecked());
        tick_all->click();
        QVERIFY(tick_all->isChecked());
        tick_all->click(); // unticked: the ticks stay
        QVERIFY(!tick_all->isChecked());
        QVERIFY(!ticks().contains(false));
        // Ticked again so that the click below has something to untick.
        tick_all->click();
        // A click on an item without changing its tick unticks it too.
        const QRect rect = columns->visualItemRect(columns->item(0));
        // The click lands 20 pixels to the right of the row's centre, away from the item's check
        // mark, so it chooses the item without changing its tick; the check for unticked columns
        // below confirms that.
        QTest::mouseClick(columns->viewport(), Qt::LeftButton, {}, rect.center() + QPoint(20, 0));
        QVERIFY(!tick_all->isChecked());
        QVERIFY(!ticks().contains(false));
        columns->item(7)->setCheckState(Qt::Unchecked);
        control<QPushButton>(window, "导出按钮")->click();
    });
    XlsxWorkbook book;
    QVERIFY(book.load(target("ticks.xlsx")));
    // Unticked column 7 leaves no gap: the columns after it move one place to the left, so ID, at
    // index 8 of the list, is written to H instead of I.
    QCOMPARE(book.row_texts(1), QStringList({"领购日期", "税票类别", "类别名称", "税票号码", "税票状态", "开单日期",
                                             "纳税人名称", "ID", "说明"}));
    QCOMPARE(book.text("H2"), QString("3")); // ID, now the eighth column written
}

void ListExportTest::tick_all_follows_the_state_data()
{
    // The value is passed to toggle_by(), which changes the box in the way it names.
    QTest::addColumn<QString>("how");
    QTest::newRow("the program") << "setChecked";
    QTest::newRow("the Space key") << "Space";
    QTest::newRow("an accessibility client") << "accessibility";
}

// The columns must follow the box's state, however it was changed. setChecked() emits toggled()
// but not clicked(), so a rule tied to clicked() alone would miss the first row of the table.
void ListExportTest::tick_all_follows_the_state()
{
    QFETCH(QString, how);
    run_in_host(make_receipt_summary_list(), target("ticks.xlsx"), [&](ListExportWindow* window) {
        auto* columns = control<QListWidget>(window, "选择列表框1");
        auto* tick_all = control<QCheckBox>(window, "全部选择选择框");
        columns->item(2)->setCheckState(Qt::Unchecked);
        columns->item(5)->setCheckState(Qt::Unchecked);
        toggle_by(tick_all, how);
        QVERIFY(tick_all->isChecked());
        for (int i = 0; i < columns->count(); ++i)
            QCOMPARE(columns->item(i)->checkState(), Qt::Checked);
        // Unticked the same way, the column ticks stay.
        toggle_by(tick_all, how);
        QVERIFY(!tick_all->isChecked());
        for (int i = 0; i < columns->count(); ++i)
            QCOMPARE(columns->item(i)->checkState(), Qt::Checked);
        // No export runs here, so the window is closed by hand.
        window->close();
    });
}

void ListExportTest::progress_is_integer_percent()
{
    // Three rows make the rounding visible: 1, 2 and 3 of 3 rows give 33, 66 and 100. A starting 0
    // is not in the list, because valueChanged is emitted only when the value differs from the
    // current one.
    auto* list = make_report_list({{"a", 70, 0}}, {{"1"}, {"2"}, {"3"}});
    QList<int> values;
    run_in_host(list, target("progress.xlsx"), [&](ListExportWindow* window) {
        auto* progress = control<QProgressBar>(window, "进度条1");
        // The progress layout exists only while the export runs, so it has to be checked from
        // inside the signal. isVisibleTo(window) asks whether a control is hidden within the
        // window, independent of whether the window itself is on screen.
        connect(progress, &QProgressBar::valueChanged, [&](int value) {
            values << value;
            // The progress layout: the options gone, the window 80 pixels high.
            QVERIFY(!control<QGroupBox>(window, "选项分组框")->isVisibleTo(window));
            QVERIFY(!control<QListWidget>(window, "选择列表框1")->isVisibleTo(window));
            QVERIFY(!control<QLineEdit>(window, "保存路径编辑框")->isVisibleTo(window));
            QVERIFY(!control<QPushButton>(window, "保存按钮")->isVisibleTo(window));
            QCOMPARE(window->height(), 80);
            QCOMPARE(control<QGroupBox>(window, "进度分组框")->y(), 0);
            QCOMPARE(control<QGroupBox>(window, "按钮分组框")->y(), 40);
            QVERIFY(!control<QPushButton>(window, "导出按钮")->isEnabled());
            QVERIFY(context->state.export_running);
        });
        control<QPushButton>(window, "导出按钮")->click();
    });
    QCOMPARE(values, QList<int>({33, 66, 100}));
}

void ListExportTest::cancel_during_the_rows_writes_nothing()
{
    QPointer<ListExportWindow> first;
    run_in_host(make_receipt_summary_list(), target("cancelled.xlsx"), [&](ListExportWindow* window) {
        first = window;
        auto* progress = control<QProgressBar>(window, "进度条1");
        connect(progress, &QProgressBar::valueChanged, [&](int value) {
            // The list has five rows, so 20 percent means that one row is done.
            if (value == 20) // after the first row: 取消 asks for the cancel
                control<QPushButton>(window, "取消按钮")->click();
        });
        control<QPushButton>(window, "导出按钮")->click();
        // Read before the flush, which deletes the window and this bar with it. The value still
        // being 20 shows that no further row was counted after the cancel.
        QCOMPARE(progress->value(), 20);
        flush_deletes();
        QVERIFY(first.isNull());
        QVERIFY(!context->state.export_running);
        QVERIFY(!context->state.export_cancel_requested);
        QCOMPARE(platform.messages.texts(), QStringList());
        QCOMPARE(folder_files(work->path()), QStringList());

        // The next export starts idle: its 取消 closes its window.
        platform.dialogs.save_answers.enqueue(target("next.xlsx"));
        QVERIFY(open_list_export(*context, host.get(), host->findChild<ReportListWidget*>()));
        // findChild() returns the new window because the flush above has already removed the first
        // one from the host.
        auto* next = host->findChild<ListExportWindow*>();
        QVERIFY(next);
        QVERIFY(control<QPushButton>(next, "导出按钮")->isEnabled());
        QPointer<ListExportWindow> watch(next);
        control<QPushButton>(next, "取消按钮")->click();
        flush_deletes();
        QVERIFY(watch.isNull());
    });
    QCOMPARE(folder_files(work->path()), QStringList());
}

void ListExportTest::closing_the_export_window_during_an_export_cancels_it()
{
    QPointer<ListExportWindow> watch;
    run_in_host(make_receipt_summary_list(), target("closed.xlsx"), [&](ListExportWindow* window) {
        watch = window;
        connect(control<QProgressBar>(window, "进度条1"), &QProgressBar::valueChanged, [&] {
            // During an export close() acts as a cancel request and the window refuses to close
            // for the moment. It has to stay, since the export started by its button is still
            // running further up the call stack.
            window->close();
            QVERIFY(window->isVisible()); // it closes once the export has ended
        });
        control<QPushButton>(window, "导出按钮")->click();
    });
    flush_deletes();
    QVERIFY(watch.isNull());
    QCOMPARE(platform.messages.texts(), QStringList());
    QCOMPARE(folder_files(work->path()), QStringList());
}

void ListExportTest::unwritable_folder_shows_the_failure_only()
{
    const QString folder = unwritable_folder(*work);
    const QString file = folder + "/汇总.xlsx";
    run_in_host(make_receipt_summary_list(), file, [&](ListExportWindow* window) {
        // Ticked to show that a failed export opens nothing, even when opening was asked for.
        control<QCheckBox>(window, "完成打开选择框")->setChecked(true);
        control<QPushButton>(window, "导出按钮")->click();
    });
    QCOMPARE(platform.messages.texts(), QStringList({"导出失败，不能写入文件：" + file}));
    QCOMPARE(platform.messages.last().icon, MessageIcon::Error);
    QCOMPARE(platform.messages.last().title, QString("错误"));
    QCOMPARE(platform.shell.opened, QStringList());
    QVERIFY(!QFile::exists(file));
    // The helper may fall back to /proc, which has entries of its own, so the check for leftover
    // files is made only in an ordinary folder.
    if (folder != "/proc")
        QCOMPARE(folder_files(folder), QStringList());
}

void ListExportTest::open_when_done_opens_the_saved_file()
{
    run_in_host(make_receipt_summary_list(), target("shown.xlsx"), [&](ListExportWindow* window) {
        control<QCheckBox>(window, "完成打开选择框")->setChecked(true);
        control<QPushButton>(window, "导出按钮")->click();
    });
    QCOMPARE(platform.shell.opened, QStringList({target("shown.xlsx")}));
    // Opening the file takes the place of the completion message; the user gets one or the other.
    QCOMPARE(platform.messages.texts(), QStringList());
    XlsxWorkbook book;
    QVERIFY(book.load(target("shown.xlsx")));
}

// The export works on a copy of the rows taken before the first one is written. Here the list is
// emptied after row one and filled with other rows after row two, and the workbook must still hold
// all the original rows.
void ListExportTest::list_emptied_during_the_export_changes_nothing()
{
    auto* list = make_receipt_summary_list();
    run_in_host(list, target("emptied.xlsx"), [&](ListExportWindow* window) {
        connect(control<QProgressBar>(window, "进度条1"), &QProgressBar::valueChanged, [&](int value) {
            if (value == 20)
                list->clear_rows();
            else if (value == 40)
                list->set_rows({{"x", "y"}});
        });
        control<QPushButton>(window, "导出按钮")->click();
    });
    XlsxWorkbook book;
    QVERIFY(book.load(target("emptied.xlsx")));
    const QVector<QStringList> rows = receipt_summary_rows();
    QCOMPARE(book.sheet().max_row(), int(rows.size()) + 1);
    for (int r = 0; r < rows.size(); ++r)
        QCOMPARE(book.row_texts(r + 2), rows[r]);
    QCOMPARE(platform.messages.texts(), QStringList({"项目导出操作完成"}));
}

void ListExportTest::list_window_closed_during_the_export_cancels_it()
{
    QPointer<ListExportWindow> watch;
    run_in_host(make_receipt_summary_list(), target("gone.xlsx"), [&](ListExportWindow* window) {
        watch = window;
        connect(control<QProgressBar>(window, "进度条1"), &QProgressBar::valueChanged, [&](int value) {
            // Rejecting the host after the second of five rows must count as a cancel: no message,
            // and no file in the folder.
            if (value == 40)
                host->reject();
        });
        control<QPushButton>(window, "导出按钮")->click();
        QVERIFY(!host->isVisible());
    });
    flush_deletes();
    QVERIFY(watch.isNull());
    QCOMPARE(platform.messages.texts(), QStringList());
    QCOMPARE(folder_files(work->path()), QStringList());
}

void ListExportTest::list_window_deleted_during_the_export_ends_it()
{
    // A list big enough for the export to run pending events several times; a timer deletes the list's
    // window (and with it the export window) from one of those rounds.
    QVector<QStringList> rows;
    for (int r = 0; r < 10000; ++r)
        rows << QStringList(10, QString("cell %1").arg(r));
    // A window of its own instead of the shared host, because this test destroys it in the middle
    // of the export.
    auto* holder = new QWidget;
    QPointer<QWidget> holder_watch(holder);
    auto* list = make_report_list(receipt_summary_columns(), rows, holder);
    holder->show();
    platform.dialogs.save_answers.enqueue(target("deleted.xlsx"));
    QVERIFY(open_list_export(*context, holder, list));
    QPointer<ListExportWindow> window(holder->findChild<ListExportWindow*>());
    QVERIFY(window);
    bool timer_started = false;
    // With 10000 rows the bar first moves at row 100 (100 * 100 / 10000 = 1), which leaves 9900
    // rows during which the timer can fire. The delete goes through a timer because deleting here
    // would destroy the bar while it is still emitting its signal. The flag allows only one timer,
    // so the holder is not deleted twice.
    connect(control<QProgressBar>(window, "进度条1"), &QProgressBar::valueChanged, [&] {
        if (!timer_started) {
            timer_started = true;
            QTimer::singleShot(0, [holder] { delete holder; });
        }
    });
    // When click() returns, the button, its window and the list are gone. From here on only the
    // QPointers and the context may be looked at; `holder` and `list` point to deleted objects.
    control<QPushButton>(window, "导出按钮")->click();
    QVERIFY(holder_watch.isNull());
    QVERIFY(window.isNull());
    QCOMPARE(platform.messages.texts(), QStringList());
    QCOMPARE(folder_files(work->path()), QStringList());
    QVERIFY(!context->state.export_running);
}

void ListExportTest::choosing_the_target_again()
{
    run_in_host(make_receipt_summary_list(), target("first.xlsx"), [&](ListExportWindow* window) {
        auto* path = control<QLineEdit>(window, "保存路径编辑框");
        auto* choose = control<QPushButton>(window, "保存按钮");
        choose->click(); // cancelled: nothing changes
        QCOMPARE(path->text(), target("first.xlsx"));
        platform.dialogs.save_answers.enqueue(target("second"));
        choose->click();
        QCOMPARE(path->text(), target("second.xlsx"));
        // Three dialogs in all: one when the export was opened, the cancelled one and the one
        // answered with "second". Each has the same caption and filter.
        QCOMPARE(platform.dialogs.captions, QStringList(3, "导出列表资料文件到"));
        QCOMPARE(platform.dialogs.save_filters, QStringList(3, "Excel文件 (*.xlsx)"));
        // Typing goes past the dialog, so the extension must also be added when the export starts.
        // Only the last path counts: neither first.xlsx nor second.xlsx is written.
        path->setText(target("typed"));
        control<QPushButton>(window, "导出按钮")->click();
    });
    // A name typed into the box without extension gets one too.
    QCOMPARE(folder_files(work->path()), QStringList({"typed.xlsx"}));
}

void ListExportTest::empty_path_is_refused_and_the_window_stays_idle()
{
    run_in_host(make_receipt_summary_list(), target("x.xlsx"), [&](ListExportWindow* window) {
        // Blanks alone count as an empty path. The refusal must leave the window usable, which the
        // second export from the same window shows.
        control<QLineEdit>(window, "保存路径编辑框")->setText("  ");
        control<QPushButton>(window, "导出按钮")->click();
        QCOMPARE(platform.messages.texts(), QStringList({"请输入导出文件的保存路径！"}));
        QCOMPARE(platform.messages.last().icon, MessageIcon::Information);
        QCOMPARE(platform.messages.last().title, QString("提示"));
        QVERIFY(window->isVisible());
        QVERIFY(control<QPushButton>(window, "导出按钮")->isEnabled());
        QVERIFY(control<QListWidget>(window, "选择列表框1")->isVisibleTo(window));
        QVERIFY(!context->state.export_running);
        control<QLineEdit>(window, "保存路径编辑框")->setText(target("x.xlsx"));
        control<QPushButton>(window, "导出按钮")->click();
    });
    QCOMPARE(folder_files(work->path()), QStringList({"x.xlsx"}));
}

void ListExportTest::existing_target_is_replaced_only_after_yes_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("yes") << true;
    QTest::newRow("no") << false;
}

void ListExportTest::existing_target_is_replaced_only_after_yes()
{
    QFETCH(bool, yes);
    const QString file = target("old.xlsx");
    QVERIFY(write_file(file, "old"));
    // The answer is queued before the export starts, because the question is asked and answered
    // within click().
    platform.messages.answer_next(yes ? MessageAnswer::Yes : MessageAnswer::No);
    run_in_host(make_receipt_summary_list(), file, [&](ListExportWindow* window) {
        control<QPushButton>(window, "导出按钮")->click();
        QCOMPARE(platform.messages.messages.first().text, file + " 已经存在，要覆盖它吗？");
        QCOMPARE(platform.messages.messages.first().buttons, MessageButtons::YesNo);
        QCOMPARE(platform.messages.messages.first().icon, MessageIcon::Question);
        QCOMPARE(window->isVisible(), !yes); // No leaves the window idle
    });
    XlsxWorkbook book;
    // The old content is not a workbook, so loading succeeds only if the file was really replaced.
    // After a no the bytes must be unchanged.
    QCOMPARE(book.load(file), yes);
    if (!yes)
        QCOMPARE(read_file(file), QByteArray("old"));
    // The question and the completion message after a yes, the question alone after a no.
    QCOMPARE(platform.messages.texts().size(), yes ? 2 : 1);
}

void ListExportTest::more_than_26_columns_are_all_written()
{
    QVector<ReportColumn> columns;
    QStringList row;
    // 30 columns pass Z, where names get a second letter: column 27 is AA and column 30 is AD,
    // which holds index 29 here.
    for (int c = 0; c < 30; ++c) {
        columns.append({QString("列%1").arg(c), 70, 0});
        row << QString("v%1").arg(c);
    }
    run_in_host(make_report_list(columns, {row}), target("wide.xlsx"), [&](ListExportWindow* window) {
        control<QPushButton>(window, "导出按钮")->click();
    });
    XlsxWorkbook book;
    QVERIFY(book.load(target("wide.xlsx")));
    QCOMPARE(book.sheet().max_column(), 30);
    QCOMPARE(book.text("AD1"), QString("列29"));
    QCOMPARE(book.text("AD2"), QString("v29"));
    QCOMPARE(book.shown_column_width(30).value_or(-1), 10.0);
}

void ListExportTest::target_names_data()
{
    // Paths typed into 保存路径编辑框, relative to the work folder, which holds the folders "sub" and
    // "目录.xlsx".
    QTest::addColumn<QString>("typed");
    // Only .xlsx, in upper or lower case, counts as the extension, and its spelling is kept. Any
    // other ending is part of the name: 汇总2026.12 becomes 汇总2026.12.xlsx rather than losing its
    // .12.
    QTest::addColumn<QString>("written"); // the file written; "" when the target is refused as a folder
    QTest::newRow("bare name") << "汇总" << "汇总.xlsx";
    QTest::newRow("with .xlsx") << "汇总.xlsx" << "汇总.xlsx";
    QTest::newRow("with .Xlsx") << "汇总.Xlsx" << "汇总.Xlsx";
    QTest::newRow("a dot in the name") << "汇总2026.12" << "汇总2026.12.xlsx";
    QTest::newRow(".xls is no workbook of ours") << "报表.xls" << "报表.xls.xlsx";
    QTest::newRow("a folder ending in /") << "sub/" << "";
    QTest::newRow("a missing folder ending in /") << "no such folder/" << "";
    QTest::newRow("a folder named like a workbook") << "目录.xlsx" << "";
}

void ListExportTest::target_names()
{
    QFETCH(QString, typed);
    QFETCH(QString, written);
    // Both folders must exist before the export, or the rows for existing folders would test
    // missing ones instead.
    QVERIFY(QDir(work->path()).mkpath("sub") && QDir(work->path()).mkpath("目录.xlsx"));
    QPointer<ListExportWindow> watch;
    run_in_host(make_receipt_summary_list(), target("first.xlsx"), [&](ListExportWindow* window) {
        watch = window;
        control<QLineEdit>(window, "保存路径编辑框")->setText(target(typed));
        control<QPushButton>(window, "导出按钮")->click();
        if (written.isEmpty()) {
            // A folder is no file to replace: no question, only the failure; the window stays idle.
            QCOMPARE(platform.messages.texts(), QStringList({"导出失败，不能写入文件：" + target(typed)}));
            QCOMPARE(platform.messages.last().icon, MessageIcon::Error);
            QCOMPARE(platform.messages.last().title, QString("错误"));
            QVERIFY(window->isVisible());
            QVERIFY(control<QPushButton>(window, "导出按钮")->isEnabled());
            QVERIFY(!context->state.export_running);
            // After a refusal the window does not close by itself; closing it here lets the check
            // on `watch` below hold for both kinds of row.
            window->close();
        }
    });
    flush_deletes();
    QVERIFY(watch.isNull());
    if (written.isEmpty()) {
        QCOMPARE(folder_files(work->path()), QStringList());
        QCOMPARE(folder_files(target("sub")), QStringList());
        return;
    }
    QCOMPARE(platform.messages.texts(), QStringList({"项目导出操作完成"}));
    QCOMPARE(folder_files(work->path()), QStringList({written}));
    XlsxWorkbook book;
    QVERIFY(book.load(target(written)));
    QCOMPARE(book.text("A1"), receipt_summary_columns()[0].title);
}

// With no export running, closing the list window closes the export window too, without a message
// or a file.
void ListExportTest::window_closes_with_the_list_window_while_idle()
{
    QPointer<ListExportWindow> watch;
    run_in_host(make_receipt_summary_list(), target("x.xlsx"), [&](ListExportWindow* window) {
        watch = window;
        host->reject();
    });
    flush_deletes();
    QVERIFY(watch.isNull());
    QCOMPARE(folder_files(work->path()), QStringList());
}

// Qt can report minimizing as a spontaneous hide event, so whatever watches the list window must
// tell that from a real close. Both states are covered: idle, the window must survive; running,
// the export must reach its end and write all rows.
void ListExportTest::minimizing_the_list_window_neither_closes_nor_cancels()
{
    QPointer<ListExportWindow> watch;
    run_in_host(make_receipt_summary_list(), target("minimized.xlsx"), [&](ListExportWindow* window) {
        watch = window;
        host->showMinimized(); // idle: the window stays
        flush_deletes();
        QVERIFY(watch);
        QVERIFY(!context->state.export_running);
        host->showNormal();
        connect(control<QProgressBar>(window, "进度条1"), &QProgressBar::valueChanged, [&](int value) {
            if (value == 40)
                host->showMinimized(); // running: the export goes on
        });
        control<QPushButton>(window, "导出按钮")->click();
        QCOMPARE(platform.messages.texts(), QStringList{"项目导出操作完成"});
        host->reject();
    });
    flush_deletes();
    QVERIFY(watch.isNull());
    XlsxWorkbook book;
    QVERIFY(book.load(target("minimized.xlsx")));
    QCOMPARE(book.sheet().max_row(), int(receipt_summary_rows().size()) + 1);
}

void ListExportTest::progress_values_data()
{
    QTest::addColumn<int>("done");
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("percent");
    // 29 of 100 catches floating-point arithmetic: 0.29 * 100 is slightly below 29 and would be
    // cut to 28, while 29 * 100 / 100 is exact. The row with total 0 demands 0 instead of a
    // division by zero, and 19999 of 20000 must round down to 99, so that 100 means finished.
    QTest::newRow("29 of 100") << 29 << 100 << 29;
    QTest::newRow("1 of 3") << 1 << 3 << 33;
    QTest::newRow("2 of 3") << 2 << 3 << 66;
    QTest::newRow("all") << 7 << 7 << 100;
    QTest::newRow("no rows") << 0 << 0 << 0;
    QTest::newRow("large") << 19999 << 20000 << 99;
}

void ListExportTest::progress_values()
{
    QFETCH(int, done);
    QFETCH(int, total);
    QFETCH(int, percent);
    QCOMPARE(export_progress(done, total), percent);
}

void ListExportTest::cancel_is_tested_after_every_cell_data()
{
    // Three columns and two rows ask to go on 3 times for the header, then 3 times for the cells and once
    // for the end of each row: 11 times in all.
    QTest::addColumn<int>("stop_at");  // the question answered no (0: every one answered yes)
    QTest::addColumn<QList<int>>("progress");
    QTest::newRow("first header cell") << 1 << QList<int>();
    QTest::newRow("second cell of the first row") << 5 << QList<int>();
    // Question 7 follows the three titles and the three cells of row one. The 50 is expected
    // although the answer is no, so a row's progress is reported before the question at its end.
    QTest::newRow("end of the first row") << 7 << QList<int>{50};
    QTest::newRow("first cell of the second row") << 8 << QList<int>{50};
    QTest::newRow("never") << 0 << QList<int>{50, 100};
}

// Calls the writer directly, without a window, and counts its questions. Stopping at question 5
// means three titles and two cells were done; the count must then stay at 5, the outcome must be
// Cancelled and no file may be left.
void ListExportTest::cancel_is_tested_after_every_cell()
{
    QFETCH(int, stop_at);
    QFETCH(QList<int>, progress);
    ListExportJob job;
    job.target = target("cells.xlsx");
    job.columns = {{0, "a", 70}, {1, "b", 70}, {2, "c", 70}};
    job.rows = {{"1", "2", "3"}, {"4", "5", "6"}};
    int asked = 0;
    QList<int> reported;
    ListExportHooks hooks;
    // The count is raised before it is compared, so the first question is number 1 and a stop_at
    // of 0 matches none of them.
    hooks.keep_going = [&] { return ++asked != stop_at; };
    hooks.progress = [&](int percent) { reported << percent; };
    const ListExportOutcome outcome = write_list_workbook(job, hooks);
    QCOMPARE(asked, stop_at ? stop_at : 11); // no cell is written after a no
    QCOMPARE(reported, progress);
    QCOMPARE(outcome, stop_at ? ListExportOutcome::Cancelled : ListExportOutcome::Saved);
    QCOMPARE(folder_files(work->path()), stop_at ? QStringList() : QStringList{"cells.xlsx"});
}

namespace {

// Titles in row 1 and three data rows put the last value, 丙, into B4. The fault test relies on
// that to recognise a workbook that was written to its end.
ListExportJob small_job(const QString& file)
{
    ListExportJob job;
    job.target = file;
    job.columns = {{0, "编号", 70}, {1, "名称", 140}};
    job.rows = {{"1", "甲"}, {"2", "乙"}, {"3", "丙"}};
    return job;
}

} // namespace

void ListExportTest::a_fault_at_any_call_keeps_the_old_workbook_or_writes_the_new_whole_data()
{
    // A bit mask of the kinds of call that may fail, stored as a plain unsigned so that it fits
    // the test table without registering the enum as a type.
    QTest::addColumn<unsigned>("calls");
    QTest::newRow("every kind of call") << unsigned(fault_injection::AllCalls);
    QTest::newRow("writes alone") << unsigned(fault_injection::Writes);
}

void ListExportTest::a_fault_at_any_call_keeps_the_old_workbook_or_writes_the_new_whole()
{
    QFETCH(unsigned, calls);
    const QString folder = target("faults");
    QVERIFY(QDir().mkpath(folder));
    const QString file = folder + "/汇总.xlsx";
    // The first lambda performs one write and tells whether it was reported as saved. The second
    // recognises the complete new workbook by its first and last rows, so a file cut short does
    // not pass. The empty hooks mean that the job runs without cancel questions or progress
    // reports.
    const int positions = sweep_workbook_write(
        folder, file, calls, [&] { return write_list_workbook(small_job(file), {}) == ListExportOutcome::Saved; },
        [](const QString& path) {
            XlsxWorkbook book;
            return book.load(path) && book.text("B1") == "名称" && book.text("B4") == "丙";
        });
    // The library's writes, and for every kind also its open, the sync, the rename and the folder's sync.
    QVERIFY2(positions >= (calls == fault_injection::Writes ? 2 : 5), qPrintable(QString::number(positions)));
}

void ListExportTest::a_new_workbook_gets_the_usual_mode()
{
    // With this mask a file created in the usual way gets 0666 & ~027 = 0640. A file made with
    // private 0600 permissions and then renamed into place would fail the comparison. The mask
    // belongs to the whole process, so it is put back before the first QCOMPARE, which leaves the
    // function on failure.
    const mode_t mask = ::umask(027);
    const ListExportOutcome outcome = write_list_workbook(small_job(target("new.xlsx")), {});
    ::umask(mask);
    QCOMPARE(outcome, ListExportOutcome::Saved);
    QCOMPARE(file_mode(target("new.xlsx")), 0640u);
}

// Creates the QApplication that the widgets need and runs the slots of the class. The moc output
// is included below because a Q_OBJECT class defined in a .cpp file needs its meta-object code in
// the same file.
QTEST_MAIN(ListExportTest)
#include "test_list_export.moc"
