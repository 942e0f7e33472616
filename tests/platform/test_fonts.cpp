// The font map: the Windows names land on installed faces (the banner face on the rounded face, the CJK
// names on copies of the Noto CJK faces with the same glyphs), and the text that any painter writes into
// a PDF through the map reads back as typed.

#include "pdf_text.h"

#include "platform/fonts.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPrinter>
#include <QRawFont>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextLayout>
#include <QtTest>

namespace {

QRawFont raw_font(const QFont& font)
{
    return QRawFont::fromFont(font);
}

// The code points that the Noto CJK faces map onto the glyph of a character typed more often, and
// below it, so that a PDF would read them in its place.
bool is_misleading_alias(char16_t c)
{
    return (c >= 0x2E80 && c <= 0x2FDF) || c == 0x3B35 || c == 0x2329 || c == 0x232A || c == 0x2003 || c == 0x301C;
}

// Draws each text on a line of its own through the font map.
void draw_texts(QPaintDevice& device, const QStringList& texts, const QString& windows_name, bool bold)
{
    QPainter painter(&device);
    painter.setFont(QFont(mapped_font(windows_name, 12, bold), &device));
    const int spacing = painter.fontMetrics().lineSpacing() * 2;
    int top = spacing;
    for (const QString& text : texts) {
        painter.drawText(spacing, top, text);
        top += spacing;
    }
}

} // namespace

class TestFonts : public QObject {
    Q_OBJECT
private slots:
    void bannerFaceIsTheRoundedFace();
    void bannerFontFallsBackToTheCjkSans();
    void cjkNamesDrawTheGlyphsOfNotoCjk_data();
    void cjkNamesDrawTheGlyphsOfNotoCjk();
    void pdfTextReadsAsTyped_data();
    void pdfTextReadsAsTyped();
};

void TestFonts::bannerFaceIsTheRoundedFace()
{
    QVERIFY2(QFontDatabase::families().contains(QStringLiteral("Quicksand")), "fonts-quicksand is not installed");
    const QFont font = mapped_font(QStringLiteral("华文彩云"), 26, true);
    QCOMPARE(QFontInfo(font).family(), QStringLiteral("Quicksand"));
    QVERIFY(QFontInfo(font).bold());
    QCOMPARE(font.pointSize(), 26);
}

void TestFonts::bannerFontFallsBackToTheCjkSans()
{
    const QFont font = mapped_font(QStringLiteral("华文彩云"), 26);
    QVERIFY(font.families().contains(QStringLiteral("Noto Sans CJK SC")));
    // Laid out, the Latin name uses the rounded face and Chinese characters a CJK face.
    QTextLayout layout(QStringLiteral("Velmora税"), font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QStringList families;
    for (const QGlyphRun& run : layout.glyphRuns())
        families << run.rawFont().familyName();
    QVERIFY2(families.contains(QStringLiteral("Quicksand")), qPrintable(families.join(',')));
    QVERIFY2(std::any_of(families.cbegin(), families.cend(),
                         [](const QString& family) { return family.contains(QStringLiteral("CJK")); }),
             qPrintable(families.join(',')));
}

void TestFonts::cjkNamesDrawTheGlyphsOfNotoCjk_data()
{
    QTest::addColumn<QString>("windows_name");
    QTest::addColumn<QString>("noto");
    QTest::addColumn<bool>("bold");
    QTest::newRow("宋体") << "宋体" << "Noto Serif CJK SC" << false;
    QTest::newRow("仿宋_GB2312 bold") << "仿宋_GB2312" << "Noto Serif CJK SC" << true;
    QTest::newRow("黑体") << "黑体" << "Noto Sans CJK SC" << false;
    QTest::newRow("黑体 bold") << "黑体" << "Noto Sans CJK SC" << true;
}

void TestFonts::cjkNamesDrawTheGlyphsOfNotoCjk()
{
    QFETCH(QString, windows_name);
    QFETCH(QString, noto);
    QFETCH(bool, bold);
    QVERIFY2(QFontDatabase::families().contains(noto), "fonts-noto-cjk is not installed");
    const QFont mapped = mapped_font(windows_name, 12, bold);
    QCOMPARE(QFontInfo(mapped).family(), mapped_font_family(windows_name));
    QVERIFY(QFontInfo(mapped).family() != noto);
    QCOMPARE(QFontInfo(mapped).bold(), bold);
    QFont original(noto, 12);
    original.setBold(bold);
    const QRawFont copy = raw_font(mapped);
    const QRawFont source = raw_font(original);
    QCOMPARE(source.familyName(), noto);
    QCOMPARE(copy.styleName(), source.styleName());

    // Every character draws the same glyph with the same outline and advance as the Noto face.
    const QString text = QStringLiteral("日期纳税人二手车行胶ABC123，。：￥〈〉～");
    const QList<quint32> copied = copy.glyphIndexesForString(text);
    QCOMPARE(copied, source.glyphIndexesForString(text));
    QVERIFY(!copied.contains(0u));
    for (const quint32 glyph : copied) {
        QCOMPARE(copy.pathForGlyph(glyph).boundingRect(), source.pathForGlyph(glyph).boundingRect());
        QCOMPARE(copy.advancesForGlyphIndexes({glyph}), source.advancesForGlyphIndexes({glyph}));
    }
    // The lower code points that share a glyph in Noto (⽇ with 日, ⼈ with 人, ⻋ with 车, U+2329 with
    // 〈, 〜 with ～) are not in the copy's map, so the glyph maps back to the character typed alone.
    const QString aliases = QStringLiteral("⽇⼈⻋\u2329〜");
    const QString typed = QStringLiteral("日人车〈～");
    QCOMPARE(source.glyphIndexesForString(aliases), source.glyphIndexesForString(typed));
    for (const QChar alias : aliases) {
        QVERIFY(is_misleading_alias(alias.unicode()));
        QCOMPARE(copy.glyphIndexesForString(alias), QList<quint32>{0});
    }
}

void TestFonts::pdfTextReadsAsTyped_data()
{
    QTest::addColumn<bool>("printer"); // a QPrinter into a PDF file, else a QPdfWriter
    QTest::addColumn<QString>("windows_name");
    QTest::addColumn<bool>("bold");
    QTest::newRow("writer 宋体") << false << "宋体" << false;
    QTest::newRow("writer 黑体 bold") << false << "黑体" << true;
    QTest::newRow("printer 宋体 bold") << true << "宋体" << true;
    QTest::newRow("printer 仿宋_GB2312") << true << "仿宋_GB2312" << false;
}

void TestFonts::pdfTextReadsAsTyped()
{
    QFETCH(bool, printer);
    QFETCH(QString, windows_name);
    QFETCH(bool, bold);
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (Debian package poppler-utils) is not installed");
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString pdf = folder.filePath(QStringLiteral("text.pdf"));
    // A report's column titles, codes mixing letters and digits, words a ligature would join, and
    // characters whose glyph a lower code point shares.
    const QStringList texts = {QStringLiteral("日期 纳税人 二手车"), QStringLiteral("91370100MA3C5XYZ12"),
                               QStringLiteral("ABC123车行"), QStringLiteral("发票号码：No.12345"),
                               QStringLiteral("office fit"), QStringLiteral("〈胶带〉1～5")};
    if (printer) {
        QPrinter device(QPrinter::HighResolution);
        device.setOutputFormat(QPrinter::PdfFormat);
        device.setOutputFileName(pdf);
        draw_texts(device, texts, windows_name, bold);
    } else {
        QPdfWriter device(pdf);
        draw_texts(device, texts, windows_name, bold);
    }
    const QString text = pdf_text(pdf);
    for (const QString& expected : texts)
        QVERIFY2(text.contains(expected), qPrintable(expected + " in: " + text));
    for (const QChar c : text)
        QVERIFY2(!is_misleading_alias(c.unicode()), qPrintable(text));
}

QTEST_MAIN(TestFonts)
#include "test_fonts.moc"
