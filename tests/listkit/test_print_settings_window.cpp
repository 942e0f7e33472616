// The print settings window driven as the operator drives it: creation on a fixture list, the statistics
// list, the colour modes, the stored settings through a real settings file, the checks of 打印预览, the
// title font, the custom formula columns and the window's life beside a modal list window.

#include "button_toggles.h"
#include "core/app_context.h"
#include "fakes.h"
#include "list_fixtures.h"
#include "listkit/print_settings.h"
#include "listkit/print_settings_colour_picker.h"
#include "listkit/print_settings_store.h"
#include "listkit/print_settings_window.h"
#include "store/ini_file.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

namespace {

// The order matters: tests address columns by position, so index 1 is 税票类别, index 7 is 金额 and
// index 8 is ID. It also gives the expected item order of both column lists for the fixture list.
const QStringList summary_titles{"领购日期", "税票类别", "类别名称", "税票号码", "税票状态",
                                 "开单日期", "纳税人名称", "金额",     "ID",       "说明"};

// Texts are collected in row order, so comparing the result checks order as well as content. With
// ticked_only set, unticked rows are left out and positions close up; an empty list gives an empty
// QStringList.
QStringList item_texts(const QListWidget* list, bool ticked_only = false)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i) {
        // A half-ticked item would count as unticked, as the comparison is with Qt::Checked alone.
        if (!ticked_only || list->item(i)->checkState() == Qt::Checked)
            texts << list->item(i)->text();
    }
    return texts;
}

// One entry per row, ticked or not, so the result has the length of the list. Comparing with
// QList<bool>(10, true) therefore checks the row count together with the ticks.
QList<bool> ticks(const QListWidget* list)
{
    QList<bool> result;
    for (int i = 0; i < list->count(); ++i)
        result << (list->item(i)->checkState() == Qt::Checked);
    return result;
}

// A list window of the program: a dialog holding the receipt summary's list.
struct ListWindow {
    // The host exists before the list is made and takes it through hold(). The caller decides when
    // the host is shown, because one test needs it hidden until it runs modally.
    ListWindow() : host(std::make_unique<ListHostDialog>())
    {
        list = make_receipt_summary_list();
        host->hold(list);
    }
    // Owns the dialog. Resetting the ListWindow destroys it, and with it any settings window
    // opened as its child.
    std::unique_ptr<ListHostDialog> host;
    // A plain pointer kept for access by the tests; nothing is deleted through it here.
    ReportListWidget* list = nullptr;
};

// Runs `inside` on the modal dialog that `open` starts; a dialog still open afterwards is cancelled.
// Answers whether a modal dialog was reached.
bool with_modal_dialog(const std::function<void()>& open, const std::function<void(QDialog&)>& inside)
{
    // Set from the timer's handler while `open` is still on the stack, so it is already up to date
    // when `open` returns.
    bool reached = false;
    // A timer of this call only: when `open` starts no dialog, it must not fire in a later one.
    QTimer timer;
    timer.setSingleShot(true);
    // Capturing by reference is enough: the timer is a local of this call, so the handler cannot
    // outlive the variables and callables it uses.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        // The handler runs in whatever event loop is spinning. If that is not the loop of a modal
        // QDialog, the cast or the lookup gives null and the call answers false.
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        reached = true;
        inside(*dialog);
        // `open` returns only once the dialog's own loop ends. A dialog that refused the input and
        // stayed open would hang the test here, so it is rejected; one that `inside` has already
        // closed is left with its own result.
        if (dialog->isVisible())
            dialog->reject();
    });
    // The timer has to be started before `open`, which blocks inside the dialog. With a timeout of
    // 0 it fires as soon as that nested event loop begins to run.
    timer.start(0);
    open();
    return reached;
}


} // namespace

// Each test function runs between init() and cleanup(), so it has its own settings folder, fakes,
// context and list window. Tests find controls by object name, press them through click() and
// judge the outcome by the jobs recorded, the messages the fake platform collected, the context's
// state and the stored settings.
class PrintSettingsWindowTest : public QObject {
    Q_OBJECT

private:
    // The directory the user settings are redirected to. It must live as long as something may
    // still read or write settings, hence it is released last.
    std::unique_ptr<QTemporaryDir> folder;
    // Holds the recording fakes, among them message boxes, the colour and font dialogs and the
    // window list. The context's services are taken from it, so it has to outlive the context.
    std::unique_ptr<FakePlatform> platform;
    // The program state shared by the settings window and the tests: the source list and window,
    // the custom column store and the pointer to the settings window that is open.
    std::unique_ptr<AppContext> context;
    // The default list and parent window for open(). The settings window is a child of its host.
    std::unique_ptr<ListWindow> list_window;
    // Jobs handed to the recording builder, in order of arrival. preview() watches its length to
    // tell a job from a refusal.
    QList<PrintJob> jobs;

    // Opens the settings window for the fixture list (or `list`) and installs the recording builder.
    PrintSettingsWindow* open(QAbstractItemView* list = nullptr, QWidget* holder = nullptr, int mode = 0,
                              const QString& ini = QString())
    {
        // Only a missing list triggers the fixture, and then `holder` is replaced too. A test that
        // passes its own list must pass that list's holder with it.
        if (!list) {
            list = list_window->list;
            holder = list_window->host.get();
        }
        open_print_settings(*context, holder, list, mode, ini);
        // The window is fetched from the shared state, as open_print_settings is not asked for a
        // result. The answer is null if no settings window is registered there.
        auto* window = qobject_cast<PrintSettingsWindow*>(context->state.print_settings_window.data());
        // Installed after creation, so the builder sees the jobs of later previews. A test may set
        // another builder afterwards, in which case `jobs` no longer grows.
        if (window)
            window->set_report_builder([this](const PrintJob& job) { jobs << job; });
        return window;
    }

    // Looks a control up by object name and type. A missing name or a wrong type ends the whole
    // run through qFatal, so callers use the result without a null check.
    template <typename T>
    static T* control(QWidget* window, const char* name)
    {
        // findChild searches the whole tree below the window, so controls on tab pages that are
        // not showing are found as well. The names are UTF-8 literals, hence the explicit
        // conversion.
        T* found = window->findChild<T*>(QString::fromUtf8(name));
        if (!found)
            qFatal("no control %s", name);
        return found;
    }

    // QAbstractButton::click() does nothing on a disabled button, so a test must first bring the
    // window into a state where the control is enabled.
    static void click(QWidget* window, const char* name) { control<QAbstractButton>(window, name)->click(); }

    // Presses 打印预览 and answers the job it produced, if any.
    std::optional<PrintJob> preview(QWidget* window)
    {
        // The count is compared rather than the last job read at once: after a refusal `jobs`
        // still ends with the job of an earlier preview, which must not be mistaken for a new one.
        const qsizetype before = jobs.size();
        click(window, "打印预览");
        // The answer is a copy of the job, so it stays usable when `jobs` grows. Pointers inside
        // the job, such as custom_columns, still lead to live data.
        return jobs.size() > before ? std::optional<PrintJob>(jobs.last()) : std::nullopt;
    }

    // Closes through 取消 and waits until the window object is gone. Tests reopen right after this
    // call, so returning earlier would let two windows overlap.
    void close_window(QWidget* window)
    {
        // The QPointer turns null when the widget is destroyed; the raw `window` would then dangle
        // and could not be tested.
        QPointer<QWidget> guard = window;
        click(window, "取消");
        // Deletion is deferred to the event loop, which QTRY_VERIFY keeps running while it waits.
        QTRY_VERIFY(guard.isNull());
    }

    // Opens the settings the way a test can inspect or prepare them: user scope, native format,
    // already inside the group 打印设置. The location follows the path set in init(). Each call makes
    // a fresh object, which writes its changes out at the latest when it is destroyed.
    static std::unique_ptr<QSettings> stored_values()
    {
        auto settings =
            std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, "Velmora", "Velmora");
        // The group stays open for the object's lifetime, so callers use bare keys such as "ID" or
        // "标题".
        settings->beginGroup("software/打印设置");
        return settings;
    }

    // Adds a custom column through the add dialog; answers the messages the dialog showed.
    QStringList add_column(QWidget* window, const QString& name, const QString& formula)
    {
        // The message count before the dialog opens separates this call's messages from earlier
        // ones; an empty answer therefore means that the dialog accepted the column.
        const qsizetype before = platform->messages.messages.size();
        const bool reached = with_modal_dialog([&] { click(window, "添加"); }, [&](QDialog& dialog) {
            control<QLineEdit>(&dialog, "新列名编辑框")->setText(name);
            control<QLineEdit>(&dialog, "公式编辑框")->setText(formula);
            // If 确定 is refused, the dialog stays open and with_modal_dialog cancels it afterwards.
            // The refusal then shows up in the messages returned.
            click(&dialog, "确定");
        });
        // Without this stop, a dialog that did not open would yield an empty list, which callers
        // read as success.
        if (!reached)
            qFatal("the add dialog did not open");
        return platform->messages.texts().mid(before);
    }

    // The store and 自定义列表框 hold the same pairs in the same order.
    void check_lockstep(QWidget* window, const QStringList& pairs)
    {
        // The store is one flat list alternating name and formula: two columns give {"税额",
        // "[金额]*0.1", "差额", "[金额]-1"}. An empty `pairs` checks that both sides are empty.
        QCOMPARE(context->state.custom_column_store, pairs);
        auto* list = control<QTreeWidget>(window, "自定义列表框");
        QStringList shown;
        // The rows are flattened in the same way, column 0 before column 1, so that both sides can
        // be compared with one expected list.
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            shown << list->topLevelItem(i)->text(0) << list->topLevelItem(i)->text(1);
        QCOMPARE(shown, pairs);
    }

private slots:
    // Builds the surroundings from the outside in: the settings path first, then the fakes, the
    // context that uses them, and last the list window.
    void init()
    {
        folder = std::make_unique<QTemporaryDir>();
        QVERIFY(folder->isValid());
        // This must come before a QSettings object is created, since the path applies to objects
        // constructed later. It keeps the tests apart from the user's real settings and from each
        // other.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder->path());
        platform = std::make_unique<FakePlatform>();
        context = std::make_unique<AppContext>();
        // Connects the context to the fakes; without it the dialogs and messages would not be
        // recorded where the tests look.
        context->services = platform->services();
        list_window = std::make_unique<ListWindow>();
        list_window->host->show();
        // The same test object serves all test functions, so jobs left by the previous one have to
        // be dropped.
        jobs.clear();
    }

    // Tears down against the order of init(): windows go while the context and the fakes they use
    // still exist, and the folder goes last.
    void cleanup()
    {
        list_window.reset();
        // Lets the event loop handle pending deferred deletions before the context they may refer
        // to disappears.
        QTest::qWait(0);
        context.reset();
        platform.reset();
        folder.reset();
    }

    // One row per control. The `enabled` column records the state straight after opening, with 打统计
    // off and 默认色 on, which is why the statistics fields and the six colour pickers are expected
    // to be disabled.
    void controls_carry_their_names_texts_and_defaults_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");   // caption, label (buddy) or current text
        QTest::addColumn<QString>("state");  // "on"/"off" for check boxes and radios, else the edit's text
        QTest::addColumn<bool>("enabled");

        // The state column counts only for checkable buttons, line edits and combo boxes. For 备注,
        // for plain push buttons and for the colour pickers it is left empty and not compared.
        QTest::newRow("标题") << "标题" << "打印标题：" << "" << true;
        QTest::newRow("字体") << "字体" << "字体" << "" << true;
        QTest::newRow("页眉") << "页眉" << "页眉文字：" << "" << true;
        QTest::newRow("页脚") << "页脚" << "页脚文字：" << "" << true;
        QTest::newRow("备注") << "备注" << "备注文字：" << "" << true;
        QTest::newRow("纸张") << "纸张" << "纸张:" << "A4纸(210x297毫米)" << true;
        QTest::newRow("纸张方向0") << "纸张方向0" << "纵向" << "off" << true;
        QTest::newRow("纸张方向1") << "纸张方向1" << "横向" << "on" << true;
        // The four line styles have no caption, so their text is empty. Their names are checked
        // through the accessible name instead.
        QTest::newRow("线型1") << "线型1" << "" << "on" << true;
        QTest::newRow("类别2") << "类别2" << "" << "off" << true;
        QTest::newRow("线型3") << "线型3" << "" << "off" << true;
        QTest::newRow("线型4") << "线型4" << "" << "off" << true;
        QTest::newRow("页号位置") << "页号位置" << "页号位置：" << "无页号" << true;
        QTest::newRow("行数") << "行数" << "每页行数：" << "" << true;
        QTest::newRow("字体大小") << "字体大小" << "字体大小：" << "30" << true;
        QTest::newRow("居中打印") << "居中打印" << "居中打印" << "off" << true;
        QTest::newRow("打印列全选") << "打印列全选" << "全选" << "on" << true;
        QTest::newRow("序号") << "序号" << "增加序号列" << "off" << true;
        QTest::newRow("新增列保留位数") << "新增列保留位数" << "保留位数：" << "2" << true;
        QTest::newRow("列千分符选择框") << "列千分符选择框" << "千分位分隔" << "off" << true;
        QTest::newRow("添加") << "添加" << "添加" << "" << true;
        QTest::newRow("不打合计") << "不打合计" << "不打印" << "on" << true;
        QTest::newRow("打合计") << "打合计" << "打印合计" << "off" << true;
        QTest::newRow("打统计") << "打统计" << "打印统计" << "off" << true;
        QTest::newRow("统计列全选") << "统计列全选" << "全选" << "off" << false;
        // Disabled until 打统计 is chosen, yet it already holds its default of 2. The thousands box
        // in the next row is enabled from the start.
        QTest::newRow("统计行保留位数") << "统计行保留位数" << "保留位数:" << "2" << false;
        QTest::newRow("统计千分符选择框") << "统计千分符选择框" << "千分位分隔" << "off" << true;
        QTest::newRow("默认色") << "默认色" << "默认色" << "on" << true;
        QTest::newRow("自配色") << "自配色" << "自带配色" << "off" << true;
        QTest::newRow("自定义行") << "自定义行" << "自定义行" << "off" << true;
        QTest::newRow("自定义列") << "自定义列" << "自定义列" << "off" << true;
        // A picker shows a colour instead of text: the text column is the buddy label's, and the
        // colour is compared with white by the test itself.
        QTest::newRow("标题颜色") << "标题颜色" << "标题行颜色：" << "" << false;
        QTest::newRow("奇行色") << "奇行色" << "奇数行颜色：" << "" << false;
        QTest::newRow("偶行色") << "偶行色" << "偶数行颜色：" << "" << false;
        QTest::newRow("标题颜色1") << "标题颜色1" << "标题行颜色：" << "" << false;
        QTest::newRow("奇列色") << "奇列色" << "奇数列颜色：" << "" << false;
        QTest::newRow("偶列色") << "偶列色" << "偶数列颜色：" << "" << false;
        QTest::newRow("保存配置") << "保存配置" << "保存配置" << "on" << true;
        QTest::newRow("打印预览") << "打印预览" << "打印预览" << "" << true;
        QTest::newRow("取消") << "取消" << "取消" << "" << true;
    }

    // Runs once per data row, with a newly opened window over an empty settings folder, so what it
    // sees are the defaults and not loaded values.
    void controls_carry_their_names_texts_and_defaults()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QString, state);
        QFETCH(bool, enabled);
        PrintSettingsWindow* window = open();
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), QString("打印预览设置"));
        // Searched as a plain QWidget, because the rows cover several widget classes; the casts
        // below choose the comparison that fits. control() is not used, so a missing name fails
        // one row and does not end the run.
        QWidget* widget = window->findChild<QWidget*>(name);
        QVERIFY2(widget, qPrintable(name));
        QCOMPARE(widget->isEnabled(), enabled);

        QString shown;
        // Push buttons, check boxes and radios carry their own caption. Pickers are left out, as
        // their text is expected on a label.
        if (auto* button = qobject_cast<QAbstractButton*>(widget); button && !qobject_cast<ColourPickerButton*>(widget))
            shown = button->text();
        // For edits, combo boxes and pickers the visible text belongs to the label whose buddy
        // they are. If such a label exists, it replaces the button caption found above.
        for (QLabel* label : window->findChildren<QLabel*>()) {
            if (label->buddy() == widget)
                shown = label->text();
        }
        QCOMPARE(shown, text);

        // The order of the casts matters: a button that cannot be checked passes the first branch
        // by, so a picker reaches its own branch at the end.
        if (auto* button = qobject_cast<QAbstractButton*>(widget); button && button->isCheckable())
            QCOMPARE(button->isChecked() ? QString("on") : QString("off"), state);
        else if (auto* edit = qobject_cast<QLineEdit*>(widget))
            QCOMPARE(edit->text(), state);
        else if (auto* combo = qobject_cast<QComboBox*>(widget))
            QCOMPARE(combo->currentText(), state);
        else if (auto* picker = qobject_cast<ColourPickerButton*>(widget))
            QCOMPARE(picker->colour(), 0x00FFFFFF);
        // Inputs also carry their name as accessible name; the picture-only line styles too.
        if (qobject_cast<QLineEdit*>(widget) || qobject_cast<QComboBox*>(widget) || name.startsWith("线型")
            || name == "类别2")
            QCOMPARE(widget->accessibleName(), name);
    }

    // Covers what the table of controls does not: tab captions, labels that belong to no control,
    // the combo box entries, and the input limits of the small number boxes.
    void pages_lists_hints_and_small_boxes()
    {
        PrintSettingsWindow* window = open();
        auto* tabs = control<QTabWidget>(window, "选择夹1");
        QCOMPARE(tabs->count(), 3);
        QCOMPARE(tabs->tabText(0), QString("基本设置"));
        QCOMPARE(tabs->tabText(1), QString("行列设置"));
        QCOMPARE(tabs->tabText(2), QString("统计/颜色"));
        // The labels are gathered from the whole window, so the hints are found whichever tab page
        // they stand on.
        QStringList labels;
        for (QLabel* label : window->findChildren<QLabel*>())
            labels << label->text();
        for (const char* hint : {"(空为自动分页)", "(可空)", "( -3至3 )", "提示：右键选择进行修改、删除操作。",
                                 "---- [自定义行] ----", "---- [自定义列] ----"})
            QVERIFY2(labels.contains(QString::fromUtf8(hint)), hint);
        QCOMPARE(control<QComboBox>(window, "纸张")->count(), 8);
        QCOMPARE(control<QComboBox>(window, "纸张")->itemText(7), QString("三十二开(97x151毫米)"));
        QCOMPARE(control<QComboBox>(window, "页号位置")->count(), 7);
        QCOMPARE(control<QComboBox>(window, "页号位置")->itemText(6), QString("下右"));
        auto* custom = control<QTreeWidget>(window, "自定义列表框");
        QCOMPARE(custom->headerItem()->text(0), QString("列名"));
        QCOMPARE(custom->headerItem()->text(1), QString("公式"));
        QVERIFY(!control<QListWidget>(window, "统计列表框")->isEnabled());
        // Typing goes key by key through the edit's own checks. "-123" stops at "-1", as two
        // characters fit, the minus included; from "a9x8" the letters are dropped and "98"
        // remains.
        for (const char* name : {"字体大小", "行数", "统计行保留位数", "新增列保留位数"}) {
            auto* edit = control<QLineEdit>(window, name);
            QCOMPARE(edit->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
            // 统计行保留位数 starts disabled and would ignore the keys, so all four boxes are enabled
            // first.
            edit->setEnabled(true);
            edit->clear();
            QTest::keyClicks(edit, "-123");
            QCOMPARE(edit->text(), QString("-1"));
            edit->clear();
            QTest::keyClicks(edit, "a9x8");
            QCOMPARE(edit->text(), QString("98"));
        }
        // The window starts with 标题 as its focus widget; the typing above was addressed to the
        // other edits directly.
        QCOMPARE(window->focusWidget(), control<QWidget>(window, "标题"));
    }

    // Opening has effects on both sides: the window's lists are filled from the source list, and
    // the shared state is reset and pointed at that list.
    void creation_fills_the_column_lists()
    {
        // A pair left over from an earlier window. Opening has to discard it, because the new
        // window's 自定义列表框 starts without rows.
        context->state.custom_column_store = {"旧列", "1"};
        PrintSettingsWindow* window = open();
        auto* print = control<QListWidget>(window, "显示列表框");
        auto* statistics = control<QListWidget>(window, "统计列表框");
        QCOMPARE(item_texts(print), summary_titles);
        QCOMPARE(item_texts(print, true), summary_titles);
        QCOMPARE(item_texts(statistics), summary_titles);
        // Print columns start ticked and statistics columns unticked, although both lists hold the
        // same titles.
        QCOMPARE(item_texts(statistics, true), QStringList());
        QVERIFY(context->state.custom_column_store.isEmpty());
        QCOMPARE(context->state.print_source_list.data(), list_window->list);
        QCOMPARE(context->state.print_source_window.data(), list_window->host.get());
        // The settings window is a child of the list's host, which ties its lifetime to that host,
        // and is nevertheless a window of its own, not embedded in it.
        QCOMPARE(window->parentWidget(), list_window->host.get());
        QVERIFY(window->isWindow());
    }

    // The statistics list is rebuilt when the third tab comes up: ticked print columns in list
    // order, then the custom names. Unticking items 1 and 8 leaves eight titles, and 税额 follows as
    // the ninth.
    void page_two_shows_ticked_columns_then_custom_names()
    {
        PrintSettingsWindow* window = open();
        auto* print = control<QListWidget>(window, "显示列表框");
        print->item(1)->setCheckState(Qt::Unchecked);
        print->item(8)->setCheckState(Qt::Unchecked);
        QCOMPARE(add_column(window, "税额", "[金额]*0.1"), QStringList());
        control<QTabWidget>(window, "选择夹1")->setCurrentIndex(2);
        QStringList expected = summary_titles;
        // Index 8 is removed before index 1. The other way round ID would have moved to index 7,
        // and 说明 would be removed in its place.
        expected.removeAt(8);
        expected.removeAt(1);
        expected << "税额";
        QCOMPARE(item_texts(control<QListWidget>(window, "统计列表框")), expected);
    }

    // Follows one window through a series of states: enabling by 打统计, ticking by 统计列全选, the
    // rebuild on a page switch, and disabling by 打合计. The steps build on each other and cannot be
    // reordered.
    void statistics_select_all_and_page_switches()
    {
        PrintSettingsWindow* window = open();
        auto* tabs = control<QTabWidget>(window, "选择夹1");
        auto* statistics = control<QListWidget>(window, "统计列表框");
        click(window, "打统计");
        QVERIFY(statistics->isEnabled());
        QVERIFY(control<QWidget>(window, "统计列全选")->isEnabled());
        QVERIFY(control<QWidget>(window, "统计行保留位数")->isEnabled());
        tabs->setCurrentIndex(2);
        click(window, "统计列全选");
        QCOMPARE(ticks(statistics), QList<bool>(10, true));
        // Leaving the page and coming back rebuilds the list; the ticks return because 统计列全选 is
        // still ticked.
        tabs->setCurrentIndex(0);
        tabs->setCurrentIndex(2);
        QCOMPARE(ticks(statistics), QList<bool>(10, true));
        click(window, "统计列全选"); // unticked: every tick goes
        QCOMPARE(ticks(statistics), QList<bool>(10, false));
        // With 统计列全选 off, one column is ticked by hand. The rebuild takes its ticks from the
        // select-all box, so this one is lost at the next switch.
        statistics->item(3)->setCheckState(Qt::Checked);
        tabs->setCurrentIndex(1);
        tabs->setCurrentIndex(2);
        QCOMPARE(ticks(statistics), QList<bool>(10, false)); // the switch cleared the operator's tick
        click(window, "打合计");
        QVERIFY(!statistics->isEnabled());
        QVERIFY(!control<QWidget>(window, "统计列全选")->isEnabled());
        QVERIFY(!control<QWidget>(window, "统计行保留位数")->isEnabled());
        // The thousands box is not tied to 打统计 and stays usable under 打合计, unlike the three
        // controls checked before it.
        QVERIFY(control<QWidget>(window, "统计千分符选择框")->isEnabled());
    }

    // Three ways of changing a button. The window has to react to the changed state and not merely
    // to a mouse click, so the same test runs once for each.
    void dependent_controls_follow_the_state_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("the program") << "setChecked";
        QTest::newRow("the Space key") << "Space";
        QTest::newRow("an accessibility client") << "accessibility";
    }

    // The expectations are the same for the three values of `how`; toggle_by carries out the
    // chosen one. Handlers bound to the clicked signal alone would miss setChecked, which does not
    // emit it.
    void dependent_controls_follow_the_state()
    {
        QFETCH(QString, how);
        PrintSettingsWindow* window = open();
        auto* tabs = control<QTabWidget>(window, "选择夹1");
        auto* print = control<QListWidget>(window, "显示列表框");
        auto* statistics = control<QListWidget>(window, "统计列表框");
        window->show();

        // 打印列全选 unticked and ticked again: the print columns and the statistics list follow.
        tabs->setCurrentIndex(1);
        toggle_by(control<QAbstractButton>(window, "打印列全选"), how);
        QVERIFY(!control<QCheckBox>(window, "打印列全选")->isChecked());
        QCOMPARE(item_texts(print, true), QStringList());
        // With no print column ticked there is nothing to offer for statistics, and the list is
        // emptied at once, without a page switch.
        QCOMPARE(statistics->count(), 0);
        toggle_by(control<QAbstractButton>(window, "打印列全选"), how);
        QCOMPARE(item_texts(print, true), summary_titles);
        QCOMPARE(item_texts(statistics), summary_titles);

        // 打印统计 enables the statistics controls; 统计列全选 ticks every statistics column.
        tabs->setCurrentIndex(2);
        toggle_by(control<QAbstractButton>(window, "打统计"), how);
        QVERIFY(control<QRadioButton>(window, "打统计")->isChecked());
        QVERIFY(statistics->isEnabled());
        QVERIFY(control<QWidget>(window, "统计列全选")->isEnabled());
        QVERIFY(control<QWidget>(window, "统计行保留位数")->isEnabled());
        toggle_by(control<QAbstractButton>(window, "统计列全选"), how);
        // The page was switched before the box was toggled, so these ticks come from the toggle
        // and not from the rebuild that a switch brings.
        QCOMPARE(ticks(statistics), QList<bool>(10, true));

        // 自定义行 enables the row pickers and blacks their labels.
        toggle_by(control<QAbstractButton>(window, "自定义行"), how);
        QVERIFY(control<QRadioButton>(window, "自定义行")->isChecked());
        // The colour radios exclude one another: choosing 自定义行 takes the mark from 默认色.
        QVERIFY(!control<QRadioButton>(window, "默认色")->isChecked());
        for (const char* name : {"标题颜色", "奇行色", "偶行色"})
            QVERIFY2(control<ColourPickerButton>(window, name)->isEnabled(), name);
        for (const char* name : {"标题颜色1", "奇列色", "偶列色"})
            QVERIFY2(!control<ColourPickerButton>(window, name)->isEnabled(), name);

        // The job follows what the window shows: statistics over every column, custom row colours.
        const std::optional<PrintJob> job = preview(window);
        // On failure the message texts are printed, so that a refused preview names its reason.
        QVERIFY2(job.has_value(), qPrintable(platform->messages.texts().join(" / ")));
        QCOMPARE(job->colours.mode, 2);
        // The first entry of totals tells the kind of totals and the columns follow, so the list
        // has eleven entries here: the marker and ten titles.
        QCOMPARE(job->totals.value(0), totals_statistics);
        QCOMPARE(job->totals.mid(1), summary_titles);

        // Choosing 打印合计 the same way disables the statistics controls again.
        PrintSettingsWindow* again = open();
        QVERIFY(again);
        // Shown like the first window, so that the key and accessibility variants work on a
        // visible control.
        again->show();
        toggle_by(control<QAbstractButton>(again, "打统计"), how);
        toggle_by(control<QAbstractButton>(again, "打合计"), how);
        QVERIFY(!control<QListWidget>(again, "统计列表框")->isEnabled());
        QVERIFY(!control<QWidget>(again, "统计列全选")->isEnabled());
        close_window(again);
    }

    // 打印列全选 acts on the print list and refills the statistics list in one step. The refill carries
    // the list's own titles without ticks; 税额 is missing there until the third tab is opened.
    void print_select_all()
    {
        PrintSettingsWindow* window = open();
        QCOMPARE(add_column(window, "税额", "[金额]*0.1"), QStringList());
        auto* print = control<QListWidget>(window, "显示列表框");
        auto* statistics = control<QListWidget>(window, "统计列表框");
        click(window, "打印列全选");
        QCOMPARE(item_texts(print, true), QStringList());
        QCOMPARE(statistics->count(), 0);
        click(window, "打印列全选");
        QCOMPARE(item_texts(print, true), summary_titles);
        QCOMPARE(item_texts(statistics), summary_titles); // custom names come with the page's rebuild
        QCOMPARE(item_texts(statistics, true), QStringList());
    }

    // Opening works without columns, and the refusal is left to 打印预览. Both column lists are empty,
    // so the check for a chosen print column has to fail.
    void a_list_without_columns()
    {
        ListHostDialog host;
        auto* empty = make_report_list({}, {});
        host.hold(empty);
        host.show();
        // The list and its holder are passed together, as open() would not fill in a missing
        // holder for a list of the test's own.
        PrintSettingsWindow* window = open(empty, &host);
        QCOMPARE(control<QListWidget>(window, "显示列表框")->count(), 0);
        QCOMPARE(control<QListWidget>(window, "统计列表框")->count(), 0);
        QVERIFY(!preview(window).has_value());
        QCOMPARE(platform->messages.last().text, QString("没有选择要进行打印的列！"));
        // Closed before the function ends, while the host on the stack still exists; the settings
        // window is its child.
        close_window(window);
    }

    // With a window titled 打印预览 in front, opening fills no lists and loads no stored values,
    // though it still empties the custom column store. The first part stores a title and a colour
    // mode, so that loading them would be noticed.
    void a_preview_in_front_leaves_the_defaults()
    {
        PrintSettingsWindow* first = open();
        control<QLineEdit>(first, "标题")->setText("已保存的标题");
        click(first, "自定义行");
        QVERIFY(preview(first).has_value());
        close_window(first);

        context->state.custom_column_store = {"旧列", "1"};
        // The fake window list decides what counts as the front window; it has to be set before
        // open(), because the check belongs to the opening.
        platform->window_list.bring_to_front("打印预览");
        PrintSettingsWindow* window = open();
        QCOMPARE(control<QListWidget>(window, "显示列表框")->count(), 0);
        QCOMPARE(control<QListWidget>(window, "统计列表框")->count(), 0);
        QVERIFY(context->state.custom_column_store.isEmpty());
        QCOMPARE(control<QLineEdit>(window, "标题")->text(), QString()); // nothing loaded
        // The form's colour defaults: 默认色, every picker disabled.
        QVERIFY(control<QRadioButton>(window, "默认色")->isChecked());
        for (const char* name : {"标题颜色", "奇行色", "偶行色", "标题颜色1", "奇列色", "偶列色"})
            QVERIFY2(!control<ColourPickerButton>(window, name)->isEnabled(), name);
        // 保存配置 is ticked by default, so this press stores the window's empty title before the
        // missing print columns are refused.
        QVERIFY(!preview(window).has_value());
        QCOMPARE(platform->messages.last().text, QString("没有选择要进行打印的列！"));

        // That refusal came after the store: the empty title is stored now.
        QCOMPARE(stored_values()->value("标题").toString(), QString());

        // A window titled otherwise in front: the lists are filled as usual.
        close_window(window);
        // Clears the title put in front before. The next one differs by a trailing space alone,
        // which shows that the title is compared exactly.
        platform->window_list.windows.clear();
        platform->window_list.bring_to_front("打印预览 ");
        window = open();
        QCOMPARE(item_texts(control<QListWidget>(window, "显示列表框")), summary_titles);
    }

    // The mode name is also the object name of its radio button, so the test can both press it and
    // expect it checked. Only the two custom modes enable pickers, three each.
    void colour_modes_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("rows_enabled");
        QTest::addColumn<bool>("columns_enabled");
        QTest::newRow("默认色") << "默认色" << false << false;
        QTest::newRow("自配色") << "自配色" << false << false;
        QTest::newRow("自定义行") << "自定义行" << true << false;
        QTest::newRow("自定义列") << "自定义列" << false << true;
    }

    // A mode switch changes which pickers are enabled and the colour of their labels, not the
    // chosen colours. Picking 0x112233 and 0x445566 first gives the later checks something that
    // could get lost.
    void colour_modes()
    {
        QFETCH(QString, mode);
        QFETCH(bool, rows_enabled);
        QFETCH(bool, columns_enabled);
        PrintSettingsWindow* window = open();
        // Colours chosen earlier in both custom modes.
        click(window, "自定义行");
        // The answer must be queued before the click, because the fake colour dialog answers
        // during it.
        platform->colour_dialog.answers << 0x112233;
        click(window, "奇行色");
        click(window, "自定义列");
        platform->colour_dialog.answers << 0x445566;
        click(window, "偶列色");
        // Each picker opens the dialog with its own colour. The second still starts from white
        // although 0x112233 had just been chosen in the first.
        QCOMPARE(platform->colour_dialog.opened_with, (QList<int>{0xFFFFFF, 0xFFFFFF}));

        click(window, mode.toUtf8().constData());
        for (const char* other : {"默认色", "自配色", "自定义行", "自定义列"})
            QCOMPARE(control<QRadioButton>(window, other)->isChecked(), mode == QString::fromUtf8(other));
        // The expected states are spelled out for all six pickers, so that a mode enabling the
        // wrong group fails as well as one enabling none.
        const QList<QPair<const char*, bool>> pickers{{"标题颜色", rows_enabled},   {"奇行色", rows_enabled},
                                                      {"偶行色", rows_enabled},     {"标题颜色1", columns_enabled},
                                                      {"奇列色", columns_enabled}, {"偶列色", columns_enabled}};
        for (const auto& [name, enabled] : pickers) {
            auto* picker = control<ColourPickerButton>(window, name);
            QCOMPARE(picker->isEnabled(), enabled);
            // The label has no name to search by and is found through its buddy link to the
            // picker. Its text turns grey, 0xC0 in each channel, while the picker is disabled.
            for (QLabel* label : window->findChildren<QLabel*>()) {
                if (label->buddy() == picker)
                    QCOMPARE(label->palette().color(QPalette::WindowText),
                             enabled ? QColor(0, 0, 0) : QColor(0xC0, 0xC0, 0xC0));
            }
        }
        // The values are never reset by a switch.
        QCOMPARE(control<ColourPickerButton>(window, "奇行色")->colour(), 0x112233);
        QCOMPARE(control<ColourPickerButton>(window, "偶列色")->colour(), 0x445566);
        QCOMPARE(control<ColourPickerButton>(window, "标题颜色")->colour(), 0xFFFFFF);
    }

    // With an empty settings folder the window must show its own defaults. choices() reads the
    // controls back, so this compares what is shown with the defaults of PrintChoices.
    void first_use_shows_the_defaults()
    {
        PrintSettingsWindow* window = open();
        const PrintChoices choices = window->choices();
        const PrintChoices defaults;
        QCOMPARE(choices.title, QString());
        // Paper is the index in the combo box: 1 is the A4 entry. Orientation 1 means landscape,
        // the radio button 纸张方向1.
        QCOMPARE(choices.paper, 1);
        QCOMPARE(choices.orientation, 1);
        QCOMPARE(choices.page_number_position, 0);
        QCOMPARE(choices.font_size, QString("30"));
        QCOMPARE(choices.rows_per_page, QString());
        QCOMPARE(choices.colour_mode, ColourMode::Default);
        QCOMPARE(choices.row_colours, defaults.row_colours);
        QCOMPARE(choices.column_colours, defaults.column_colours);
        QVERIFY(choices.save_settings);
    }

    // A round trip: set the controls, store by 打印预览, close, reopen and compare. Values differ from
    // the defaults so that one which was not loaded stands out.
    void every_stored_value_comes_back()
    {
        PrintSettingsWindow* window = open();
        control<QLineEdit>(window, "标题")->setText("二手车 税票领用表");
        control<QLineEdit>(window, "页眉")->setText("单位|日期|");
        control<QLineEdit>(window, "页脚")->setText("制表：|审核：");
        // Leading and trailing blanks, the line break and a final newline are there on purpose,
        // since a store that trims or splits text would change them.
        control<QPlainTextEdit>(window, "备注")->setPlainText("第一行\n  第二行  \n");
        control<QComboBox>(window, "页号位置")->setCurrentIndex(5);
        control<QComboBox>(window, "纸张")->setCurrentIndex(4);
        // An emptied box is a value of its own and has to come back empty, not as the default 30.
        control<QLineEdit>(window, "字体大小")->setText("");
        control<QLineEdit>(window, "行数")->setText("25");
        click(window, "序号");
        click(window, "居中打印");
        click(window, "纸张方向0");
        click(window, "自定义行");
        // Three answers for the three clicks that follow; they are taken in this order, so 标题颜色
        // gets 0x0000FF and 偶行色 gets 0xFF0000.
        platform->colour_dialog.answers << 0x0000FF << 0x00FF00 << 0xFF0000;
        click(window, "标题颜色");
        click(window, "奇行色");
        click(window, "偶行色");
        // Chosen after 自定义行 and therefore the mode that is stored. The row colours set before are
        // stored as well, though their mode is no longer active.
        click(window, "自定义列");
        platform->colour_dialog.answers << 0x010203 << 0x040506 << 0x070809;
        click(window, "标题颜色1");
        click(window, "奇列色");
        click(window, "偶列色");
        // Read before the window closes, to have the values to compare with once its controls are
        // gone.
        const PrintChoices chosen = window->choices();
        QVERIFY(preview(window).has_value());
        close_window(window);

        PrintSettingsWindow* again = open();
        const PrintChoices loaded = again->choices();
        QCOMPARE(loaded.title, chosen.title);
        QCOMPARE(loaded.header, chosen.header);
        QCOMPARE(loaded.footer, chosen.footer);
        QCOMPARE(loaded.remark, QString("第一行\n  第二行  \n"));
        QCOMPARE(loaded.page_number_position, 5);
        QCOMPARE(loaded.paper, 4);
        QCOMPARE(loaded.font_size, QString());
        QCOMPARE(loaded.rows_per_page, QString("25"));
        QVERIFY(loaded.serial_column);
        QVERIFY(loaded.centre_on_page);
        QCOMPARE(loaded.orientation, 0);
        QCOMPARE(loaded.colour_mode, ColourMode::CustomColumns);
        QCOMPARE(loaded.row_colours, (std::array<int, 3>{0x0000FF, 0x00FF00, 0xFF0000}));
        QCOMPARE(loaded.column_colours, (std::array<int, 3>{0x010203, 0x040506, 0x070809}));
        // The column pickers are the enabled ones after the load.
        QVERIFY(control<QWidget>(again, "奇列色")->isEnabled());
        QVERIFY(!control<QWidget>(again, "奇行色")->isEnabled());
        // ID is the stored form of 保存配置: 1 makes the next opening load the other values.
        QCOMPARE(stored_values()->value("ID").toInt(), 1);
    }

    // Shows both roles of 保存配置. Unticked at a preview, it writes ID 0 and leaves the other stored
    // values as they were; the next opening then sees ID 0 and loads none of them.
    void unticked_save_switches_loading_off()
    {
        PrintSettingsWindow* window = open();
        control<QLineEdit>(window, "标题")->setText("月报");
        QVERIFY(preview(window).has_value());
        close_window(window);

        window = open();
        QCOMPARE(control<QLineEdit>(window, "标题")->text(), QString("月报"));
        control<QLineEdit>(window, "标题")->setText("不会保存");
        click(window, "保存配置");
        // The job is still produced: the box decides about storing, not about printing.
        QVERIFY(preview(window).has_value());
        close_window(window);
        QCOMPARE(stored_values()->value("ID").toInt(), 0);
        // The old title is still there, so the empty edit in the next window results from the flag
        // and not from a missing value.
        QCOMPARE(stored_values()->value("标题").toString(), QString("月报"));

        window = open();
        QCOMPARE(control<QLineEdit>(window, "标题")->text(), QString());
        // The box is not restored from ID 0. It starts ticked again, and a further preview would
        // switch loading back on.
        QVERIFY(control<QCheckBox>(window, "保存配置")->isChecked());
    }

    // Rows with values written straight into the settings, among them one that the window itself
    // could not produce. The flags are stored as the texts 真 and 假.
    void stored_orientation_and_colour_mode_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QString>("default_flag");
        QTest::addColumn<QString>("columns_flag");
        QTest::addColumn<int>("paper");
        QTest::addColumn<bool>("portrait");
        QTest::addColumn<bool>("column_pickers");
        QTest::addColumn<int>("shown_paper");
        QTest::newRow("portrait") << 0 << "真" << "假" << 0 << true << false << 0;
        QTest::newRow("landscape") << 1 << "真" << "假" << 7 << false << false << 7;
        QTest::newRow("custom columns") << 1 << "假" << "真" << 2 << false << true << 2;
        // The combo box has eight entries, so 0 to 7 are valid. A stored 9 falls back to index 1,
        // the default A4, instead of leaving the box without a choice.
        QTest::newRow("paper out of range") << 1 << "真" << "假" << 9 << false << false << 1;
    }

    void stored_orientation_and_colour_mode()
    {
        QFETCH(int, orientation);
        QFETCH(QString, default_flag);
        QFETCH(QString, columns_flag);
        QFETCH(int, paper);
        {
            // The block ends the QSettings object before the window opens, so that its changes are
            // written when the window reads them.
            const std::unique_ptr<QSettings> settings = stored_values();
            // Without ID 1 the window would load nothing and show its defaults, whatever the other
            // keys hold.
            settings->setValue("ID", 1);
            settings->setValue("纸张方向", orientation);
            settings->setValue("默认色", default_flag);
            settings->setValue("自定义列", columns_flag);
            settings->setValue("纸张", paper);
            // Out of range on purpose: the box has seven entries, 0 to 6, so the window is
            // expected to show 0, 无页号.
            settings->setValue("页号位置", 12);
            settings->setValue("奇列", 0x123456);
            // A value with bits above the 24 of a colour: 0x7F654321 has to arrive in the picker
            // as 0x654321.
            settings->setValue("偶列", 0x7F000000 | 0x654321);
        }
        PrintSettingsWindow* window = open();
        QTEST(control<QRadioButton>(window, "纸张方向0")->isChecked(), "portrait");
        QCOMPARE(control<QRadioButton>(window, "纸张方向1")->isChecked(), orientation != 0);
        QTEST(control<QWidget>(window, "奇列色")->isEnabled(), "column_pickers");
        QTEST(control<QRadioButton>(window, "自定义列")->isChecked(), "column_pickers");
        QTEST(control<QComboBox>(window, "纸张")->currentIndex(), "shown_paper");
        QCOMPARE(control<QComboBox>(window, "页号位置")->currentIndex(), 0);
        QCOMPARE(control<ColourPickerButton>(window, "奇列色")->colour(), 0x123456);
        QCOMPARE(control<ColourPickerButton>(window, "偶列色")->colour(), 0x654321);
    }

    // The settings are shared by all lists: title and paper stored from the receipt summary appear
    // for a list with other columns, while the column list comes from the new list.
    void settings_of_one_list_appear_for_another()
    {
        PrintSettingsWindow* window = open();
        control<QLineEdit>(window, "标题")->setText("领用汇总");
        control<QComboBox>(window, "纸张")->setCurrentIndex(3);
        QVERIFY(preview(window).has_value());
        close_window(window);

        ListHostDialog other;
        auto* list = make_report_list({{"纳税人代码", 100, 0}, {"纳税人名称", 150, 0}}, {{"001", "张三"}});
        other.hold(list);
        other.show();
        window = open(list, &other);
        QCOMPARE(item_texts(control<QListWidget>(window, "显示列表框")), (QStringList{"纳税人代码", "纳税人名称"}));
        QCOMPARE(control<QLineEdit>(window, "标题")->text(), QString("领用汇总"));
        QCOMPARE(control<QComboBox>(window, "纸张")->currentIndex(), 3);
        // The window is a child of `other`, a local of this function, so it is closed before that
        // goes out of scope.
        close_window(window);
    }

    // 取消 must not write even though 保存配置 is ticked. Checking with contains() tells a missing key
    // from one that was stored empty.
    void cancel_stores_nothing()
    {
        PrintSettingsWindow* window = open();
        control<QLineEdit>(window, "标题")->setText("取消的标题");
        QVERIFY(control<QCheckBox>(window, "保存配置")->isChecked());
        close_window(window);
        QVERIFY(jobs.isEmpty());
        QVERIFY(!stored_values()->contains("ID"));
        QVERIFY(!stored_values()->contains("标题"));
    }

    // In mode 2 the values go to the given ini file and leave the user settings alone. The file
    // gets no ID item, and the second opening loads from it all the same.
    void ini_mode_through_the_window()
    {
        const QString ini = folder->filePath("print.ini");
        PrintSettingsWindow* window = open(list_window->list, list_window->host.get(), 2, ini);
        control<QLineEdit>(window, "标题")->setText("文件里的标题");
        // The remark holds a line break, while an ini item takes up one line; the text must still
        // come back with both lines.
        control<QPlainTextEdit>(window, "备注")->setPlainText("甲\n乙");
        QVERIFY(preview(window).has_value());
        close_window(window);
        // read_ini_item gives an empty text here, so loading in this mode cannot depend on the
        // flag used by the user settings.
        QCOMPARE(read_ini_item(ini, "打印设置", "ID"), QString());
        QVERIFY(!stored_values()->contains("标题"));
        window = open(list_window->list, list_window->host.get(), 2, ini);
        QCOMPARE(control<QLineEdit>(window, "标题")->text(), QString("文件里的标题"));
        QCOMPARE(control<QPlainTextEdit>(window, "备注")->toPlainText(), QString("甲\n乙"));
    }

    // `page` is the tab the refusal must bring up, `focus` the control that must then have the
    // focus, empty if that is not checked. `stored` tells whether the settings were written before
    // the check: yes for the two missing-column refusals, no for the others.
    void refusals_through_the_window_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<bool>("stored");
        QTest::newRow("statistics decimals") << "statistics decimals" << "统计行保留位数的设置范围为-3到3之间！" << 2
                                             << "统计行保留位数" << false;
        // A disabled box cannot take the focus; the check refuses all the same.
        QTest::newRow("statistics decimals, box disabled") << "statistics decimals disabled"
                                                           << "统计行保留位数的设置范围为-3到3之间！" << 2 << ""
                                                           << false;
        QTest::newRow("custom decimals") << "custom decimals" << "新增列保留位数的设置范围为-3到3之间！" << 1
                                         << "新增列保留位数" << false;
        QTest::newRow("header") << "header" << "页眉中设置的“|”不能多于3个！" << 0 << "页眉" << false;
        QTest::newRow("footer") << "footer" << "页脚中设置的“|”不能多于3个！" << 0 << "页脚" << false;
        QTest::newRow("no print column") << "no print column" << "没有选择要进行打印的列！" << 1 << "保存配置" << true;
        QTest::newRow("no statistics column") << "no statistics column" << "没有选择要进行统计的列！" << 2
                                              << "保存配置" << true;
    }

    // Each row breaks one rule and leaves the rest valid, so the message names the check that
    // stopped the preview. `setup` is a plain label that selects the branch below.
    void refusals_through_the_window()
    {
        QFETCH(QString, setup);
        QFETCH(QString, focus);
        PrintSettingsWindow* window = open();
        // The checks at the end depend on where the focus goes, so the window is made the active
        // one first.
        window->activateWindow();
        QApplication::setActiveWindow(window);
        control<QLineEdit>(window, "标题")->setText("标题");
        if (setup == "statistics decimals") {
            // Choosing 打统计 enables the decimals box, so that it can take the focus. The value 4
            // lies just outside the range of -3 to 3, as -4 does at the other end.
            click(window, "打统计");
            control<QLineEdit>(window, "统计行保留位数")->setText("4");
        } else if (setup == "statistics decimals disabled")
            control<QLineEdit>(window, "统计行保留位数")->setText("-4");
        else if (setup == "custom decimals")
            control<QLineEdit>(window, "新增列保留位数")->setText("-4");
        else if (setup == "header")
            control<QLineEdit>(window, "页眉")->setText("a|b|c|d|e");
        else if (setup == "footer")
            control<QLineEdit>(window, "页脚")->setText("||||");
        else if (setup == "no print column")
            click(window, "打印列全选");
        else if (setup == "no statistics column")
            click(window, "打统计");
        // The focus starts below the pages, where a check that leaves it alone keeps it.
        control<QTabWidget>(window, "选择夹1")->setCurrentIndex(setup == "no print column" ? 0 : 1);
        // 保存配置 lies outside the tab pages. The two missing-column rows expect the focus to be here
        // still, the others that it has moved to the faulty field.
        control<QWidget>(window, "保存配置")->setFocus();
        QVERIFY(!preview(window).has_value());
        const RecordedMessage& box = platform->messages.last();
        QTEST(box.text, "message");
        QCOMPARE(box.icon, MessageIcon::Information);
        QCOMPARE(box.buttons, MessageButtons::Ok);
        QCOMPARE(box.title, QString("提示"));
        QTEST(control<QTabWidget>(window, "选择夹1")->currentIndex(), "page");
        if (!focus.isEmpty())
            QCOMPARE(window->focusWidget(), control<QWidget>(window, focus.toUtf8().constData()));
        QTEST(stored_values()->value("ID").toInt() == 1, "stored");
        // The title is stored exactly when ID is, which shows that a refusal before the store
        // writes neither of them.
        QCOMPARE(stored_values()->value("标题").toString() == "标题", stored_values()->value("ID").toInt() == 1);
    }

    // A refusal may turn to the statistics page, and there the operator's ticks must survive,
    // although an ordinary switch to that page rebuilds the list and clears them.
    void a_refusal_keeps_the_statistics_ticks()
    {
        PrintSettingsWindow* window = open();
        click(window, "打统计");
        control<QTabWidget>(window, "选择夹1")->setCurrentIndex(2);
        auto* statistics = control<QListWidget>(window, "统计列表框");
        // Item 7 is 金额. It is ticked by hand with 统计列全选 off, so a rebuild would not bring the tick
        // back.
        statistics->item(7)->setCheckState(Qt::Checked);
        control<QLineEdit>(window, "统计行保留位数")->setText("5");
        // Moves away from the statistics page, so that the refusal has to switch back to it by
        // itself.
        control<QTabWidget>(window, "选择夹1")->setCurrentIndex(0);
        QVERIFY(!preview(window).has_value());
        QCOMPARE(control<QTabWidget>(window, "选择夹1")->currentIndex(), 2);
        QCOMPARE(item_texts(statistics, true), QStringList{"金额"});
        control<QLineEdit>(window, "统计行保留位数")->setText("1");
        const std::optional<PrintJob> job = preview(window);
        QVERIFY(job.has_value());
        // The second press succeeds without ticking anything again: the marker 二 for statistics,
        // followed by the one ticked column.
        QCOMPARE(job->totals, (QStringList{"二", "金额"}));
        QCOMPARE(job->statistics_decimals, 1);
    }

    // title_font holds face, colour, bold flag and size as texts. The size is the point size times
    // 3.3: 16 gives 52.8, and the default 39.6 corresponds to 12 points. The colour 0x0000FF is
    // written in decimal as 255.
    void title_font_through_the_font_dialog()
    {
        PrintSettingsWindow* window = open();
        QCOMPARE(preview(window)->title_font, (QStringList{"宋体", "0", "0", "39.6"}));
        platform->font_dialog.answers << ChosenFont{"黑体", 16, true, 0x0000FF};
        click(window, "字体");
        // The first use of the dialog starts from a default ChosenFont, since nothing has been
        // chosen so far.
        QCOMPARE(platform->font_dialog.opened_with.last(), ChosenFont());
        QCOMPARE(preview(window)->title_font, (QStringList{"黑体", "255", "1", "52.8"}));
        // An empty answer stands for cancelling. The dialog must have opened with the font chosen
        // before, and that font must stay in force.
        platform->font_dialog.answers << std::nullopt; // cancelled
        click(window, "字体");
        QCOMPARE(platform->font_dialog.opened_with.last(), (ChosenFont{"黑体", 16, true, 0x0000FF}));
        QCOMPARE(preview(window)->title_font, (QStringList{"黑体", "255", "1", "52.8"}));
        // Not stored: a new opening starts from 宋体 again.
        close_window(window);
        window = open();
        QCOMPARE(preview(window)->title_font, (QStringList{"宋体", "0", "0", "39.6"}));
    }

    // An empty box or a 0 means that the size is taken from the list's font: 9 points times 3.3 is
    // 29.7, cut to 29. A positive number in the box is used as it stands.
    void font_size_from_the_list()
    {
        QFont font = list_window->list->font();
        font.setPointSize(9);
        list_window->list->setFont(font);
        PrintSettingsWindow* window = open();
        control<QLineEdit>(window, "字体大小")->setText("");
        QCOMPARE(preview(window)->font_size, 29);
        control<QLineEdit>(window, "字体大小")->setText("0");
        QCOMPARE(preview(window)->font_size, 29);
        control<QLineEdit>(window, "字体大小")->setText("30");
        QCOMPARE(preview(window)->font_size, 30);
        // A font set in pixels is converted to points.
        font.setPixelSize(24);
        list_window->list->setFont(font);
        control<QLineEdit>(window, "字体大小")->setText("");
        // A font set in pixels has no point size of its own, so the expected value is worked out
        // from the screen: at 96 dpi, 24 pixels are 18 points, and 18 times 3.3 is 59.4, which
        // becomes 59.
        const double points = 24 * 72.0 / list_window->list->logicalDpiY();
        QCOMPARE(preview(window)->font_size, int(points * 3.3));
    }

    // First reads the add dialog's contents, then tries refused and accepted inputs in turn. The
    // accepted columns stay in the window, so later steps build on them and on the order in which
    // they were added.
    void add_dialog_messages_and_reference_insertion()
    {
        PrintSettingsWindow* window = open();
        control<QListWidget>(window, "显示列表框")->item(8)->setCheckState(Qt::Unchecked); // ID
        // What the dialog shows is copied into these locals and compared after it has closed. A
        // failing QCOMPARE inside the lambda would merely return from the lambda and not from the
        // test.
        QStringList offered;
        QString formula_after_two_choices;
        QString caption;
        QSize size;
        QStringList hints;
        const bool reached = with_modal_dialog([&] { click(window, "添加"); }, [&](QDialog& dialog) {
            caption = dialog.windowTitle();
            size = dialog.size();
            for (QLabel* label : dialog.findChildren<QLabel*>())
                hints << label->text();
            auto* columns = control<QComboBox>(&dialog, "列内容");
            for (int i = 0; i < columns->count(); ++i)
                offered << columns->itemText(i);
            const int amount = columns->findText("金额");
            // The signal is emitted by hand because changing the index from code does not emit
            // activated. Sending it twice shows that a reference is added to the formula and does
            // not replace it.
            emit columns->activated(amount);
            emit columns->activated(amount);
            formula_after_two_choices = control<QLineEdit>(&dialog, "公式编辑框")->text();
            control<QLineEdit>(&dialog, "新列名编辑框")->setText("双倍");
            // The formula is [金额][金额], two references with no operator between them, so 确定 has to
            // refuse it and add nothing.
            click(&dialog, "确定");
        });
        QVERIFY(reached);
        QCOMPARE(caption, QString("公式设置"));
        QCOMPARE(size, QSize(413, 168));
        QVERIFY(hints.contains("运算符号说明:“+”、“-”、“*”、“/”、括号嵌套。"));
        QVERIFY(hints.contains("公式样式:[第一列]*12(52+13)/(14-3)-[第三列]"));
        QVERIFY(hints.contains("新增列名:") && hints.contains("相关计算列:") && hints.contains("公式:"));
        QStringList ticked = summary_titles;
        // The unticked ID column must be missing from 列内容, which offers the ticked print columns.
        ticked.removeAt(8);
        QCOMPARE(offered, ticked);
        QCOMPARE(formula_after_two_choices, QString("[金额][金额]"));
        QCOMPARE(platform->messages.last().text, QString("公式设置有误！"));
        QCOMPARE(platform->messages.last().icon, MessageIcon::Information);
        QCOMPARE(platform->messages.last().title, QString("提示"));
        check_lockstep(window, {});

        QCOMPARE(add_column(window, "", "[金额]"), QStringList{"自定义列标题或者公式填写错误！"});
        QCOMPARE(platform->messages.last().icon, MessageIcon::Error);
        // The name check covers the list's columns whether ticked or not; ID was unticked at the
        // start of this test and still clashes.
        QCOMPARE(add_column(window, "ID", "[金额]"), QStringList{"存在同名列！"}); // an unticked list column
        QCOMPARE(platform->messages.last().icon, MessageIcon::Error);
        QCOMPARE(platform->messages.last().title, QString("错误"));
        QCOMPARE(add_column(window, "税额", "[金额]*0.1"), QStringList());
        check_lockstep(window, {"税额", "[金额]*0.1"});
        QCOMPARE(add_column(window, "税额", "[金额]*0.2"), QStringList{"存在同名列！"}); // another custom column
        // The divisor [a]-[a] is zero whatever value [a] has, and the dialog has to answer this
        // with the formula message, not accept the column.
        QCOMPARE(add_column(window, "除零", "[a]/([a]-[a])"), QStringList{"公式设置有误！"});
        QCOMPARE(add_column(window, "差额", "[金额]-1"), QStringList());
        // The two refusals in between left no trace: the pairs are the accepted columns in the
        // order they were added.
        check_lockstep(window, {"税额", "[金额]*0.1", "差额", "[金额]-1"});
        // 取消 changes nothing.
        with_modal_dialog([&] { click(window, "添加"); }, [&](QDialog& dialog) {
            control<QLineEdit>(&dialog, "新列名编辑框")->setText("不要");
            control<QLineEdit>(&dialog, "公式编辑框")->setText("1");
            click(&dialog, "取消");
        });
        check_lockstep(window, {"税额", "[金额]*0.1", "差额", "[金额]-1"});
    }

    // Works through the context menu's actions on three custom columns. The steps share one
    // window, so every check of the pairs reflects the changes made before it.
    void modify_and_delete()
    {
        PrintSettingsWindow* window = open();
        auto* custom = control<QTreeWidget>(window, "自定义列表框");
        auto* menu = control<QMenu>(window, "右键菜单");
        // The actions are looked up by object name below the menu, so they can be triggered
        // without opening it.
        auto* modify = menu->findChild<QAction*>("修改");
        auto* remove = menu->findChild<QAction*>("删除");
        QVERIFY(modify && remove);
        QCOMPARE(modify->text(), QString("修改"));
        QCOMPARE(remove->text(), QString("删除"));

        // Without a selected row: 修改 opens nothing, 删除 says so.
        QCOMPARE(with_modal_dialog([&] { modify->trigger(); }, [](QDialog&) {}), false);
        remove->trigger();
        QCOMPARE(platform->messages.last().text, QString("没有选择任何要删除的列名！"));
        QCOMPARE(platform->messages.last().icon, MessageIcon::Information);
        QCOMPARE(platform->messages.last().title, QString("提示"));

        // Three columns, so that a change or removal in the middle or at an end would show up in
        // the neighbours.
        QCOMPARE(add_column(window, "税额", "[金额]*0.1"), QStringList());
        QCOMPARE(add_column(window, "差额", "[金额]-1"), QStringList());
        QCOMPARE(add_column(window, "附加", "2"), QStringList());

        // The right click pops the menu up without blocking.
        emit custom->customContextMenuRequested(QPoint(5, 5));
        // Reaching this line at all shows that the menu did not start a loop of its own; a
        // blocking menu would have held the emit until it was closed.
        QVERIFY(menu->isVisible());
        menu->hide();

        // 修改 with the name unchanged.
        custom->setCurrentItem(custom->topLevelItem(1));
        QString caption, loaded_name, loaded_formula;
        // 确定 with the old name must not count the edited row as a clash with itself. The formula
        // changes and the row keeps its place between 税额 and 附加.
        QVERIFY(with_modal_dialog([&] { modify->trigger(); }, [&](QDialog& dialog) {
            caption = dialog.windowTitle();
            loaded_name = control<QLineEdit>(&dialog, "新列名编辑框")->text();
            loaded_formula = control<QLineEdit>(&dialog, "公式编辑框")->text();
            control<QLineEdit>(&dialog, "公式编辑框")->setText("[金额]-2");
            click(&dialog, "确定");
        }));
        QCOMPARE(caption, QString("修改公式设置"));
        QCOMPARE(loaded_name, QString("差额"));
        QCOMPARE(loaded_formula, QString("[金额]-1"));
        // The shared state keeps the name the column had when 修改 was started.
        QCOMPARE(context->state.editing_column_old_name, QString("差额"));
        check_lockstep(window, {"税额", "[金额]*0.1", "差额", "[金额]-2", "附加", "2"});

        // 修改's messages differ from those of the add dialog.
        const auto modify_messages = [&](const QString& name, const QString& formula) {
            // The same count as in add_column, but whole records are returned, because icon and
            // title are compared along with the text.
            const qsizetype before = platform->messages.messages.size();
            with_modal_dialog([&] { modify->trigger(); }, [&](QDialog& dialog) {
                control<QLineEdit>(&dialog, "新列名编辑框")->setText(name);
                control<QLineEdit>(&dialog, "公式编辑框")->setText(formula);
                click(&dialog, "确定");
            });
            return platform->messages.messages.mid(before);
        };
        // 税额 belongs to another row, so it clashes. The same mistake is shown as a warning here
        // and as an error in the add dialog.
        QList<RecordedMessage> shown = modify_messages("税额", "1");
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, QString("存在同名列！"));
        QCOMPARE(shown[0].icon, MessageIcon::Warning);
        QCOMPARE(shown[0].title, QString("警告"));
        // The sign ^ is not among the operators the dialog's hint lists, so the formula is
        // refused.
        shown = modify_messages("差额", "2^3");
        QCOMPARE(shown[0].text, QString("公式设置有误！"));
        QCOMPARE(shown[0].icon, MessageIcon::Error);
        QCOMPARE(shown[0].title, QString("错误"));
        shown = modify_messages("差额", "");
        QCOMPARE(shown[0].text, QString("自定义列标题或者公式填写错误！"));
        QCOMPARE(shown[0].title, QString("错误"));
        check_lockstep(window, {"税额", "[金额]*0.1", "差额", "[金额]-2", "附加", "2"});

        // A new name: the statistics list is rebuilt at once.
        QVERIFY(modify_messages("余额", "[金额]-3").isEmpty());
        check_lockstep(window, {"税额", "[金额]*0.1", "余额", "[金额]-3", "附加", "2"});
        auto* statistics = control<QListWidget>(window, "统计列表框");
        // The first ten entries are the list's own columns, so mid(10) leaves the custom names. No
        // page switch took place in between.
        QCOMPARE(item_texts(statistics).mid(10), (QStringList{"税额", "余额", "附加"}));

        // 删除 removes the row, its pair and its statistics item.
        custom->setCurrentItem(custom->topLevelItem(0));
        remove->trigger();
        check_lockstep(window, {"余额", "[金额]-3", "附加", "2"});
        QCOMPARE(item_texts(statistics).mid(10), (QStringList{"余额", "附加"}));
        // After the first removal the rows have moved up, so index 1 is now 附加, the last one.
        custom->setCurrentItem(custom->topLevelItem(1));
        remove->trigger();
        check_lockstep(window, {"余额", "[金额]-3"});
        QCOMPARE(item_texts(statistics).mid(10), QStringList{"余额"});
    }

    // The job refers to the custom columns instead of copying them, and carries its own decimals
    // and thousands settings.
    void custom_columns_reach_the_job_live()
    {
        PrintSettingsWindow* window = open();
        QCOMPARE(add_column(window, "税额", "[金额]*0.1"), QStringList());
        control<QLineEdit>(window, "新增列保留位数")->setText("-1");
        click(window, "列千分符选择框");
        const std::optional<PrintJob> job = preview(window);
        QVERIFY(job.has_value());
        // Compares addresses: the job points at the store in the context. Whoever uses the job
        // later sees the store as it is then, and the context has to outlive that use.
        QCOMPARE(job->custom_columns, &context->state.custom_column_store);
        QCOMPARE(*job->custom_columns, (QStringList{"税额", "[金额]*0.1"}));
        QCOMPARE(job->custom_decimals, -1);
        QCOMPARE(job->custom_thousands, 1);
        QCOMPARE(job->source_list.list.data(), list_window->list);
        QCOMPARE(job->source_list.window.data(), list_window->host.get());
    }

    // A report builder may close the settings window while the window's own click handler is still
    // running, so the object must outlast that handler.
    void a_builder_may_close_the_window_from_its_handler()
    {
        PrintSettingsWindow* window = open();
        QPointer<QWidget> guard = window;
        int built = 0;
        // Replaces the recording builder installed by open(). `jobs` stays empty in this test, so
        // the calls are counted in `built`.
        window->set_report_builder([window, &built](const PrintJob&) {
            ++built;
            window->close();
        });
        // Pressed directly, not through preview(), which would look for a new entry in `jobs`.
        click(window, "打印预览");
        QCOMPARE(built, 1);
        QVERIFY(!guard.isNull()); // deleted later, not inside its own handler
        QTRY_VERIFY(guard.isNull());
        // The shared pointer to the window has to be null as well, so that a later opening does
        // not meet a deleted window.
        QVERIFY(context->state.print_settings_window.isNull());
    }

    // Opening for another list while a settings window exists gives a new window, deletes the old
    // one and points the shared state at the new list. The custom column of the first window must
    // not carry over.
    void second_opening_replaces_the_window()
    {
        PrintSettingsWindow* first = open();
        QPointer<QWidget> first_guard = first;
        QCOMPARE(add_column(first, "税额", "1"), QStringList());
        ListHostDialog other;
        auto* list = make_report_list({{"纳税人代码", 100, 0}}, {{"001"}});
        other.hold(list);
        other.show();
        PrintSettingsWindow* second = open(list, &other);
        // Compared while the first object may still await its deletion; the wait for its end comes
        // in the next line.
        QVERIFY(second != first);
        QTRY_VERIFY(first_guard.isNull());
        QCOMPARE(item_texts(control<QListWidget>(second, "显示列表框")), QStringList{"纳税人代码"});
        QVERIFY(context->state.custom_column_store.isEmpty());
        QCOMPARE(context->state.print_source_list.data(), list);
        // The second window is a child of `other`, so it is closed while that local still exists.
        close_window(second);
    }

    // The settings window, a child of the modal list window, must accept clicks, while an
    // unrelated window stays blocked. When the modal window ends, the settings window goes with
    // it.
    void usable_beside_a_modal_list_window_and_closed_with_it()
    {
        // init() has already shown the host; it is hidden first so that it can be shown again as a
        // modal window.
        list_window->host->hide();
        QPointer<PrintSettingsWindow> window;
        bool centre_toggled = false;
        // The two flags start with the values that fail the checks below, so leaving the callback
        // early cannot pass for a success.
        bool outsider_toggled = true;
        QWidget outsider;
        // A control case: the same kind of click on a window outside the modal dialog's family has
        // to be dropped.
        auto* outsider_box = new QCheckBox("外部", &outsider);
        outsider.show();
        // Has to be on screen before the modal phase, because the click is sent to its native
        // window handle.
        QVERIFY(QTest::qWaitForWindowExposed(&outsider));
        list_window->host->run_modal([&] {
            window = open();
            if (!window || !QTest::qWaitForWindowExposed(window))
                return;
            // Clicks through the window system: a window blocked by the modal dialog drops them.
            auto* centre = control<QCheckBox>(window, "居中打印");
            QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                              centre->mapTo(window, QPoint(8, centre->height() / 2)));
            // The click is aimed 8 pixels from the left edge at half height, where the box of a
            // check box is, and mapped to window coordinates.
            centre_toggled = centre->isChecked();
            QTest::mouseClick(outsider.windowHandle(), Qt::LeftButton, {},
                              outsider_box->mapTo(&outsider, QPoint(8, outsider_box->height() / 2)));
            outsider_toggled = outsider_box->isChecked();
        });
        QVERIFY(centre_toggled);
        QVERIFY(!outsider_toggled);
        QTRY_VERIFY(window.isNull());
        QVERIFY(context->state.print_settings_window.isNull());
    }

    // The everyday path from first opening to finished job, checking nearly every field of the
    // job, followed by a second opening to see what persists.
    void a_new_user_prints_the_receipt_summary()
    {
        PrintSettingsWindow* window = open();
        QCOMPARE(item_texts(control<QListWidget>(window, "显示列表框"), true), summary_titles);
        QCOMPARE(control<QComboBox>(window, "纸张")->currentText(), QString("A4纸(210x297毫米)"));
        QVERIFY(control<QRadioButton>(window, "纸张方向1")->isChecked());
        QCOMPARE(control<QComboBox>(window, "页号位置")->currentText(), QString("无页号"));

        control<QLineEdit>(window, "标题")->setText("税票领用汇总");
        control<QListWidget>(window, "显示列表框")->item(8)->setCheckState(Qt::Unchecked);
        QCOMPARE(add_column(window, "税额", "[金额]*0.1"), QStringList());
        click(window, "打合计");
        const std::optional<PrintJob> job = preview(window);
        QVERIFY(job.has_value());
        QCOMPARE(jobs.size(), 1);
        QCOMPARE(job->title, QString("税票领用汇总"));
        // Column indexes of the source list, not of the ticked ones: 8, the unticked ID, is
        // missing and 说明 keeps its 9.
        QCOMPARE(job->print_columns, (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 9}));
        QCOMPARE(*job->custom_columns, (QStringList{"税额", "[金额]*0.1"}));
        // 打合计 gives the marker 一 alone, with no columns behind it, in contrast to the statistics
        // marker, which is followed by titles.
        QCOMPARE(job->totals, QStringList{"一"});
        QCOMPARE(job->paper, 1);
        QCOMPARE(job->orientation, 1);
        QCOMPARE(job->page_number_position, 0);
        // An empty header gives one empty part, an empty footer no part at all, so the two lists
        // are compared differently.
        QCOMPARE(job->header_parts, QStringList{""});
        QCOMPARE(job->footer_parts, QStringList());
        QCOMPARE(job->font_size, 30);
        // The empty box 每页行数, whose hint reads 空为自动分页, arrives in the job as 0.
        QCOMPARE(job->rows_per_page, 0);
        QCOMPARE(job->line_style, 1);
        QCOMPARE(job->colours, PrintColourRecord());
        close_window(window);

        window = open();
        // The title is restored. The custom columns, the choice of totals and the unticked ID
        // column belong to one opening and start afresh.
        QCOMPARE(control<QLineEdit>(window, "标题")->text(), QString("税票领用汇总"));
        QCOMPARE(control<QTreeWidget>(window, "自定义列表框")->topLevelItemCount(), 0);
        QVERIFY(context->state.custom_column_store.isEmpty());
        QVERIFY(control<QRadioButton>(window, "不打合计")->isChecked());
        QCOMPARE(item_texts(control<QListWidget>(window, "显示列表框"), true), summary_titles);
    }
};

// Supplies main() with an application object and runs the private slots. The class has Q_OBJECT in
// a .cpp file, so the generated .moc file has to be included after it.
QTEST_MAIN(PrintSettingsWindowTest)
#include "test_print_settings_window.moc"
