// The program's certificate printer: the install setting that sends it into a PDF file, a job that
// cannot start or finish, and the check that a finished PDF is whole before it replaces the target.

#include "platform/certificate_printer.h"
#include "platform/pdf_file_check.h"
#include "store/checked_file.h"
#include "store/ini_file.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// Runs print jobs through QtCertificatePrinter into temporary folders and inspects what each job
// leaves on disk. Qt Test calls each private slot as a test, and a slot ending in _data first
// fills the table whose rows the slot of the same name then runs through. A job goes through
// start_job, set_font, write_text and end_job, and the finished file is then read back as bytes,
// passed to the completeness check or measured with pdftotext. Each test makes its own folder and
// printer, so no test depends on another having run.
class TestCertificatePrinter : public QObject {
    Q_OBJECT
private slots:
    void pdfSetting_data();
    void pdfSetting();
    void jobThatCannotStart();
    void pdfJobWritesTheFile();
    void damagedPdfIsNotComplete_data();
    void damagedPdfIsNotComplete();
    void sizeBelowOnePrintsAtTwelve();
};

void TestCertificatePrinter::pdfSetting_data()
{
    QTest::addColumn<QString>("value");   // null: the item is missing
    QTest::addColumn<QString>("expected"); // relative to the ini file's folder; "" for none
    // A null QString and an empty one are separate cases here: null leaves the item out of the ini
    // file, "" writes it with no value. Both must give no file.
    QTest::newRow("missing") << QString() << "";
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
    // Another section is written first, so in the "missing" row the reader meets an ini file that
    // has content but no printer item.
    QVERIFY(write_ini_item(ini, QStringLiteral("database"), QStringLiteral("password"), QStringLiteral("mqaz718")));
    if (!value.isNull())
        QVERIFY(write_ini_item(ini, QStringLiteral("printer"), QStringLiteral("pdf_file"), value));
    const QString file = read_certificate_pdf_file(ini);
    // QCOMPARE treats a null and an empty QString as equal, so either result passes as "none".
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
    // The target's folder is never created, so no file can be opened there.
    QtCertificatePrinter printer(folder.filePath(QStringLiteral("no such folder/certificate.pdf")));
    QVERIFY(!printer.start_job(QStringLiteral("通用完税证打印")));
    // Nothing started, nothing to finish.
    printer.write_text(100, 100, QStringLiteral("x"));
    // Writing without a running job has to be harmless, and end_job must still report failure
    // afterwards.
    QVERIFY(!printer.end_job());
    QtCertificatePrinter idle(folder.filePath(QStringLiteral("idle.pdf")));
    QVERIFY(!idle.end_job());
}

void TestCertificatePrinter::pdfJobWritesTheFile()
{
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("certificate.pdf"));
    QtCertificatePrinter printer(pdf);
    // The second round uses the same printer object and finds the target already there, so it
    // covers both reuse and replacement.
    for (int print = 0; print < 2; ++print) {
        QVERIFY(printer.start_job(QStringLiteral("通用完税证打印")));
        printer.set_font(QStringLiteral("仿宋_GB2312"), 0, true);
        printer.write_text(170, 560, QStringLiteral("增值税\r\n第二行"));
        QVERIFY(printer.end_job());
        QVERIFY(is_complete_pdf_file(pdf));
        // Written beside the target and renamed over it: nothing else stays in the folder.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("certificate.pdf")});
    }
    // A job abandoned before its end leaves the former file and no temporary one.
    const QByteArray before = [&] {
        QFile file(pdf);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    {
        // The inner scope matters: the printer is destroyed at its closing brace without end_job,
        // before the target is read again below.
        QtCertificatePrinter abandoned(pdf);
        QVERIFY(abandoned.start_job(QStringLiteral("通用完税证打印")));
        abandoned.write_text(170, 560, QStringLiteral("作废"));
    }
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("certificate.pdf")});
}

void TestCertificatePrinter::damagedPdfIsNotComplete_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<bool>("complete");
    QTest::newRow("as written") << "none" << true;
    QTest::newRow("with a newline appended") << "newline" << true;
    QTest::newRow("empty") << "empty" << false;
    QTest::newRow("cut before the trailer") << "cut" << false;
    // Three bytes come off the end, so the marker loses at least two letters even when a newline
    // follows it.
    QTest::newRow("cut in the %%EOF marker") << "cut end" << false;
    // A tenth of the file goes from the middle on: of 20000 bytes, 10000 to 11999. The header and
    // the end marker survive, so looking for those two alone would not catch this row.
    QTest::newRow("a block lost in the middle") << "hole" << false;
    QTest::newRow("not a PDF") << "header" << false;
}

void TestCertificatePrinter::damagedPdfIsNotComplete()
{
    QFETCH(QString, damage);
    QFETCH(bool, complete);
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("whole.pdf"));
    QtCertificatePrinter printer(pdf);
    QVERIFY(printer.start_job(QStringLiteral("通用完税证打印")));
    printer.set_font(QStringLiteral("仿宋_GB2312"), 12, true);
    printer.write_text(170, 560, QStringLiteral("增值税 二手车 91370100MA3C5XYZ12"));
    QVERIFY(printer.end_job());
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    // With more than 1000 bytes the hole below is at least 100 bytes wide.
    QVERIFY(bytes.size() > 1000);
    const qsizetype middle = bytes.size() / 2;
    // "none" matches no branch and leaves the bytes as written. Only the copy in memory is
    // damaged, not the file.
    if (damage == "newline")
        bytes += '\n';
    else if (damage == "empty")
        bytes.clear();
    else if (damage == "cut")
        bytes.truncate(bytes.lastIndexOf("trailer"));
    else if (damage == "cut end")
        bytes.chop(3);
    else if (damage == "hole")
        bytes.remove(middle, bytes.size() / 10);
    else if (damage == "header")
        bytes[1] = 'X';
    QCOMPARE(is_complete_pdf(bytes), complete);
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
    // Each size has its own word, because the word is the key that finds its height in the output.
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
    // With -bbox, pdftotext writes an HTML file giving the bounding box of each word. execute
    // returns the exit code, or a negative number if the program fails to start or crashes.
    QCOMPARE(QProcess::execute(pdftotext, {QStringLiteral("-bbox"), pdf, html}), 0);
    QFile file(html);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    QHash<QString, double> heights;
    // Captures yMin, yMax and the word, in that order.
    static const QRegularExpression word(
        QStringLiteral(R"re(<word xMin="[0-9.]+" yMin="([0-9.]+)" xMax="[0-9.]+" yMax="([0-9.]+)">([^<]*)</word>)re"));
    for (auto match = word.globalMatch(text); match.hasNext();) {
        const auto found = match.next();
        // Height is yMax minus yMin: 100.5 and 117.9 give 17.4.
        heights.insert(found.captured(3), found.captured(2).toDouble() - found.captured(1).toDouble());
    }
    // A word that was lost, or joined to another, would change this count.
    QCOMPARE(heights.size(), 4);
    // value() returns 0 for an absent word, so without this check the comparisons below could pass
    // on zeros.
    QVERIFY(heights.value(QStringLiteral("twelve")) > 0);
    QVERIFY(qAbs(heights.value(QStringLiteral("zero")) - heights.value(QStringLiteral("twelve"))) < 0.01);
    QVERIFY(qAbs(heights.value(QStringLiteral("negative")) - heights.value(QStringLiteral("twelve"))) < 0.01);
    // The tolerance is wider here: if "twelve" is 17.4 high, "double" may lie between 33.8 and
    // 35.8.
    QVERIFY(qAbs(heights.value(QStringLiteral("double")) - 2 * heights.value(QStringLiteral("twelve"))) < 1);
}

// Creates the application object that Qt's fonts and painting need, then runs the slots.
QTEST_MAIN(TestCertificatePrinter)
#include "test_certificate_printer.moc"
