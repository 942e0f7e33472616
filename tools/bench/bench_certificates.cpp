// Times the certificate form's road on both program folders (25,000 and 250,000 certificates), side by side:
//   bench_certificates --small DIR --big DIR
// Every folder is copied first, so the cached folders stay as they were. Runs offscreen.

#include "bench_certificate_steps.h"
#include "bench_common.h"
#include "bench_fakes.h"
#include "bench_program.h"

#include "certificates/certificate_form.h"
#include "certificates/certificate_queries.h"
#include "certificates/certificate_save.h"
#include "certificates/certificate_void.h"
#include "core/app_context.h"
#include "platform/clock.h"

#include <QApplication>
#include <QLineEdit>

#include <memory>

namespace {

struct Figures {
    bench::Timing save, wait, add, open, step, find, void_, raw_read;
};

class Road {
public:
    explicit Road(const QString& folder)
    {
        context.services.messages = &messages;
        context.services.clock = &clock;
        bench::point_at_program_folder(context, folder);
        bench::sign_in_administrator(context);
        bench::open_shared_connection(context);
    }

    std::unique_ptr<CertificateForm> open_form()
    {
        auto form = std::make_unique<CertificateForm>(context);
        form->show();
        QCoreApplication::processEvents();
        return form;
    }

    // A new certificate with an invoice number of its own.
    void type_new_certificate(CertificateForm& form)
    {
        bench::type_new_certificate(form, QStringLiteral("BENCH%1").arg(++typed));
    }

    QString receipt_of(int voucher)
    {
        const auto lines = read_certificate_lines(context.shared_connection, voucher);
        return lines.isEmpty() ? QString() : lines.first().receipt_number;
    }

    Figures run()
    {
        Figures figures;
        std::unique_ptr<CertificateForm> form;
        figures.open = bench::time_runs([&] { form = open_form(); }, 5, [&] { form.reset(); });

        figures.add = bench::time_runs([&] { form->start_new_certificate(); });
        figures.save = bench::time_runs(
            [&] {
                // A refused or failed save would time the refusal: it is reported, as a void is.
                const SaveOutcome outcome =
                    save_certificate(form->draft(), context.shared_connection, context.paths.program_ini_file());
                if (outcome.refusal)
                    std::fprintf(stderr, "  (save refused: %s)\n", qPrintable(outcome.refusal->message.text));
                else if (!outcome.store.stored)
                    std::fprintf(stderr, "  (save failed: %s)\n", qPrintable(outcome.store.failure.text));
            },
            5, [&] { type_new_certificate(*form); });
        figures.wait = bench::time_runs([&] { form->save(); }, 5, [&] { type_new_certificate(*form); });

        form->show_last_certificate();
        bool back = true;
        figures.step = bench::time_runs([&] {
            if (back)
                form->show_previous_certificate();
            else
                form->show_next_certificate();
            back = !back;
        });

        // The stored vouchers are numbered 1 to the highest without gaps.
        const int middle = read_max_voucher_number(context.shared_connection).value_or(0) / 2;
        auto* receipt_edit = form->findChild<QLineEdit*>(QStringLiteral("票据号框"));
        const QString middle_receipt = receipt_of(middle);
        figures.find = bench::time_runs([&] { form->find_by_receipt_number(); }, 5,
                                        [&] { receipt_edit->setText(middle_receipt); });
        // One certificate's lines read again straight through SQLCipher's C interface, for comparison: the
        // statement that read_certificate_lines runs, recorded from the shared connection, on a handle of its
        // own with the program's page cache size (opened and keyed untimed).
        bench::RecordedStatements recorded;
        recorded.attach(context.shared_connection);
        if (read_certificate_lines(context.shared_connection, middle).isEmpty())
            std::fprintf(stderr, "  (no line of voucher %d)\n", middle);
        context.shared_connection.set_statement_recorder({});
        const QVector<bench::RecordedStatements::Statement> lines_read = recorded.reads();
        const std::unique_ptr<bench::RawReader> reader = bench::open_raw_reader(context);
        figures.raw_read = bench::time_runs([&] { reader->read_all(lines_read); });

        // Each void takes another stored certificate of the middle of the list.
        int next = qMax(1, middle - 3);
        CertificateDraft shown;
        figures.void_ = bench::time_runs(
            [&] {
                const VoidResult result =
                    void_certificate(shown, context.state.current_operator, context.shared_connection);
                if (!result.voided)
                    std::fprintf(stderr, "  (void refused: %s)\n", qPrintable(result.message.text));
            },
            5,
            [&] {
                receipt_edit->setText(receipt_of(next++));
                form->find_by_receipt_number();
                shown = form->draft();
            });
        return figures;
    }

    // Yes to every question; every box is reported.
    bench::QuietMessages messages{MessageAnswer::Yes};
    SystemClock clock;
    AppContext context;
    int typed = 0;
};

// Both folders hold thousands of unused receipt forms, so every timed save has one.
Figures time_folder(const QString& source)
{
    QTemporaryDir scratch;
    bench::copy_program_folder_or_exit(source, scratch.path());
    Road road(scratch.path());
    return road.run();
}

} // namespace

int main(int argc, char** argv)
{
    bench::use_offscreen_by_default();
    QApplication app(argc, argv);
    const bench::Folders folders = bench::start_folder_bench("bench_certificates", app.arguments());

    const Figures initial = time_folder(folders.small);
    const Figures big = time_folder(folders.big);

    bench::BenchTable table(QStringLiteral("Certificate form, 25,000 vs 250,000 certificates"));
    table.add(QStringLiteral("保存 (check and store)"), initial.save, big.save, QStringLiteral("< 10, within 2x"));
    table.add(QStringLiteral("whole wait after 保存"), initial.wait, big.wait, QStringLiteral("< 30"));
    table.add(QStringLiteral("添加"), initial.add, big.add, QStringLiteral("< 30"));
    table.add(QStringLiteral("form opening (built, shown)"), initial.open, big.open, QStringLiteral("< 100"));
    table.add(QStringLiteral("one navigation step"), initial.step, big.step, QStringLiteral("< 30"));
    table.add(QStringLiteral("find by receipt number"), initial.find, big.find, QStringLiteral("< 30"));
    table.add(QStringLiteral("void"), initial.void_, big.void_, QStringLiteral("< 30"));
    table.add(QStringLiteral("raw SQLCipher read of one certificate (open handle)"), initial.raw_read, big.raw_read);
    table.print();
    return 0;
}
