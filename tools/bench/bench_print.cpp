// Times the certificate print on the initial and on the big program folder, side by side:
//   bench_print --small DIR --big DIR
// 打印 runs through the program's own printer into a PDF file (the [printer] pdf_file setting), from the
// click to the stored certificate on view; the first print of a run (fonts loaded, first positions read)
// is shown apart from the later ones. Also wrap_text on a text of 100,000 characters. Runs offscreen.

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
    bench::Timing first, later, open;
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

    CertificateForm form(context);
    form.show();
    QCoreApplication::processEvents();
    int typed = 0;
    auto type_new_certificate = [&] { bench::type_new_certificate(form, QStringLiteral("PRINT%1").arg(++typed)); };
    auto click = [&] {
        form.print_button()->click();
        if (form.is_editing())
            std::fprintf(stderr, "  (the print did not end in the stored view)\n");
    };
    Figures figures;
    figures.first = bench::time_runs(click, 1, type_new_certificate);
    figures.later = bench::time_runs(click, 5, type_new_certificate);
    // The part of every print that opens the window database for the positions (the key derivation).
    figures.open = bench::time_runs([&] {
        Database positions;
        context.open_window_database(positions);
    });
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    bench::use_offscreen_by_default();
    QApplication app(argc, argv);
    const bench::Folders folders = bench::start_folder_bench("bench_print", app.arguments());

    const Figures initial = time_folder(folders.small);
    const Figures big = time_folder(folders.big);
    bench::BenchTable table(QStringLiteral("打印 into a PDF, click to stored view, initial database vs 25,000 certificates"));
    table.add(QStringLiteral("first 打印 of the run (1 run)"), initial.first, big.first, QStringLiteral("< 200"));
    table.add(QStringLiteral("later 打印"), initial.later, big.later, QStringLiteral("< 200"));
    table.add(QStringLiteral("of which: opening the window database"), initial.open, big.open);
    table.print();

    // wrap_text on 100,000 characters: Chinese, words, blanks, marks and line breaks mixed.
    const QString piece = QStringLiteral("二手车交易（示范）abc defghijklmn，“引号”\r\n12345 。");
    QString text;
    while (text.size() < 100000)
        text += piece;
    text.truncate(100000);
    qsizetype length = 0;
    const bench::Timing wide = bench::time_runs([&] { length = wrap_text(text, 20).size(); });
    const bench::Timing narrow = bench::time_runs([&] { length = wrap_text(text, 4).size(); });
    bench::BenchTable wrapping(QStringLiteral("wrap_text on 100,000 characters"));
    wrapping.add(QStringLiteral("width 20 / width 4"), wide, narrow, QStringLiteral("linear"));
    wrapping.print(QStringLiteral("W=20"), QStringLiteral("W=4"));
    std::printf("(%lld characters out)\n", static_cast<long long>(length));
    return 0;
}
