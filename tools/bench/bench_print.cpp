// Times the certificate print on the initial and on the big program folder, side by side:
//   bench_print --initial DIR --big DIR
// 打印 runs through the program's own printer into a PDF file (the [printer] pdf_file setting), from the
// click to the stored certificate on view; the first print of a run (fonts loaded, first positions read)
// is shown apart from the later ones. Also wrap_text on a text of 100,000 characters. Runs offscreen.

#include "bench_common.h"

#include "certificates/certificate_form.h"
#include "certificates/wrap_text.h"
#include "core/app_context.h"
#include "platform/certificate_printer.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "store/ini_file.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <memory>

namespace {

class QuietMessages : public MessageBoxService {
public:
    MessageAnswer show(QWidget*, const QString& text, MessageButtons, MessageIcon, const QString&) override
    {
        std::fprintf(stderr, "  (a message box: %s)\n", qPrintable(text));
        return MessageAnswer::Yes;
    }
};

struct Figures {
    bench::Timing first, later, open;
};

Figures time_folder(const QString& source)
{
    QTemporaryDir scratch;
    if (!bench::copy_program_folder(source, scratch.path())) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(source));
        std::exit(1);
    }
    QuietMessages messages;
    SystemClock clock;
    QtCertificatePrinter printer(scratch.filePath(QStringLiteral("certificate.pdf")));
    AppContext context;
    context.services.messages = &messages;
    context.services.clock = &clock;
    context.services.certificate_printer = &printer;
    context.paths.program_folder = scratch.path();
    context.database_password = read_database_password(context.paths.program_ini_file());
    context.state.current_operator = QStringLiteral("系统管理员");
    context.state.unit_name = QStringLiteral("示范二手车交易市场");
    if (!context.shared_connection.open(context.paths.database_file(), context.database_password)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(context.paths.database_file()));
        std::exit(1);
    }
    // Unused receipt forms of their own, so that every timed print is stored.
    Database& db = context.shared_connection;
    db.begin();
    for (int i = 1; i <= 20; ++i) {
        db.execute(QStringLiteral("INSERT INTO \"票证管理表\" (\"发票号码\", \"发票状态\") VALUES (?, '未使用')"),
                   {QStringLiteral("8%1").arg(i, 5, 10, QLatin1Char('0'))});
    }
    db.commit();

    CertificateForm form(context);
    form.show();
    QCoreApplication::processEvents();
    int typed = 0;
    auto type_new_certificate = [&] {
        form.start_new_certificate();
        ++typed;
        form.findChild<QLineEdit*>(QStringLiteral("纳税人代码框"))->setText(QStringLiteral("330100199001019999"));
        form.findChild<QLineEdit*>(QStringLiteral("纳税人名称框"))->setText(QStringLiteral("计时"));
        form.findChild<QLineEdit*>(QStringLiteral("发票号框"))->setText(QStringLiteral("PRINT%1").arg(typed));
        auto* grid = form.findChild<QTableWidget*>(QStringLiteral("表格1"));
        grid->setCurrentCell(2, 3);
        grid->item(2, 3)->setText(QStringLiteral("116000"));
    };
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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bench::Folders folders = bench::bench_folders(app.arguments());
    bench::print_build_heading("bench_print", folders.big,
                               read_database_password(folders.big + QStringLiteral("/orvsoft.ini")));

    const Figures initial = time_folder(folders.initial);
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
