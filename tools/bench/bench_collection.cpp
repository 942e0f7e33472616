// Times the collection details on the initial and on the big program folder, side by side:
//   bench_collection --small DIR --big DIR
// 显示所有 from the click to the list filled with its totals, against the raw read of the same statement
// through the SQLCipher C API on the same file (every column stepped as text, key derivation excluded);
// the export of the list from the click to the question after the save; the window's opening with the
// details workbook present and missing. Every folder is copied first. Runs offscreen.

#include "bench_common.h"
#include "bench_fakes.h"
#include "bench_program.h"
#include "raw_read.h"

#include "core/app_context.h"
#include "platform/clock.h"
#include "collection/collection_details_window.h"
#include "collection/details_template.h"
#include "widgets/report_list_widget.h"

#include <QApplication>
#include <QPushButton>


namespace {

struct Figures {
    bench::Timing show_all, raw_read, export_list, open_present, open_missing;
    int lines = 0;
};

// The statement of 显示所有, stepped through the C API with every column read as text.
const QByteArray show_all_statement =
    "SELECT \"日期\", \"票据号\", \"发票号\", \"纳税人代码\", \"纳税人名称\", \"税种\", \"品目名称\", "
    "\"计税金额或销售收入\", \"税率或单位税额\", \"实缴金额\", \"状态\", \"开票人\", \"tf_05\", \"征收机关\" "
    "FROM \"通用完税证_二手车\" ORDER BY \"日期\", \"票据号\", \"行号\"";

Figures measure(const QString& source_folder)
{
    Figures figures;
    QTemporaryDir scratch;
    const QString folder = scratch.filePath(QStringLiteral("program"));
    if (!bench::copy_program_folder(source_folder, folder)) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(source_folder));
        return figures;
    }
    // No to every question (so nothing is opened); the boxes are counted.
    bench::QuietMessages messages{MessageAnswer::No, bench::QuietMessages::Echo::silent};
    bench::ScriptedSaveDialog dialogs;
    bench::NoShell shell;
    SystemClock clock;
    AppContext context;
    context.services.messages = &messages;
    context.services.dialogs = &dialogs;
    context.services.shell = &shell;
    context.services.clock = &clock;
    bench::point_at_program_folder(context, folder);
    if (!bench::open_shared_connection(context))
        return figures;

    const QString template_path = details_template_path(context.paths);
    figures.open_missing = bench::time_runs([&] { CollectionDetailsWindow window(context); },
                                            5, [&] { QFile::remove(template_path); });
    figures.open_present = bench::time_runs([&] { CollectionDetailsWindow window(context); });

    CollectionDetailsWindow window(context);
    window.show();
    QPushButton* show_all = window.findChild<QPushButton*>(QStringLiteral("显示所有"));
    figures.show_all = bench::time_runs([&] {
        show_all->click();
        QCoreApplication::processEvents(); // the list painted with its rows
    });
    figures.lines = window.list()->row_count() - 1;

    bench::RawReader raw(context.paths.database_file(), context.database_password);
    raw.read_all(show_all_statement); // the key is derived at the first read: not part of the timing
    figures.raw_read = bench::time_runs([&] { raw.read_all(show_all_statement); });

    // The export of the first 20,000 lines (the list cut down to them) up to the question after the save.
    QVector<QStringList> rows;
    for (int row = 0; row < std::min(window.list()->row_count(), 20000); ++row)
        rows.append(window.list()->row_texts(row));
    window.list()->set_rows(rows);
    QPushButton* export_button = window.findChild<QPushButton*>(QStringLiteral("导  出"));
    int run = 0;
    figures.export_list = bench::time_runs([&] { export_button->click(); }, 5, [&] {
        dialogs.answer = scratch.filePath(QStringLiteral("export%1").arg(run++));
    });
    if (messages.shown != 5)
        std::fprintf(stderr, "  (%d message boxes in 5 exports)\n", messages.shown);
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const bench::Folders folders = bench::start_folder_bench("bench_collection", app.arguments());
    const Figures initial = measure(folders.small);
    const Figures big = measure(folders.big);

    bench::BenchTable table(QStringLiteral("Collection details (%1 and %2 lines)").arg(initial.lines).arg(big.lines));
    table.add(QStringLiteral("显示所有: click to list with totals"), initial.show_all, big.show_all,
              QStringLiteral("within 3x of the raw read"));
    table.add(QStringLiteral("raw SQLCipher read of the same rows"), initial.raw_read, big.raw_read);
    table.add(QStringLiteral("导  出 of up to 20,000 rows: click to question"), initial.export_list, big.export_list,
              QStringLiteral("under 2000"));
    table.add(QStringLiteral("opening, workbook present"), initial.open_present, big.open_present);
    table.add(QStringLiteral("opening, workbook missing"), initial.open_missing, big.open_missing);
    table.print();
    std::printf("show all / raw read on the big folder: %.2fx\n", big.show_all.median_ms / big.raw_read.median_ms);
    return 0;
}
