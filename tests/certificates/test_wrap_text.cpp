// Line wrapping of the printed item names, collecting unit and remark block.

#include "certificates/wrap_text.h"

#include <QtTest>

// Compares wrap_text with the exact lines of a table, then with rules alone on a text too long to
// write out. Widths are counted in bytes as GBK stores them, 1 for an ASCII character and 2 for a
// Chinese one, so a width of 6 holds three Chinese characters.
class TestWrapText : public QObject {
    Q_OBJECT
private slots:
    void wrapsIntoLines_data();
    void wrapsIntoLines();
    void longTextWrapsEveryLineWithinTheWidth();
};

void TestWrapText::wrapsIntoLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    // The lines of the result, joined by "|" here; "" for an empty result.
    QTest::addColumn<QString>("lines");

    QTest::newRow("ten characters, 6") << "一二三四五六七八九十" << 6 << "一二三|四五六|七八九|十";
    // 一二三 would fill the 6 bytes, but the comma would then open the next line, so 三 moves down
    // with it. The lines take 4, 6 and 2 bytes.
    QTest::newRow("comma never begins a line") << "一二三，四五" << 6 << "一二|三，四|五";
    QTest::newRow("opening mark never ends a line") << "一二《三四五" << 6 << "一二|《三四|五";
    QTest::newRow("word kept, then the mark") << "ab 《cd》ef" << 6 << "ab |《cd》|ef";
    QTest::newRow("words move whole") << "hello world foo" << 8 << "hello |world |foo";
    QTest::newRow("word at the start is cut") << "abcdefghijkl" << 5 << "abcde|fghij|kl";
    QTest::newRow("blank, then a cut word") << "x abcdefgh" << 6 << "x |abcdef|gh";
    QTest::newRow("blank kept at the end of a line") << "ab cd ef" << 5 << "ab |cd ef";
    QTest::newRow("empty text") << "" << 5 << "";
    QTest::newRow("text of exactly the width") << "一二三ab" << 8 << "一二三ab";
    QTest::newRow("width 0") << "一二三" << 0 << "";
    QTest::newRow("width -1") << "abc" << -1 << "";
    // The mark takes 2 of the 3 bytes and may not end a line, and 一 no longer fits beside it, so
    // no line can be made and the result is empty.
    QTest::newRow("nothing fits a line") << "《一" << 3 << "";
    QTest::newRow("GBK trail byte 0x40 is no character of its own") << "ab丂，cdef" << 4 << "ab|丂，|cdef";
    QTest::newRow("text break inside the width") << "abcd\r\nefgh" << 5 << "abcd|efgh";
    QTest::newRow("text break right after the width") << "abcde\r\nfg" << 5 << "abcde|fg";
    // "x abcd" is exactly 6 bytes, yet the word moves: a word that reaches the width while more
    // text follows counts as open, and the blank before it is the place to break.
    QTest::newRow("word open at the width moves before a text break") << "x abcd\r\nfg" << 6 << "x |abcd|fg";
    QTest::newRow("word open at the width moves before a blank") << "x abcd ef" << 6 << "x |abcd |ef";
    QTest::newRow("text break before a closing mark") << "abcd\r\n，fgh" << 6 << "abcd|，fgh";
    QTest::newRow("text breaks kept in a short text") << "ab\r\ncd" << 10 << "ab|cd";
    QTest::newRow("character outside GBK counts 2") << "😀一二三" << 4 << "😀一|二三";
    QTest::newRow("bracket inside a long name") << "市区（增值税附征）" << 10 << "市区（增值|税附征）";
    QTest::newRow("double-byte character does not fit one byte") << "a一二" << 2 << "a|一|二";
}

void TestWrapText::wrapsIntoLines()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QString, lines);
    QString expected = lines;
    // Each | of the table becomes a line break, so no sample text may hold a | of its own.
    expected.replace(u'|', QStringLiteral("\r\n"));
    QCOMPARE(wrap_text(text, width), expected);
}

void TestWrapText::longTextWrapsEveryLineWithinTheWidth()
{
    // Mixed Chinese, words, blanks, marks and text breaks: every line keeps within the width, and the
    // lines put together give the text back (no character lost, torn or added).
    const QString piece = QStringLiteral("二手车交易（示范）abc defghijklmn，“引号”\r\n12345 。");
    QString text;
    for (int i = 0; i < 2000; ++i)
        text += piece;
    // defghijklmn has 11 letters: widths 7 and 10 force a cut inside the word, 20 has room for it
    // whole.
    for (const int width : {7, 10, 20}) {
        const QStringList lines = wrap_text(text, width).split(QStringLiteral("\r\n"));
        QCOMPARE(lines.join(QString()), QString(text).remove(QStringLiteral("\r\n")));
        for (const QString& line : lines) {
            int bytes = 0;
            // Counting by UTF-16 unit is right here because the piece has no surrogate pair, which
            // would count 4 instead of 2.
            for (const QChar c : line)
                bytes += c.unicode() < 0x80 ? 1 : 2;
            QVERIFY2(bytes <= width, qPrintable(QStringLiteral("%1 at width %2").arg(line).arg(width)));
        }
    }
}

QTEST_GUILESS_MAIN(TestWrapText)
#include "test_wrap_text.moc"
