// Times the receipt stock on both program folders (25,000 and 250,000 certificates), side by side:
//   bench_receipts --small DIR --big DIR
// - 显示所有 in the summary, from the click to the end of the list's paint with its totals, against the
//   raw read of the very statements it ran (recorded from its handles, with their parameters), stepped
//   as text through SQLCipher's C interface on a handle opened and keyed beforehand with the program's
//   cache size, so key derivation is not timed);
// - the summary window's opening (built, queried, shown), with the last month holding no form and with
//   the last month holding every form of the stock;
// - registering 1,000 forms through the dialog's 保 存, and the same with the one read of the stock's
//   numbers failing, so that each number is looked up on its own (the inserts still go several per
//   statement), for comparison.
// Every folder is copied first, so the cached folders stay as they were. Runs offscreen.

#include "bench_common.h"
#include "bench_program.h"
#include "raw_read.h"

#include "core/app_context.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "receipts/receipt_stock_dialog.h"
#include "receipts/receipt_stock_list.h"
#include "receipts/receipt_stock_summary_window.h"
#include "store/ini_file.h"
#include "widgets/report_list_view.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>


#include <cstring>
#include <memory>

namespace {

// Answers Yes to every question; reports every box but the success of a registration, since a timing
// that showed another box measured a refusal.
class QuietMessages : public MessageBoxService {
public:
    MessageAnswer show(QWidget*, const QString& text, MessageButtons buttons, MessageIcon, const QString&) override
    {
        if (buttons == MessageButtons::Ok && !text.startsWith(QStringLiteral("您已成功添加了 1000 份票据")))
            std::fprintf(stderr, "  (a message box: %s)\n", qPrintable(text));
        return MessageAnswer::Yes;
    }
};

class FixedClock : public Clock {
public:
    QDate today() const override { return date; }
    QDate date = QDate::currentDate();
};

struct Figures {
    bench::Compared show_all;
    bench::Timing open_empty_month, open_full_month, register_forms, register_one_by_one;
    int listed_rows = 0;
    double peak_mib = 0;
};

class Stock {
public:
    explicit Stock(const QString& folder)
    {
        context.services.messages = &messages;
        context.services.clock = &clock;
        bench::point_at_program_folder(context, folder);
        bench::open_shared_connection(context);
    }

    std::unique_ptr<ReceiptStockSummaryWindow> open_summary()
    {
        auto window = std::make_unique<ReceiptStockSummaryWindow>(context);
        window->show();
        QCoreApplication::processEvents();
        return window;
    }

    // The dialog's 保 存 on a fresh range of 1,000 numbers after the stock's own.
    bench::Timing time_registration(bool one_by_one)
    {
        context.window_database_hook = {};
        if (one_by_one) {
            context.window_database_hook = [](Database& db) {
                db.set_failure_injector(
                    [](const QString& sql) { return sql.startsWith(QStringLiteral("SELECT \"ID\", \"发票号码\"")); });
                return true;
            };
        }
        context.state.dialog_add_mode = true;
        ReceiptStockDialog dialog(context);
        dialog.show();
        auto* start = dialog.findChild<QLineEdit*>(QStringLiteral("发票起始号框"));
        auto* end = dialog.findChild<QLineEdit*>(QStringLiteral("发票终止号框"));
        dialog.findChild<QLineEdit*>(QStringLiteral("发票类别框"))->setText(QStringLiteral("01"));
        // Each number looked up alone scans the whole stock a thousand times: one run tells enough.
        const bench::Timing timing = bench::time_runs([&] { dialog.save(); }, one_by_one ? 1 : 5, [&] {
            start->setText(QString::number(next_number));
            end->setText(QString::number(next_number + 999));
            next_number += 1000;
        });
        context.window_database_hook = {};
        return timing;
    }

    Figures run()
    {
        Figures figures;
        // Opening with a last month that holds no form (the generated stock was bought on one day, years
        // ago), then with one that holds them all.
        std::unique_ptr<ReceiptStockSummaryWindow> window;
        clock.date = QDate(2026, 12, 21);
        figures.open_empty_month = bench::time_runs([&] { window = open_summary(); }, 5, [&] { window.reset(); });
        const auto bought = context.shared_connection.query(QStringLiteral("SELECT min(\"领购日期\") FROM \"票证管理表\""));
        clock.date = bought ? bought->date(0, 0).addDays(18) : QDate();
        figures.open_full_month = bench::time_runs([&] { window = open_summary(); }, 5, [&] { window.reset(); });
        // 显示所有 beside the raw read of the very statements it ran, recorded from the shared connection
        // and from the window's own handle (opened with the window, so the recording starts before).
        clock.date = QDate(2026, 12, 21);
        bench::RecordedStatements recorded;
        bench::record_statements(context, recorded);
        window = open_summary();
        auto* show_all = window->findChild<QPushButton*>(QStringLiteral("显示所有"));
        const std::unique_ptr<bench::RawReader> reader = bench::open_raw_reader(context);
        figures.show_all = bench::compare_reads(recorded, *reader, [&] { show_all->click(); });
        context.shared_connection.set_statement_recorder({});
        context.window_database_hook = {};
        figures.peak_mib = bench::peak_memory_mib();
        figures.listed_rows = window->list()->row_count();
        window.reset();

        figures.register_forms = time_registration(false);
        figures.register_one_by_one = time_registration(true);
        return figures;
    }

    QuietMessages messages;
    FixedClock clock;
    AppContext context;
    qint64 next_number = 900000001;
};

Figures time_folder(const QString& source)
{
    QTemporaryDir scratch;
    if (!bench::copy_program_folder(source, scratch.path())) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(source));
        std::exit(1);
    }
    Stock stock(scratch.path());
    return stock.run();
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bench::Folders folders = bench::bench_folders(app.arguments());
    bench::print_build_heading("bench_receipts", folders.big,
                               read_database_password(folders.big + QStringLiteral("/orvsoft.ini")));

    const Figures initial = time_folder(folders.small);
    const Figures big = time_folder(folders.big);

    bench::BenchTable table(QStringLiteral("Receipt stock (%1 and %2 listed rows)").arg(initial.listed_rows).arg(big.listed_rows));
    bench::add_compared(table, QStringLiteral("显示所有 (click to the list painted with totals)"), initial.show_all,
                        big.show_all, QStringLiteral("within 1.5x of the raw read"));
    table.add(QStringLiteral("summary opening, empty last month"), initial.open_empty_month, big.open_empty_month,
              QStringLiteral("< 100, within 1.5x of the 25k figure"));
    table.add(QStringLiteral("summary opening, every form in the last month"), initial.open_full_month,
              big.open_full_month);
    table.add(QStringLiteral("registering 1,000 forms (保 存)"), initial.register_forms, big.register_forms,
              QStringLiteral("< 1000"));
    table.add(QStringLiteral("the same, the one read failing: each number looked up (1 run)"), initial.register_one_by_one,
              big.register_one_by_one);
    table.print();
    std::printf("显示所有 on the big database: %d rows with the totals row; program / raw read %.2fx\n",
                big.listed_rows, big.show_all.program.timing.median_ms / big.show_all.raw.median_ms);
    std::printf("peak memory of the process after 显示所有: %.1f MiB (25k), %.1f MiB (250k)\n", initial.peak_mib,
                big.peak_mib);
    return 0;
}
