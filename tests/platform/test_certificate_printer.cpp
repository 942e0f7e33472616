// The program's certificate printer: the install setting that sends it into a PDF file, and a job that
// cannot start or finish.

#include "platform/certificate_printer.h"
#include "store/ini_file.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// Drives the printer through its public calls and judges it by return values and by the PDF it
// leaves. A job has a fixed order: start_job opens it, set_font and write_text fill it, and
// end_job closes it and tells whether it worked. The tests use temporary folders that vanish with
// their QTemporaryDir. The last one has pdftotext measure the printed words, since the printer
// itself reports no sizes.
class TestCertificatePrinter : public QObject {
    Q_OBJECT
private slots:
    void pdfSetting_data();
    void pdfSetting();
    void jobThatCannotStart();
    void pdfJobWritesTheFile();
    void sizeBelowOnePrintsAtTwelve();
};

void TestCertificatePrinter::pdfSetting_data()
{
    QTest::addColumn<QString>("value");   // null: the item is missing
    QTest::addColumn<QString>("expected"); // relative to the ini file's folder; "" for none
    QTest::newRow("missing") << QString() << "";
    // An empty string is not null, so here the item is written with no value; the result must
    // match that of a missing item.
    QTest::newRow("empty") << "" << "";
    QTest::newRow("relative") << "out/certificate.pdf" << "out/certificate.pdf";
    QTest::newRow("absolute") << "/tmp/velmora-certificate.pdf" << "/tmp/velmora-certificate.pdf";
}

void TestCertificatePrinter::pdfSetting()
{
    QFETCH(QString, value);
    QFETCH(QString, expected);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString ini = folder.filePath(QStringLiteral("orvsoft.ini"));
    // The ini file gets an unrelated item first, so the "missing" row tests an absent item in a
    // file that exists.
    QVERIFY(write_ini_item(ini, QStringLiteral("database"), QStringLiteral("password"), QStringLiteral("mqaz718")));
    if (!value.isNull())
        QVERIFY(write_ini_item(ini, QStringLiteral("printer"), QStringLiteral("pdf_file"), value));
    const QString file = read_certificate_pdf_file(ini);
    // QString compares null and empty as equal, so either passes for "none". A relative value is
    // resolved against the ini file's folder, an absolute one comes back unchanged.
    if (expected.isEmpty())
        QCOMPARE(file, QString());
    else if (QDir::isAbsolutePath(expected))
        QCOMPARE(file, expected);
    else
        QCOMPARE(file, QDir(folder.path()).filePath(expected));
}

void TestCertificatePrinter::jobThatCannotStart()
{
    QTemporaryDir folder;
    // The parent folder is never created, so the PDF file cannot be opened.
    QtCertificatePrinter printer(folder.filePath(QStringLiteral("no such folder/certificate.pdf")));
    QVERIFY(!printer.start_job(QStringLiteral("通用完税证打印")));
    // Nothing started, nothing to finish.
    printer.write_text(100, 100, QStringLiteral("x"));
    QVERIFY(!printer.end_job());
    // This path could be written; end_job fails only because no job was started.
    QtCertificatePrinter idle(folder.filePath(QStringLiteral("idle.pdf")));
    QVERIFY(!idle.end_job());
}

void TestCertificatePrinter::pdfJobWritesTheFile()
{
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("certificate.pdf"));
    QtCertificatePrinter printer(pdf);
    // The second round shows that one printer can run another job after end_job, with its earlier
    // file still in place.
    for (int print = 0; print < 2; ++print) {
        QVERIFY(printer.start_job(QStringLiteral("通用完税证打印")));
        printer.set_font(QStringLiteral("仿宋_GB2312"), 0, true);
        printer.write_text(170, 560, QStringLiteral("增值税\r\n第二行"));
        QVERIFY(printer.end_job());
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.read(5) == "%PDF-");
    }
}

void TestCertificatePrinter::sizeBelowOnePrintsAtTwelve()
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        QSKIP("pdftotext (Debian package poppler-utils) is not installed");
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("sizes.pdf"));
    QtCertificatePrinter printer(pdf);
    QVERIFY(printer.start_job(QStringLiteral("sizes")));
    const struct {
        int size;
        const char* word;
    } sizes[] = {{0, "zero"}, {-5, "negative"}, {12, "twelve"}, {24, "double"}};
    int top = 100;
    for (const auto& entry : sizes) {
        printer.set_font(QStringLiteral("宋体"), entry.size, false);
        printer.write_text(100, top, QString::fromLatin1(entry.word));
        top += 300;
    }
    QVERIFY(printer.end_job());

    const QString html = folder.filePath(QStringLiteral("sizes.html"));
    // With -bbox, pdftotext writes one word element for each word, with the corners of its box.
    // The exit code is 0 only on success.
    QCOMPARE(QProcess::execute(pdftotext, {QStringLiteral("-bbox"), pdf, html}), 0);
    QFile file(html);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    QHash<QString, double> heights;
    static const QRegularExpression word(
        QStringLiteral(R"re(<word xMin="[0-9.]+" yMin="([0-9.]+)" xMax="[0-9.]+" yMax="([0-9.]+)">([^<]*)</word>)re"));
    for (auto match = word.globalMatch(text); match.hasNext();) {
        const auto found = match.next();
        // Box height is yMax minus yMin and stands in for the font size.
        heights.insert(found.captured(3), found.captured(2).toDouble() - found.captured(1).toDouble());
    }
    // The words are the keys, so a lost or joined word changes the count.
    QCOMPARE(heights.size(), 4);
    QVERIFY(heights.value(QStringLiteral("twelve")) > 0);
    QVERIFY(qAbs(heights.value(QStringLiteral("zero")) - heights.value(QStringLiteral("twelve"))) < 0.01);
    QVERIFY(qAbs(heights.value(QStringLiteral("negative")) - heights.value(QStringLiteral("twelve"))) < 0.01);
    // Size 24 is twice 12: if "twelve" were 14 high, "double" would have to lie between 27 and 29.
    QVERIFY(qAbs(heights.value(QStringLiteral("double")) - 2 * heights.value(QStringLiteral("twelve"))) < 1);
}

QTEST_MAIN(TestCertificatePrinter)
#include "test_certificate_printer.moc"
