// Times the collection details on both program folders (25,000 and 250,000 certificates), side by side:
//   bench_collection --small DIR --big DIR
// 显示所有 from the click to the end of the list's paint with its totals, against the raw read of the very
// statements it ran (recorded from its handles, with their parameters), stepped through the SQLCipher C
// API on the same file with the program's cache size, key derivation excluded; and, for comparison, the
// whole list read in one statement cell by cell; the list's memory and the process's peak, and what the
// process holds once the window has closed; the export of the list from the click to the question after the save; the window's opening
// with the details workbook present and missing. Every folder is copied first. Runs offscreen.

#include "bench_common.h"
#include "bench_fakes.h"
#include "bench_program.h"
#include "raw_read.h"

#include "core/app_context.h"
#include "platform/clock.h"
#include "collection/collection_details_window.h"
#include "collection/collection_details.h"
#include "collection/details_template.h"
#include "widgets/report_list_view.h"

#include <QApplication>
#include <QPushButton>


namespace {

struct Figures {
    bench::Compared show_all;
    bench::Timing raw_cells, export_list, open_present, open_missing;
    int lines = 0;
    double text_mib = 0, list_mib = 0, peak_mib = 0, after_close_mib = 0, before_mib = 0;
};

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

    // The list's memory: the process before the window, at its peak, and once the window has closed.
    figures.before_mib = bench::current_memory_mib();
    {
        CollectionDetailsWindow shown(context);
        shown.show();
        QCoreApplication::processEvents();
        shown.findChild<QPushButton*>(QStringLiteral("显示所有"))->click();
        QCoreApplication::processEvents();
        const ReportRows& rows = shown.list()->rows_model()->rows();
        figures.text_mib = rows.text_bytes() / (1024.0 * 1024.0);
        figures.list_mib = rows.memory_bytes() / (1024.0 * 1024.0);
        figures.peak_mib = bench::peak_memory_mib();
        shown.close();
    }
    QCoreApplication::processEvents();
    figures.after_close_mib = bench::current_memory_mib();

    // 显示所有 beside the raw read of the very statements it ran, recorded from the window's handles.
    bench::RecordedStatements recorded;
    bench::record_statements(context, recorded);
    const std::unique_ptr<bench::RawReader> reader = bench::open_raw_reader(context);
    CollectionDetailsWindow window(context);
    window.show();
    QCoreApplication::processEvents();
    QPushButton* show_all = window.findChild<QPushButton*>(QStringLiteral("显示所有"));
    figures.show_all = bench::compare_reads(recorded, *reader, [&] { show_all->click(); });
    figures.lines = window.list()->row_count() - 1;
    // For comparison: the same rows read in separate columns rather than joined into one text per row.
    const QByteArray cell_by_cell = collection_lines_statement().toUtf8();
    figures.raw_cells = bench::time_runs([&] { reader->read_all(cell_by_cell); });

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
    bench::add_compared(table, QStringLiteral("显示所有: click to the list painted with totals"), initial.show_all,
                        big.show_all, QStringLiteral("within 1.5x of the raw read"));
    table.add(QStringLiteral("raw: the same rows read cell by cell"), initial.raw_cells, big.raw_cells);
    table.add(QStringLiteral("导  出 of up to 20,000 rows: click to question"), initial.export_list, big.export_list,
              QStringLiteral("under 2000"));
    table.add(QStringLiteral("opening, workbook present"), initial.open_present, big.open_present);
    table.add(QStringLiteral("opening, workbook missing"), initial.open_missing, big.open_missing);
    table.print();
    std::printf("show all / raw read on the big folder: %.2fx\n",
                big.show_all.program.timing.median_ms / big.show_all.raw.median_ms);
    for (const Figures* f : {&initial, &big})
        std::printf("%d lines: texts %.1f MiB, list %.1f MiB; process %.1f MiB before the window, peak %.1f MiB, "
                    "%.1f MiB after it closed\n",
                    f->lines, f->text_mib, f->list_mib, f->before_mib, f->peak_mib, f->after_close_mib);
    return 0;
}
