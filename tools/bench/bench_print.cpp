// Times the certificate print on both program folders, side by side:
//   bench_print --small DIR --big DIR
// 打印 runs through the program's own printer into a PDF file (the [printer] pdf_file setting), from the
// click to the last paint of the stored certificate on view; the first print of a run (fonts loaded,
// first positions read) is the cold run, shown apart. Beside it the raw SQLCipher read of the reads that
// the print ran (recorded from the form's handles and the shared connection), in the same run. Also
// wrap_text on texts of 100,000 and 1,000,000 characters. Runs offscreen.

#include "bench_certificate_steps.h"
#include "bench_common.h"
#include "bench_fakes.h"
#include "bench_program.h"

#include "certificates/certificate_form.h"
#include "certificates/wrap_text.h"
#include "core/app_context.h"
#include "platform/certificate_printer.h"
#include "platform/clock.h"

#include <QApplication>
#include <QPushButton>

#include <memory>

namespace {

struct Figures {
    bench::Compared print;
    bench::Timing key;
};

Figures time_folder(const QString& source)
{
    QTemporaryDir scratch;
    bench::copy_program_folder_or_exit(source, scratch.path());
    bench::QuietMessages messages{MessageAnswer::Yes};
    SystemClock clock;
    QtCertificatePrinter printer(scratch.filePath(QStringLiteral("certificate.pdf")));
    AppContext context;
    context.services.messages = &messages;
    context.services.clock = &clock;
    context.services.certificate_printer = &printer;
    bench::point_at_program_folder(context, scratch.path());
    bench::sign_in_administrator(context);
    if (!bench::open_shared_connection(context))
        std::exit(1);
    // Unused receipt forms of their own, so that every timed print is stored.
    bench::stock_receipt_forms(context.shared_connection, QStringLiteral("8"), 20);

    bench::RecordedStatements recorded;
    bench::record_statements(context, recorded);
    const auto reader = bench::open_raw_reader(context);

    CertificateForm form(context);
    form.show();
    bench::settle_paints();
    int typed = 0;
    Figures figures;
    figures.print = bench::compare_reads(
        recorded, *reader,
        [&] {
            form.print_button()->click();
            if (form.is_editing())
                std::fprintf(stderr, "  (the print did not end in the stored view)\n");
        },
        [&] { bench::type_new_certificate(form, QStringLiteral("PRINT%1").arg(++typed)); });
    figures.key = bench::time_handle_opening(context);
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    bench::use_offscreen_by_default();
    QApplication app(argc, argv);
    const bench::Folders folders = bench::start_folder_bench("bench_print", app.arguments());

    const Figures small = time_folder(folders.small);
    const Figures big = time_folder(folders.big);
    bench::BenchTable table(QStringLiteral("打印 into a PDF, click to the last paint of the stored view"));
    bench::add_compared(table, QStringLiteral("打印 (checks, positions, print, store)"), small.print, big.print,
                        QStringLiteral("< 200"));
    table.add(QStringLiteral("  raw SQLCipher: one handle opened and keyed"), small.key, big.key);
    table.print();

    // wrap_text on 100,000 and 1,000,000 characters: Chinese, words, blanks, marks and line breaks mixed.
    const QString piece = QStringLiteral("二手车交易（示范）abc defghijklmn，“引号”\r\n12345 。");
    auto text_of = [&piece](int characters) {
        QString text;
        while (text.size() < characters)
            text += piece;
        text.truncate(characters);
        return text;
    };
    const QString short_text = text_of(100000);
    const QString long_text = text_of(1000000);
    bench::BenchTable wrapping(QStringLiteral("wrap_text"));
    qsizetype length = 0;
    for (const int width : {20, 4}) {
        const bench::Timing on_short = bench::time_runs([&] { length += wrap_text(short_text, width).size(); });
        const bench::Timing on_long = bench::time_runs([&] { length += wrap_text(long_text, width).size(); });
        wrapping.add(QStringLiteral("width %1").arg(width), on_short, on_long, QStringLiteral("linear: 10x"));
    }
    wrapping.print(QStringLiteral("100k ch"), QStringLiteral("1M ch"));
    std::printf("(%lld characters out in all)\n", static_cast<long long>(length));
    return 0;
}
