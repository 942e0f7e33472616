// Times the certificate form's road on the initial and on the big program folder, side by side:
//   bench_certificates --initial DIR --big DIR
// Every folder is copied first, so the cached folders stay as they were. Runs offscreen.

#include "bench_common.h"

#include "certificates/certificate_form.h"
#include "certificates/certificate_queries.h"
#include "certificates/certificate_save.h"
#include "certificates/certificate_void.h"
#include "core/app_context.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "store/ini_file.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableWidget>

#include <sqlcipher/sqlite3.h>

#include <memory>

namespace {

// Answers Yes to every question and reports every box: a timing that showed a box measured a refusal.
class QuietMessages : public MessageBoxService {
public:
    MessageAnswer show(QWidget*, const QString& text, MessageButtons, MessageIcon, const QString&) override
    {
        std::fprintf(stderr, "  (a message box: %s)\n", qPrintable(text));
        return MessageAnswer::Yes;
    }
};

struct Figures {
    bench::Timing save, wait, add, open, step, find, void_, raw_read;
};

class Road {
public:
    explicit Road(const QString& folder)
    {
        context.services.messages = &messages;
        context.services.clock = &clock;
        context.paths.program_folder = folder;
        context.database_password = read_database_password(context.paths.program_ini_file());
        context.state.current_operator = QStringLiteral("系统管理员");
        context.state.unit_name = QStringLiteral("示范二手车交易市场");
        if (!context.shared_connection.open(context.paths.database_file(), context.database_password))
            std::fprintf(stderr, "cannot open %s\n", qPrintable(context.paths.database_file()));
    }

    // The stock gets unused receipt forms, so that every timed save has one.
    void stock_receipt_forms(int count)
    {
        Database& db = context.shared_connection;
        db.begin();
        for (int i = 1; i <= count; ++i) {
            db.execute(QStringLiteral("INSERT INTO \"票证管理表\" (\"发票号码\", \"发票状态\") VALUES (?, '未使用')"),
                       {QStringLiteral("9%1").arg(i, 5, 10, QLatin1Char('0'))});
        }
        db.commit();
    }

    std::unique_ptr<CertificateForm> open_form()
    {
        auto form = std::make_unique<CertificateForm>(context);
        form->show();
        QCoreApplication::processEvents();
        return form;
    }

    // 添加, then what the operator types: the taxpayer, the invoice number and the sale amount.
    void type_new_certificate(CertificateForm& form)
    {
        form.start_new_certificate();
        ++typed;
        form.findChild<QLineEdit*>(QStringLiteral("纳税人代码框"))->setText(QStringLiteral("330100199001019999"));
        form.findChild<QLineEdit*>(QStringLiteral("纳税人名称框"))->setText(QStringLiteral("计时"));
        form.findChild<QLineEdit*>(QStringLiteral("发票号框"))->setText(QStringLiteral("BENCH%1").arg(typed));
        auto* grid = form.findChild<QTableWidget*>(QStringLiteral("表格1"));
        grid->setCurrentCell(2, 3);
        grid->item(2, 3)->setText(QStringLiteral("116000"));
    }

    QString receipt_of(int voucher)
    {
        const auto lines = read_certificate_lines(context.shared_connection, voucher);
        return lines.isEmpty() ? QString() : lines.first().receipt_number;
    }

    // One certificate's lines read straight through SQLCipher's C interface on a handle of its own
    // (opened and keyed once, untimed), for comparison.
    void raw_read(int voucher)
    {
        if (!raw_handle) {
            sqlite3_open_v2(context.paths.database_file().toUtf8().constData(), &raw_handle, SQLITE_OPEN_READONLY,
                            nullptr);
            sqlite3_key(raw_handle, context.database_password.constData(), int(context.database_password.size()));
        }
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(raw_handle, "SELECT * FROM \"通用完税证_二手车\" WHERE \"凭证号\" = ? ORDER BY \"行号\"", -1,
                           &statement, nullptr);
        sqlite3_bind_int(statement, 1, voucher);
        int rows = 0;
        while (sqlite3_step(statement) == SQLITE_ROW)
            ++rows;
        sqlite3_finalize(statement);
        if (rows == 0)
            std::fprintf(stderr, "  (raw read found no line of %d)\n", voucher);
    }

    ~Road()
    {
        if (raw_handle)
            sqlite3_close(raw_handle);
    }

    Figures run()
    {
        Figures figures;
        std::unique_ptr<CertificateForm> form;
        figures.open = bench::time_runs([&] { form = open_form(); }, 5, [&] { form.reset(); });

        figures.add = bench::time_runs([&] { form->start_new_certificate(); });
        figures.save = bench::time_runs(
            [&] { save_certificate(form->draft(), context.shared_connection, context.paths.program_ini_file()); },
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

        const QVector<int> vouchers = form->voucher_numbers();
        const int middle = vouchers.isEmpty() ? 0 : vouchers.at(vouchers.size() / 2);
        auto* receipt_edit = form->findChild<QLineEdit*>(QStringLiteral("票据号框"));
        const QString middle_receipt = receipt_of(middle);
        figures.find = bench::time_runs([&] { form->find_by_receipt_number(); }, 5,
                                        [&] { receipt_edit->setText(middle_receipt); });
        figures.raw_read = bench::time_runs([&] { raw_read(middle); }, 5, [&] {
            if (!raw_handle)
                raw_read(middle);
        });

        // Each void takes another stored certificate of the middle of the list.
        int next = int(vouchers.size()) / 2 - 3;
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
                const int voucher = vouchers.value(qMax(0, next++));
                receipt_edit->setText(receipt_of(voucher));
                form->find_by_receipt_number();
                shown = form->draft();
            });
        return figures;
    }

    QuietMessages messages;
    SystemClock clock;
    AppContext context;
    int typed = 0;
    sqlite3* raw_handle = nullptr;
};

Figures time_folder(const QString& source, bool stock_forms)
{
    QTemporaryDir scratch;
    if (!bench::copy_program_folder(source, scratch.path())) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(source));
        std::exit(1);
    }
    Road road(scratch.path());
    if (stock_forms)
        road.stock_receipt_forms(100);
    return road.run();
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bench::Folders folders = bench::bench_folders(app.arguments());
    bench::print_build_heading("bench_certificates", folders.big,
                               read_database_password(folders.big + QStringLiteral("/orvsoft.ini")));

    // The initial database holds no receipt form: it gets a few, as the office's first day does.
    const Figures initial = time_folder(folders.initial, true);
    const Figures big = time_folder(folders.big, false);

    bench::BenchTable table(QStringLiteral("Certificate form, initial database vs 25,000 certificates"));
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
