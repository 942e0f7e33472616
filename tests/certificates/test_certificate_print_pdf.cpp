// The printed certificate through the program's own printer into a PDF file, read back with pdftotext:
// every field lands at its position on the paper, a wrapped line one line spacing lower, and the text
// layer holds the characters as typed. Under a failed write at any call of the 打印 run the PDF is never
// left broken in place and a certificate is stored only with its PDF whole.

#include "certificate_helpers.h"
#include "fault_injection.h"
#include "fixture.h"
#include "pdf_text.h"
#include "print_margin_helpers.h"
#include "save_helpers.h"

#include "certificates/certificate_print.h"
#include "core/app_context.h"
#include "platform/certificate_printer.h"
#include "platform/fonts.h"
#include "store/checked_file.h"
#include "store/database.h"
#include "store/money.h"
#include "store/print_margins.h"

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Half a millimetre in points.
constexpr double tolerance = 0.5 * 72 / 25.4;

double points(int tenths)
{
    return tenths * 72.0 / 254.0;
}

// Only the upper left corner is kept, in points from the upper left of the page, since the print
// positions say where a text starts and not where it ends.
struct Word {
    double left;
    double top;
    QString text;
};

QList<Word> read_words(const QString& html_file)
{
    QFile file(html_file);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString html = QString::fromUtf8(file.readAll());
    static const QRegularExpression word_pattern(QStringLiteral(
        R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="[0-9.]+" yMax="[0-9.]+">([^<]*)</word>)re"));
    QList<Word> words;
    for (auto match = word_pattern.globalMatch(html); match.hasNext();) {
        const auto found = match.next();
        QString text = found.captured(3);
        text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        words.append({found.captured(1).toDouble(), found.captured(2).toDouble(), text});
    }
    return words;
}

// The word that starts at (left, top) tenths of a millimetre, within half a millimetre.
QString word_at(const QList<Word>& words, int left, int top)
{
    // The first word within the tolerance of about 1.4 points on both axes wins. A word ends at a
    // blank or a line end, so expected texts must hold no blank, and each line of a wrapped field
    // is looked up separately.
    for (const Word& word : words) {
        if (qAbs(word.left - points(left)) <= tolerance && qAbs(word.top - points(top)) <= tolerance)
            return word.text;
    }
    return QStringLiteral("<none>");
}

// Serves only the failure messages. Positions appear in points, so a field expected at 830 shows
// up near 235.3.
QString all_words(const QList<Word>& words)
{
    QStringList texts;
    for (const Word& word : words)
        texts << QStringLiteral("%1@(%2,%3)").arg(word.text).arg(word.left, 0, 'f', 1).arg(word.top, 0, 'f', 1);
    return texts.join(u' ');
}

// The worked example of scheme "1.16": 116000.00 traded, 2100.00 paid.
CertificateDraft worked_example()
{
    CertificateDraft draft = new_certificate_draft(1, QStringLiteral("000001"), QStringLiteral("88001234"),
                                                   QStringLiteral("系统管理员"));
    draft.issue_date = QDate(2026, 12, 21);
    draft.period_start = QDate(2026, 12, 1);
    draft.registration_type = QStringLiteral("个人");
    draft.taxpayer_code = QStringLiteral("330100199001010011");
    draft.taxpayer_name = QStringLiteral("李四");
    draft.collecting_unit = QStringLiteral("示范二手车交易市场");
    draft.remark.clear();
    // Without a gap the four rows stand at tops 560, 610, 660 and 710. Here item_row takes no item
    // name, yet 二手车 is expected in print, so the helper fills it in.
    draft.rows = item_grid({
        item_row(QStringLiteral("增值税"), QStringLiteral("116000.00"), QStringLiteral("100000.00"), QStringLiteral("0.0100"),
                 QStringLiteral("1000.00")),
        item_row(QStringLiteral("个人所得税"), QStringLiteral("116000.00"), QStringLiteral("100000.00"),
                 QStringLiteral("0.0100"), QStringLiteral("1000.00")),
        item_row(QStringLiteral("城市维护建设税"), QStringLiteral("1160.00"), QStringLiteral("1000.00"),
                 QStringLiteral("0.0700"), QStringLiteral("70.00")),
        item_row(QStringLiteral("教育费附加"), QStringLiteral("1160.00"), QStringLiteral("1000.00"), QStringLiteral("0.0300"),
                 QStringLiteral("30.00")),
    });
    // Must come after the rows: 1000.00 + 1000.00 + 70.00 + 30.00 gives the total of 2100.00.
    refresh_total(draft);
    return draft;
}

QByteArray file_bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// A certificate whose printed texts mix Latin letters, digits and Chinese characters.
CertificateDraft mixed_text_draft(const QString& receipt_number)
{
    CertificateDraft draft = worked_example();
    draft.receipt_number = receipt_number;
    draft.taxpayer_code = QStringLiteral("91370100MA3C5XYZ12");
    draft.taxpayer_name = QStringLiteral("ABC123车行");
    draft.invoice_number = QStringLiteral("No.12345");
    return draft;
}

} // namespace

class TestCertificatePrintPdf : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void workedExampleLandsAtItsPositions();
    void textLayerHoldsTheTypedCharacters();
    void pdfThatCannotBeWrittenIsAFailedPrint();
};

void TestCertificatePrintPdf::initTestCase()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (Debian package poppler-utils) is not installed");
}

void TestCertificatePrintPdf::workedExampleLandsAtItsPositions()
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString pdf = folder.filePath(QStringLiteral("certificate.pdf"));
    const CertificateDraft draft = worked_example();
    QCOMPARE(draft.total, QStringLiteral("2100.00"));
    {
        // A file left from an earlier print is replaced.
        QFile old(pdf);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    QtCertificatePrinter printer(pdf);
    QVERIFY(print_certificate(draft, default_print_margins(), printer));

    const QString html = folder.filePath(QStringLiteral("certificate.html"));
    QProcess reader;
    reader.start(pdftotext, {QStringLiteral("-bbox"), pdf, html});
    QVERIFY(reader.waitForFinished(30000));
    QCOMPARE(reader.exitCode(), 0);
    const QList<Word> words = read_words(html);
    QVERIFY2(!words.isEmpty(), "no words in the PDF");
    const QString seen = all_words(words);

    const struct {
        int left;
        int top;
        const char* text;
    } fields[] = {
        {830, 130, "2026"},           {980, 130, "12"},
        {1130, 130, "21"},            {350, 130, "个人"},
        {400, 180, "330100199001010011"}, {400, 240, "李四"},
        {170, 560, "增值税"},         {430, 560, "二手车"},
        {660, 560, "100000.00"},      {880, 560, "1%"},
        {1450, 560, "1000.00"},       {1380, 350, "2026/12/1"},
        {170, 610, "个人所得税"},     {170, 660, "城市维护建设税"},
        {880, 660, "7%"},             {1450, 660, "70.00"},
        {170, 710, "教育费附加"},     {880, 710, "3%"},
        {1450, 820, "￥：2100.00"},   {450, 820, "贰仟壹佰元整"},
        {1000, 1050, "系统管理员"},   {380, 1050, "示范二手车交易"},
        {1400, 980, "发票号码：88001234"},
    };
    for (const auto& field : fields)
        QVERIFY2(word_at(words, field.left, field.top) == QString::fromUtf8(field.text),
                 qPrintable(QStringLiteral("%1 at (%2, %3); seen: %4")
                                .arg(QString::fromUtf8(field.text)).arg(field.left).arg(field.top).arg(seen)));

    // The wrapped lines start one line spacing of the print font lower, at the same left.
    QPrinter device(QPrinter::HighResolution);
    device.setOutputFormat(QPrinter::PdfFormat);
    const QFont font(mapped_font(QStringLiteral("仿宋_GB2312"), 12, true), &device);
    const double spacing = QFontMetricsF(font, &device).lineSpacing() * 72.0 / device.resolution();
    QVERIFY(spacing > 12);
    const int spacing_tenths = qRound(spacing * 254.0 / 72.0);
    QVERIFY2(word_at(words, 380, 1050 + spacing_tenths) == QStringLiteral("市场"), qPrintable(seen));
    QVERIFY2(word_at(words, 1400, 1030) == QStringLiteral("含税销售额："), qPrintable(seen));
    QVERIFY2(word_at(words, 1400, 1030 + spacing_tenths) == QStringLiteral("116000.00"), qPrintable(seen));
    // The transaction amount is printed only in the remark block.
    QCOMPARE(int(std::count_if(words.begin(), words.end(), [](const Word& w) { return w.text == u"116000.00"; })), 1);
}

void TestCertificatePrintPdf::textLayerHoldsTheTypedCharacters()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString pdf = folder.filePath(QStringLiteral("certificate.pdf"));
    CertificateDraft draft = mixed_text_draft(QStringLiteral("000001"));
    draft.remark = QStringLiteral("车牌AB12C");
    QtCertificatePrinter printer(pdf);
    QVERIFY(print_certificate(draft, default_print_margins(), printer));
    const QString text = pdf_text(pdf);
    // A code and a name mixing letters and digits, an invoice number with letters (wrapped at 20 bytes
    // in the remark block), and ideographs that share their glyph with a radical (二, 人, 车).
    for (const char* expected : {"91370100MA3C5XYZ12", "ABC123车行", "发票号码：No.12345，", "车牌AB12C",
                                 "二手车", "个人所得税", "贰仟壹佰元整", "示范二手车交易"})
        QVERIFY2(text.contains(QString::fromUtf8(expected)), qPrintable(QString::fromUtf8(expected) + " in: " + text));
    // No character of the text layer is a radical standing in for an ideograph.
    for (const QChar c : text)
        QVERIFY2(c.unicode() < 0x2E80 || c.unicode() > 0x2FDF, qPrintable(QStringLiteral("U+%1 in: %2")
                                                                               .arg(c.unicode(), 4, 16, QChar(u'0'))
                                                                               .arg(text)));
}

void TestCertificatePrintPdf::pdfThatCannotBeWrittenIsAFailedPrint()
{
    QVERIFY(fault_injection::available());
    TestProgram program;
    QVERIFY(program.valid());
    QVERIFY(program.open_shared_connection());
    AppContext& context = *program.context;
    const QString folder = QFileInfo(program.paths().program_ini_file()).absolutePath();
    const QString pdf = QDir(folder).filePath(QStringLiteral("certificate.pdf"));
    QtCertificatePrinter printer(pdf);
    context.services.certificate_printer = &printer;
    const QString receipt = QStringLiteral("000001");
    {
        auto db = program.open_database();
        QVERIFY(insert_receipt_form(*db, receipt));
    }
    const QByteArray old_pdf = "the PDF of the previous print";
    const auto stored_lines = [&] {
        return program.scalar(QStringLiteral("SELECT count(*) FROM 通用完税证_二手车"));
    };
    const auto receipt_state = [&] {
        return program.scalar(QStringLiteral("SELECT 发票状态 FROM 票证管理表 WHERE 发票号码 = ?"), {receipt});
    };
    const auto whole_new_pdf = [&] {
        const QString text = pdf_text(pdf);
        return text.contains(QStringLiteral("91370100MA3C5XYZ12")) && text.contains(QStringLiteral("ABC123车行"));
    };

    PrintOutcome outcome;
    const int positions = fault_injection::sweep(
        {folder},
        [&] {
            auto db = program.open_database();
            QVERIFY(db->execute(QStringLiteral("DELETE FROM 通用完税证_二手车")));
            QVERIFY(db->execute(QStringLiteral("UPDATE 票证管理表 SET 发票状态 = '未使用'")));
            QVERIFY(write_file_replacing(pdf, old_pdf));
            program.platform.messages.clear();
        },
        [&] { outcome = print_and_store_certificate(context, nullptr, mixed_text_draft(receipt)); },
        [&](const fault_injection::Trial& trial) {
            const QString label = trial.label();
            // No temporary file stays beside the PDF.
            for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
                QVERIFY2(!is_temporary_name_of(name, QStringLiteral("certificate.pdf")), qPrintable(label + ": " + name));
            // The target holds the former PDF or the new one whole, never a part of it.
            const bool old_kept = file_bytes(pdf) == old_pdf;
            QVERIFY2(old_kept || whole_new_pdf(), qPrintable(label));
            if (outcome.stage == PrintOutcome::Stage::Stored) {
                // Stored only with its PDF whole.
                QVERIFY2(!old_kept, qPrintable(label));
                QCOMPARE(stored_lines(), QStringLiteral("4"));
                QCOMPARE(receipt_state(), QStringLiteral("已使用"));
                return;
            }
            // Otherwise the operator is told, and nothing is stored.
            QString told;
            if (outcome.stage == PrintOutcome::Stage::PrintFailed)
                told = outcome.failure.text;
            else if (outcome.stage == PrintOutcome::Stage::StoreFailed)
                told = outcome.store.failure.text;
            else
                told = program.platform.messages.texts().join(u'|');
            QVERIFY2(!told.isEmpty(), qPrintable(label));
            if (outcome.stage == PrintOutcome::Stage::PrintFailed)
                QCOMPARE(told, QStringLiteral("打印失败，税票未保存！"));
            // The paper of a failed store is printed: its PDF is whole.
            QVERIFY2(outcome.stage != PrintOutcome::Stage::StoreFailed || !old_kept, qPrintable(label));
            QVERIFY2(stored_lines() == QStringLiteral("0"), qPrintable(label));
            QVERIFY2(receipt_state() == QStringLiteral("未使用"), qPrintable(label));
        });
    // Opening the temporary file, the PDF's writes, its sync and rename, then the store's.
    QVERIFY2(positions >= 5, qPrintable(QString::number(positions)));
    qInfo("%d call positions", positions);

    // The store is sound and the next certificate prints and is stored.
    QCOMPARE(program.scalar(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    program.platform.messages.clear();
    outcome = print_and_store_certificate(context, nullptr, mixed_text_draft(receipt));
    QCOMPARE(int(outcome.stage), int(PrintOutcome::Stage::Stored));
    QVERIFY(whole_new_pdf());
    QCOMPARE(stored_lines(), QStringLiteral("4"));
}

// An application with GUI support is needed here, because the test works with fonts and a print
// device.
QTEST_MAIN(TestCertificatePrintPdf)
#include "test_certificate_print_pdf.moc"
