// The printed certificate through the program's own printer into a PDF file, read back with
// pdftotext -bbox: every field lands at its position on the paper, and a wrapped line one line spacing
// lower.

#include "print_margin_helpers.h"
#include "save_helpers.h"

#include "certificates/certificate_print.h"
#include "platform/certificate_printer.h"
#include "platform/fonts.h"
#include "store/money.h"
#include "store/print_margins.h"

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

// pdftotext gives some ideographs as radicals (二 as U+2F06, 车 as U+2ECB); fold them back for
// comparing: a Kangxi radical through its compatibility form, the radical supplement's 车 by hand.
QString folded(const QString& text)
{
    QString result;
    for (const QChar c : text) {
        // The Kangxi radicals have compatibility mappings to the ordinary ideographs, which NFKC
        // applies. U+2ECB has none, hence its own branch. The expected texts are written with
        // ordinary ideographs and need no folding.
        if (c.unicode() >= 0x2F00 && c.unicode() <= 0x2FDF)
            result += QString(c).normalized(QString::NormalizationForm_KC);
        else if (c.unicode() == 0x2ECB)
            result += QChar(0x8F66);
        else
            result += c;
    }
    return result;
}

// A file that cannot be opened and a page without words both give an empty list, so the caller has
// to check for that before it looks up positions.
QList<Word> read_words(const QString& html_file)
{
    QFile file(html_file);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString html = QString::fromUtf8(file.readAll());
    // The raw string needs its own delimiter because the pattern contains a closing bracket
    // followed by a quote, which would end a plain raw string early.
    static const QRegularExpression word_pattern(QStringLiteral(
        R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="[0-9.]+" yMax="[0-9.]+">([^<]*)</word>)re"));
    QList<Word> words;
    // The loop has no step expression because next() in the body moves the iterator on.
    for (auto match = word_pattern.globalMatch(html); match.hasNext();) {
        const auto found = match.next();
        QString text = found.captured(3);
        text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        words.append({found.captured(1).toDouble(), found.captured(2).toDouble(), folded(text)});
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

} // namespace

class TestCertificatePrintPdf : public QObject {
    Q_OBJECT
private slots:
    void workedExampleLandsAtItsPositions();
};

void TestCertificatePrintPdf::workedExampleLandsAtItsPositions()
{
    // Searched for on the PATH. Without the tool the test is skipped and not failed, so a machine
    // lacking it does not report a layout error.
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        QSKIP("pdftotext (Debian package poppler-utils) is not installed");

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString pdf = folder.filePath(QStringLiteral("certificate.pdf"));
    const CertificateDraft draft = worked_example();
    // Checked before printing, so that a wrong sum shows up as such and not as a missing word in
    // the PDF.
    QCOMPARE(draft.total, QStringLiteral("2100.00"));
    {
        // A file left from an earlier print is replaced.
        QFile old(pdf);
        // The enclosing block closes the file, and so writes it out, before the printer opens the
        // same path.
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    QtCertificatePrinter printer(pdf);
    QVERIFY(print_certificate(draft, default_print_margins(), printer));

    const QString html = folder.filePath(QStringLiteral("certificate.html"));
    QProcess reader;
    reader.start(pdftotext, {QStringLiteral("-bbox"), pdf, html});
    // False after 30 seconds and also when the program could not be started, so the exit code
    // below is read only from a finished run.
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
    // The table holds UTF-8 bytes and is converted here. For wrapped fields it lists the first
    // line only; the second lines are checked further down. The message adds all words seen,
    // because a shifted field is easier to find that way.
    for (const auto& field : fields)
        QVERIFY2(word_at(words, field.left, field.top) == QString::fromUtf8(field.text),
                 qPrintable(QStringLiteral("%1 at (%2, %3); seen: %4")
                                .arg(QString::fromUtf8(field.text)).arg(field.left).arg(field.top).arg(seen)));

    // The wrapped lines start one line spacing of the print font lower, at the same left.
    QPrinter device(QPrinter::HighResolution);
    device.setOutputFormat(QPrinter::PdfFormat);
    // The font is tied to a PDF device like the one printed on, so its metrics come in that
    // device's pixels and need no real printer.
    const QFont font(mapped_font(QStringLiteral("仿宋_GB2312"), 12, true), &device);
    // Pixels over dots per inch times 72 gives points: 250 pixels at 1200 dots an inch would be 15
    // points, or 53 tenths of a millimetre.
    const double spacing = QFontMetricsF(font, &device).lineSpacing() * 72.0 / device.resolution();
    // Lines of a 12 point font must lie more than 12 points apart; a smaller value would point to
    // a mistake in the units.
    QVERIFY(spacing > 12);
    const int spacing_tenths = qRound(spacing * 254.0 / 72.0);
    QVERIFY2(word_at(words, 380, 1050 + spacing_tenths) == QStringLiteral("市场"), qPrintable(seen));
    QVERIFY2(word_at(words, 1400, 1030) == QStringLiteral("含税销售额："), qPrintable(seen));
    QVERIFY2(word_at(words, 1400, 1030 + spacing_tenths) == QStringLiteral("116000.00"), qPrintable(seen));
    // The transaction amount is printed only in the remark block.
    QCOMPARE(int(std::count_if(words.begin(), words.end(), [](const Word& w) { return w.text == u"116000.00"; })), 1);
}

// An application with GUI support is needed here, because the test works with fonts and a print
// device.
QTEST_MAIN(TestCertificatePrintPdf)
#include "test_certificate_print_pdf.moc"
