// The banner face: 华文彩云 is drawn in an installed rounded face, never silently in the plain sans, and
// CJK text in that font still finds CJK glyphs.

#include "platform/fonts.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QRawFont>
#include <QTextLayout>
#include <QtTest>

class TestFonts : public QObject {
    Q_OBJECT
private slots:
    void bannerFaceIsTheRoundedFace();
    void bannerFontFallsBackToTheCjkSans();
};

void TestFonts::bannerFaceIsTheRoundedFace()
{
    QVERIFY2(QFontDatabase::families().contains(QStringLiteral("Quicksand")), "fonts-quicksand is not installed");
    const QFont font = mapped_font(QStringLiteral("华文彩云"), 26, true);
    QCOMPARE(QFontInfo(font).family(), QStringLiteral("Quicksand"));
    QVERIFY(QFontInfo(font).bold());
    QCOMPARE(font.pointSize(), 26);
    // The other faces are not affected.
    QCOMPARE(QFontInfo(mapped_font(QStringLiteral("宋体"), 9)).family(), QStringLiteral("Noto Serif CJK SC"));
    QCOMPARE(QFontInfo(mapped_font(QStringLiteral("黑体"), 9)).family(), QStringLiteral("Noto Sans CJK SC"));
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

QTEST_MAIN(TestFonts)
#include "test_fonts.moc"
