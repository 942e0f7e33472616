// Times the taxpayer register on the initial and on the big program folder (5,000 taxpayers), side by
// side:  bench_taxpayers --small DIR --big DIR
// Every folder is copied first, so the cached folders stay as they were. Runs offscreen.

#include "bench_common.h"
#include "bench_program.h"
#include "raw_read.h"

#include "core/app_context.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "reference/taxpayer_register_rules.h"
#include "reference/taxpayer_register_window.h"
#include "reference/taxpayer_store.h"
#include "store/ini_file.h"
#include "widgets/report_list_widget.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>


#include <memory>

namespace {

// Answers Yes to every question; a box other than a save's success is reported, as the timing then
// measured a refusal.
class QuietMessages : public MessageBoxService {
public:
    // A save reports its success in a box whose text contains 成功, which is expected and stays
    // silent. Other texts go to stderr, so they don't mix with the table on stdout.
    MessageAnswer show(QWidget*, const QString& text, MessageButtons, MessageIcon, const QString&) override
    {
        if (!text.contains(QStringLiteral("成功")))
            std::fprintf(stderr, "  (a message box: %s)\n", qPrintable(text));
        return MessageAnswer::Yes;
    }
};

// The results for one folder. main puts two of these side by side, and rows, counted after the
// full list is loaded, goes into the table's title.
struct Figures {
    bench::Timing open, all, search, enter, select, save, guard, raw_read;
    int rows = 0;
};

// One program folder opened with its own context, and the timings taken on it. time_folder also
// uses the context directly, to add rows before run() starts.
class Register {
public:
    explicit Register(const QString& folder)
    {
        context.services.messages = &messages;
        context.services.clock = &clock;
        // The folder has to be set first, because open_shared_connection learns from the context
        // alone which database to open.
        bench::point_at_program_folder(context, folder);
        bench::open_shared_connection(context);
    }

    // Every 客户 row read straight through SQLCipher's C interface, for comparison with a list load.
    int raw_read()
    {
        // The reader is made at the first call and kept, so later calls reuse a handle that is
        // already open and keyed.
        if (!raw_reader)
            raw_reader = std::make_unique<bench::RawReader>(context.paths.database_file(), context.database_password);
        return raw_reader->read_all("SELECT * FROM \"客户\"");
    }

    // The steps build on each other: the window left by the last opening serves all later ones,
    // and the row selected last is the one that is saved and then looked up by the guard. The
    // third argument of time_runs prepares each run outside its timing.
    Figures run()
    {
        Figures figures;
        std::unique_ptr<TaxpayerRegisterWindow> window;
        auto open = [&] {
            // Handling the pending events here counts the work that show() leaves to the event
            // loop as part of the opening.
            window = std::make_unique<TaxpayerRegisterWindow>(context);
            window->show();
            QCoreApplication::processEvents();
        };
        // Closing the old window comes before each run and not after it, so the fifth window is
        // still there for the steps below.
        figures.open = bench::time_runs(open, 5, [&] { window.reset(); });
        figures.all = bench::time_runs([&] { window->load_all_list(); });
        figures.rows = window->list()->row_count();

        // The boxes are found by object name. If one is renamed in the window, findChild returns
        // null and the lines below fail.
        auto* field = window->findChild<QComboBox*>(QStringLiteral("组合框1"));
        auto* keyword = window->findChild<QLineEdit*>(QStringLiteral("查找内容框"));
        field->setCurrentText(QStringLiteral("纳税人名称"));
        // The keyword is set again before each run, so the runs start alike whatever a search does
        // to the box. Among the 300 names that time_folder adds, 99 occurs in 纳税人99, 纳税人199 and
        // 纳税人299.
        figures.search = bench::time_runs([&] { window->search(); }, 5, [&] { keyword->setText(QStringLiteral("99")); });
        // Emitting the signal runs what is connected to Enter without needing a key event or the
        // focus.
        figures.enter = bench::time_runs([&] { emit keyword->returnPressed(); }, 5,
                                         [&] { keyword->setText(QStringLiteral("1")); });

        // The searches may have left a shorter list, so it is loaded in full before the middle row
        // is picked: row 150 of 300, counted from 0.
        window->load_all_list();
        const int middle = window->list()->row_count() / 2;
        // Selecting a row that is already selected changes nothing, so the selection is cleared
        // before each run.
        figures.select = bench::time_runs([&] { window->list()->select_row(middle); }, 5,
                                          [&] { window->list()->clearSelection(); });
        auto* address = window->findChild<QLineEdit*>(QStringLiteral("地址框"));
        int edits = 0;
        // The counter gives each run a new address, 计时地址1 to 计时地址5, so every save has a real
        // change to write.
        figures.save = bench::time_runs([&] { window->save(); }, 5,
                                        [&] { address->setText(QStringLiteral("计时地址%1").arg(++edits)); });
        const QString name = window->list()->cell_text(middle, 1);
        figures.guard = bench::time_runs([&] {
            if (!taxpayer_named_on_certificates(context.shared_connection, name))
                std::fprintf(stderr, "  (the delete guard failed)\n");
        });
        figures.raw_read = bench::time_runs([&] { raw_read(); }, 5, [&] {
            if (!raw_reader)
                raw_read();
        });
        return figures;
    }

    // The context points to messages and clock, so they stand before it and are destroyed after
    // it.
    QuietMessages messages;
    SystemClock clock;
    AppContext context;
    std::unique_ptr<bench::RawReader> raw_reader;
};

Figures time_folder(const QString& source)
{
    // Declared before the Register, so the database handles are closed before the temporary folder
    // is removed.
    QTemporaryDir scratch;
    if (!bench::copy_program_folder(source, scratch.path())) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(source));
        std::exit(1);
    }
    Register reg(scratch.path());
    // The initial database holds no taxpayer: it gets a few hundred, as an office's first weeks do.
    if (reg.raw_read() == 0) {
        Database& db = reg.context.shared_connection;
        // One transaction for all the rows; otherwise SQLite would commit each insert by itself.
        // The raw read above has finalized its statement, so its handle holds no lock against the
        // commit. Row 7 becomes T000007, 纳税人7, 路7号.
        db.begin();
        for (int i = 1; i <= 300; ++i) {
            db.execute(QStringLiteral("INSERT INTO 客户 (纳税人代码, 纳税人名称, 注册类型, 地址, 状态) VALUES (?, ?, '个人', ?, '1')"),
                       {QStringLiteral("T%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("纳税人%1").arg(i),
                        QStringLiteral("路%1号").arg(i)});
        }
        db.commit();
    }
    return reg.run();
}

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform when the QApplication is constructed, so this must come first. A
    // platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bench::Folders folders = bench::bench_folders(app.arguments());
    bench::print_build_heading("bench_taxpayers", folders.big,
                               read_database_password(folders.big + QStringLiteral("/orvsoft.ini")));

    // The folders are timed one after the other, each on its own copy, so neither run works on
    // data that the other has changed.
    const Figures initial = time_folder(folders.small);
    const Figures big = time_folder(folders.big);

    bench::BenchTable table(QStringLiteral("Taxpayer register, %1 vs %2 taxpayers").arg(initial.rows).arg(big.rows));
    table.add(QStringLiteral("opening (upgrade, frequent list, sort, proposal)"), initial.open, big.open,
              QStringLiteral("< 300"));
    table.add(QStringLiteral("全部 (load all, sort)"), initial.all, big.all, QStringLiteral("< 300"));
    table.add(QStringLiteral("查询 by name"), initial.search, big.search, QStringLiteral("< 300"));
    table.add(QStringLiteral("Enter in the keyword box"), initial.enter, big.enter, QStringLiteral("< 300"));
    table.add(QStringLiteral("select a row (copy into the boxes)"), initial.select, big.select, QStringLiteral("< 30"));
    table.add(QStringLiteral("保 存 (code test, update, list row)"), initial.save, big.save, QStringLiteral("< 30"));
    table.add(QStringLiteral("delete guard on the certificate lines"), initial.guard, big.guard, QStringLiteral("< 100"));
    table.add(QStringLiteral("raw SQLCipher read of every 客户 row"), initial.raw_read, big.raw_read);
    table.print();
    return 0;
}
